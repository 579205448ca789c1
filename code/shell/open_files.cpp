// Choosing files and connecting them to their fixed units: the input data file (with its
// automatic log), the integrated data file, a new standard data file through the program's
// open-file dialog, and the parameter file, a log, the experiment file and the scan export file
// through the toolkit's file browser. Errors of an open are reported and the choice is offered
// again; a path longer than the field that keeps it is refused the same way, never cut.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "gui_toolkit/f77gui.h"
#include "gui_toolkit/menu_f90.h"
#include "include/box_codes.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "platform/wingui.h"
#include "runtime/fatal.h"
#include "runtime/format.h"
#include "runtime/units.h"
#include "shell/open_files.h"
#include "shell/report_records.h"

namespace {

constexpr int kScanExportUnit = 40;  // connected to no other file
constexpr int kChosenLogUnit = 21;   // a chosen log while the log in use stays on unit 20
constexpr std::size_t kNameField = 255;

const char* const kTryAgain = "Error opening file: Try again";
const char* const kTooLong = "File path longer than 255 characters: Try again";

void log_put(const std::string& rec) { put_record(LOG_UNIT, rec); }

// Why a file chosen to be read could not be opened (ios the open's status), as the system gives it.
std::string read_refusal(const std::string& path, int ios) {
    if (ios == rt::IOS_IN_USE) return "the file is in use by the program";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
    return "the file could not be opened";
}

// The box of a file that could not be opened for reading: the file, the system's reason and what
// the user can do, after the words the box always began with.
std::string try_again_text(const std::string& path, int ios) {
    return std::string(kTryAgain) + " (" + path + ": " + read_refusal(path, ios) +
           "). Check the folder and the name, or choose another file.";
}

rt::OpenSpec spec_of(rt::FileStatus status, rt::FileAction action, bool append = false, bool cc = false) {
    rt::OpenSpec s;
    s.status = status;
    s.action = action;
    s.append = append;
    s.carriage_control = cc;
    return s;
}

// Directory of a path with its trailing "/" ("" when it has none), and its file name.
std::string dir_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string name_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string title_with(std::string_view suffix) { return PROGID.PROG_TITLE.str() + std::string(suffix); }

wl::FileAnswer ask_file(const wl::FileRequest& req) { return GETOPENFILENAME(req); }

// The creation banner of the automatic log (each record's first column is line control).
void write_log_banner() {
    const FILEINFO_t& fi = FILEINFO;
    log_put("");
    log_put("");
    log_put(std::string(80, '*'));
    log_put("");
    log_put(creation_line());
    log_put("");
    log_put("      INPUT DATA FILE WAS: " + fi.IN_NAME.str());
    log_put("");
    // The data set's title follows once its file has been read (the load logs it).
    log_put("");
}

// The open of the browser family: a bare name from the browser, opened in the folder the browser
// left as the current directory.
struct BrowserOpener {
    std::string caption;
    std::string filter;
    std::string extension;  // added to a name without "."; empty: none
    std::string error_text;
    // Opens the chosen name: WRITE_READY, WRITE_ELSEWHERE (browse again), WRITE_NOTHING (give up)
    // or WRITE_REFUSED (the error box, with the name and the reason, then browse again).
    std::function<int(const std::string& name, std::string& reason)> open;
};

// The longest file name (without its folder) the browser family takes.
constexpr std::size_t kBrowserNameLength = 30;

// Runs the browser until a file is open (returns its name) or the user cancels (returns ""). The
// caption is registered once, before the first browse; the first browse proposes `proposal` (a
// name the browser's field cannot hold is not proposed, never cut), a browse after a failed open
// proposes nothing. A name longer than the field is refused with a box, never cut, and the
// browser is offered again: it is no cancel.
std::string browse_and_open(const BrowserOpener& b, std::string_view start_dir, std::string_view proposal = {}) {
    WIDSTR(b.caption);
    // The browser answers into a field wide enough for any file name, so that a name the
    // program's own field cannot hold is told apart from a cancel.
    rt::FText<256> fname;
    fname.blank();
    if (proposal.size() <= kBrowserNameLength) fname = proposal;
    for (;;) {
        BROWSE(0, 0, 0, 0, fname, start_dir, b.filter);
        if (fname(1) == ' ') return "";
        std::string name = fname.str();
        if (name.size() > kBrowserNameLength) {
            GUIERR("ERROR", "File name too long (at most " + std::to_string(kBrowserNameLength) + " characters): " + name);
            fname.blank();
            continue;
        }
        // The extension goes after the whole name: a long name is never cut to make room.
        if (!b.extension.empty() && name.find('.') == std::string::npos) name += b.extension;
        std::string reason;
        const int opened = b.open(name, reason);
        if (opened == WRITE_READY) return name;
        if (opened == WRITE_NOTHING) return "";
        if (opened == WRITE_REFUSED)
            GUIERR("ERROR", reason.empty() ? b.error_text : b.error_text + " (" + name + ": " + reason + ")");
        fname.blank();
    }
}

// Opens a chosen name through the gate of written files.
std::function<int(const std::string&, std::string&)> written(WrittenFile file, int unit) {
    return [file, unit](const std::string& name, std::string& reason) {
        return OPEN_WRITTEN(file, unit, name, WriteAsk::OfferOther, reason);
    };
}

// Why the last "Write Std datafile" opened nothing although a file was chosen ("" none).
std::string newstd_refusal;

}  // namespace

