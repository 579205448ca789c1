// The main program: the program's identity, the configuration file, the whole user interface,
// an input data file and an instrument parameter file insisted on, the data set and its first
// scan loaded, then the main loop that turns each callback number into one operation.
#include "shell/kelvor_main.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gui_toolkit/menu_f90.h"
#include "include/box_codes.h"
#include "include/callbacks.h"
#include "include/geometry.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/questions.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "runtime/fatal.h"
#include "runtime/units.h"
#include "shell/config_file.h"
#include "shell/data_set_in_use.h"
#include "shell/open_files.h"
#include "shell/small_boxes.h"

namespace {

// Loads the data set of the input data file just opened and makes its first scan the current
// reflection; the statuses along the way are not examined. False when the file proved damaged
// or its scratch working file could not be written (a full disk): the box has named the file, the
// line and what could not be read, or the write failure and its reason; the input file and the
// new working file are closed (a scratch file is deleted, no file is changed), the working file in
// use is still in place, and the records the load changed are as they were before it.
bool load_data_set() {
    try {
        int status = 0;  // the data set's state started over when its file was chosen
        CONVERT_FILE(status);
        if (status != 0) return true;
        gmSetTextSetting(GRAPHICS.IWID(GROUP_MAIN, MAIN_TITLE), FILEINFO.TITLE.trimmed());
        SKIP_HEADER_STDDATA(FILEINFO.LUNSTD, status);
        if (status != 0) return true;
        const rt::FArray<int, 3> hkl;
        READ_SCAN_STDDATA(FILEINFO.LUNSTD, STD_NEXT, 0, hkl, status);
        FIRST_SCAN_READ = status == 0 ? 1 : 0;
        return true;
    } catch (const rt::InputError& e) {
        GUIERR(PROGID.PROG_TITLE.view(), e.message());
        return false;
    } catch (const rt::WorkingFileError& e) {
        GUIERR(PROGID.PROG_TITLE.view(), e.message());
        return false;
    }
}

// An instrument parameter file is opened and read, or the program ends.
void insist_on_parameter_file() {
    int status = 0;
    OPEN_PAR(status);
    if (status == 0) return;
    int answer = 0;
    NOPARFILE(answer);
    if (answer != 0) EXITINT(" NO PAR FILE SELECTED: END OF PROGRAM");
}

// The first data set: the input data file and its format, a freshly read parameter file, the
// load. A damaged input file or a full disk opens the input-file dialog again, as a file that
// cannot be opened does; a cancelled dialog ends the program.
void first_data_set() {
    for (;;) {
        OPEN_IN();
        if (FILEINFO.LOADED == 0) EXITINT(" NO INPUT FILE SELECTED: END OF PROGRAM");
        insist_on_parameter_file();
        if (load_data_set()) return;
    }
}

// What the integrated data file open now holds, as the question names it: the data sets whose
// reflections this session wrote to it, or records from before this session.
std::string output_file_contents() {
    const std::vector<std::string> sets = DATA_SETS_WRITTEN_TO(rt::unit_file_path(2));
    if (sets.empty()) return "records that were not written in this session";
    std::string text = sets.size() == 1 ? "reflections of the data set " : "reflections of the data sets ";
    for (std::size_t k = 0; k < sets.size(); ++k)
        text += (k == 0 ? "" : k + 1 == sets.size() ? " and " : ", ") +
                std::filesystem::path(sets[k]).filename().string();
    return text;
}

// A new data set writes into an integrated data file that holds records only when the user says
// so; Enter (Escape, the close box) closes it, and the next pass asks for a file.
void keep_output_file_for_new_data_set() {
    if (FILEINFO.OUTOPEN != 1 || !OUTPUT_FILE_HOLDS_RECORDS()) return;
    const std::string out = FILEINFO.OUT_NAME.str();
    const std::string text = out + " holds " + output_file_contents() + ". Write the reflections of " +
                             FILEINFO.IN_NAME.str() + " to " + out +
                             " as well (Yes), or close it and open another output file for them (No, also Enter and "
                             "Escape)?";
    if (ASK(Question::OutputFileForNewDataSet, text) == Answer::Yes) return;
    if (FILEINFO.LOGOPEN == 1) LOG_WRITE("(/1X,A)", "INTEGRATED DATA FILE CLOSED: " + out);
    CLOSE_OUT();
}

// File, "Open data file": a new data set, loaded beside the one in use, which it replaces only
// once it has loaded. After a damaged file (or a full disk) the box names it and the choice is
// offered again; a cancelled choice (of the input data file or of its parameter file) returns
// to the data set in use, its log, parameters, preprocessing table and cell as they were.
void open_data_file() {
    for (;;) {
        DataSetInUse in_use;
        OPEN_IN();
        if (FILEINFO.LOADED == 0) {
            in_use.put_back();
            GUIERR(PROGID.PROG_TITLE.view(), "NO NEW INPUT DATA FILE SELECTED");
            return;
        }
        // Mid-session a cancelled parameter file returns to the data set in use: the session is
        // never ended from here.
        int status = 0;
        OPEN_PAR(status);
        if (status != 0) {
            in_use.put_back();
            GUIERR(PROGID.PROG_TITLE.view(), "NO PARAMETER FILE SELECTED: the data set in use stays");
            return;
        }
        if (load_data_set()) {
            in_use.switch_to_new();
            keep_output_file_for_new_data_set();
            return;
        }
        in_use.put_back();
    }
}

void open_parameter_file() {
    int status = 0;
    OPEN_PAR(status);  // a cancel leaves the values read before
}

void run_pkvals() {
    int quit = 0;
    RUN_PKVALS(quit);
}

// The fit modes start from the current reflection.
void manual_fit() {
    if (CURRENT_REFLECTION_VALID()) START_MANUAL_FIT();
}
void auto_fit() {
    if (CURRENT_REFLECTION_VALID()) START_AUTO_FIT();
}
// Calc Background and Write Std datafile read every scan of the working data file: the
// reflection on display stays on display.
void calc_background() { KEEPING_REFLECTION_ON_DISPLAY(PROCESS_BACKGROUND); }
void write_std() { KEEPING_REFLECTION_ON_DISPLAY(CONVERT_TO_STD); }

void preprocess() {
    if (CURRENT_REFLECTION_VALID()) START_PREPROCESS();
}

bool reflection_loaded() { return FIRST_SCAN_READ == 1 && REFLN.NSTEP >= 1 && REFLN.NSTEP <= MAXSTEP; }
int stored() { return FITVALS.NFIT; }
bool one_stored() { return stored() >= 1; }
bool three_stored() { return stored() >= 3; }
// Before any preprocessing pass the calibration says so itself ("Run PreProcess first").
bool width_rows_stored() { return FITVALS.IPREPROC != 1 || stored() >= 1; }

constexpr const char* NONE_LOADED = "No reflection loaded";
constexpr const char* NONE_STORED = "No reflections stored: run Preprocess first";

constexpr WorkNeeded kWorkNeeded[] = {
    {CB_MANUAL_FIT, "Manual profile fit", reflection_loaded, NONE_LOADED},
    {CB_AUTO_FIT, "Auto profile fit", reflection_loaded, NONE_LOADED},
    {CB_PREPROCESS, "Preprocess", reflection_loaded, NONE_LOADED},
    {CB_CALC_BACKGROUND, "Calc Background", reflection_loaded, NONE_LOADED},
    {CB_CALC_UNIT_CELL, "Calc Unit Cell", three_stored, "Too Few Reflections for Least Squares"},
    {CB_CALC_FWHM, "Calc FWHM", width_rows_stored, NONE_STORED},
    {CB_ZREF, "Zref", one_stored, NONE_STORED},
    {CB_DELTA_D, "Delta-d/d", one_stored, NONE_STORED},
};

struct Dispatch {
    int callback;
    void (*handler)();
};

// The callback numbers of the main window and the menus and what each starts. Every other
// number (the plot frame's CB_PLOT_FRAME, the fit-mode controls, a stray timer tick, 0) is dropped.
constexpr Dispatch kDispatch[] = {
    {CB_EXIT_REQUEST, EXIT_PROGRAM},
    {CB_EXIT, EXIT_PROGRAM},
    {CB_OPEN_DATA_FILE, open_data_file},
    {CB_OPEN_PARAMETER_FILE, open_parameter_file},
    {CB_OPEN_OUTPUT_FILE, OPEN_OUT},
    {CB_OPEN_LOG_FILE, CREATE_LOG},
    {CB_EXIT_PROGRAM, EXIT_PROGRAM},
    {CB_CREATE_EXP, CREATE_EXP},
    {CB_CREATE_CIF, CREATE_CIF_KELVOR},
    {CB_WRITE_STD, write_std},
    {CB_MANUAL_FIT, manual_fit},
    {CB_AUTO_FIT, auto_fit},
    {CB_PREPROCESS, preprocess},
    {CB_CALC_UNIT_CELL, UB_FIT},
    {CB_CALC_BACKGROUND, calc_background},
    {CB_CALC_FWHM, FIT_GAMMA},
    {CB_ZREF, RUN_ZREF},
    {CB_DELTA_D, RUN_DELTAD},
    {CB_PKVALS, run_pkvals},
    {CB_DIFFRACTOMETER, RUN_GENERAL_INFO},
    {CB_BACKGROUNDS, RUN_BACKGROUND_INFO},
    {CB_OUTPUT_FORMAT, RUN_INTFORMAT},
};

}  // namespace

