// Integrate, "Auto profile fit": fits, tests, integrates and writes every reflection from the
// one on display to the end of the standard data file, one reflection per timer tick, then
// writes the outcome summary to the log. FIT_REFLECTION, the fit of one reflection with its
// outcome counting and its second pass at the predicted position, also serves the manual fit.
//
// The pass continues from the reflection on display and the read position of the standard data
// file as they stand; it never rewinds. Positions are omega relative to the bisecting setting,
// in degrees.
#include <cmath>
#include <string>

#include "include/box_codes.h"
#include "include/FITPASS.h"
#include "include/callbacks.h"
#include "include/geometry.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/questions.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "passes/fit_pass.h"
#include "runtime/kept_records.h"

using namespace fitpass;

namespace {

constexpr int TIMER_INTERVAL = 50;

// The h k l of the last search of the pass (FITPASS.AUTO_SEARCH_HKL): a text with fewer than
// three numbers leaves the rest as they were (zero before the pass's first search). The ticks
// run between "Start" and "Stop" or the end of the pass (FITPASS.AUTO_RUNNING); "Start" has been
// pressed in this pass (FITPASS.AUTO_STARTED).

// "Exit", both "Go" buttons and "Start" take one state, "Stop" the other.
void set_running_look(bool running) {
    FITPASS.AUTO_RUNNING = running;
    rule_start_entries(running);
    const int idle = running ? STATUS_GREYED : STATUS_ACTIVE;
    for (int k : {1, 6, 8, 18}) set_status(k, idle);
    set_status(19, running ? STATUS_ACTIVE : STATUS_GREYED);
}

// "Stop", or a number refused while the pass ran: the ticks stop and the pass waits.
void stop_ticks() {
    set_running_look(false);
    gmDefineTimerCallback(TIMER_INTERVAL, 0);
}

// End of the pass: the ticks stop and the window goes back to its idle look. At the end of the
// data the user hears how many reflections went to which file (or that the file was deleted
// meanwhile); the log receives the summary heading and the fit summary, when one is due.
void end_pass(bool end_of_file) {
    gmDefineTimerCallback(TIMER_INTERVAL, 0);
    FITPASS.AUTO_RUNNING = false;
    rule_start_entries(false);
    set_status(1, STATUS_ACTIVE);
    const bool lost = report_deleted_output();
    if (end_of_file && !lost) gmDisplayMessageBox(PROGID.PROG_TITLE.view(), end_of_file_text(), MB_ICON_INFORMATION, MB_BUTTONS_ONE);
    END_GRAPHICS();
    pass_summary();
}

// A read error of the standard data file leaves the previous reflection on display and the read
// position in front of the bad record: every further read would meet it again. The pass ends
// there, summary included, instead of fitting and writing the previous reflection again.
void end_pass_on_read_error() {
    gmDefineTimerCallback(TIMER_INTERVAL, 0);
    GUIERR(PROGID.PROG_TITLE.view(), "Read error in standard data file: automatic fit ended");
    end_pass(false);
}

// A search reading mode 1 or 2 of the standard data file. Where going on from the reflection
// found would write reflections of the output file again or leave some out, the user chooses; to
// stay brings the reflection on display back as it was. Returns false when the pass has ended.
bool search_and_fit(int mode, int number, const rt::FArray<int, 3>& hkl) {
    const int shown = REFLN.ISEQ;
    const rt::KeptRecords<REFLN_t, FITPAR_t, INTRES_t> on_display(REFLN, FITPAR, INTRES);
    const bool fitted = DISPLAY_HAS_FIT();
    const int status = search(mode, number, hkl);
    if (status == 12) {
        end_pass(false);
        return false;
    }
    if (status == 11) {
        end_pass_on_read_error();
        return false;
    }
    if (!may_go_on_from_found(shown)) {
        put_back_on_display(shown, on_display, fitted);
        return true;
    }
    if (set_start_values()) FIT_REFLECTION();
    return true;
}

// CB_SEARCH_HKL: the h k l typed in the main window. A text that is not three whole numbers is refused.
bool search_by_hkl() {
    if (!typed_hkl(FITPASS.AUTO_SEARCH_HKL)) return true;
    return search_and_fit(STD_BY_HKL, 0, FITPASS.AUTO_SEARCH_HKL);
}

// CB_SEARCH_SEQ: the sequence number typed in the main window.
bool search_by_number() {
    int number = 0;
    if (!typed_sequence_number(number)) return true;
    return search_and_fit(STD_BY_NUMBER, number, FITPASS.AUTO_SEARCH_HKL);
}

// CB_TICK: the next reflection in file order is fitted and written; the end of the data ends the
// pass with the pass's own "End of File" notice (the read is a quiet one).
bool next_reflection() {
    int status = -1;
    READ_SCAN_STDDATA(FILEINFO.LUNSTD, STD_NEXT, 0, FITPASS.AUTO_SEARCH_HKL, status);
    if (status == 12) {
        end_pass(true);
        return false;
    }
    if (status != 0) {
        end_pass_on_read_error();
        return false;
    }
    if (!set_start_values()) {
        // A start value does not fit this scan: the pass stops on the reflection, which is
        // neither fitted nor written; "Start" fits and writes it with the numbers then in force.
        stop_ticks();
        return true;
    }
    FIT_REFLECTION();
    const Offered offered = write_reflection(WriteRoad::AutoTick);
    if (offered == Offered::Cancelled) {
        // The user cancelled writing it again: the pass stops on it, fitted and not written.
        stop_ticks();
        return true;
    }
    if (offered != Offered::Stop) return true;
    end_pass(false);  // the file refused it (the box has said so, the file is closed), or its layout is full
    return false;
}

// What "Start" left for the pass: Cancelled when the user cancelled a question before it (nothing
// read, fitted or written; the pass waits as before the Start).
enum class Started { Running, Stopped, Ended, Cancelled };

// "Start": the reflection on display is fitted and written, unless it is already the last one
// written to the file open now by this pass: that is where the pass stopped, and it goes on after
// it. A reflection written to the file before (by an earlier pass, or another road) is written
// again only when the user says so. Where going on from the reflection on display would leave
// reflections of the data set out of the file (whatever brought it there: another pass, a search,
// a data set or file opened since), the user chooses first. Ended when the pass must end; Stopped
// when the reflection on display has a start value its scan refuses, typed or the width the entry
// holds (nothing fitted or written).
Started start_from_display() {
    const bool first = !FITPASS.AUTO_STARTED;
    if (!first && display_written()) return Started::Running;
    const int refusals = start_refusals();
    if (may_start_from_display() == StartChoice::Cancelled) return Started::Cancelled;
    FITPASS.AUTO_STARTED = true;
    if (start_refusals() != refusals || !START_WIDTH_FITS_SCAN()) return Started::Stopped;
    const Offered offered = write_reflection(WriteRoad::AutoStart, FIT_REFLECTION);
    if (offered == Offered::Cancelled) {
        FITPASS.AUTO_STARTED = !first;  // nothing was written: a first Start stays to come
        return Started::Cancelled;
    }
    return offered != Offered::Stop ? Started::Running : Started::Ended;
}

}  // namespace

