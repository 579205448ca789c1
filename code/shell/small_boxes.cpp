// Small modal boxes of the shell: the choice and the results of a cell refinement, the step-size
// dialog and the two boxes that offer to open a missing file. Each works on its dialog built once
// at start-up and found through its IWID slots; before the dialogs exist (a handle of 0) the
// step-size dialog keeps only its state. (The wait box is a service: code/services.)
#include "shell/small_boxes.h"

#include <string_view>

#include "include/box_codes.h"
#include "include/callbacks.h"
#include "include/geometry.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "gui_toolkit/menu_f90.h"
#include "shell/parameter_dialogs.h"

namespace {
float step_field = 0.02f;  // what the step-size field holds while the dialog is not built
}  // namespace

// Asks for the omega step width in degrees, saying that the file of the format being loaded
// holds none. The field is never refilled, so each call offers the value of the previous one; a
// number outside the step widths a diffractometer drives is refused with a box, and the field
// shows the step in force before again.
void GET_STEP_SIZE(float& step) {
    const int dialog = GRAPHICS.IWID(GROUP_RESULTS, STEPSIZE_WINDOW);
    if (dialog == 0) {
        if (!in_range(Quantity::StepWidth, step_field)) step_field = 0.02f;
        step = step_field;
        return;
    }
    // The two formats that ask: their files give the number of steps but not their width.
    gmSetTextSetting(GRAPHICS.IWID(GROUP_RESULTS, STEPSIZE_NOTE), FILEINFO.IFORMAT == 6 ? "Phillips Febo files hold no step width"
                                                                  : "Old Vosket files hold no step width");
    gmDrawWindow(dialog);
    gmSetActiveWindow(dialog);
    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        double typed = step_field;
        if (icb == CB_STEP_SIZE_OK && TAKE_ENTRY(6, 71, typed)) {
            step = static_cast<float>(typed);
            step_field = step;
            break;
        }
        gmDrawWindow(dialog);
    }
    gmRemoveWindow(dialog);
    gmSetActiveWindow(GRAPHICS.IMASTER);
}

namespace {

constexpr std::string_view NO_SYSTEM_CHOSEN = "Choose a crystal system, or switch Symmetry constrained off";

// Ends a modal dialog: removes it and makes the master window active again.
void close_dialog(int dialog) {
    gmRemoveWindow(dialog);
    gmSetActiveWindow(GRAPHICS.IMASTER);
}

void open_dialog(int dialog) {
    gmDrawWindow(dialog);
    gmSetActiveWindow(dialog);
}

}  // namespace

// Asks for the kind of cell refinement. go 1 after "Refine", with offsets and zero the states of
// "Refine crystal offsets" and "Refine omega zero" and system 0 (unconstrained) or the crystal
// system 1..6 selected in the list while "Symmetry constrained" is on; go 0 after "Quit", the
// other arguments untouched. The choices stay for the next run. "Refine" with "Symmetry
// constrained" on and no system selected refines nothing: a box asks for a system and the dialog
// stays open until one is chosen or the toggle is switched off.
void RUN_REFINEMENT_BOX(int& go, int& offsets, int& zero, int& system) {
    const int dialog = GRAPHICS.IWID(GROUP_RESULTS, CELLREFINE_WINDOW);
    const int symmetry = GRAPHICS.IWID(GROUP_RESULTS, CELLREFINE_SYMMETRY);
    const int list = GRAPHICS.IWID(GROUP_RESULTS, CELLREFINE_SYSTEMS);
    gmSetWidgetStatus(GRAPHICS.IWID(GROUP_RESULTS, CELLREFINE_QUIT), STATUS_ACTIVE);
    gmSetWidgetStatus(GRAPHICS.IWID(GROUP_RESULTS, CELLREFINE_REFINE), STATUS_ACTIVE);
    const auto show_list = [&] {
        gmSetWidgetStatus(list, gmEnqToggleSwitch(symmetry) == 1 ? STATUS_ACTIVE : STATUS_HIDDEN);
    };
    show_list();
    open_dialog(dialog);
    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        if (icb == CB_REFINEMENT_QUIT) {
            go = 0;
            break;
        }
        if (icb == CB_REFINE) {
            int chosen = gmEnqToggleSwitch(symmetry);
            if (chosen != 0) {
                int entries = 0, selected = 0;
                gmEnqListStatus(list, entries, selected, chosen);
                if (chosen < 1 || chosen > entries) {
                    gmDisplayMessageBox(PROGID.PROG_TITLE.view(), NO_SYSTEM_CHOSEN, MB_ICON_INFORMATION, MB_BUTTONS_ONE);
                    gmDrawWindow(dialog);
                    continue;
                }
            }
            system = chosen;
            offsets = gmEnqToggleSwitch(GRAPHICS.IWID(GROUP_RESULTS, CELLREFINE_OFFSETS));
            zero = gmEnqToggleSwitch(GRAPHICS.IWID(GROUP_RESULTS, CELLREFINE_OMEGA_ZERO));
            go = 1;
            break;
        }
        if (icb == CB_SYMMETRY_CONSTRAINED) show_list();
        gmDrawWindow(dialog);
    }
    close_dialog(dialog);
}