std::span<const WorkNeeded> OPERATIONS_NEEDING_WORK() { return kWorkNeeded; }

std::string MISSING_WORK_TEXT(const WorkNeeded& w) {
    // "Run Preprocess first" straight after a pass that stored nothing: the box says what it found.
    if (std::string_view(w.missing) != NONE_STORED || FITVALS.IPREPROC != 1 || FITVALS.NFIT != 0) return w.missing;
    const std::string found = PREPROCESS_FOUND();
    return "No reflections stored: the last Preprocess " + (found.empty() ? std::string("stored none") : found) +
           "; lower I/sigma or change the fit settings and run Preprocess again";
}

bool HAS_WORK(int callback) {
    for (const WorkNeeded& w : kWorkNeeded) {
        if (w.callback != callback || w.has_work()) continue;
        GUIERR(PROGID.PROG_TITLE.view(), MISSING_WORK_TEXT(w));
        return false;
    }
    return true;
}

void EXIT_PROGRAM() {
    // Enter, Escape and the box's close box answer "No": the session goes on.
    if (ASK(Question::ExitProgram, QUESTION(Question::ExitProgram).text) != Answer::Yes) return;
    EXITINT("");
}

void MAIN__() {
    reset_shared_records();  // the session starts from the start values of the state table
    PROGID.VERSION_DATE = "19-DEC-2014";
    PROGID.VERSION = 3.72f;
    FILEINFO.LUNSTD = 25;
    READ_DEFAULTS_FROM_FILE();
    GRAPHICS_SETUP();
    REPORT_CONFIGURATION_START();
    first_data_set();
    CHECK_LOG();

    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        for (const Dispatch& d : kDispatch)
            if (d.callback == icb && HAS_WORK(icb)) {
                d.handler();
                // Lines the operation logged reach the log now, or the user hears that they
                // did not.
                CHECK_LOG();
            }
    }
}