// The fit of the current reflection with the start values, flags and limits of the fitting
// dialog; the outcome is counted in IC (1 accepted, k the reject letter F(k), 11 any letter not
// in the table). A rejected reflection whose position is refined from the default start, when a
// valid orientation matrix exists, is fitted a second time with the position held at the
// predicted omega (crystal offset and omega zero included); IC keeps the first outcome.
void FIT_REFLECTION() {
    FITPAR_t& fp = FITPAR;
    REFLN_t& r = REFLN;
    TOTALS_t& t = TOTALS;
    fitpass::fit_begins();
    // Each condition on its own: a flag that is not exactly 1 never opens the second pass.
    const bool second_pass_allowed = fp.IREF(4) == 1 && fp.IDEF(4) == 1 && UNITCELL.UBOK == 1;

    READ_FIT_PARAMETERS();
    int ierr = 0;
    FITSCAN(0, ierr);
    NOTE_FIT_OF_DISPLAY();
    r.FLAG(4) = '1';
    if (fitpass::count_outcome() || !second_pass_allowed) return;

    t.NPASS2 = t.NPASS2 + 1;
    READ_FIT_PARAMETERS();
    float rom = 0.0f;
    geo::Angles off;
    CALOMEGA(r.ANGL, r.IH, rom);
    CALC_ANGOFF(r.ANGL, off);
    fp.VALS(4) = rom + off(2);
    FITSCAN(1, ierr);
    NOTE_FIT_OF_DISPLAY();
    r.FLAG(4) = '2';
    if (r.FLAG(2) != 'R') t.NPASS2OK = t.NPASS2OK + 1;
}