int SCANDATA_UNIT() { return kScanExportUnit; }

std::string NEWSTD_REFUSAL() { return newstd_refusal; }

std::string path_before_name_dot(const std::string& path) {
    // Cut at a dot of the file name only: a dot in a folder name would put the file in the
    // parent folder, shared by every data set there.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// Lets the user choose the input data file and confirm its format; opens it read-only on unit 1
// and the automatic log (the path up to the first "." of the file name, then "_Kelvor.log") on
// unit 20. LOADED = 1 once a file is open, 0 when
// the dialog was cancelled (the previous data set stays in use).
const std::vector<std::pair<std::string, std::string>>& INPUT_FILE_FILTERS() {
    static const std::vector<std::pair<std::string, std::string>> filters = {
        {"*.rfl", "Standard"}, {"*.dat", "Old Vosket"},    {"*.dca", "Xcalibur Ascii"}, {"*.p4t", "Xscans"},
        {"*.d00", "Stoe"},     {"*.feb", "Phillips Febo"}, {"*.dat", "CAD4"},           {"*.*", "All Formats"}};
    return filters;
}

void OPEN_IN() {
    FILEINFO_t& fi = FILEINFO;
    if (fi.LOADED == 1) {
        OPENERS.IN_PATH = fi.IN_NAME.str();
        fi.LOADED = 0;
        rt::unit_close(1);
    }
    wl::FileRequest req;
    req.caption = title_with(": Open Input Data File");
    req.filters = INPUT_FILE_FILTERS();
    req.filter_index = fi.IFORMAT >= 1 && fi.IFORMAT <= 8 ? fi.IFORMAT : 1;
    req.default_extension = "rfl";
    req.directory = fi.IN_DIR.str();
    std::string path;
    int picked_filter = 0;
    for (;;) {
        req.name = OPENERS.IN_PATH;
        const wl::FileAnswer ans = ask_file(req);
        if (ans.cancelled || ans.path.empty()) return;
        path = OPENERS.IN_PATH = ans.path;
        picked_filter = ans.filter_index;
        if (path.size() > kNameField) {
            GUIERR(PROGID.PROG_TITLE.view(), kTooLong);
            continue;
        }
        const int ios = rt::unit_open(1, path, spec_of(rt::FileStatus::Old, rt::FileAction::Read));
        if (ios == rt::IOS_OK) break;
        GUIERR(PROGID.PROG_TITLE.view(), try_again_text(path, ios));
        fi.LOADED = 0;
    }
    // Another data set: nothing of the one before reaches it. Its values come from its own file,
    // its parameter file, or the start values of the state table.
    START_DATA_SET_STATE();
    fi.IN_DIR = dir_of(path);
    fi.IN_NAME = name_of(path);
    fi.IN_FULLNAME = path;
    fi.LOADED = 1;
    SET_PREPROCESS(0, 0);

    CHECK_LOG(true);
    fi.LOGOPEN = 0;
    // A log that cannot be opened (also one that is a file in use) is reported, and the session
    // goes on without one; so is one that does not take its banner.
    const std::string log = path_before_name_dot(path) + "_Kelvor.log";
    std::string reason;
    const int opened = OPEN_WRITTEN(WrittenFile::AutomaticLog, LOG_UNIT, log, WriteAsk::YesNo, reason);
    if (opened == WRITE_READY) {
        write_log_banner();
        fi.LOGOPEN = 1;
        CHECK_LOG();
    } else if (opened == WRITE_REFUSED) {
        OPEN_FAILED_BOX(WrittenFile::AutomaticLog, log, reason + ". Nothing is logged until a log is opened");
    }
    GETFORMAT(picked_filter);
    gmSetTextSetting(GRAPHICS.IWID(GROUP_MAIN, MAIN_IN_NAME), fi.IN_NAME.trimmed());
}

namespace {

// The main window shows no integrated data file.
void clear_output_fields() {
    gmSetTextSetting(GRAPHICS.IWID(GROUP_MAIN, MAIN_OUT_NAME), "");
    gmSetTextSetting(GRAPHICS.IWID(GROUP_MAIN, MAIN_FORMAT_NAME), "");
    gmSetWidgetStatus(GRAPHICS.IWID(GROUP_MAIN, MAIN_OUT_CAPTION), STATUS_HIDDEN);
    gmSetWidgetStatus(GRAPHICS.IWID(GROUP_MAIN, MAIN_FORMAT_CAPTION), STATUS_HIDDEN);
}

}  // namespace

void SET_NEXT_OUTPUT_FORMAT(int code) { OPENERS.NEXT_OUT_FORMAT = code; }

bool OUTPUT_FILE_HOLDS_RECORDS() {
    // An overwritten file's old records go with the first entry written.
    if (rt::unit_staged(2)) return false;
    if (rt::unit_flush(2) != rt::IOS_OK) return true;
    const std::string path = rt::unit_file_path(2);
    struct stat st {};
    return path.empty() || ::stat(path.c_str(), &st) != 0 || st.st_size > 0;
}

// "Rfine" stands for both Rfine layouts, as the field always showed them; a layout not yet chosen
// is shown as none.
void SHOW_OUTPUT_FORMAT() {
    const int code = FILEINFO.OUT_FORMAT;
    gmSetTextSetting(GRAPHICS.IWID(GROUP_MAIN, MAIN_FORMAT_NAME), code == 3 ? "Shelx" : code == 1 || code == 2 ? "Rfine" : "");
}

int LAYOUT_OF_FILE(const std::string& path) {
    // Only a regular file has a first line to read: a device or a pipe may never end one.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return -1;
    std::ifstream in(path, std::ios::binary);
    char buf[256];  // longer than a line of any of the three layouts
    bool any = false;
    for (;;) {
        in.getline(buf, sizeof buf);
        const std::streamsize got = in.gcount();
        if (got == 0 && !in) break;
        // A line too long for the buffer is no entry of the three layouts.
        if (in.fail() && !in.eof()) return 0;
        std::string line(buf, std::size_t(in.eof() ? got : got - 1));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(' ') == std::string::npos) {
            any = any || !line.empty();
            if (!in) break;
            continue;
        }
        // An Rfine line ends with the count of the lines that follow it in columns 77-79 (0, or
        // 3 in the extended layout); a Shelx hkl line carries the batch number 1 in columns 29-32
        // and ends there or after six direction cosines.
        if (line.size() == 79 && line.substr(76) == "  0") return 1;
        if (line.size() == 79 && line.substr(76) == "  3") return 2;
        if ((line.size() == 32 || line.size() == 80) && line.substr(28, 4) == "   1") return 3;
        return 0;
    }
    return any ? 0 : -1;
}

