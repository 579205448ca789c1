// Parameters, "Diffractometer": the dialog ": Diffractometer constants", display only. It shows
// the rotation senses of the four circles, the monochromator (2theta, dihedral angle, sense),
// the attenuator factor and the crystal-to-detector distance.
#include "gui_toolkit/menu_f90.h"
#include "include/callbacks.h"
#include "include/shared.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "shell/parameter_dialogs.h"

namespace {


// Looks up the toolkit id kept in the parameters group's IWID slot for a dialog item; every widget
// call in this file goes through it.
int widget(int item) { return GRAPHICS.IWID(GROUP_PARAMETERS, item); }

}  // namespace

void WRITE_GENERAL_INFO() {
    // Circle k shows in item PARITY_FIRST + k, so k 1 lands in PARITY_FIRST + 1 and the last
    // circle in PARITY_FIRST + PARITY_COUNT.
    for (int k = 1; k <= PARITY_COUNT; ++k) gmSetValueSetting(widget(PARITY_FIRST + k), GONIO.PARITY(k));

    const MONOCH_t& m = MONOCH;
    if (m.MONO_TYPE == 0) {
        gmSetTextSetting(widget(MONO_CAPTION), "No Monochromator");
        // With no monochromator, items 18 to 21 are hidden, so numbers left from an earlier
        // showing with a monochromator do not stay on screen.
        for (int k = 18; k <= 21; ++k) gmSetWidgetStatus(widget(k), STATUS_HIDDEN);
    } else {
        gmSetTextSetting(widget(MONO_CAPTION), "Monochromator 2Theta");
        // Brings back items 18 to 20, which the branch above may have hidden on an earlier call;
        // the sense text's status is set by the branch below.
        for (int k = 18; k <= 20; ++k) gmSetWidgetStatus(widget(k), STATUS_ACTIVE);
        gmSetValueSetting(widget(MONO_TWO_THETA), m.MONO_2THETA);
        gmSetValueSetting(widget(MONO_DIHEDRAL_ANGLE), m.MONO_DIHEDRAL);
        // A sense of 0 hides the text, 1 shows "Parallel" and any other nonzero value shows
        // "Anti-parallel".
        if (m.MONO_SENSE == 0) {
            gmSetWidgetStatus(widget(MONO_SENSE_TEXT), STATUS_HIDDEN);
        } else {
            gmSetTextSetting(widget(MONO_SENSE_TEXT), m.MONO_SENSE == 1 ? "Parallel" : "Anti-parallel");
            gmSetWidgetStatus(widget(MONO_SENSE_TEXT), STATUS_ACTIVE);
        }
    }
    gmSetValueSetting(widget(ATTENUATION_FACTOR), SCANHDR.ATTEN);
    gmSetValueSetting(widget(GONIO_CONSTANT), GONIO.GONCON1);
    // The window is drawn only after every field is set, so it appears complete.
    gmDrawWindow(widget(DIFFRACTOMETER_WINDOW));
}

void RUN_GENERAL_INFO() {
    const int dialog = widget(DIFFRACTOMETER_WINDOW);
    gmSetWidgetStatus(widget(DIFFRACTOMETER_OK), STATUS_ACTIVE);
    WRITE_GENERAL_INFO();
    gmSetActiveWindow(dialog);
    int icb = 0;
    // Each gmAction call gets the previous callback code; any callback other than OK is ignored,
    // since nothing in the dialog can be edited.
    do icb = gmAction(icb);
    while (icb != CB_DIFFRACTOMETER_OK);
    gmRemoveWindow(dialog);
    // Hands activity back to the master window once the dialog is gone.
    gmSetActiveWindow(GRAPHICS.IMASTER);
}