// The handler of "Auto profile fit" (CB_AUTO_FIT). The main loop has checked that a reflection is on
// display. Runs its own loop until the end of the data, "Exit", or an exit the user confirms.
void START_AUTO_FIT() {
    FILEINFO_t& fi = FILEINFO;
    while (fi.OUTOPEN == 0) {
        const Answer answer = ASK(Question::NoOutputFileOpen, QUESTION(Question::NoOutputFileOpen).text);
        if (answer == Answer::Cancel) return;
        if (answer == Answer::No) break;  // the pass runs without an output file
        OPEN_OUT();
    }

    START_PASS_STATE();
    clear_outcome_counters();
    FITOPT.IINT = 2;
    count_from_zero();

    const PassUnderWay pass;
    int iquit = 0;
    RUN_PKVALS(iquit);
    if (iquit == 1) return;

    (void)show_fit_settings();  // a start value this scan refuses is told; "Start" judges it again
    SHOW_REFLECTION_ON_DISPLAY();
    for (int k : {5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18}) set_status(k, STATUS_ACTIVE);
    set_status(19, STATUS_GREYED);
    grey_dialog_controls();
    pass_begun("SUMMARY OF REFLECTIONS FIT WITH AUTOFIT UTILITY");

    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        bool goes_on = true;
        if (icb == CB_EXIT_REQUEST) EXIT_PROGRAM();  // "No" goes on where the user was
        // A refused number stops the action (the box has named it, the entry shows the number in
        // force); "Stop" stops all the same, and a tick that meets one stops the pass.
        // A "Start" that goes on after the reflection on display uses the start values on the next.
        const bool scan_ahead = icb == CB_START && FITPASS.AUTO_STARTED && display_written();
        if (!take_typed_numbers(icb, scan_ahead) && icb != CB_STOP) {
            if (icb == CB_TICK && FITPASS.AUTO_RUNNING) stop_ticks();
            continue;
        }
        if (icb == CB_EXIT) {
            // Selectable only while stopped. Before any "Start" nothing was written: no summary.
            if (!FITPASS.AUTO_STARTED) pass_dropped();
            end_pass(false);
            return;
        }
        handle_dialog_edit(icb);
        if (FITPASS.AUTO_RUNNING) rule_start_entries(true);  // a "D" toggle changes which start values follow a rule
        if (icb == CB_STOP) stop_ticks();
        if (icb == CB_START) {
            // Going on after the reflection on display, the next tick reads the values for its scan.
            if (scan_ahead)
                READ_FIT_FLAGS();
            else
                READ_FIT_PARAMETERS();
            const Started started = start_from_display();
            if (started == Started::Ended) {
                end_pass(false);
                return;
            }
            if (started == Started::Running) {
                set_running_look(true);
                gmDefineTimerCallback(TIMER_INTERVAL, CB_TICK);
            }
        }
        if ((icb == CB_SEARCH_HKL || icb == CB_SEARCH_SEQ) && FITPASS.AUTO_RUNNING) {
            // A search would move the read position under the running pass: back to the first
            // measurement of a standard, every reflection after it would be written again.
            GUIERR(PROGID.PROG_TITLE.view(), "Press Stop before searching for a reflection");
            // The search asked for is refused, not kept: the entry shows the reflection on display.
            if (icb == CB_SEARCH_HKL) SEARCH_TEXT_TAKEN(main_control(5));
            if (icb == CB_SEARCH_SEQ) SHOW_CHECKED(main_control(7), double(REFLN.ISEQ));
        } else {
            if (icb == CB_SEARCH_HKL) goes_on = search_by_hkl();
            if (icb == CB_SEARCH_SEQ) goes_on = search_by_number();
        }
        if (icb == CB_TICK) goes_on = next_reflection();
        if (!goes_on) return;
        PLOTSCAN();
        SHOW_FIT_OF_DISPLAY();
    }
}
