// The gate every written file passes: the table of the files the program writes, the question
// before a file that holds something is written over or into, the writing beside the old file
// for a file that replaces another, the cut back to whole records for one that is appended to,
// and the box that names the file and the reason of a failure. Files are buffered, so a full disk
// often shows only when a buffer goes out or at the close: nothing is reported as written before
// it has reached the file.
#include "include/box_codes.h"
#include "include/written_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "include/questions.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "runtime/units.h"

namespace {

// The question before a file is written, and what the writer writes (for an appended file).
struct Question {
    const char* title;    // after the program's title
    const char* holds;    // an appended file: what it begins as when it is the writer's own
    const char* nothing;  // the Cancel (or No) that writes nothing
};

struct Entry {
    WrittenFileEntry e;
    bool carriage_control;  // printer-style records (column 1 is line control)
    Question q;
    // The writer cuts its own refused records back, one entry at a time, and closes the file
    // itself: the gate opens it and asks, and keeps no mark of its own.
    bool writer_cuts_back = false;
};

// The relations of a file to the others, as the table's columns say them.
constexpr const char* kSameFile =
    "the same file whatever its name: a file another unit holds (the data file in use among them) is refused "
    "as in use by this program";
constexpr const char* kGivesWay =
    "the transcript gives way before the file is read or written: its new file goes, the run ends with status 2";
constexpr const char* kAppendShared =
    "each record goes to the end as it is then; a failure cuts back only while the file ends where this writer "
    "left it, otherwise it is left as it is and the box says another program or instance is writing it";
constexpr const char* kReplaceShared =
    "replaced whole by its new file; one another program changed since this writer left it is asked about again";
constexpr const char* kAppendUnended =
    "a line end is written first (its line feed alone after a carriage return): the first record starts a line "
    "of its own";
constexpr const char* kReplaceUnended = "replaced whole";
constexpr const char* kDialogName = "taken: where the new file beside it needs a longer name, a shorter one is used";
constexpr const char* kBrowserName =
    "the browser takes names of at most 30 characters: a longer one is refused with a box, never cut";
constexpr const char* kDerivedName =
    "named after the input file: a name the folder does not take is refused with the system's reason";
constexpr const char* kOwnName = "the program's own name";
constexpr const char* kFieldName =
    "the file's path is kept in a field of 255 characters: a longer path is refused with a box, never cut";

const Entry kTable[] = {
    {{WrittenFile::IntegratedData, "integrated data file", 2, WritePolicy::Append,
      "an existing file: Overwrite (Yes), Append (No, Enter) or Cancel (Open output file)",
      "The file keeps the reflections written before and is closed.",
      kSameFile, kGivesWay, kAppendShared, kAppendUnended, kFieldName},
     false, {": Open output file", "", ""}, true},
    {{WrittenFile::AutomaticLog, "log", LOG_UNIT, WritePolicy::Append,
      "a file that holds something and does not begin as a log: Yes appends, No (Enter) logs nothing",
      "The log keeps its whole lines and is closed: nothing more is logged until a log is opened.",
      kSameFile, kGivesWay, kAppendShared, kAppendUnended, kDerivedName},
     true, {": Open log file", "a log", "keep it as it is and log nothing"}},
    {{WrittenFile::ChosenLog, "log", LOG_UNIT, WritePolicy::Append,
      "a file that holds something and does not begin as a log: Yes appends, No (Enter) chooses again, Cancel "
      "keeps the log in use",
      "The log keeps its whole lines and is closed: nothing more is logged until a log is opened.",
      kSameFile, kGivesWay, kAppendShared, kAppendUnended, kBrowserName},
     true, {": Open log file", "a log", "keep the log in use"}},
    {{WrittenFile::ScanExport, "scan export file", 40, WritePolicy::Append,
      "a file that holds something and does not begin as a scan export: Yes appends, No (Enter) chooses again, "
      "Cancel exports nothing",
      "The file is left as it was before this export.",
      kSameFile, kGivesWay, kAppendShared, kAppendUnended, kBrowserName},
     true, {": Export scan profile", "a scan export", "export nothing"}},
    {{WrittenFile::StandardData, "standard data file", 26, WritePolicy::Replace,
      "a file that holds something: Yes replaces it, No (Enter) chooses again, Cancel writes nothing", "",
      kSameFile, kGivesWay, kReplaceShared, kReplaceUnended, kDialogName},
     false, {": Create Standard Data File", "", "write nothing"}},
    {{WrittenFile::Experiment, "experiment file", 26, WritePolicy::Replace,
      "a file that holds something: Yes replaces it, No (Enter) chooses again, Cancel writes nothing", "",
      kSameFile, kGivesWay, kReplaceShared, kReplaceUnended, kBrowserName},
     false, {": Create Experiment File", "", "write nothing"}},
    {{WrittenFile::Cif, "CIF", 35, WritePolicy::Replace,
      "a file that holds something and was not written by Create Cif for this data set in this session: Yes "
      "replaces it, "
      "No (Enter) writes no CIF",
      "",
      kSameFile, kGivesWay, kReplaceShared, kReplaceUnended, kDerivedName},
     false, {": Create Cif", "", "keep it and write no CIF"}},
    {{WrittenFile::Configuration, "configuration file", 30, WritePolicy::Replace,
      "never: the program's own settings, rewritten at the end of every run", "",
      "the program's own file: one that holds no settings of this program (another's file under its name, or a "
      "link to one) is left as it is, with a box",
      kGivesWay, kReplaceShared, kReplaceUnended, kOwnName},
     true, {"", "", ""}},
    {{WrittenFile::WorkingFile, "working file", 25, WritePolicy::Scratch,
      "never: a scratch file without a name, deleted when closed",
      "The load ends, and the data set in use stays.",
      "no name: no other file is it", "no name: no transcript can name it", "no name: no other program writes it",
      "written from its start", "no name"},
     false, {"", "", ""}},
    {{WrittenFile::Transcript, "transcript", rt::kTranscriptUnit, WritePolicy::RunRecord,
      "never: named on the command line, which chooses to write it from its start",
      "The run ends with status 2.",
      "the same file whatever its name: it gives way to every file the session reads or writes",
      "it is the transcript", "replaced whole at the end of the run", "replaced whole", kDialogName},
     false, {"", "", ""}},
    {{WrittenFile::ToolkitSettings, "toolkit settings file", 0, WritePolicy::ReadOnly,
      "never: only read, at the graphics start-up", "The toolkit keeps its own settings.",
      kSameFile, kGivesWay, "only read", "only read", kOwnName},
     false, {"", "", ""}},
};

const Entry& entry(WrittenFile file) {
    for (const Entry& x : kTable)
        if (x.e.file == file) return x;
    return kTable[0];
}

// What a unit is being written for.
struct Writing {
    WrittenFile file;
    std::string name;   // as the user or the program named it
    std::string key;    // the file and the data set it was written for (see agreed)
    bool existed = false;  // the name was taken before this writing began
    bool was_file = false; // by a regular file (a replaced file's failure leaves it as it was)
    long mark = 0;      // appended: the length to cut back to
};

std::map<int, Writing>& writings() {
    static std::map<int, Writing> w;
    return w;
}

// A file as this program left it (or found it when the user agreed to replace it): another
// program's writing since then, in place or under the name, changes it.
struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long sec = 0, nsec = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stamp_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, st.st_size, (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec};
}

