// The application-shell routines that the scientific routines call by name: the file openers,
// the dialogs bound to the shared records, the plot and the report blocks. Implemented in
// code/shell.
#pragma once
#include <initializer_list>
#include <utility>
#include <string>
#include <string_view>

#include "include/FILES.h"
#include "include/quantity_ranges.h"
#include "include/services.h"  // the orderly end and the wait box, below the science
#include "include/written_files.h"
#include "runtime/format.h"

// The exit request (a close box, "Exit"): asks "Are you sure you want to exit the program?",
// ends the program through EXITINT on yes and returns when the user declines.
void EXIT_PROGRAM();
// Asks for the omega step width (at least 0.001 degrees).
void GET_STEP_SIZE(float& step);
// Report blocks: input classification summary and fit summary, written to unit.
void WRITE_INPUT(int unit);
void WRITE_FIT_SUMMARY(int unit);

// File openers. Status 0: opened; 1: cancelled or failed.
void OPEN_IN();
void OPEN_PAR(int& status);
void OPEN_NEWSTD(int& status, int unit);
// Why the last OPEN_NEWSTD opened nothing although a file was chosen: "NAME: reason" ("" after a
// cancel or the user's own choice to write nothing).
std::string NEWSTD_REFUSAL();
void OPEN_OUT();
void OPEN_SCANDATA(int& status);
// True when a log of the user's choice is now open on unit 20 (LOGOPEN = 1); a cancel keeps the
// log in use.
bool OPEN_LOG();
void OPEN_EXP();   // unit 26 connected when an experiment file was chosen
int SCANDATA_UNIT();
// Closes the integrated data file after it failed (a write refused, the file deleted): no output
// file is open, the main window's output fields are cleared and "Output format" is greyed, so the
// user opens another one.
void CLOSE_OUT();  // the unit OPEN_SCANDATA connected the export file to

// Closes a unit the program has written. False, after an error box naming the file and the
// system's reason, when any record did not reach the file (a full disk shows at the close).
bool CLOSE_WRITTEN(int unit);
// The log on unit 20, while LOGOPEN is 1: flushed (or closed, with close true, and LOGOPEN 0).
// When a line did not reach it: an error box naming it, the log closed and LOGOPEN 0; false.
bool CHECK_LOG(bool close = false);
// One formatted record group on the log (unit 20), while it is open. A line the log does not
// take stays as the log's failure, which CHECK_LOG reports after the operation. The log is a
// report: a number too wide for its field is written in full, a value that is no number as a word.
template <class... A>
void LOG_WRITE(std::string_view fmt, const A&... a) {
    if (FILEINFO.LOGOPEN == 1) (void)rt::report_unit(LOG_UNIT, fmt, a...);
}

// Value entries whose numbers the program judges by their quantity: the one gate of every typed
// number. SHOW_CHECKED shows a number in the entry and remembers it as the program's own.
// TAKE_CHECKED gives in v the entry's number (as a 32-bit real holds it) and true when it is the
// program's own or one the range allows; a number the user typed is judged each time it is taken,
// by the range given then (a start value by the scan it is about to be used on), also when it was
// taken before. One outside the range is refused: an error box says what is allowed, the entry
// shows the number in force before again (its last number shown, unless that is a number of the
// user's the range refuses too; else v as the caller holds it), v is that number and the result
// is false. TAKE_ENTRY
// judges the entry of slot (group, item) by the quantity the program's entry table gives it.
void SHOW_CHECKED(int widget, double v);
// The same, the entry showing the number as `shown` (a value to its esd's last digit).
void SHOW_CHECKED(int widget, double v, std::string_view shown);
bool TAKE_CHECKED(int widget, const QuantityRange& range, double& v);
bool TAKE_ENTRY(int group, int item, double& v);
// Whether the entry holds a number the user typed, taken or not, that the program has not shown
// as its own since.
bool TYPED_NOT_TAKEN(int widget);
// A search entry of the main window (the sequence number, the h k l) keeps what the user typed
// there until a search takes it: a pass that shows each reflection's number and indices does not
// write over a search the user is typing or has asked for while the pass ran.
// TYPED_WAITING: the value entry holds a number the user typed that no read through the gate has
// taken (not one refused: the entry shows the number in force again).
bool TYPED_WAITING(int widget);
// The text entry's counterpart: SHOW_SEARCH_TEXT shows the program's text, SEARCH_TEXT_WAITING
// tells whether the user has typed another since that no search has read, SEARCH_TEXT_TAKEN
// marks the text the entry holds as read by a search.
void SHOW_SEARCH_TEXT(int widget, std::string_view text);
bool SEARCH_TEXT_WAITING(int widget);
void SEARCH_TEXT_TAKEN(int widget);
// A rule across several entries (alpha2 beyond alpha1, the background curve): true for an empty
// rule; else an error box states the rule, `given` and that it is not taken, each entry the rule
// joins shows its number in force before again (widget, number) and the result is false.
bool TAKE_CROSS_RULE(const std::string& rule, const std::string& given,
                     std::initializer_list<std::pair<int, double>> in_force);

