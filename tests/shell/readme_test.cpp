// What the README tells a newcomer, tried: the two set-up commands and the programs they build,
// every path it names, the exit statuses of the two programs and of the generator, the example
// data set and the command that made it, the generator's command line, its data-set file's keywords and the
// formats it writes with what each holds, where kelvor-script keeps the configuration file, the
// program's questions with their buttons, and the limits a user meets.
// Each check reads the statement from the README itself or from the reference beside it (docs/),
// so the two and the program cannot part without a failure here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

const fs::path SRC = KV_SOURCE_DIR;
const fs::path BIN = KV_BINARY_DIR;
const fs::path SCRIPT_EXE = BIN / "code/shell/apps/kelvor-script";
const fs::path WINDOW_EXE = BIN / "code/shell/apps/kelvorantide";
const fs::path GEN_EXE = BIN / "tests/fixtures/kelvor-gen";

// The README and the reference beside it (docs/, one file a subject), one after the other.
std::string documentation() {
    std::string text = kvtest::read_bytes(SRC / "README.md");
    std::vector<fs::path> docs;
    for (const auto& e : fs::directory_iterator(SRC / "docs"))
        if (e.path().extension() == ".md") docs.push_back(e.path());
    std::sort(docs.begin(), docs.end());
    for (const fs::path& p : docs) text += "\n" + kvtest::read_bytes(p);
    return text;
}

// The README with its line ends as blanks: a statement reads the same wherever its lines break.
std::string readme() {
    std::string text = documentation();
    for (char& ch : text)
        if (ch == '\n') ch = ' ';
    return text;
}
// The README's prose: every run of blanks and line ends one blank, so a statement of a list item
// reads the same wherever its lines break and however they are indented.
std::string prose() {
    std::string out;
    for (const char ch : documentation()) {
        const bool blank = ch == ' ' || ch == '\n';
        if (!blank || out.empty() || out.back() != ' ') out += blank ? ' ' : ch;
    }
    return out;
}
// The README as it stands, for its tables.
std::string readme_lines() { return documentation(); }

// The exit status of a shell command, or -1.
int status_of(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The lines of the README from the one that begins with `head` to the end of its block.
std::vector<std::string> table_rows(const std::string& text, const std::string& head) {
    std::vector<std::string> rows;
    const std::size_t at = text.find("\n" + head);
    if (at == std::string::npos) return rows;
    std::istringstream in(text.substr(at + 1));
    std::string line;
    std::getline(in, line);  // the head
    std::getline(in, line);  // |---|
    while (std::getline(in, line) && !line.empty() && line[0] == '|') rows.push_back(line);
    return rows;
}

// The cells of a table row, trimmed.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::size_t start = 1;
    for (std::size_t bar = row.find(" | ", start); bar != std::string::npos; bar = row.find(" | ", start)) {
        out.push_back(row.substr(start, bar - start));
        start = bar + 3;
    }
    out.push_back(row.substr(start, row.rfind(" |") - start));
    for (auto& c : out) {
        while (!c.empty() && c.front() == ' ') c.erase(c.begin());
        while (!c.empty() && c.back() == ' ') c.pop_back();
    }
    return out;
}

class Readme : public ::testing::Test {
protected:
    void SetUp() override { dir = kvtest::test_dir(); }
    fs::path dir;
};

// The two set-up commands are there, as runnable scripts, and the CI runs the test command;
// every program the README names under build/ is built by the first one and is there after the
// build; every file or folder of the checkout it names exists.
TEST_F(Readme, SetUpCommandsBuildEveryProgramItNamesAndEveryPathExists) {
    const std::string text = readme();
    for (const char* command : {"scripts/run.sh", "scripts/test.sh"}) {
        EXPECT_NE(readme_lines().find("\n    " + std::string(command) + "\n"), std::string::npos) << command;
        EXPECT_EQ(::access((SRC / command).c_str(), X_OK), 0) << command;
    }
    EXPECT_NE(kvtest::read_bytes(SRC / ".ci/run").find("\nexec scripts/test.sh\n"), std::string::npos);

    // What scripts/run.sh builds: the targets named on its build line.
    std::set<std::string> built;
    {
        const std::string run = kvtest::read_bytes(SRC / "scripts/run.sh");
        const std::string build_line = "scripts/build.sh release";
        const std::size_t at = run.find("\n" + build_line);
        ASSERT_NE(at, std::string::npos) << run;
        std::istringstream targets(run.substr(at + 1 + build_line.size(), run.find('\n', at + 1) - at - 1 - build_line.size()));
        for (std::string t; targets >> t;) built.insert(t);
    }
    // The programs: every `build/...` path (the first word of a command), by the file name of its target.
    const std::regex program_rx("`build/([^` ]+)");
    std::set<std::string> programs;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), program_rx); m != std::sregex_iterator(); ++m)
        programs.insert((*m)[1].str());
    EXPECT_GE(programs.size(), 4u);
    for (const std::string& p : programs) {
        SCOPED_TRACE(p);
        const std::string name = fs::path(p).filename().string();
        EXPECT_TRUE(built.count(name)) << "scripts/run.sh does not build " << name;
        if ((name == "kelvor-bench" && !KV_HAS_BENCH) || (name == "kelvorantide" && !KV_HAS_FLTK)) continue;
        EXPECT_EQ(::access((BIN / p).c_str(), X_OK), 0) << "not built: " << (BIN / p);
    }
    // Paths of the checkout, as the README names them in backticks.
    const std::regex path_rx("`((?:scripts|bench|examples|tests|code|docs)/[^` ]*)[` ]");
    int paths = 0;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), path_rx); m != std::sregex_iterator(); ++m, ++paths)
        EXPECT_TRUE(fs::exists(SRC / (*m)[1].str())) << (*m)[1].str();
    EXPECT_GE(paths, 10);
}