// Files that the user has agreed to replace, or that the program has written, in this session,
// each for the data set it was written for: they are replaced again without a question while
// they are as the program left them.
std::map<std::string, Stamp>& agreed() {
    static std::map<std::string, Stamp> s;
    return s;
}

// The key begins with the file's absolute name, taken when the writing began.
std::string key_path(const std::string& key) { return key.substr(0, key.find('\n')); }

void agree(const std::string& key) { agreed()[key] = stamp_of(key_path(key)); }

// A file, the data set it was written for and the writer: only the writer that wrote a file (or
// was allowed to replace it) replaces it again unasked.
std::string key_of(WrittenFile file, const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return p.string() + '\n' + FILEINFO.IN_FULLNAME.str() + '\n' + std::to_string(int(file));
}

// A writer (for a data set) writes the file at `key`: no other writer, nor the same one for
// another data set, replaces it unasked from now on.
void written_by(const std::string& key) {
    const std::string file = key.substr(0, key.find('\n') + 1);
    auto& s = agreed();
    for (auto it = s.lower_bound(file); it != s.end() && it->first.compare(0, file.size(), file) == 0;)
        it = it->first == key ? std::next(it) : s.erase(it);
}

// A regular file that holds at least one byte (a device or a pipe holds nothing to lose).
bool holds_something(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// The first bytes of a regular file (up to n).
std::string first_bytes(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    s.resize(std::size_t(in.gcount()));
    return s;
}

// Whether an appended file begins as its writer's own records do.
bool begins_as_own(WrittenFile file, const std::string& path) {
    if (file == WrittenFile::ScanExport) {
        // How an exported profile begins (its line control column is not written).
        const std::string heading = " PROFILE FOR REFLECTION HKL = ";
        return first_bytes(path, heading.size()) == heading;
    }
    // A log begins with its banner: empty lines, then a row of asterisks or the dated line.
    const std::string head = first_bytes(path, 512);
    std::size_t at = 0;
    while (at < head.size() && (head[at] == '\r' || head[at] == '\n')) ++at;
    const std::string rest = head.substr(at);
    // The dated line in the log's own column (its line-control column is not written): in the
    // experiment file, which begins with the same line, it stands one column further right.
    return rest.rfind(std::string(79, '*'), 0) == 0 || rest.rfind("     THIS FILE CREATED BY KELVO-RANTIDE", 0) == 0;
}

// 0 write (an appended file: at its end), 1 choose another file, 2 write nothing, 3 write it from
// its start (the user chose to overwrite it).
int ask(const Entry& x, const std::string& path, bool existed, WriteAsk how) {
    if (how == WriteAsk::OverwriteOrAppend) {
        // Any file of that name, also an empty one: the question the output file has always had.
        if (!existed) return 0;
        // Enter presses "No": the answer that keeps what the file holds.
        const Answer answer = ASK(::Question::OutputOverwriteOrAppend,
                                  QUESTION(::Question::OutputOverwriteOrAppend).text, x.q.title);
        return answer == Answer::Cancel ? 2 : answer == Answer::Yes ? 3 : 0;
    }
    if (how == WriteAsk::Never || !holds_something(path)) return 0;
    // A file the user has just chosen is named as chosen; one the program named, with its folder.
    const std::size_t slash = path.find_last_of('/');
    const std::string shown =
        how == WriteAsk::OfferOther && slash != std::string::npos ? path.substr(slash + 1) : path;
    std::string text;
    if (x.e.policy == WritePolicy::Replace) {
        const auto it = agreed().find(key_of(x.e.file, path));
        if (it != agreed().end() && it->second == stamp_of(key_path(it->first))) return 0;
        text = shown + " already exists: Replace it (Yes), ";
    } else {
        if (begins_as_own(x.e.file, path)) return 0;
        text = shown + " does not begin as " + x.q.holds + ": Append to it (Yes), ";
    }
    if (how == WriteAsk::OfferOther) {
        text += std::string("choose another file (No) or ") + x.q.nothing + " (Cancel)";
        const Answer answer = ASK(::Question::ChosenFileHoldsSomething, text, x.q.title);
        return answer == Answer::Yes ? 0 : answer == Answer::Cancel ? 2 : 1;
    }
    text += std::string("or ") + x.q.nothing + " (No, also Enter and Escape)";
    return ASK(::Question::NamedFileHoldsSomething, text, x.q.title) == Answer::Yes ? 0 : 2;
}

// An appended file that this writing made and that holds none of its records when it fails goes
// again: nothing of it stays behind (true when it went).
bool remove_if_made_empty(int unit, const Writing& w) {
    if (w.existed || w.mark != 0) return false;
    (void)rt::unit_close(unit, true);  // removed only while the name still leads to this file
    return true;
}

// What the cut back of an appended file left.
enum class CutBack { Done, Removed, Shared };

// Cuts an appended file back to where this writing began (or its last check), and removes one
// that this writing made and that keeps none of its records; a file that another program or
// instance writes too is left as it is.
CutBack cut_back(int unit, const Writing& w) {
    if (rt::unit_cut_back(unit, w.mark) == rt::IOS_SHARED) return CutBack::Shared;
    return remove_if_made_empty(unit, w) ? CutBack::Removed : CutBack::Done;
}

// The box of a writing that failed: the file, the reason, and what the file holds now.
void failure_box(const Writing& w, const std::string& reason, CutBack cut = CutBack::Done) {
    const Entry& x = entry(w.file);
    std::string after = x.e.after_failure;
    if (x.e.policy == WritePolicy::Replace) after = w.was_file ? "The file is left as it was." : "No file was made.";
    if (cut == CutBack::Removed) {
        after = "No file was made.";
        if (x.e.unit == LOG_UNIT) after += " Nothing more is logged until a log is opened.";
    }
    if (cut == CutBack::Shared) {
        after = "Another program or instance is writing the file: it is left as it is and closed.";
        if (x.e.unit == LOG_UNIT) after += " Nothing more is logged until a log is opened.";
    }
    GUIERR(PROGID.PROG_TITLE.view(), "Error writing " + std::string(x.e.what) + " " + w.name + ": " + reason + ". " + after);
}

// A log deleted (or replaced) while it was in use keeps nothing of what is written to it: told
// on the first line written to it after the loss (the unit layer watches it), or at a check.
void log_deleted(int unit) {
    const std::string name = WRITTEN_NAME(unit);
    if (unit == LOG_UNIT) FILEINFO.LOGOPEN = 0;
    DROP_WRITTEN(unit, "");
    GUIERR(PROGID.PROG_TITLE.view(), "The log " + name +
                                         " was deleted while in use: the lines written to it are lost. Nothing "
                                         "more is logged until a log is opened.");
}

}  // namespace

