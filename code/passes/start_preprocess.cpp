// Utilities, "Preprocess": fits every reflection of the data set from the first to the last,
// one per timer tick, counts the outcomes and stores the strong accepted reflections (setting
// angles with the fitted omega, h k l, fitted FWHM with its esd, fitted background) in the
// fitted-reflection table FITVALS, the input of the cell refinement, the centring, the
// delta-d/d check and the FWHM calibration. Nothing goes to the integrated data file.
#include <cfloat>
#include <string>

#include "include/box_codes.h"
#include "include/FITPASS.h"
#include "include/callbacks.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "passes/fit_pass.h"
#include "runtime/format.h"

using namespace fitpass;

namespace {

constexpr int TIMER_INTERVAL = 10;

// Callback numbers the pass handles besides those of every pass.

constexpr double LOWEST_SIGLIM = 3.0;  // the lowest I/sigma threshold its range allows

int preprocess_dialog() { return GRAPHICS.IWID(GROUP_PARAMETERS, PREPROCESS_WINDOW); }


// The end of a pass that counts as finished: the window handed back, the number of rows stored
// shown, the table offered to its users, and the summary in the log.
void finish_pass(float siglim) {
    PreprocessFound& found = FITPASS.LAST_FOUND;
    found = PreprocessFound{1, 0, TOTALS.IC(1), siglim};
    for (int k = 1; k <= 11; ++k) found.fitted += TOTALS.IC(k);
    END_GRAPHICS();
    const std::string text = rt::fmt_write("(I5,' Reflections stored for fitting')", FITVALS.NFIT);
    gmDisplayMessageBox(PROGID.PROG_TITLE.view(), text, MB_ICON_INFORMATION, MB_BUTTONS_ONE);
    SET_PREPROCESS(1, 0);
    pass_summary();
}

// What one tick left for the pass.
enum class Tick { Next, Finished, Abandoned };

// FITPASS.UNFITTED_READ is true while the reflection on display was read by the pass and not
// fitted: a typed start value did not fit its scan. The next tick fits it instead of reading on.

// The ticks stop and the pass waits for "Start" or "Exit", as after "Stop".
void stop_ticks() {
    set_status(1, STATUS_ACTIVE);
    set_status(19, STATUS_GREYED);
    set_status(18, STATUS_ACTIVE);
    gmDefineTimerCallback(TIMER_INTERVAL, 0);
}

// One reflection: the next in file order (or the one on display the pass read and could not fit)
// is fitted, counted and, when accepted, not a standard and stronger than the threshold, stored
// as the next row of the table. A typed start value that does not fit its scan stops the pass on
// the reflection, unfitted and not stored.
Tick one_reflection(float siglim) {
    const REFLN_t& r = REFLN;
    FITVALS_t& fv = FITVALS;
    int status = 0;
    const rt::FArray<int, 3> no_hkl;
    if (!FITPASS.UNFITTED_READ) READ_SCAN_STDDATA(FILEINFO.LUNSTD, STD_NEXT, 0, no_hkl, status);
    FITPASS.UNFITTED_READ = false;
    if (status == 12) {  // the reader has shown "End of File"
        gmDefineTimerCallback(50, 0);
        set_status(1, STATUS_ACTIVE);
        return Tick::Finished;
    }
    if (status != 0) {
        // A read error leaves the previous reflection in place and the bad record ahead: the
        // pass ends here, with the rows stored so far, rather than fitting the previous
        // reflection again at every tick.
        gmDefineTimerCallback(TIMER_INTERVAL, 0);
        GUIERR(PROGID.PROG_TITLE.view(), "Read error in standard data file: preprocessing ended");
        set_status(1, STATUS_ACTIVE);
        return Tick::Finished;
    }

    if (!set_start_values()) {
        // The reflection read stays on display, without a fit, until Start fits it.
        FITPASS.UNFITTED_READ = true;
        SHOW_REFLECTION_ON_DISPLAY();
        stop_ticks();
        return Tick::Next;
    }
    READ_FIT_PARAMETERS();
    int ierr = 0;
    FITSCAN(0, ierr);
    NOTE_FIT_OF_DISPLAY();
    PLOTSCAN();
    SHOW_FIT_OF_DISPLAY();

    if (!count_outcome()) return Tick::Next;
    // An esd of 0 gives an infinite ratio (stored); a ratio that is not a number is not.
    const float ratio = INTRES.PEAK / INTRES.SIGPEAK;
    if (r.ISTD != 0 || !(ratio > siglim)) return Tick::Next;

    if (fv.NFIT >= MAXFIT) {
        gmDefineTimerCallback(TIMER_INTERVAL, 0);
        GUIERR(PROGID.PROG_TITLE.view(), "Too many reflections: Increase I/sig");
        pass_dropped();  // an abandoned pass leaves no summary
        set_status(1, STATUS_ACTIVE);
        END_GRAPHICS();
        return Tick::Abandoned;
    }
    const FITPAR_t& fp = FITPAR;
    const int n = fv.NFIT + 1;
    fv.NFIT = n;
    fv.ANGLESFIT(n, 1) = r.ANGL(1);
    fv.ANGLESFIT(n, 2) = fp.VALS(4);
    fv.ANGLESFIT(n, 3) = r.ANGL(3);
    fv.ANGLESFIT(n, 4) = r.ANGL(4);
    for (int j = 1; j <= 3; ++j) fv.IHFIT(n, j) = r.IH(j);
    fv.FWHMFIT(n, 1) = fp.VALS(2);
    fv.FWHMFIT(n, 2) = fp.SIGVAL(2);
    fv.BACKFIT(n) = fp.VALS(1);
    return Tick::Next;
}

}  // namespace