// Dialogs bound to the shared records.
void RUN_PKVALS(int& quit);
// The fitting dialog's toggles into FITPAR.IREF, FITPAR.IDEF and FITOPT.SKIP_WEAK.
void READ_FIT_FLAGS();
bool READ_FIT_PARAMETERS();
void WRITE_FIT_PARAMETERS();
// Every typed number of the fitting dialog through the gate, before a pass acts on an event:
// limits into FITPAR, start values judged for the scan on display and left in their entries.
// `moving_on`: the action brings another scan on display before any fit, and the start values
// that the move keeps (FWHM, eta, Iratio with their "D" toggle off) are judged there instead
// (SET_FIT_PARAMETERS). False when a number was refused (the box has said so).
bool TAKE_TYPED_FIT_ENTRIES(bool moving_on = false);
// The start value of parameter p as its entry holds it, through the gate for the scan on
// display; refused, the entry and v show v as given (the number in force) and the result is false.
bool TYPED_START_VALUE(int p, float& v);
// Whether the start entry of parameter p holds a typed number no fit has read.
bool START_TYPED(int p);
void WRITE_REFINED_PARAMETERS();
// NOTE: the fit just made (FITPAR's results) belongs to the scan on display; FORGET: no fit
// belongs to it (the data set rewound). DISPLAY_HAS_FIT: the reflection on display has its fit.
// DISPLAY_READ_AGAIN: the reflection on display was read again and its records put back as
// they were; it keeps its fit when it had one. SHOW_FIT_OF_DISPLAY shows that fit's results and
// esds as the fit left them, or empties their columns when the reflection on display has none.
void NOTE_FIT_OF_DISPLAY();
void FORGET_FIT_OF_DISPLAY();
bool DISPLAY_HAS_FIT();
void DISPLAY_READ_AGAIN(bool fitted);
void SHOW_FIT_OF_DISPLAY();
// The whole screen of the reflection on display: its plot and main-window fields (the profile
// drawn from its fit where it has one, else from its start values) and the result columns as
// SHOW_FIT_OF_DISPLAY shows them, so that nothing of another reflection stays beside it.
void SHOW_REFLECTION_ON_DISPLAY();
void RUN_BACKGROUND_INFO();
void RUN_REFINEMENT_BOX(int& go, int& offsets, int& zero, int& system);
void RUN_RESULTS_BOX(int n);

// Scan plot and the main window.
void PLOTSCAN();
// Builds every window, menu and dialog once at start-up, the dialogs hidden.
void GRAPHICS_SETUP();
// Returns the main window to its idle look when a fit mode ends.
void END_GRAPHICS();

// False, after the box "No reflection loaded", while no reflection has been read into REFLN
// (an empty data set): the fit modes and the plot check it before they use the current one.
bool CURRENT_REFLECTION_VALID();
// The current local date and time as 24 characters ("Thu Dec  4 09:05:01 2026"), as the
// configuration file, the log banners and the experiment file write it.
std::string FDATE();