// Shows the refined cell with its esds (by their first significant digit, "fixed" for a value the
// refinement held; each value to its esd's last digit), the crystal offsets, the omega zero and the number of
// reflections used, until "Ok".
void RUN_RESULTS_BOX(int n) {
    const int dialog = GRAPHICS.IWID(GROUP_RESULTS, CELLRESULTS_WINDOW);
    gmSetWidgetStatus(GRAPHICS.IWID(GROUP_RESULTS, CELLRESULTS_OK), STATUS_ACTIVE);
    // Each value to its esd's last digit, as the log and the CIF write it.
    for (int k = 1; k <= CELL_ROW_COUNT; ++k) {
        const ShownValueEsd shown = SHOWN_VALUE_ESD(UNITCELL.CELL(k), UNITCELL.ESD(k));
        gmSetTextSetting(GRAPHICS.IWID(GROUP_RESULTS, CELL_VALUE_FIRST + k), shown.value);
        gmSetTextSetting(GRAPHICS.IWID(GROUP_RESULTS, CELL_ESD_FIRST + k), shown.esd);
    }
    for (int k = 1; k <= CRYSTAL_OFFSET_COUNT; ++k)
        gmSetValueSetting(GRAPHICS.IWID(GROUP_RESULTS, CRYSTAL_OFFSET_FIRST + k), XTALOFF.DELX(k));
    gmSetValueSetting(GRAPHICS.IWID(GROUP_RESULTS, CELLRESULTS_OMEGA_ZERO), XTALOFF.OMZERO);
    gmSetValueSetting(GRAPHICS.IWID(GROUP_RESULTS, CELLRESULTS_REFLECTIONS), n);
    open_dialog(dialog);
    int icb = 0;
    do {
        icb = gmAction(icb);
    } while (icb != CB_RESULTS_OK);
    close_dialog(dialog);
}

// Offers "Open File" and "Exit Program" while no instrument parameter file is open. flag 0: a
// parameter file has been opened and read; 1: the user chose "Exit Program". A cancelled file
// choice leaves the box up.
void NOPARFILE(int& flag) {
    const int dialog = GRAPHICS.IWID(GROUP_NOTICES, NOPARFILE_WINDOW);
    open_dialog(dialog);
    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        if (icb == CB_NO_PARFILE_EXIT) {
            flag = 1;
            break;
        }
        if (icb == CB_NO_PARFILE_OPEN) {
            int status = 1;
            OPEN_PAR(status);
            if (status == 0) {
                flag = 0;
                break;
            }
            continue;
        }
        gmDrawWindow(dialog);
    }
    close_dialog(dialog);
}

// Offers "Open File", "Continue" and "Exit" while no integrated data file is open. flag 0 after
// "Continue" or once a file is open; 1 after "Exit".
void RUN_NOOUTPUT(int& flag) {
    const int dialog = GRAPHICS.IWID(GROUP_NOTICES, NOOUTPUT_WINDOW);
    open_dialog(dialog);
    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        if (icb == CB_NO_OUTPUT_EXIT) {
            flag = 1;
            break;
        }
        if (icb == CB_NO_OUTPUT_CONTINUE) {
            flag = 0;
            break;
        }
        if (icb == CB_NO_OUTPUT_OPEN) {
            OPEN_OUT();
            if (FILEINFO.OUTOPEN != 0) {
                flag = 0;
                break;
            }
            continue;
        }
        gmDrawWindow(dialog);
    }
    close_dialog(dialog);
}