void CLOSE_OUT() {
    FILEINFO.OUTOPEN = 0;
    (void)rt::unit_close(2);  // its failure has been reported
    clear_output_fields();
    gmSetWidgetStatus(GRAPHICS.IWID(GROUP_MENU, MENU_OUTPUT_FORMAT), STATUS_GREYED);
    gmDrawWindow(GRAPHICS.IMASTER);
}

// Lets the user choose the integrated data file and opens it on unit 2: a new file, or an
// existing one replaced or appended to after a question. The output format follows from the
// extension and the filter picked ("Rfine" for .int, "Shelx hkl" for .hkl), else the
// output-format dialog asks. A cancel leaves no integrated data file open.
void OPEN_OUT() {
    FILEINFO_t& fi = FILEINFO;
    // The layout in force stays unless the new file's name, its first line or the user decide
    // another: a file is never left with no layout (which was shown as "Rfine" and written as
    // Shelx hkl).
    const int in_force = fi.OUT_FORMAT >= 1 && fi.OUT_FORMAT <= 3 ? fi.OUT_FORMAT : 1;
    bool appended = false;
    std::string start = fi.IN_DIR.str();
    if (fi.OUTOPEN == 1) {
        OPENERS.OUT_PATH = fi.OUT_NAME.str();
        fi.OUTOPEN = 0;
        rt::unit_close(2);
        gmSetWidgetStatus(GRAPHICS.IWID(GROUP_MENU, MENU_OUTPUT_FORMAT), STATUS_GREYED);
        start = fi.OUT_DIR.str();
    }
    wl::FileRequest req;
    req.caption = title_with(": Open Output Data File");
    req.filters = {{"*.int", "Rfine"}, {"*.hkl", "Shelx"}, {"*.*", "All Formats"}};
    req.filter_index = fi.OUT_FORMAT == 3 ? 2 : 1;
    req.default_extension = "int";
    req.directory = start;
    req.save = true;
    std::string path;
    int filter = 1;
    for (;;) {
        req.name = OPENERS.OUT_PATH;
        const wl::FileAnswer ans = ask_file(req);
        if (ans.cancelled || ans.path.empty()) {
            clear_output_fields();
            return;
        }
        path = OPENERS.OUT_PATH = ans.path;
        filter = ans.filter_index;
        if (path.size() > kNameField) {
            GUIERR(PROGID.PROG_TITLE.view(), kTooLong);
            fi.OUTOPEN = 0;
            continue;
        }
        // Through the gate of written files: an existing file is overwritten or appended to only
        // after the question, and a file that cannot be written (the file in use among them) is
        // named in the box with the reason.
        std::error_code ec;
        const bool existed = std::filesystem::exists(path, ec);
        std::string reason;
        const int opened = OPEN_WRITTEN(WrittenFile::IntegratedData, 2, path, WriteAsk::OverwriteOrAppend, reason);
        if (opened == WRITE_READY) {
            // An existing file the user did not choose to overwrite (that one is written beside
            // it) is appended to.
            appended = existed && std::filesystem::is_regular_file(path, ec) && !rt::unit_staged(2);
            break;
        }
        if (opened == WRITE_NOTHING) {
            clear_output_fields();
            return;
        }
        GUIERR(PROGID.PROG_TITLE.view(), std::string(kTryAgain) + " (" + path + ": " + reason + ")");
        fi.OUTOPEN = 0;
    }
    fi.OUT_DIR = dir_of(path);
    fi.OUT_NAME = name_of(path);
    fi.OUTOPEN = 1;
    fi.OUT_FORMAT = 0;
    // A file written from its start holds no reflection of this session any more: a new file at
    // once, an overwritten one from the first entry written on (until then it stays whole).
    if (!appended) FORGET_WRITTEN_REFLECTIONS(rt::unit_file_path(2));

    // A file appended to keeps the layout its first line shows, whatever its name suggests.
    const int found = appended ? LAYOUT_OF_FILE(path) : -1;
    // The three characters after the last "." of the file name, as the dialog reports the
    // extension; only all-upper or all-lower case counts. A format the user chose for this
    // file beforehand (while another file was open) is the file's.
    const std::string name = name_of(path);
    const std::size_t dot = name.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1, 3);
    int named = 0;
    if (OPENERS.NEXT_OUT_FORMAT != 0) {
        named = OPENERS.NEXT_OUT_FORMAT;
        OPENERS.NEXT_OUT_FORMAT = 0;
    } else {
        if ((ext == "INT" || ext == "int") && filter != 2) named = 1;
        if ((ext == "HKL" || ext == "hkl") && filter != 1) named = 3;
    }
    if (found >= 1) {
        fi.OUT_FORMAT = found;
        static const char* const NAMES[3] = {"Rfine", "Rfine extended", "Shelx hkl"};
        if (named != 0 && named != found)
            gmDisplayMessageBox(PROGID.PROG_TITLE.view(),
                                fi.OUT_NAME.str() + " holds " + NAMES[found - 1] +
                                    " lines, and a file holds one layout: reflections are appended in the " +
                                    NAMES[found - 1] + " layout",
                                MB_ICON_INFORMATION, MB_BUTTONS_ONE);
    } else if (named != 0) {
        fi.OUT_FORMAT = named;
    } else {
        // The user is asked; "Quit" keeps the layout in force.
        fi.OUT_FORMAT = in_force;
        CHOOSE_OUTPUT_FORMAT();
    }

    if (fi.LOGOPEN == 1) {
        log_put("");
        log_put("");
        log_put("  INTEGRATED DATA FILE OPENED: " + fi.OUT_NAME.str());
    }
    gmSetTextSetting(GRAPHICS.IWID(GROUP_MAIN, MAIN_OUT_NAME), fi.OUT_NAME.trimmed());
    gmSetWidgetStatus(GRAPHICS.IWID(GROUP_MAIN, MAIN_OUT_CAPTION), STATUS_ACTIVE);
    SHOW_OUTPUT_FORMAT();
    gmSetWidgetStatus(GRAPHICS.IWID(GROUP_MAIN, MAIN_FORMAT_CAPTION), STATUS_ACTIVE);
    gmSetWidgetStatus(GRAPHICS.IWID(GROUP_MENU, MENU_OUTPUT_FORMAT), STATUS_ACTIVE);
    gmDrawWindow(GRAPHICS.IMASTER);
}