const std::vector<WrittenFileEntry>& WRITTEN_FILE_TABLE() {
    static const std::vector<WrittenFileEntry> table = [] {
        std::vector<WrittenFileEntry> t;
        for (const Entry& x : kTable) t.push_back(x.e);
        return t;
    }();
    return table;
}

const WrittenFileEntry& WRITTEN_FILE(WrittenFile file) { return entry(file).e; }

std::string OPEN_REFUSAL_REASON(int iostat, int error_number) {
    if (iostat == rt::IOS_IN_USE) return "the file is in use by this program";
    if (error_number != 0) return std::strerror(error_number);
    return rt::iostat_text(iostat);
}

void OPEN_FAILED_BOX(WrittenFile file, const std::string& path, const std::string& reason) {
    GUIERR(PROGID.PROG_TITLE.view(), "Error opening " + std::string(entry(file).e.what) + " " + path + ": " + reason);
}

int OPEN_WRITTEN(WrittenFile file, int unit, const std::string& path, WriteAsk how, std::string& reason) {
    const Entry& x = entry(file);
    reason.clear();
    const bool had_old = holds_something(path);
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    // A pipe would hold the program until some other program read it, a socket takes no
    // records, and a device keeps nothing: none is a file to write.
    reason = rt::not_a_file(path);
    if (!reason.empty()) return WRITE_REFUSED;
    rt::OpenSpec spec;
    spec.status = rt::FileStatus::Unknown;
    spec.action = rt::FileAction::Write;
    spec.carriage_control = x.carriage_control;
    spec.staged = x.e.policy == WritePolicy::Replace;
    spec.append = x.e.policy == WritePolicy::Append;
    // A file made here whose first write fails goes again: no empty file is left behind.
    spec.remove_if_failed_empty = true;
    // Opened first, so that a file that cannot be written (or is in use) is refused before any
    // question: nothing is written to it until the user has answered.
    errno = 0;
    const int ios = rt::unit_open(unit, path, spec);
    if (ios != rt::IOS_OK) {
        reason = OPEN_REFUSAL_REASON(ios, errno);
        return WRITE_REFUSED;
    }
    const int decision = ask(x, path, existed, how);
    if (decision == 1 || decision == 2) {
        rt::unit_close(unit);  // nothing was written: a new file beside the old one goes
        return decision == 1 ? WRITE_ELSEWHERE : WRITE_NOTHING;
    }
    if (decision == 3) {
        // Overwritten: the new records go to a file beside the old one, which they replace as soon
        // as the first of them are on the disk; a failure before that leaves the old file whole.
        spec.append = false;
        spec.staged = true;
        spec.replace_at_first_flush = true;
        errno = 0;
        const int again = rt::unit_open(unit, path, spec);
        if (again != rt::IOS_OK) {
            reason = OPEN_REFUSAL_REASON(again, errno);
            return WRITE_REFUSED;
        }
    }
    // A log lost while in use is told at the first line written to it after the loss.
    if (x.e.unit == LOG_UNIT) rt::unit_watch_unlinked(unit, log_deleted);
    Writing w{file, path, key_of(file, path), existed, existed && S_ISREG(st.st_mode), 0};
    written_by(w.key);
    if (x.writer_cuts_back) return WRITE_READY;
    if (x.e.policy == WritePolicy::Replace && had_old && how != WriteAsk::Never) agree(w.key);
    if (x.e.policy == WritePolicy::Append) w.mark = rt::unit_mark(unit);
    writings()[unit] = w;
    return WRITE_READY;
}