// The handler of "Preprocess" (CB_PREPROCESS): the fitting dialog shows the settings and start values
// for the reflection on display, and the preprocessing dialog waits for "Go" or "Quit".
void START_PREPROCESS() {
    if (!CURRENT_REFLECTION_VALID()) return;
    (void)show_fit_settings();  // each tick of the pass judges its own scan
    SHOW_REFLECTION_ON_DISPLAY();
    grey_dialog_controls();
    rule_start_entries(true);  // every tick of the pass sets the start values anew
    gmDrawWindow(preprocess_dialog());
    // The threshold offered is the one of the last pass; a number typed outside its range is
    // refused on "Go" and the dialog waits on.

    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        if (icb == CB_EXIT_REQUEST) EXIT_PROGRAM();  // "No" goes on where the user was
        // Refused: the box has said so, the dialog waits on. "Go" uses the start values first on
        // the first reflection of the data set, which each tick judges.
        if (!take_typed_numbers(icb, icb == CB_PREPROCESS_GO)) continue;
        if (icb == CB_EXIT || icb == CB_PREPROCESS_QUIT) {
            gmRemoveWindow(preprocess_dialog());
            rule_start_entries(false);
            END_GRAPHICS();
            return;
        }
        handle_dialog_edit(icb);
        rule_start_entries(true);
        double siglim = 0.0;
        if (icb == CB_PREPROCESS_GO && TAKE_ENTRY(5, 2, siglim)) {
            PREPROCESS();
            return;
        }
    }
}

// The pass: rewinds the standard data file and rebuilds the table from row 1. Runs under the
// timer until the end of the data, "Exit" after "Stop", a full table, or an exit the user confirms.
void PREPROCESS() {
    START_PASS_STATE();
    clear_outcome_counters();
    const PassUnderWay pass;
    pass_begun("SUMMARY OF REFLECTIONS FIT WITH PREPROCESS UTILITY");
    FITVALS.NFIT = 0;
    FITOPT.IINT = 2;
    FITOPT.SKIP_WEAK = 1;  // governs the first read; the dialog's toggle governs the later ones
    REFLN.ISEQ = 0;

    int status = 0;
    SKIP_HEADER_STDDATA(FILEINFO.LUNSTD, status);
    // From the first reflection on: no fit of the last pass stands beside it.
    FORGET_FIT_OF_DISPLAY();
    SHOW_FIT_OF_DISPLAY();

    // The threshold "Go" took: the pass uses the number the dialog showed.
    double taken = LOWEST_SIGLIM;
    (void)TAKE_ENTRY(5, 2, taken);
    const float siglim = static_cast<float>(taken);

    gmRemoveWindow(preprocess_dialog());
    for (int k : {5, 7, 9, 10, 13, 14, 15, 16, 17}) set_status(k, STATUS_ACTIVE);
    set_status(1, STATUS_GREYED);
    set_status(18, STATUS_GREYED);
    set_status(19, STATUS_ACTIVE);
    gmDefineTimerCallback(TIMER_INTERVAL, CB_TICK);

    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        if (icb == CB_EXIT_REQUEST) EXIT_PROGRAM();  // "No" goes on where the user was
        // A refused number stops the action (the box has named it, the entry shows the number in
        // force); "Stop" stops all the same, and a tick that meets one stops the pass.
        if (!take_typed_numbers(icb) && icb != CB_STOP) {
            if (icb == CB_TICK) stop_ticks();
            continue;
        }
        if (icb == CB_EXIT) break;  // selectable only while stopped: the ticks are already off
        if (icb == CB_STOP) stop_ticks();
        if (icb == CB_START) {
            set_status(1, STATUS_GREYED);
            set_status(18, STATUS_GREYED);
            set_status(19, STATUS_ACTIVE);
            gmDefineTimerCallback(TIMER_INTERVAL, CB_TICK);
        }
        if (icb == CB_TICK) {
            const Tick outcome = one_reflection(siglim);
            if (outcome == Tick::Abandoned) {
                rule_start_entries(false);
                return;
            }
            if (outcome == Tick::Finished) break;
        }
    }
    rule_start_entries(false);
    finish_pass(siglim);
}

std::string PREPROCESS_FOUND() {
    const PreprocessFound& f = FITPASS.LAST_FOUND;
    if (f.finished == 0) return "";
    const auto reflections = [](int n) { return std::to_string(n) + (n == 1 ? " reflection" : " reflections"); };
    return "fitted " + reflections(f.fitted) + ", " + std::to_string(f.accepted) + " accepted, none of them (standards aside) above I/sigma " +
           shown_number(f.siglim);
}
