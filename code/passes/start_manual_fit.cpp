// Integrate, "Manual profile fit": the user walks through the data set one reflection at a
// time. Every reflection brought on display is fitted at once (FIT_REFLECTION) and plotted; the
// user moves forward and back, jumps by h k l or sequence number, refits after editing the
// fitting dialog, accepts a reflection into the integrated data file or passes over it, and
// exports the profile on display.
//
// The pass continues from the reflection on display and the read position of the standard data
// file as they stand; it neither clears the outcome counters (every fit adds to them) nor writes
// a summary.
#include <string>

#include "include/FITPASS.h"
#include "include/callbacks.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "passes/fit_pass.h"

using namespace fitpass;

namespace {

// Callback numbers the pass handles besides those of every pass.

// The h k l of the last search of the pass are FITPASS.MANUAL_SEARCH_HKL: a text with fewer
// than three numbers leaves the rest as they were (zero before the pass's first search).

// What a read of the standard data file left for the pass: a reflection on display (fitted, or
// without a fit when a typed start value does not fit its scan), or the end of the pass.
enum class Read { Shown, Ended };

// After a read: status 12 (end of data; the reader has shown "End of File") ends the pass. A
// read error leaves the previous reflection on display with nothing new to fit: the pass ends
// with a box rather than showing the old reflection as if it were the next one.
Read after_read(int status) {
    if (status == 12) return Read::Ended;
    if (status != 0) {
        GUIERR(PROGID.PROG_TITLE.view(), "Read error in standard data file: manual fit ended");
        return Read::Ended;
    }
    if (set_start_values()) FIT_REFLECTION();
    return Read::Shown;
}

Read move(int mode) {
    int status = 0;
    READ_SCAN_STDDATA(FILEINFO.LUNSTD, mode, 0, FITPASS.MANUAL_SEARCH_HKL, status);
    return after_read(status);
}

// CB_SEARCH_HKL: the h k l typed in the main window. A text that is not three whole numbers is refused.
Read search_by_hkl() {
    if (!typed_hkl(FITPASS.MANUAL_SEARCH_HKL)) return Read::Shown;
    return after_read(search(STD_BY_HKL, 0, FITPASS.MANUAL_SEARCH_HKL));
}

// CB_SEARCH_SEQ: the sequence number typed in the main window.
Read search_by_number() {
    int number = 0;
    if (!typed_sequence_number(number)) return Read::Shown;
    return after_read(search(STD_BY_NUMBER, number, FITPASS.MANUAL_SEARCH_HKL));
}


// An action that needs the fit of the reflection on display, met where that reflection has none
// (its start values were refused): the box says so and nothing is written.
void refuse_unfitted(const std::string& what) {
    GUIERR(PROGID.PROG_TITLE.view(), what + ": reflection " + std::to_string(REFLN.ISEQ) +
                                         " has no fit; type start values that fit its scan and refit it, or move on");
}

}  // namespace

// The handler of "Manual profile fit" (CB_MANUAL_FIT). Runs its own loop until "Exit", the end of the
// data, or an exit the user confirms.
void START_MANUAL_FIT() {
    if (!CURRENT_REFLECTION_VALID()) return;
    START_PASS_STATE();
    FITOPT.IINT = 2;
    count_from_zero();
    const PassUnderWay pass;
    pass_begun_counting_on("SUMMARY OF REFLECTIONS ACCEPTED WITH MANUAL PROFILE FIT");

    const bool fit_scan = show_fit_settings();
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 20}) set_status(k, STATUS_ACTIVE);
    // "Accept" and "Reject" only while an integrated data file is open; "Next" moves on otherwise.
    const int decide = FILEINFO.OUTOPEN == 1 ? STATUS_ACTIVE : STATUS_HIDDEN;
    set_status(11, decide);
    set_status(12, decide);
    set_status(18, STATUS_HIDDEN);
    set_status(19, STATUS_HIDDEN);
    grey_dialog_controls();
    rule_start_entries(false);

    if (fit_scan) FIT_REFLECTION();
    PLOTSCAN();
    SHOW_FIT_OF_DISPLAY();

    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        Read read = Read::Shown;
        if (icb == CB_EXIT_REQUEST) EXIT_PROGRAM();  // "No" goes on where the user was
        // A refused number stops the action: the box has named it, the entry shows the number in
        // force, and the reflection on display stays as it is.
        if (!take_typed_numbers(icb)) continue;
        if (icb == CB_EXIT) read = Read::Ended;
        handle_dialog_edit(icb);
        if (icb == CB_PREVIOUS) read = move(STD_PREVIOUS);
        if (icb == CB_REFIT && START_WIDTH_FITS_SCAN()) FIT_REFLECTION();
        if (icb == CB_NEXT || icb == CB_REJECT) read = move(STD_NEXT);
        if (icb == CB_SEARCH_HKL) read = search_by_hkl();
        if (icb == CB_SEARCH_SEQ) read = search_by_number();
        if (icb == CB_ACCEPT && display_unfitted()) {
            refuse_unfitted("Not accepted");
        } else if (icb == CB_ACCEPT && !INTENSITY_ESD_USABLE()) {
            // An intensity without an esd would be taken at infinite weight by whatever reads the
            // file: the reflection stays on display, unwritten, for a refit or a move.
            GUIERR(PROGID.PROG_TITLE.view(),
                   "Not accepted: the intensity of this fit has an esd of 0 or none; refit it or move on");
        } else if (icb == CB_ACCEPT) {
            // Forced in as accepted, whatever the tests of its last fit said; the counters keep
            // what the fit counted. A fit whose width makes no peak is never accepted: it goes
            // to the file as the fit rejected it.
            const char flags[2] = {REFLN.FLAG(2), REFLN.FLAG(3)};
            if (WIDTH_MAKES_A_PEAK(FITPAR.VALS(2))) {
                REFLN.FLAG(2) = 'F';
                REFLN.FLAG(3) = ' ';
            } else if (REFLN.FLAG(2) != 'R') {
                REFLN.FLAG(2) = 'R';
                REFLN.FLAG(3) = 'W';
            }
            // A write the file refused ends the pass (the box has said so, the file is closed).
            // Cancelled (the reflection is in the file already): it stays on display as it was.
            const Offered offered = write_reflection(WriteRoad::ManualAccept);
            if (offered == Offered::Cancelled) {
                REFLN.FLAG(2) = flags[0];
                REFLN.FLAG(3) = flags[1];
            } else {
                read = offered != Offered::Stop ? move(STD_NEXT) : Read::Ended;
            }
        }
        // The export's calculated column is the fit's profile: a reflection with none has nothing
        // to export beside its counts.
        if (icb == CB_EXPORT && display_unfitted())
            refuse_unfitted("Not exported");
        else if (icb == CB_EXPORT)
            EXPORT_SCAN();
        // Another reflection comes on display: what the user did before seeing it (the second
        // click of a double click on "Accept") is not acted on.
        const bool moved = icb == CB_PREVIOUS || icb == CB_NEXT || icb == CB_REJECT || icb == CB_ACCEPT ||
                           icb == CB_SEARCH_HKL || icb == CB_SEARCH_SEQ;
        if (moved) GMFLUSHCALLBACKQUEUE();
        if (read == Read::Ended) {
            report_deleted_output();
            END_GRAPHICS();
            pass_summary();
            return;
        }
        PLOTSCAN();
        SHOW_FIT_OF_DISPLAY();
    }
}