bool FINISH_WRITTEN(int unit) {
    auto it = writings().find(unit);
    if (it == writings().end()) return CLOSE_WRITTEN(unit);
    const Writing w = it->second;
    writings().erase(it);
    if (entry(w.file).e.policy == WritePolicy::Replace) {
        if (rt::unit_commit(unit) == rt::IOS_OK) {
            agree(w.key);
            return true;
        }
        failure_box(w, rt::write_failure_reason());
        return false;
    }
    if (rt::unit_flush(unit) != rt::IOS_OK) {
        const std::string reason = rt::write_failure_reason();
        const CutBack cut = cut_back(unit, w);
        (void)rt::unit_close(unit);
        failure_box(w, reason, cut);
        return false;
    }
    if (rt::unit_close(unit) == rt::IOS_OK) return true;
    failure_box(w, rt::write_failure_reason());
    return false;
}

void DROP_WRITTEN(int unit, const std::string& reason) {
    auto it = writings().find(unit);
    if (it == writings().end()) {
        rt::unit_close(unit);
        return;
    }
    const Writing w = it->second;
    writings().erase(it);
    CutBack cut = CutBack::Done;
    if (entry(w.file).e.policy == WritePolicy::Append) cut = cut_back(unit, w);
    (void)rt::unit_close(unit);  // a replaced file's new one goes, the old one stays
    if (!reason.empty()) failure_box(w, reason, cut);
}