// Lets the user name a new standard data file and opens it on unit for writing, created when
// missing and written from its start when it exists, once the user has said so (Enter keeps the
// file and offers the choice again). status 0: open; 1: the dialog was cancelled, the user chose
// to write nothing, or the open failed (no message here: the caller reports it). A file that is
// in use on another unit (the working data file itself) is refused, never truncated.
void OPEN_NEWSTD(int& status, int unit) {
    status = 1;
    newstd_refusal.clear();
    wl::FileRequest req;
    req.caption = title_with(": Create Standard Data File");
    req.filters = {{"*.rfl", "Std datafile"}, {"*.*", "All Formats"}};
    req.filter_index = 1;
    req.default_extension = "rfl";
    req.save = true;
    std::string path;
    for (;;) {
        req.name = OPENERS.NEWSTD_PATH;
        const wl::FileAnswer ans = ask_file(req);
        if (ans.cancelled || ans.path.empty()) return;
        // A name typed without an extension came back with the dialog's default one.
        path = OPENERS.NEWSTD_PATH = ans.path;
        // Written beside the old file, which it replaces only once complete.
        std::string reason;
        const int opened = OPEN_WRITTEN(WrittenFile::StandardData, unit, path, WriteAsk::OfferOther, reason);
        if (opened == WRITE_READY) break;
        if (opened == WRITE_REFUSED) newstd_refusal = path + ": " + reason;
        if (opened != WRITE_ELSEWHERE) return;
    }
    status = 0;
    if (FILEINFO.LOGOPEN == 1) {
        log_put("");
        log_put("");
        std::string shown = path.substr(0, 60);
        shown.resize(60, ' ');
        log_put("  STANDARD DATA FILE OPENED: " + shown);
    }
}