// The exit statuses the README gives kelvor-script, each tried on a case of its kind.
TEST_F(Readme, KelvorScriptEndsWithTheStatusesItStates) {
    const std::string text = readme();
    kvtest::copy_data_set("mainroad", dir);
    fs::create_directories(dir / "module");
    fs::create_directories(dir / "a folder");
    const std::string start = "file mainroad.rfl 1\npress " + kvs::n(CB_FORMAT_OK) + "\nfile mainroad.par\n";
    kvtest::write_bytes(dir / "leave.txt", start + "press " + kvs::n(CB_EXIT) + "\nanswer 2\n");
    kvtest::write_bytes(dir / "short.txt", start);
    kvtest::write_bytes(dir / "wrong.txt", start + "press " + kvs::n(CB_EXIT) + "\nanswer 99\n");
    struct Case {
        const char* statement;  // as the README says it
        std::string args;
        int status;
        const char* said;  // on stderr ("" anything)
    } cases[] = {
        {"0 for an orderly end", "--script leave.txt", 0, ""},
        {"2 for a wrong command line", "--scrip leave.txt", 2, "usage: kelvor-script"},
        {"2 for a wrong command line", "", 2, "usage: kelvor-script"},
        {"a script it cannot read", "--script missing.txt", 2, "cannot read the script missing.txt"},
        {"a script it cannot read", "--script module", 2, "cannot read the script module: it is a folder"},
        {"a transcript it cannot write", "--script leave.txt --transcript nowhere/shown.txt", 2,
         "cannot write the transcript"},
        {"3 when the script ran out while the program waited", "--script short.txt", 3, ""},
        {"4 for a script error", "--script wrong.txt", 4, "the box offers Yes 2, No 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_NE(text.find(c.statement), std::string::npos) << "the README no longer says: " << c.statement;
        const int status = status_of("cd " + quoted(dir) + " && timeout 300 " + quoted(SCRIPT_EXE) + " " + c.args +
                                     (c.args.empty() ? "" : " --module-dir module") + " >/dev/null 2>stderr.txt");
        EXPECT_EQ(status, c.status);
        EXPECT_NE(kvtest::read_bytes(dir / "stderr.txt").find(c.said), std::string::npos)
            << kvtest::read_bytes(dir / "stderr.txt");
    }
    // The blank that a script line cannot hold: a path with one is taken as a path and a filter.
    EXPECT_NE(text.find("`kelvor-script` cannot name a path that holds a blank"), std::string::npos);
    kvtest::copy_data_set("mainroad", dir / "a folder");
    kvtest::write_bytes(dir / "blank.txt", "file a folder/mainroad.rfl 1\n");
    EXPECT_EQ(status_of("cd " + quoted(dir) + " && timeout 300 " + quoted(SCRIPT_EXE) +
                        " --script blank.txt --module-dir module >/dev/null 2>stderr.txt"),
              4)
        << kvtest::read_bytes(dir / "stderr.txt");
}

// The release tree's size, as the requirements state it ("about N GB"), against this tree when it
// is the release tree. The test scratch folders
// ("..._tmp") are left out of the size.
TEST_F(Readme, RequirementsStateTheReleaseTreesSize) {
    const std::string text = readme();
    std::smatch size_m;
    const std::regex size_rx(R"(about ([0-9.]+) GB for the release tree `build/`)");
    ASSERT_TRUE(std::regex_search(text, size_m, size_rx)) << "the README no longer states the tree's size";
    if (kvtest::read_bytes(BIN / "CMakeCache.txt").find("CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\n") ==
        std::string::npos)
        GTEST_SKIP() << "not the release tree";

    std::uintmax_t bytes = 0;
    for (auto it = fs::recursive_directory_iterator(BIN, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it) {
        std::error_code ec;
        if (it->is_directory(ec) && !it->is_symlink(ec) && it->path().filename().string().ends_with("_tmp")) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) bytes += it->file_size(ec);
    }
    const double stated_gb = std::stod(size_m[1].str());
    const double gb = double(bytes) / 1e9;
    EXPECT_GT(stated_gb, gb * 0.8) << "the tree holds " << gb << " GB";
    EXPECT_LT(stated_gb, gb * 1.25) << "the tree holds " << gb << " GB";
}

// The exit statuses the README gives kelvorantide that need no display to try.
TEST_F(Readme, KelvorantideEndsWithTheStatusesItStates) {
    if (!KV_HAS_FLTK) GTEST_SKIP() << "the real-window program is not built in this tree";
    const std::string text = readme();
    struct Case {
        const char* statement;
        std::string cmd;
        int status;
    } cases[] = {
        {"2 for a wrong command line", quoted(WINDOW_EXE) + " --bogus", 2},
        {"or a transcript it cannot write", quoted(WINDOW_EXE) + " --transcript " + quoted(dir / "nowhere/t.txt"), 2},
        {"1 when there is no display to open", "env -u DISPLAY -u WAYLAND_DISPLAY " + quoted(WINDOW_EXE), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        EXPECT_NE(text.find(c.statement), std::string::npos) << "the README no longer says: " << c.statement;
        EXPECT_EQ(status_of("cd " + quoted(dir) + " && timeout 300 " + c.cmd + " >/dev/null 2>&1"), c.status);
    }
    // Without a display it says so and what to do, not only that a display cannot be opened.
    EXPECT_NE(prose().find("`kelvorantide` started without one says the same and ends with status 1"),
              std::string::npos);
    const fs::path said = dir / "no_display.txt";
    status_of("cd " + quoted(dir) + " && DISPLAY= timeout 300 " + quoted(WINDOW_EXE) + " 2>" + quoted(said));
    const std::string text2 = kvtest::read_bytes(said);
    for (const char* part : {"no display is set", "ssh -X", "kelvor-script"})
        EXPECT_NE(text2.find(part), std::string::npos) << part << "\n" << text2;
}

// The generator: --help is no error, the README's table of formats is the one the generator
// checks (as its help states it), the example's data-set file writes the formats the README says it
// writes, and the exit statuses are the README's.
TEST_F(Readme, GeneratorWritesTheFormatsItStatesWithTheirLimits) {
    const std::string text = readme();
    ASSERT_EQ(status_of(quoted(GEN_EXE) + " --help >" + quoted(dir / "help.txt")), 0);
    const std::string help = kvtest::read_bytes(dir / "help.txt");
    const std::vector<std::string> rows = table_rows(readme_lines(), "| NAME | file | what it holds |");
    ASSERT_EQ(rows.size(), 6u);
    std::vector<std::string> names;
    for (const std::string& row : rows) {
        const std::vector<std::string> c = cells(row);
        ASSERT_EQ(c.size(), 3u) << row;
        ASSERT_GE(c[0].size(), 3u);
        const std::string name = c[0].substr(1, c[0].size() - 2);
        names.push_back(name);
        // "`.ext`, "Program name"" and the limits, as the help gives them.
        const std::size_t comma = c[1].find(", ");
        ASSERT_NE(comma, std::string::npos) << row;
        const std::string ext = c[1].substr(1, comma - 2);
        const std::string line = "  " + name + ", " + ext + ", " + c[1].substr(comma + 2) + ": " + c[2] + "\n";
        EXPECT_NE(help.find(line), std::string::npos) << "not in kelvor-gen --help: " << line;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"vosket", "xcalibur", "xscans", "stoe", "febo", "cad4"}));
    // "The example's spec (41 steps, counts above 9999) writes every format but `cad4`; a spec
    // with `steps 96 0.02` and weaker reflections writes that one too."
    EXPECT_NE(text.find("writes every format but `cad4`"), std::string::npos);
    kvtest::write_bytes(dir / "weak96.spec", "steps 96 0.02\nrefl 1 1 0 300\nrefl 0 0 2 400 std=1\nrefl 1 1 1 600\n");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const int status = status_of(quoted(GEN_EXE) + " " + quoted(SRC / "examples/example.spec") + " " +
                                     quoted(dir / ("ex_" + name)) + " --format " + name + " 2>" + quoted(dir / "err.txt"));
        EXPECT_EQ(status, name == "cad4" ? 1 : 0) << kvtest::read_bytes(dir / "err.txt");
        EXPECT_EQ(status_of(quoted(GEN_EXE) + " " + quoted(dir / "weak96.spec") + " " + quoted(dir / ("w_" + name)) +
                            " --format " + name + " 2>/dev/null"),
                  0);
    }
    // "Exit status: 0 when written, 1 for a spec or a data set it cannot write ..., 2 for a wrong command line."
    EXPECT_NE(text.find("Exit status: 0 when written, 1 for a spec or a data set it cannot write"), std::string::npos);
    EXPECT_EQ(status_of(quoted(GEN_EXE) + " " + quoted(dir / "missing.spec") + " " + quoted(dir / "m") + " 2>/dev/null"), 1);
    EXPECT_EQ(status_of(quoted(GEN_EXE) + " --format cad4 2>/dev/null"), 2);
}

