// Parameters, "Pkvals": the dialog ": Peak parameter default values". It shows the FWHM line
// a + b tan|theta|, eta, Iratio and the two wavelengths; "Save + Exit" stores them as the new
// defaults and makes them the start values of the next fit; a typed number its quantity does not
// allow is refused and the dialog stays open. The automatic fit runs it before
// it starts and abandons the start on "Quit".
#include <cstdio>
#include <string>
#include <utility>

#include "gui_toolkit/menu_f90.h"
#include "include/box_codes.h"
#include "include/callbacks.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "shell/parameter_dialogs.h"

namespace {


int widget(int item) { return GRAPHICS.IWID(GROUP_PARAMETERS, item); }
float read_value(int item) { return entry_real(gmEnqValueSetting(widget(item))); }
void show(int item, float v) { SHOW_CHECKED(widget(item), v); }

// The typed numbers "Save + Exit" would store, judged by their quantities: the first one outside
// its range is refused with its box (its entry shows its number again) and nothing is stored.
// The second wavelength counts only with an alpha2 peak.
// The 2 % bound to the digits a wavelength is typed with.
std::string six_digits(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

bool typed_numbers_allowed() {
    double v = 0.0;
    for (const int item : {32, 33, 37, 38, 39})
        if (!TAKE_ENTRY(5, item, v)) return false;
    const bool alpha2_typed = read_value(38) > 0.01f;
    if (alpha2_typed && !TAKE_ENTRY(5, 40, v)) return false;
    // With two wavelengths the pair in force after "Save + Exit" lies as the parameter file's does.
    if (WAVES.NWAVE != 2) return true;
    const double w1 = read_value(39), w2 = alpha2_typed ? double(read_value(40)) : double(WAVES.WAVE(2));
    const std::string rule = alpha2_wavelength_rule(w1, w2);
    const std::string bounds = " (above " + shown_number(w1) + " and at most " + six_digits(w1 * 1.02) + " A); " +
                               shown_number(w2);
    return TAKE_CROSS_RULE(rule, bounds,
                           {{widget(PKVALS_WAVE1), WAVES.WAVE(1)}, {widget(PKVALS_WAVE2), WAVES.WAVE(2)}});
}

}  // namespace

void WRITE_PKVALS() {
    const FITPAR_t& fp = FITPAR;
    show(32, fp.PKVALS(2, 1));
    show(33, fp.PKVALS(2, 2));
    show(37, fp.PKVALS(5, 1));
    show(39, WAVES.WAVE(1));
    if (WAVES.NWAVE == 2) {
        show(38, fp.PKVALS(6, 1));
        show(40, WAVES.WAVE(2));
    } else {
        // One wavelength: "Iratio" keeps what it showed last.
        show(40, 0.0f);
    }
    gmDrawWindow(widget(PKVALS_WINDOW));
}

void READ_PKVALS() {
    FITPAR_t& fp = FITPAR;
    fp.PKVALS(2, 1) = read_value(32);
    fp.PKVALS(2, 2) = read_value(33);
    fp.PKVALS(5, 1) = read_value(37);
    fp.PKVALS(6, 1) = read_value(38);
    WAVES.WAVE(1) = read_value(39);
    // The second wavelength only matters with an alpha2 peak; NWAVE stays as it is.
    if (fp.PKVALS(6, 1) > 0.01f) WAVES.WAVE(2) = read_value(40);
    // The new defaults become the start values; the FWHM starts at the intercept a alone.
    fp.VALS(2) = fp.PKVALS(2, 1);
    fp.VALS(5) = fp.PKVALS(5, 1);
    fp.VALS(6) = fp.PKVALS(6, 1);
}

void RUN_PKVALS(int& quit) {
    const int dialog = widget(PKVALS_WINDOW);
    gmSetWidgetStatus(widget(PKVALS_QUIT), STATUS_ACTIVE);
    gmSetWidgetStatus(widget(PKVALS_SAVE), STATUS_ACTIVE);
    WRITE_PKVALS();
    gmSetActiveWindow(dialog);
    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        if (icb == CB_PKVALS_QUIT) {
            quit = 1;
            break;
        }
        if (icb == CB_PKVALS_SAVE) {
            if (!typed_numbers_allowed()) {
                gmDrawWindow(dialog);
                continue;
            }
            // A second wavelength counts only with an alpha2 peak: typed with none, it is not
            // stored, and the box says so.
            if (!(read_value(38) > 0.01f) && TYPED_NOT_TAKEN(widget(PKVALS_WAVE2)))
                gmDisplayMessageBox(PROGID.PROG_TITLE.view(),
                                    "The alpha2 wavelength typed is set aside, not stored: it counts only with an "
                                    "Iratio above 0.01; " +
                                        shown_number(gmEnqValueSetting(widget(PKVALS_WAVE2))),
                                    MB_ICON_INFORMATION, MB_BUTTONS_ONE);
            READ_PKVALS();
            quit = 0;
            break;
        }
    }
    gmRemoveWindow(dialog);
    gmSetActiveWindow(GRAPHICS.IMASTER);
}