// Lets the user choose the instrument parameter file, opens it on unit 3 and parses it.
// status 0: opened and read; 1: the browser was cancelled (no parameter file is connected then;
// the values read before stay). A damaged file is shown in a box, changes no setting, and the
// browser opens again.
void OPEN_PAR(int& status) {
    status = 1;
    rt::unit_close(3);
    const FILEINFO_t& fi = FILEINFO;
    const std::string start = fi.IN_DIR(1) != ' ' ? fi.IN_DIR.str() : std::string();
    BrowserOpener b{std::string(PROGID.PROG_TITLE.view()) + "Open Instrument Parameter File",
                    "*.par|(Parameter File)|*.*|(All Files)",
                    "",
                    kTryAgain,
                    [](const std::string& name, std::string& reason) {
                        const int ios = rt::unit_open(3, name, spec_of(rt::FileStatus::Old, rt::FileAction::Read));
                        if (ios == rt::IOS_OK) return WRITE_READY;
                        std::error_code ec;
                        const std::string folder = std::filesystem::current_path(ec).string();
                        reason = read_refusal(name, ios) + " in the folder " + folder +
                                 ". Check the folder and the name, or choose another file";
                        return WRITE_REFUSED;
                    }};
    for (;;) {
        const std::string name = browse_and_open(b, start);
        if (name.empty()) return;
        if (fi.LOGOPEN == 1) {
            rt::FText<30> shown(name);
            log_put("");
            log_put("");
            log_put("  INSTRUMENT PARAMETER FILE OPENED: " + std::string(shown.view()));
            log_put("  CONTENTS ARE:");
            log_put("");
        }
        try {
            READ_PARAMETERS(0);
            status = 0;
            return;
        } catch (const rt::InputError& e) {
            // A damaged file: its settings are not taken, and the choice is offered again.
            rt::unit_close(3);
            GUIERR(PROGID.PROG_TITLE.view(), e.message());
        }
    }
}