bool CHECK_WRITTEN(int unit) {
    auto it = writings().find(unit);
    if (it == writings().end()) {
        if (rt::unit_flush(unit) == rt::IOS_OK) return true;
        CLOSE_WRITTEN(unit);
        return false;
    }
    if (entry(it->second.file).e.policy != WritePolicy::Append) return true;
    const long mark = rt::unit_mark(unit);  // flushes every record written so far
    if (mark >= 0) {
        it->second.mark = mark;
        return true;
    }
    const std::string reason = rt::write_failure_reason();
    DROP_WRITTEN(unit, reason);
    return false;
}

void MOVE_WRITTEN(int from, int to) {
    if (rt::unit_move(from, to) != rt::IOS_OK) return;
    auto it = writings().find(from);
    if (it == writings().end()) return;
    writings()[to] = it->second;
    writings().erase(from);
}

std::string WRITTEN_NAME(int unit) {
    auto it = writings().find(unit);
    return it == writings().end() ? rt::unit_path(unit) : it->second.name;
}

bool CLOSE_WRITTEN(int unit) {
    if (writings().count(unit) != 0) return FINISH_WRITTEN(unit);
    const std::string path = rt::unit_path(unit);
    if (rt::unit_close(unit) == rt::IOS_OK) return true;
    GUIERR(PROGID.PROG_TITLE.view(), "Error writing " + path + ": " + rt::write_failure_reason());
    return false;
}

bool CHECK_LOG(bool close) {
    if (FILEINFO.LOGOPEN != 1 || !rt::unit_connected(LOG_UNIT)) return true;
    if (rt::unit_file_unlinked(LOG_UNIT)) {
        log_deleted(LOG_UNIT);
        return false;
    }
    if (!close) {
        if (CHECK_WRITTEN(LOG_UNIT)) return true;
        FILEINFO.LOGOPEN = 0;  // the box has named the log, which is closed
        return false;
    }
    FILEINFO.LOGOPEN = 0;
    return FINISH_WRITTEN(LOG_UNIT);
}
