// Every road in the program's code that opens a file to write it, found by reading the code itself:
// each is a road of the table of written files (through the gate, or one of the table's own kinds:
// the scratch working file, the transcript, the toolkit's settings that are only read), a file that
// is only read, or an entry of the widget
// library that the program never calls. A new place that opens a file for writing, or a file of the
// table that no road writes, fails here until it is given its row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "include/written_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = KV_SOURCE_DIR;

// The names the table's files go by in the code (the enumeration's own names).
const std::map<WrittenFile, std::string>& names() {
    static const std::map<WrittenFile, std::string> n = {
        {WrittenFile::IntegratedData, "IntegratedData"}, {WrittenFile::AutomaticLog, "AutomaticLog"},
        {WrittenFile::ChosenLog, "ChosenLog"},           {WrittenFile::ScanExport, "ScanExport"},
        {WrittenFile::StandardData, "StandardData"},     {WrittenFile::Experiment, "Experiment"},
        {WrittenFile::Cif, "Cif"},                       {WrittenFile::Configuration, "Configuration"},
        {WrittenFile::WorkingFile, "WorkingFile"},       {WrittenFile::Transcript, "Transcript"},
        {WrittenFile::ToolkitSettings, "ToolkitSettings"},
    };
    return n;
}

// What one place that opens a file is.
struct Road {
    const char* file;     // from the source folder
    const char* snippet;  // a text of the line that opens the file
    const char* is;       // "gate", a file of the table (its enumerator), "read", or "library ENTRY ..."
};

// Every place in code/ that opens, creates or renames a file (the unit layer aside: it is the
// gate's own tool, and its staged files are what the gate asks for), but for the opens that say on
// their line that they only read (see reads_only).
const Road ROADS[] = {
    {"code/shell/written_files.cpp", "rt::unit_open(unit, path, spec)", "gate"},
    // Read at start-up, or made empty when missing; rewritten at the end through the gate.
    {"code/shell/config_file.cpp", "rt::unit_open(kConfigUnit, target, old)", "Configuration"},
    {"code/shell/config_file.cpp", "rt::unit_open(kConfigUnit, target, fresh)", "Configuration"},
    {"code/scan_input/convert.cpp", "FileStatus::Scratch", "WorkingFile"},
    {"code/platform/transcript.cpp", "rt::unit_open(rt::kTranscriptUnit, path, spec)", "Transcript"},
    // The graphics library's file open: its one caller in the program reads GINO.CON, which must
    // exist (status old), and is then opened for reading only.
    {"code/gui_toolkit/gino_setup.cpp", "result = rt::unit_open(unit, path, how)", "ToolkitSettings"},
    // Entries of the widget library, with the toolkit routines that lead to them, kept for
    // programs written against it; this program calls none of them.
    {"code/platform/widget_entries.cpp", "std::ofstream out(name",
     "library gmSaveTextToFile TEXSAV SAVETEXTFILE GASAVETEXTFILE"},
    {"code/platform/ps_file.cpp", "out_ = std::fopen(path.c_str(), \"w\")", "library gmPrinterControl GUIPRT PRINTJOB"},
    {"code/platform/fltk/desk.cpp", "j.file = std::fopen(j.to_file.c_str(), \"w\")",
     "library gmPrinterControl GUIPRT PRINTJOB"},
};

// How a place that opens, creates or renames a file reads in the code.
const std::regex OPENS(
    R"((\bunit_open\s*\()|(\bf?open\s*\()|(\bfdopen\s*\()|(\bfreopen\s*\()|(\bofstream\b)|([^io]fstream\b)|)"
    R"((\brename(at)?\s*\()|(\bcreat\s*\()|(\bmks?temp\s*\()|(\btmpfile\s*\()|(\bcopy_file\s*\()|(\bO_CREAT\b)|)"
    R"((\btruncate\s*\())");

struct Place {
    std::string file;
    int line;
    std::string text;
};

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> sources() {
    std::vector<fs::path> v;
    for (const auto& e : fs::recursive_directory_iterator(SOURCE / "code")) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) v.push_back(e.path());
    }
    return v;
}

std::string from_source(const fs::path& p) { return fs::relative(p, SOURCE).generic_string(); }

// The places of the code that open files, comments left out.
std::vector<Place> places() {
    std::vector<Place> found;
    for (const fs::path& p : sources()) {
        const std::string rel = from_source(p);
        if (rel == "code/runtime/units.cpp" || rel == "code/runtime/units.h") continue;
        std::istringstream in(read(p));
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const std::string code = line.substr(0, line.find("//"));
            if (code.rfind("#include", 0) == 0) continue;
            if (std::regex_search(code, OPENS)) found.push_back({rel, n, code});
        }
    }
    return found;
}

// Calls named open that open no file themselves: a window's or a dialog's own open (`open(x, y)`,
// `open(parent, ...)`), the open of the file browser's opener (its opens are the gate's roads), and
// PostScriptFile::open with its one call, a library road above.
bool opens_no_file(const Place& p) {
    static const std::regex window_open(R"(^\s*(open\((x|parent)\b|const int opened = b\.open\(name, reason\)))");
    static const std::regex member_decl(R"(bool\s+(PostScriptFile::)?open\(const std::string& path\))");
    static const std::regex printer(R"(printer_\.open\(path\))");
    return std::regex_search(p.text, window_open) || std::regex_search(p.text, member_decl) ||
           std::regex_search(p.text, printer);
}