// Lets the user choose a log file (".log" added to a name without "."), opened for appending on
// unit 20; the log in use is closed once the new one is open. A cancel keeps the log in use.
bool OPEN_LOG() {
    const FILEINFO_t& fi = FILEINFO;
    const std::string start = fi.IN_DIR(1) != ' ' ? fi.IN_DIR.str() : std::string();
    const auto open = [](const std::string& name, std::string& reason) {
        // The log in use chosen again is closed first, so that it can be opened anew.
        struct stat chosen {}, in_use {};
        const std::string current = rt::unit_file_path(LOG_UNIT);
        if (FILEINFO.LOGOPEN == 1 && !current.empty() && ::stat(name.c_str(), &chosen) == 0 &&
            ::stat(current.c_str(), &in_use) == 0 && chosen.st_dev == in_use.st_dev && chosen.st_ino == in_use.st_ino)
            CHECK_LOG(true);
        return OPEN_WRITTEN(WrittenFile::ChosenLog, kChosenLogUnit, name, WriteAsk::OfferOther, reason);
    };
    BrowserOpener b{std::string(PROGID.PROG_TITLE.view()) + "Open Log File", "*.log|(Log File)|*.*|(All)", ".log",
                    "Error opening LOG file: Try again", open};
    if (browse_and_open(b, start).empty()) return false;
    CHECK_LOG(true);
    rt::unit_close(LOG_UNIT);
    MOVE_WRITTEN(kChosenLogUnit, LOG_UNIT);
    FILEINFO.LOGOPEN = 1;
    return true;
}

// Lets the user choose the experiment file (".exp" added to a name without "."), opened on
// unit 26 and written from its start; a file that holds something is replaced only when the
// user says so. A cancel leaves unit 26 unconnected.
void OPEN_EXP() {
    std::string& start = OPENERS.EXP_START;  // kept from call to call while no data set is loaded
    // With a data set loaded the input file's name is proposed: up to its first "." (or
    // nothing without one), then "EXP".
    std::string proposal;
    if (FILEINFO.LOADED == 1) {
        start = FILEINFO.IN_DIR.str();
        const std::string in = FILEINFO.IN_NAME.str();
        const std::size_t dot = in.find('.');
        proposal = (dot == std::string::npos ? std::string() : in.substr(0, dot + 1)) + "EXP";
    }
    BrowserOpener b{std::string(PROGID.PROG_TITLE.view()) + " Create Experiment File",
                    "*.exp|(Experiment File)|*.*|(All)", ".exp", "Error opening exp file: Try again",
                    written(WrittenFile::Experiment, 26)};
    browse_and_open(b, start, proposal);
}

// Lets the user choose the scan export file (".dat" added to a name without "."), opened for
// appending on a unit of its own. A file that holds something other than exports (an input
// data file shares the extension) is appended to only when the user says so; "No" offers the
// choice again. status 0: open; 1: the browser was cancelled.
void OPEN_SCANDATA(int& status) {
    status = 1;
    const FILEINFO_t& fi = FILEINFO;
    const std::string start = fi.IN_DIR(1) != ' ' ? fi.IN_DIR.str() : std::string();
    BrowserOpener b{"Open Data File", "*.dat|(Data File)|*.*|(All)", ".dat", "Error opening datafile: Try again",
                    written(WrittenFile::ScanExport, kScanExportUnit)};
    if (!browse_and_open(b, start).empty()) status = 0;
}
