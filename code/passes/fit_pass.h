// What the fit passes (automatic, manual, preprocessing) share: the main window's controls, the
// fitting dialog's edits, the outcome counters, the searches typed in the main window and the
// summary heading of the log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "include/callbacks.h"
#include "include/DATA.h"
#include "include/INTEGRAT.h"
#include "runtime/farray.h"
#include "runtime/kept_records.h"

namespace fitpass {

constexpr int INT_UNIT = 2;  // the integrated data file

// Control k of the main window, and its status.
int main_control(int k);
void set_status(int k, int status);

// The start of a pass: the fitting dialog shows the settings for the reflection on display (false
// when a start value does not fit its scan, as set_start_values); and the four menu-bar
// titles IWID(GROUP_MENU, 1..4) are greyed.
bool show_fit_settings();
// The start values for the reflection just brought on display (SET_FIT_PARAMETERS). False when
// one does not fit its scan (a typed one, or the width from the rule or kept from the last scan): the box has named it, and the reflection stays on display
// without a fit (display_unfitted()) until a fit of it begins; nothing may be fitted or written.
bool set_start_values();
bool display_unfitted();
// How many times start values were refused so far (a caller compares before and after a call).
int start_refusals();
void grey_dialog_controls();
// While a pass moves on by itself (the automatic pass running, preprocessing), the start entries
// whose numbers each reflection's rules replace before any fit reads them take no typing: the
// background, intensity and position always, the FWHM, eta and Iratio while their "D" toggle is
// on. A number typed there would have no effect. false: every start entry takes typing.
void rule_start_entries(bool moving_on);

// "Reset defaults" and the edits of the fitting dialog; other callbacks do nothing.
void handle_dialog_edit(int icb);
// Before a pass acts on any event but the exit request: every number typed into the fitting
// dialog passes the gate (TAKE_TYPED_FIT_ENTRIES), whichever action leaves the entry; a move to
// another scan leaves the start values it keeps to be judged on that scan. False when a number
// was refused: the action does not take place, except Stop, which always stops (a tick that meets
// a refused number stops the pass). `scan_ahead`: the action's start values are first used on a
// scan not yet read (the "Go" of preprocessing, a "Start" that goes on after the reflection on
// display), as for a move.
bool take_typed_numbers(int icb, bool scan_ahead = false);

// All outcome counters to zero.
void clear_outcome_counters();

// Counts the outcome of the fit just made in IC (1 accepted, k the reject letter F(k), 11 any
// letter not in the table). Returns true for an accepted fit.
bool count_outcome();

// The log's heading of the fit summary, then the summary (nothing when no log is open). Records
// of the log begin with their carriage-control column.
void log_fit_summary(std::string_view heading);

// The pass under way whose summary the log receives when it ends: from pass_begun() to
// pass_summary(), which writes the heading and the fit summary once (also when the program ends
// in the middle of the pass). A pass abandoned without a summary calls pass_dropped().
void pass_begun(std::string_view heading);
// A pass that counts on from the counters as they stand (the manual pass): its summary counts
// from here, and is written only when the pass sent reflections to the integrated data file.
void pass_begun_counting_on(std::string_view heading);
void pass_summary();
void pass_dropped();
// Held by a pass routine: however it is left (an end of the program unwinds through it), no
// summary stays due after it.
struct PassUnderWay {
    PassUnderWay() = default;
    PassUnderWay(const PassUnderWay&) = delete;
    PassUnderWay& operator=(const PassUnderWay&) = delete;
    ~PassUnderWay() { pass_dropped(); }
};

// Every road on which a reflection reaches a file, and the one writer they all pass.
enum class WriteRoad {
    AutoStart,      // "Start" of the automatic pass: the reflection on display
    AutoTick,       // a timer tick of the automatic pass: the next reflection in file order
    ManualAccept,   // "Accept" of the manual pass
    ProfileExport,  // "Export" of the manual pass: the scan profile, to the export file
};
struct ReflectionRoad {
    WriteRoad road;
    int pass;                // the menu callback number of the pass (321 manual, 322 automatic)
    int writes;              // the callback number whose handling writes
    std::vector<int> after;  // callback numbers that bring a reflection on display before it
    const char* what;
};
// The table of the roads; the writer refuses a road that is not in it.
const std::vector<ReflectionRoad>& REFLECTION_WRITE_ROADS();

// What became of a reflection offered to the writer.
enum class Offered {
    Written,   // it is in the file
    NotAgain,  // already written to that file in this session; the user said not again
    LeftOut,   // a field too large for the layout, named in a box; the pass goes on
    Cancelled, // already written to that file in this session; the user cancelled: nothing changes
               // (nothing fitted or written, a fit waiting to be written still waits), and the
               // pass neither starts nor goes on
    Stop,      // nothing written and the pass stops: the file refused it (closed), or a field the
               // data set outgrows (the sequence number) does not fit
};
// The writer of every road: a reflection already written to the same file in this session
// (whatever road wrote it) is written again only when the user says so (Enter: no; Cancel,
// Escape and the close box: Offered::Cancelled). For the
// integrated data file the fit just made is counted as what reached the file or under the reason
// it did not (TOTALS.NWRITTEN, NOTWRITTEN).
// `fit`, when given, fits the reflection once the user has agreed to write it (or no question was
// needed).
Offered write_reflection(WriteRoad road, void (*fit)() = nullptr);

// The integrated data file of the pass: entries_written() counts this pass's entries (from 0 at
// the pass's start, START_PASS_STATE); count_from_zero() drops a fit not yet counted as a pass
// begins.
void count_from_zero();
int entries_written();
// A fit begins: the fit before it, not written, is counted as fitted and not written, and the
// outcome counters are noted so that the new fit can be counted by where it went.
void fit_begins();
// The fit on display will not be written (the pass ends or moves on): counted as fitted, not
// written, while an integrated data file took part.
void fit_not_written();
// True when the reflection on display is the last one of the data set in use written to the
// integrated data file open now (by this pass or an earlier one).
bool display_written();
// Where the reflection on display stands in the working data file, in file order.
long display_position();
// What the question before a Start left: go on from the reflection on display (Here), from
// another one now read and on display (Elsewhere), or nothing starts (Cancelled: the reflection
// on display stays as it was, nothing read, fitted or written).
enum class StartChoice { Here, Elsewhere, Cancelled };
// The questions below name what the file holds: the reflections of the data set in use written
// to it in this session, gaps and all.
// The data sets (full paths, each once) with reflections written in this session to the file at
// this full path.
std::vector<std::string> data_sets_written_to(const std::string& file);
// Reads the reflection with sequence number `iseq` back on display, as it was before a look
// elsewhere in the working data file (`on_display` kept before it), with its fit where it had one.
void put_back_on_display(int iseq, const rt::KeptRecords<REFLN_t, FITPAR_t, INTRES_t>& on_display, bool fitted);
// A search has put another reflection on display while a pass could go on from there: when
// reflections the file holds would be written again (the found one lies before the last one
// written) or reflections the file does not hold would be left out (between the last one written
// and the found one), the user is told which and chooses. True to go on from the found
// reflection (a Start there then asks nothing more); false to stay, also on Cancel (the caller brings the previous
// one back). `shown_iseq` is the sequence number of the reflection on display before the search.
// Nothing is asked while the file holds none of the data set's reflections: the Start asks.
bool may_go_on_from_found(int shown_iseq);
// A Start of an automatic pass on a reflection that is not where the pass stopped: when going
// on from it would leave reflections of the data set out of the file open now, the user is told
// which and chooses.
// - The file holds none of the data set's reflections and the reflection on display is not the
//   first: Here to go on from it; Elsewhere to go on from the first reflection, which is then
//   read and on display.
// - Reflections the file does not hold lie between the last one written and the one on display:
//   Here to go on from it; Elsewhere to go on from the one after the last one written, which is
//   then read and on display (or, when it cannot be read, Here: the reflection on display stays).
// Cancel (Escape, the close box) gives Cancelled, the reflection on display as it was.
// A reflection the user has agreed to go on from (after a search, or at a Start whose entry was
// not written) asks nothing more until an entry is written.
StartChoice may_start_from_display();
// After a pass: an integrated data file deleted while the pass wrote to it is named in a box and
// the log, then closed (nothing written there can be kept). True when that happened.
bool report_deleted_output();
// The text of the end-of-pass notice: "End of File", how many reflections the pass wrote and to
// which file, with the entries written in exponent form and the reflections left out of a Shelx
// file for want of a measured intensity, when there are any.
std::string end_of_file_text();
// What is told of N reflections left out of a Shelx file for want of a measured intensity.
std::string not_measured_text(int n);

// A search reading mode 1 or 2 of the standard data file; a reflection not found (the reader has
// said so) brings back the one on display before. Returns the read status.
int search(int mode, int number, const rt::FArray<int, 3>& hkl);

// The h k l typed in the main window: true with indices set when the text is three whole
// numbers; otherwise a box says what to type and the indices stay as they were.
bool typed_hkl(rt::FArray<int, 3>& indices);

// The sequence number typed in the main window: true with number set when it is a whole number
// in range; otherwise a box says what is allowed.
bool typed_sequence_number(int& number);

}  // namespace fitpass