// An open that says on its line that it only reads: a unit opened for reading, a stream opened
// with a mode that reads.
bool reads_only(const Place& p) {
    static const std::regex read(R"(FileAction::Read\)|fopen\([^;]*,\s*"rb?e?"\))");
    return std::regex_search(p.text, read);
}

TEST(WrittenRoads, EveryPlaceThatOpensAFileIsARoadOfTheTable) {
    std::map<const Road*, int> used;
    for (const Place& p : places()) {
        if (opens_no_file(p) || reads_only(p)) continue;
        const Road* match = nullptr;
        for (const Road& r : ROADS)
            if (p.file == r.file && p.text.find(r.snippet) != std::string::npos) {
                EXPECT_EQ(match, nullptr) << p.file << ":" << p.line << " matches two roads";
                match = &r;
            }
        EXPECT_NE(match, nullptr) << p.file << ":" << p.line
                                  << " opens a file that is no road of the table of written files:\n"
                                  << p.text;
        if (match) ++used[match];
    }
    for (const Road& r : ROADS) EXPECT_GT(used[&r], 0) << "no longer in the code: " << r.file << ": " << r.snippet;
}

TEST(WrittenRoads, EveryFileOfTheTableHasItsRoadAndTheGateIsTheOnlyOtherWriter) {
    ASSERT_EQ(names().size(), WRITTEN_FILE_TABLE().size()) << "a file of the table without its name here";
    // The files the code opens through the gate, by their enumerators.
    std::set<std::string> through_gate;
    // OPEN_WRITTEN itself, or the browser's opener that calls it for a file of the table.
    const std::regex gate_call(R"(\b(?:OPEN_WRITTEN|written)\(\s*WrittenFile::(\w+))");
    for (const fs::path& p : sources()) {
        const std::string text = read(p);
        for (std::sregex_iterator it(text.begin(), text.end(), gate_call), end; it != end; ++it)
            through_gate.insert((*it)[1].str());
    }
    std::set<std::string> own_road;
    for (const Road& r : ROADS) own_road.insert(r.is);
    for (const WrittenFileEntry& e : WRITTEN_FILE_TABLE()) {
        const std::string name = names().at(e.file);
        SCOPED_TRACE(name);
        EXPECT_TRUE(through_gate.count(name) != 0 || own_road.count(name) != 0) << "no road writes the " << e.what;
        // A replaced or appended file is written through the gate; the scratch file and the
        // run's record have roads of their own kind.
        if (e.policy == WritePolicy::Replace || e.policy == WritePolicy::Append)
            EXPECT_EQ(through_gate.count(name), 1u) << "the " << e.what << " does not pass the gate";
        // Its row says how it is asked about and what a failure leaves.
        EXPECT_NE(std::string(e.asked), "");
        EXPECT_NE(std::string(e.what), "");
    }
    for (const std::string& name : through_gate) {
        bool known = false;
        for (const auto& [file, n] : names()) known = known || n == name;
        EXPECT_TRUE(known) << name;
    }
}

// The files of the table opened outside the gate's own file, in the layers below it, pass the
// gate's check through the unit layer: a pipe, a socket or a device is refused before the open.
TEST(WrittenRoads, RoadsBelowTheGatePassItsCheckOfWhatIsAFile) {
    std::set<std::string> files = {"code/shell/written_files.cpp"};
    for (const Road& r : ROADS)
        for (const auto& [file, name] : names())
            if (name == r.is && WRITTEN_FILE(file).policy != WritePolicy::Scratch &&
                WRITTEN_FILE(file).policy != WritePolicy::Replace)
                files.insert(r.file);
    EXPECT_EQ(files.size(), 3u);  // the gate, the transcript and the toolkit's settings
    for (const std::string& f : files) {
        const std::string text = read(SOURCE / f);
        EXPECT_NE(text.find("rt::not_a_file("), std::string::npos) << f << " opens without the gate's check";
        if (f.rfind("code/shell/", 0) != 0)
            EXPECT_EQ(text.find("#include \"shell/"), std::string::npos) << f << " reaches into the shell";
    }
}

// The graphics library's file open reads only: every call of it asks for an existing file
// (status code 4, "old").
TEST(WrittenRoads, TheGraphicsLibrarysFileOpenIsOnlyAskedToRead) {
    const std::regex call(R"(\bGFOPNF\(\s*\w+\s*,\s*[^,]+,\s*(\w+)\s*,)");
    int calls = 0;
    for (const fs::path& p : sources()) {
        const std::string text = read(p);
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            if ((*it)[0].str().find("int&") != std::string::npos) continue;  // its declaration
            ++calls;
            EXPECT_EQ((*it)[1].str(), "4") << from_source(p) << ": " << (*it)[0].str();
        }
    }
    EXPECT_GT(calls, 0);
}

// The library's own writers are no roads of the program: no layer of the program calls them.
TEST(WrittenRoads, NoLayerOfTheProgramCallsTheLibrarysOwnWriters) {
    std::set<std::string> entries;
    for (const Road& r : ROADS) {
        std::istringstream words(r.is);
        std::string w;
        words >> w;
        if (w != "library") continue;
        while (words >> w) entries.insert(w);
    }
    ASSERT_FALSE(entries.empty());
    for (const fs::path& p : sources()) {
        const std::string rel = from_source(p);
        if (rel.rfind("code/platform/", 0) == 0 || rel.rfind("code/gui_toolkit/", 0) == 0) continue;
        const std::string text = read(p);
        for (const std::string& e : entries) {
            const std::regex call("\\b" + e + "\\s*\\(");
            EXPECT_FALSE(std::regex_search(text, call)) << rel << " calls " << e;
        }
    }
}

}  // namespace