// Every question of the README's table, raised on the way a user meets it: the buttons the
// box offers are the row's, and Enter presses the one the row marks (or the first).
TEST_F(Readme, QuestionsOfferTheButtonsAndTheDefaultItStates) {
    const std::vector<std::string> rows = table_rows(readme_lines(), "| question | buttons |");
    ASSERT_GE(rows.size(), 8u);
    kvtest::copy_data_set("mainroad", dir);
    fs::copy_file(dir / "mainroad.rfl", dir / "other.rfl");  // a second data set, whose log is met
    fs::copy_file(dir / "mainroad.rfl", dir / "third.rfl");  // and a third, whose log is the program's
    fs::create_directories(dir / "module");
    const std::vector<std::string> start = {"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par"};
    const std::vector<std::string> open = {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int 1"};
    const std::vector<std::string> some = {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 4", kvs::press(CB_STOP), kvs::press(CB_EXIT)};
    struct Road {
        const char* question;  // what the row's question says
        std::vector<std::vector<std::string>> steps;  // up to the question
        const char* file;      // a file of the user's that the road meets, "" none
    };
    const Road roads[] = {
        {"Are you sure you want to exit the program?", {{kvs::press(CB_EXIT)}}, ""},
        {"No output datafile is open. Do you want to open a file?", {{kvs::press(CB_AUTO_FIT)}}, ""},
        {"Output file already exists", {{kvs::press(CB_OPEN_OUTPUT_FILE), "file mine.txt 1"}}, "mine.txt"},
        {"does not begin as a scan export", {{kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file mine.txt"}}, "mine.txt"},
        {"already exists: Replace it (Yes)", {{kvs::press(CB_WRITE_STD), "file mine.txt"}}, "mine.txt"},
        {"or keep it and write no CIF", {{kvs::press(CB_CREATE_CIF)}}, "mainroad_kelvor.cif"},
        {"log: Append to it (Yes), choose another file", {{kvs::press(CB_OPEN_LOG_FILE), "file mine.txt"}}, "mine.txt"},
        {"log: Append to it (Yes), or keep it", {{kvs::press(CB_OPEN_DATA_FILE), "file other.rfl 1"}}, "other_Kelvor.log"},
        {"holds reflections in the", {open, some, {kvs::press(CB_OUTPUT_FORMAT), kvs::toggle(GROUP_PARAMETERS, FORMAT_TOGGLE_FIRST + 3, 1), kvs::press(CB_INTFORMAT_SAVE)}}, ""},
        // Reflections 1 to 3 written; 5 accepted in the manual pass, which ends on 4: the tick
        // after Start (which writes 4) meets 5.
        {"Write it again (Yes) or go on with the next reflection",
         {open, {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP), kvs::press(CB_EXIT)},
          {kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT), kvs::press(CB_PREVIOUS), kvs::press(CB_PREVIOUS), kvs::press(CB_EXIT)},
          {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1"}},
         ""},
        {"on display is already in", {open, some, {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START)}}, ""},
        {"or go on without writing it", {open, some, {kvs::press(CB_MANUAL_FIT), kvs::press(CB_PREVIOUS), kvs::press(CB_ACCEPT)}}, ""},
        {"Append it again", {{kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXPORT), "file prof.dat", kvs::press(CB_EXPORT), "file prof.dat"}}, ""},
        {"holds reflections of the data set",
         {open, some, {kvs::press(CB_OPEN_DATA_FILE), "file third.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par"}}, ""},
        {"Go on from reflection", {open, {kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 5", kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ)}}, ""},
        // A preprocessing pass leaves the last reflection on display.
        {"or from the one after reflection",
         {open, some, {kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), "run", kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START)}}, ""},
        // The same into a file that holds none of the data set's reflections.
        {"or from the first reflection", {open, {kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), "run", kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START)}},
         ""},
    };
    for (const std::string& row : rows) {
        const std::vector<std::string> c = cells(row);
        ASSERT_EQ(c.size(), 2u) << row;
        SCOPED_TRACE(c[0]);
        const Road* road = nullptr;
        for (const Road& r : roads)
            if (c[0].find(r.question) != std::string::npos) road = &r;
        ASSERT_NE(road, nullptr) << "a question of the README that this test does not raise";
        // "Yes 6, No 7 (Enter), Cancel 1": the buttons offered, and the code Enter answers.
        std::string offered = c[1];
        std::string enter;
        const std::size_t mark = offered.find(" (Enter)");
        if (mark != std::string::npos) {
            offered.erase(mark, 8);
            enter = offered.substr(offered.rfind(' ', mark - 1) + 1, mark - offered.rfind(' ', mark - 1) - 1);
        } else {
            enter = offered.substr(offered.find(' ') + 1, offered.find(',') - offered.find(' ') - 1);
        }
        for (const char* answer : {"answer 99", "answer enter"}) {
            SCOPED_TRACE(answer);
            fs::remove(dir / "out.int");
            if (*road->file) kvtest::write_bytes(dir / road->file, "a file of the user's\r\n");
            std::vector<std::string> lines = start;
            for (const auto& s : road->steps) lines.insert(lines.end(), s.begin(), s.end());
            lines.push_back(answer);
            kvtest::write_bytes(dir / "go.txt", kvtest::join(lines, "\n"));
            const int status = status_of("cd " + quoted(dir) + " && timeout 600 " + quoted(SCRIPT_EXE) +
                                         " --script go.txt --transcript shown.txt --module-dir module >/dev/null 2>stderr.txt");
            const std::string shown = kvtest::read_bytes(dir / "shown.txt");
            if (std::string(answer) == "answer 99") {
                EXPECT_EQ(status, 4) << shown;
                EXPECT_NE(kvtest::read_bytes(dir / "stderr.txt").find("the box offers " + offered + " ("), std::string::npos)
                    << kvtest::read_bytes(dir / "stderr.txt");
            } else {
                std::string asked;
                std::istringstream in(shown);
                for (std::string l; std::getline(in, l);)
                    if (l.rfind("ask ", 0) == 0 && l.find(road->question) != std::string::npos) asked = l;
                EXPECT_EQ(asked.substr(asked.rfind(" -> ") + 4), enter) << shown;
            }
        }
    }
}

// The backticked words of a stretch of the README, each up to its first blank.
std::vector<std::string> ticked_words(const std::string& stretch) {
    std::vector<std::string> out;
    const std::regex rx("`([^`]+)`");
    for (auto m = std::sregex_iterator(stretch.begin(), stretch.end(), rx); m != std::sregex_iterator(); ++m) {
        const std::string w = (*m)[1].str();
        out.push_back(w.substr(0, w.find(' ')));
    }
    return out;
}

// The example data set is what the generator command the README gives writes (the same three
// files, byte for byte), and holds what the README says it holds.
TEST_F(Readme, ExampleDataSetIsWhatItsGeneratorCommandWrites) {
    const std::string text = readme();
    ASSERT_NE(text.find("`build/tests/fixtures/kelvor-gen examples/example.spec examples/example --format vosket`"),
              std::string::npos);
    ASSERT_EQ(status_of(quoted(GEN_EXE) + " " + quoted(SRC / "examples/example.spec") + " " + quoted(dir / "example") +
                        " --format vosket 2>" + quoted(dir / "err.txt")),
              0)
        << kvtest::read_bytes(dir / "err.txt");
    for (const char* ext : {".rfl", ".par", ".dat"})
        EXPECT_TRUE(kvtest::read_bytes(dir / ("example" + std::string(ext))) ==
                    kvtest::read_bytes(SRC / "examples" / ("example" + std::string(ext))))
            << ext << " differs from what the generator writes";
    // "a standard data file of 50 scans of a monoclinic crystal: 45 reflections, four of them
    // weak, and five scans of two standards"
    EXPECT_NE(text.find("a standard data file of 50 scans of a monoclinic crystal: 45 reflections, four of them weak, "
                        "and five scans of two standards"),
              std::string::npos);
    int scans = 0, weak = 0, standard_scans = 0;
    std::set<int> standards;
    std::istringstream in(kvtest::read_bytes(SRC / "examples/example.rfl"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("R ", 0) != 0) continue;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        ++scans;
        const char code = line.back();
        const int std_number = std::stoi(line.substr(line.rfind(' ') + 1));  // "1I": standard 1, code I
        weak += code == 'W';
        if (std_number > 0) {
            ++standard_scans;
            standards.insert(std_number);
        }
    }
    EXPECT_EQ(scans, 50);
    EXPECT_EQ(scans - standard_scans, 45);
    EXPECT_EQ(weak, 4);
    EXPECT_EQ(standard_scans, 5);
    EXPECT_EQ(standards.size(), 2u);
}

// "kelvor-gen --help lists everything below": the data-set file's keywords and the options of a refl line
// that the README names are the ones the help names (which are the ones the generator reads).
TEST_F(Readme, GeneratorHelpNamesTheDataSetKeywordsAndOptionsItNames) {
    const std::string text = readme();
    const std::size_t begin = text.find("A spec file holds one keyword a line");
    const std::size_t options = text.find("the options are", begin);
    const std::size_t end = text.find("`examples/example.spec` and", begin);
    ASSERT_TRUE(begin != std::string::npos && options != std::string::npos && end != std::string::npos);
    std::set<std::string> keywords, opts;
    for (const std::string& w : ticked_words(text.substr(begin, options - begin)))
        if (std::isalpha(static_cast<unsigned char>(w[0]))) keywords.insert(w);
    for (const std::string& w : ticked_words(text.substr(options, end - options))) opts.insert(w);

    ASSERT_EQ(status_of(quoted(GEN_EXE) + " --help >" + quoted(dir / "help.txt")), 0);
    std::istringstream help(kvtest::read_bytes(dir / "help.txt"));
    std::set<std::string> help_keywords, help_options;
    std::set<std::string>* into = nullptr;
    for (std::string line; std::getline(help, line);) {
        if (line.find("Keywords:") != std::string::npos) into = &help_keywords;
        else if (line.rfind("Options of a refl line", 0) == 0) into = &help_options;
        else if (into && line.rfind("  ", 0) == 0) into->insert(line.substr(2, line.find_first_of(" :", 2) - 2));
        else into = nullptr;
    }
    EXPECT_EQ(keywords, help_keywords);
    EXPECT_EQ(opts, help_options);
}

// The limits a user meets, as the README states them, each met on the way a user meets it.
TEST_F(Readme, LimitsAUserMeetsAreTheOnesItStates) {
    const std::string text = prose();
    fs::create_directories(dir / "module");
    kvtest::copy_data_set("mainroad", dir);
    const std::string title = "Kelvorantide v3.72";
    auto run = [&](const std::vector<std::string>& lines) {
        std::string script;
        for (const std::string& l : lines) script += l + "\n";
        kvtest::write_bytes(dir / "go.txt", script);
        const int status = status_of("cd " + quoted(dir) + " && timeout 600 " + quoted(SCRIPT_EXE) +
                                     " --script go.txt --transcript shown.txt --module-dir module >/dev/null 2>stderr.txt");
        EXPECT_EQ(status, 0) << kvtest::read_bytes(dir / "stderr.txt");
        return kvtest::read_bytes(dir / "shown.txt");
    };

    // File-browser names of at most 30 characters: a longer one is refused in a box and the
    // browser is offered again (the parameter file at start-up, and a log from the menu).
    EXPECT_NE(text.find("takes names (without the folder) of at most 30 characters: a longer one is refused in a box "
                        "(\"File name too long\") and the browser is offered again"),
              std::string::npos);
    const std::string name30 = std::string(26, 'p') + ".par", name31 = std::string(27, 'p') + ".par";
    fs::copy_file(dir / "mainroad.par", dir / name30);
    fs::copy_file(dir / "mainroad.par", dir / name31);
    std::string shown = run({"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file " + name31, "file " + name30, kvs::press(CB_OPEN_LOG_FILE),
                             "file " + std::string(27, 'l') + ".log", "file " + std::string(26, 'l') + ".log",
                             kvs::press(CB_EXIT), "answer 2"});
    EXPECT_NE(shown.find("box ERROR | File name too long (at most 30 characters): " + name31 + "\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("box ERROR | File name too long (at most 30 characters): " + std::string(27, 'l') + ".log\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Data File read in successfully"), std::string::npos) << shown;
    EXPECT_TRUE(fs::exists(dir / (std::string(26, 'l') + ".log"))) << shown;

    // A standard data file with a scan over 500 steps is refused in the box naming the file and line.
    EXPECT_NE(text.find("A scan has at most 500 steps: a standard data file with a longer scan is refused in the box "
                        "naming the file and line"),
              std::string::npos);
    kvtest::write_bytes(dir / "long.spec", "steps 500 0.01\nrefl 1 1 0 3000\nrefl 0 0 2 2000\n");
    ASSERT_EQ(status_of(quoted(GEN_EXE) + " " + quoted(dir / "long.spec") + " " + quoted(dir / "long") + " 2>/dev/null"), 0);
    std::string rfl = kvtest::read_bytes(dir / "long.rfl");
    const std::size_t r = rfl.find("\nR ") + 1;
    const std::size_t line_no = std::size_t(std::count(rfl.begin(), rfl.begin() + std::ptrdiff_t(r), '\n')) + 1;
    ASSERT_EQ(rfl.substr(r + 69, 4), " 500") << rfl.substr(r, 100);  // ('R' I6 3I4 5F10.4 I4 ...): the steps
    rfl.replace(r + 69, 4, " 501");
    kvtest::write_bytes(dir / "long.rfl", rfl);
    shown = run({"file long.rfl 1", kvs::press(CB_FORMAT_OK), "file long.par", "cancel"});  // the input file is asked again
    EXPECT_NE(shown.find("box " + title + " | Error reading long.rfl at line " + std::to_string(line_no) +
                         ": a step count outside 1 to 500 in the reflection line\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Data File read in successfully"), std::string::npos) << shown;

    // At most 10 standards: a format whose header lists them cannot hold more, and the generator
    // refuses to write one; where they are found as they come (Phillips Febo) the eleventh is
    // told and read as an ordinary reflection.
    EXPECT_NE(text.find("At most 10 standard reflections: a file whose header lists more is refused; where the standards "
                        "are found as they come (Phillips Febo), the eleventh is told (\"Too many standards\") and read "
                        "as an ordinary reflection"),
              std::string::npos);
    std::string stds = kvtest::read_bytes(SRC / "examples/example.spec");
    stds = stds.substr(0, stds.find("\nrefl") + 1);
    const char* hkl[] = {"1 1 0", "0 2 0", "1 1 1", "2 0 0", "0 0 2", "2 1 -1", "0 2 2", "1 1 -2", "2 2 0", "1 3 0"};
    for (int n = 1; n <= 11; ++n)
        stds += std::string("refl ") + (n == 11 ? "2 0 -2" : hkl[n - 1]) + " 3000 std=" + std::to_string(n) + "\n";
    stds += "refl 1 2 1 3000\n";
    kvtest::write_bytes(dir / "stds.spec", stds);
    for (const char* format : {"xcalibur", "xscans", "stoe", "cad4"})
        EXPECT_EQ(status_of(quoted(GEN_EXE) + " " + quoted(dir / "stds.spec") + " " + quoted(dir / "stds") +
                            " --format " + format + " 2>/dev/null"),
                  1)
            << format;
    ASSERT_EQ(status_of(quoted(GEN_EXE) + " " + quoted(dir / "stds.spec") + " " + quoted(dir / "stds") +
                        " --format febo 2>/dev/null"),
              0);
    shown = run({"file stds.feb", kvs::press(CB_FORMAT_OK), "file stds.par", kvs::set(GROUP_RESULTS, STEPSIZE_WIDTH, "0.03"), kvs::press(CB_STEP_SIZE_OK), kvs::press(CB_WRITE_STD),
                 "file written.rfl", kvs::press(CB_EXIT), "answer 2"});
    const std::size_t told = shown.find("box " + title + " | Too many standards\n");
    EXPECT_NE(told, std::string::npos) << shown;
    EXPECT_NE(shown.find("box " + title + " | Data File read in successfully\n", told), std::string::npos) << shown;
    std::string codes;  // the standard number and scan code of each reflection written
    std::istringstream written(kvtest::read_bytes(dir / "written.rfl"));
    for (std::string line; std::getline(written, line);)
        if (line.rfind("R ", 0) == 0) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            codes += line.substr(line.rfind(' ') + 1) + " ";
        }
    EXPECT_EQ(codes, "1I 2I 3I 4I 5I 6I 7I 8I 9I 10I 0N 0N ");

    // Preprocessing stores at most 1,000 reflections: the 1,001st abandons the pass.
    EXPECT_NE(text.find("Preprocessing stores at most 1,000 reflections for the refinement: at the 1,001st strong "
                        "reflection the box \"Too many reflections: Increase I/sig\" abandons the pass (it is not "
                        "finished: no \"Reflections stored for fitting\" box"),
              std::string::npos);
    std::string spec = kvtest::read_bytes(SRC / "examples/example.spec");
    spec = spec.substr(0, spec.find("\nrefl") + 1);
    for (int n = 0; n < 1001; ++n) spec += std::string("refl ") + hkl[n % 10] + " 3000\n";
    kvtest::write_bytes(dir / "many.spec", spec);
    ASSERT_EQ(status_of(quoted(GEN_EXE) + " " + quoted(dir / "many.spec") + " " + quoted(dir / "many") + " 2>/dev/null"), 0);
    // The same data set less its last reflection: all 1,000 are stored.
    std::string all = kvtest::read_bytes(dir / "many.rfl");
    kvtest::write_bytes(dir / "less.rfl", all.erase(all.rfind("\nR ") + 1));
    fs::copy_file(dir / "many.par", dir / "less.par");
    for (const std::string stem : {"less", "many"}) {
        SCOPED_TRACE(stem);
        shown = run({"file " + stem + ".rfl 1", kvs::press(CB_FORMAT_OK), "file " + stem + ".par", kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), "run",
                     kvs::press(CB_EXIT), "answer 2"});
        if (stem == "less") {
            EXPECT_NE(shown.find(" 1000 Reflections stored for fitting\n"), std::string::npos) << shown;
        } else {
            EXPECT_NE(shown.find("box " + title + " | Too many reflections: Increase I/sig\n"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("Reflections stored for fitting"), std::string::npos) << shown;
        }
    }
}

// The generator's command line: the three files of STEM, --seed and --no-noise as the README
// says them, and a step width a format cannot state exactly refused, never rounded.
TEST_F(Readme, GeneratorCommandLineDoesWhatItStates) {
    const std::string text = prose();
    EXPECT_NE(text.find("`build/tests/fixtures/kelvor-gen SPEC STEM [--seed N] [--no-noise] [--format NAME [--extra]]` writes a "
                        "synthetic data set (`STEM.rfl`, `STEM.par` and `STEM.truth`) from a reflection list; "
                        "`--no-noise` writes the model's counts, rounded, without Poisson noise"),
              std::string::npos);
    const std::string spec = quoted(SRC / "examples/example.spec");
    auto gen = [&](const std::string& stem, const std::string& args) {
        return status_of(quoted(GEN_EXE) + " " + spec + " " + quoted(dir / stem) + " " + args + " 2>" +
                         quoted(dir / "err.txt"));
    };
    auto counts = [&](const std::string& stem) { return kvtest::read_bytes(dir / (stem + ".rfl")); };
    ASSERT_EQ(gen("a", "--seed 1"), 0);
    for (const char* ext : {".rfl", ".par", ".truth"}) EXPECT_TRUE(fs::exists(dir / ("a" + std::string(ext)))) << ext;
    ASSERT_EQ(gen("b", "--seed 2"), 0);
    ASSERT_EQ(gen("c", "--seed 1"), 0);
    EXPECT_NE(counts("a"), counts("b"));  // another seed, other counts
    EXPECT_EQ(counts("a"), counts("c"));
    ASSERT_EQ(gen("d", "--no-noise --seed 1"), 0);
    ASSERT_EQ(gen("e", "--no-noise --seed 2"), 0);
    EXPECT_EQ(counts("d"), counts("e"));  // no noise: the model's counts whatever the seed
    EXPECT_NE(counts("d"), counts("a"));
    // --extra: the instrument file with what an instrument writes beyond the fields read; only
    // with --format.
    EXPECT_NE(text.find("With `--extra` every record is written as an instrument may write it"), std::string::npos);
    ASSERT_EQ(gen("f", "--seed 1 --format stoe"), 0);
    ASSERT_EQ(gen("g", "--seed 1 --format stoe --extra"), 0);
    EXPECT_NE(kvtest::read_bytes(dir / "f.d00"), kvtest::read_bytes(dir / "g.d00"));
    EXPECT_EQ(counts("f"), counts("g"));
    EXPECT_EQ(gen("h", "--seed 1 --extra"), 2);

    EXPECT_NE(text.find("A step width or scale factor the format cannot state exactly is refused, never rounded"),
              std::string::npos);
    kvtest::write_bytes(dir / "wide.spec", "steps 20 0.075\nrefl 1 1 0 3000\nrefl 0 0 2 2000\n");  // range 1.425
    EXPECT_EQ(status_of(quoted(GEN_EXE) + " " + quoted(dir / "wide.spec") + " " + quoted(dir / "wide") +
                        " --format xscans 2>" + quoted(dir / "err.txt")),
              1);
    EXPECT_NE(kvtest::read_bytes(dir / "err.txt").find("the scan range 1.425 cannot be stated exactly"), std::string::npos)
        << kvtest::read_bytes(dir / "err.txt");
    EXPECT_FALSE(fs::exists(dir / "wide.p4t"));
}

// Where kelvor-script keeps the configuration file: in --module-dir DIR (a relative DIR taken
// from the folder the run starts in), and without it beside kelvor-script itself.
TEST_F(Readme, KelvorScriptKeepsTheConfigurationFileWhereItStates) {
    const std::string text = prose();
    EXPECT_NE(text.find("`--module-dir DIR` is where the program believes its executable lies: the configuration file "
                        "`Kelvor_defaults.dat` is read from and written to DIR (a relative DIR is taken from the "
                        "directory the run starts in). Without it, that is the directory of `kelvor-script` itself"),
              std::string::npos);
    kvtest::copy_data_set("mainroad", dir);
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "conf");
    fs::copy_file(SCRIPT_EXE, dir / "bin/kelvor-script");
    kvtest::write_bytes(dir / "go.txt", "file mainroad.rfl 1\npress " + kvs::n(CB_FORMAT_OK) + "\nfile mainroad.par\npress " + kvs::n(CB_EXIT) + "\nanswer 2\n");
    const std::string config = "Kelvor_defaults.dat";
    EXPECT_EQ(status_of("cd " + quoted(dir) + " && bin/kelvor-script --script go.txt --module-dir conf >/dev/null 2>&1"), 0);
    EXPECT_NE(kvtest::read_bytes(dir / "conf" / config).find("IN_DIR: " + dir.string() + "/"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "bin" / config));
    EXPECT_EQ(status_of("cd " + quoted(dir) + " && bin/kelvor-script --script go.txt >/dev/null 2>&1"), 0);
    EXPECT_NE(kvtest::read_bytes(dir / "bin" / config).find("IN_DIR: " + dir.string() + "/"), std::string::npos);
    // A module folder that is not there (a typo): the run goes on, and says the file is not kept.
    EXPECT_NE(text.find("A DIR that is no folder is told on stderr"), std::string::npos);
    EXPECT_EQ(status_of("cd " + quoted(dir) + " && bin/kelvor-script --script go.txt --module-dir cnof >/dev/null 2>err.txt"),
              0);
    EXPECT_NE(kvtest::read_bytes(dir / "err.txt")
                  .find("kelvor-script: the module folder " + (dir / "cnof").string() +
                        " is no folder: the configuration file Kelvor_defaults.dat is neither read nor kept in this run"),
              std::string::npos)
        << kvtest::read_bytes(dir / "err.txt");
    EXPECT_FALSE(fs::exists(dir / "cnof"));
}

// "a second run appends to them (...; the script has no answer for that question, so
// `kelvor-script` stops there with a script error)": the walk-through script run twice.
TEST_F(Readme, SecondWalkThroughStopsAtTheQuestionOfTheOutputFile) {
    EXPECT_NE(prose().find("the script has no answer for that question, so `kelvor-script` stops there with a script error"),
              std::string::npos);
    for (const char* name : {"example.rfl", "example.par", "walkthrough.script"})
        fs::copy_file(SRC / "examples" / name, dir / name);
    fs::create_directories(dir / "module");
    const std::string run = "cd " + quoted(dir) + " && timeout 600 " + quoted(SCRIPT_EXE) +
                            " --script walkthrough.script --module-dir module >/dev/null 2>stderr.txt";
    ASSERT_EQ(status_of(run), 0) << kvtest::read_bytes(dir / "stderr.txt");
    EXPECT_EQ(status_of(run), 4);
    EXPECT_NE(kvtest::read_bytes(dir / "stderr.txt").find("Output file already exists"), std::string::npos)
        << kvtest::read_bytes(dir / "stderr.txt");
}

}  // namespace
