// The scripting reference beside the README (docs/scripting.md) against the program: every
// callback number, widget slot and filter of the input data file dialog that the program's tables
// hold is listed with its name; the example it gives loads the example's Old Vosket file; the
// driver's help prints the lines and names the reference; a script that answers a file dialog with
// a file the program cannot open is told at that line. And what the README says of the set-up
// scripts: the job count, the display, Clang.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "include/callbacks.h"
#include "include/widget_slots.h"
#include "shell/open_files.h"
#include "shell/window_tables.h"

namespace {

namespace fs = std::filesystem;

const fs::path SRC = KV_SOURCE_DIR;

std::string reference() { return kvtest::read_bytes(SRC / "docs/scripting.md"); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The cells of a table row "| a | b | c |", trimmed.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|' && row[i - 1] != '\\') {
            const auto a = cell.find_first_not_of(' ');
            out.push_back(a == std::string::npos ? "" : cell.substr(a, cell.find_last_not_of(' ') - a + 1));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

// The rows of the table under the heading that begins with `heading`.
std::vector<std::vector<std::string>> table(const std::string& text, const std::string& heading) {
    std::vector<std::vector<std::string>> rows;
    bool in = false;
    for (const std::string& l : lines_of(text)) {
        if (l.rfind("### " + heading, 0) == 0) {
            in = true;
            continue;
        }
        if (!in) continue;
        if (l.rfind("### ", 0) == 0) break;
        if (l.rfind("| ", 0) == 0 && l.find("---") == std::string::npos) rows.push_back(cells(l));
    }
    if (!rows.empty()) rows.erase(rows.begin());  // the head
    return rows;
}

// The constants "NAME = VALUE" of a header, with the group (GROUP_...) of their section when the
// header has groups.
struct Constant {
    std::string name;
    int value;
    std::string group;
};
std::vector<Constant> constants(const std::string& header) {
    std::vector<Constant> out;
    const std::regex rx(R"(^inline constexpr int (\w+) = (-?\d+);)");
    const std::regex section(R"(^// ---- .*IWID\((GROUP_\w+), \.\.\.\))");
    std::string group;
    for (const std::string& l : lines_of(kvtest::read_bytes(SRC / header))) {
        std::smatch m;
        if (std::regex_search(l, m, section)) group = m[1];
        if (std::regex_search(l, m, rx)) out.push_back({m[1], std::stoi(m[2]), group});
    }
    return out;
}

int group_value(const std::string& name) {
    for (const Constant& c : constants("code/include/widget_slots.h"))
        if (c.name == name) return c.value;
    return -1;
}

// Every widget of the program's window tables, with the menu entries as widgets of their slot.
std::vector<ui::WidgetDef> every_widget() {
    std::vector<ui::WidgetDef> all;
    for (const auto& d : ui::main_controls()) all.push_back(d);
    for (const auto& d : ui::file_line()) all.push_back(d);
    for (const auto& m : ui::menus())
        for (const auto& e : m.entries) {
            if (e.separator()) continue;
            ui::WidgetDef d;
            d.slot = e.slot;
            d.callback = e.callback;
            all.push_back(d);
        }
    for (const auto& dlg : ui::dialogs())
        for (const auto& d : dlg.widgets) all.push_back(d);
    return all;
}

TEST(ScriptingReference, EveryCallbackSlotAndFilterOfTheProgramIsListedWithItsName) {
    const std::string text = reference();
    // The tables are written from the headers by tests/name_script_numbers.py --reference: a
    // failure here is mended by running it.
    SCOPED_TRACE("tests/name_script_numbers.py --reference writes the tables anew");

    // Callback numbers: each name of the header, with its number, in one row.
    std::map<int, std::set<std::string>> callbacks;  // number -> names
    for (const auto& row : table(text, "Callback numbers")) {
        ASSERT_GE(row.size(), 2u);
        callbacks[std::stoi(row[0])].insert(row[1]);
    }
    const std::vector<Constant> cbs = constants("code/include/callbacks.h");
    ASSERT_GE(cbs.size(), 70u);
    for (const Constant& c : cbs)
        EXPECT_TRUE(callbacks[c.value].count("`" + c.name + "`")) << c.name << " = " << c.value;
    // Every number a widget of the window tables delivers: a row of its own, or item p of a row
    // whose name ends in _0.
    int delivered = 0;
    for (const ui::WidgetDef& d : every_widget()) {
        if (d.callback == 0) continue;
        ++delivered;
        bool listed = callbacks.count(d.callback) > 0;
        for (int p = 1; p <= 9 && !listed; ++p) {
            const auto base = callbacks.find(d.callback - p);
            if (base == callbacks.end()) continue;
            for (const std::string& n : base->second) listed = listed || n.find("_0`") != std::string::npos;
        }
        EXPECT_TRUE(listed) << "callback " << d.callback << " of slot " << d.slot.group << " " << d.slot.item;
    }
    EXPECT_GT(delivered, 90);

    // Widget slots: each name of the header in the row of its group and item.
    std::map<std::pair<int, int>, std::set<std::string>> slots;
    for (const auto& row : table(text, "Widget slots")) {
        ASSERT_GE(row.size(), 3u);
        slots[{std::stoi(row[0]), std::stoi(row[1])}].insert(row[2]);
    }
    for (const Constant& c : constants("code/include/widget_slots.h")) {
        if (c.group.empty()) continue;  // the groups themselves
        const int g = group_value(c.group);
        EXPECT_TRUE(slots[std::make_pair(g, c.value)].count("`" + c.name + "`")) << c.name << " in " << c.group;
        EXPECT_NE(text.find(std::to_string(g) + " `" + c.group + "`"), std::string::npos) << c.group;
    }
    // Every widget a script line can reach (a typed entry, a toggle, a list): a row of its own, or
    // item k of a row whose name ends in _FIRST.
    int reachable = 0;
    for (const ui::WidgetDef& d : every_widget()) {
        const bool typed = (d.kind == ui::Kind::ValueEntry || d.kind == ui::Kind::TextEntry) && d.mode == 0;
        if (!d.slot.kept() || !(typed || d.kind == ui::Kind::Toggle || d.kind == ui::Kind::ListBox)) continue;
        ++reachable;
        bool listed = slots.count({d.slot.group, d.slot.item}) > 0;
        for (int k = 0; k <= 9 && !listed; ++k) {
            const auto base = slots.find({d.slot.group, d.slot.item - k});
            if (base == slots.end()) continue;
            for (const std::string& n : base->second) listed = listed || n.find("_FIRST`") != std::string::npos;
        }
        EXPECT_TRUE(listed) << "slot " << d.slot.group << " " << d.slot.item << " (" << d.text << ")";
    }
    EXPECT_GT(reachable, 60);

    // The filters of the input data file dialog, numbered from 1.
    const auto filters = table(text, "Filters of the input data file dialog");
    ASSERT_EQ(filters.size(), INPUT_FILE_FILTERS().size());
    for (std::size_t n = 0; n < filters.size(); ++n) {
        SCOPED_TRACE(n + 1);
        ASSERT_EQ(filters[n].size(), 3u);
        EXPECT_EQ(filters[n][0], std::to_string(n + 1));
        EXPECT_EQ(filters[n][1], "`" + INPUT_FILE_FILTERS()[n].first + "`");
        EXPECT_EQ(filters[n][2], INPUT_FILE_FILTERS()[n].second);
    }
}

// Runs kelvor-script on the example's files in a copy, with these lines: the transcript and stderr.
struct ScriptRun {
    int status = -1;
    std::string shown, errors;
};
ScriptRun run_on_example(const std::vector<std::string>& lines) {
    const fs::path dir = kvtest::test_dir();
    for (const char* name : {"example.rfl", "example.dat", "example.par"})
        fs::copy_file(SRC / "examples" / name, dir / name);
    fs::create_directories(dir / "module");
    kvtest::write_bytes(dir / "go.txt", kvtest::join(lines, "\n"));
    ScriptRun r;
    r.status = kvtest::run_kelvor_script(dir);
    r.shown = kvtest::read_bytes(dir / "shown.txt");
    r.errors = kvtest::read_bytes(dir / "stderr.txt");
    return r;
}

// The indented block of the reference that begins with `first`.
std::vector<std::string> block(const std::string& text, const std::string& first) {
    std::vector<std::string> out;
    for (const std::string& l : lines_of(text)) {
        if (out.empty() && l != "    " + first) continue;
        if (l.rfind("    ", 0) != 0) break;
        out.push_back(l.substr(4));
    }
    return out;
}

// The reference's example loads the README's example.dat: under the filter it names, and with the
// toggle it names instead; without either, the refusal names the format the extension proposed.
TEST(ScriptingReference, ItsExampleLoadsTheOldVosketFileOfTheReadme) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::string text = reference();
    const std::vector<std::string> example = block(text, "file example.dat 2");
    ASSERT_EQ(example.size(), 5u) << text;
    const std::vector<std::string> leave = {"press " + std::to_string(CB_EXIT_PROGRAM), "answer 2"};
    const std::string loaded = " | Data File read in successfully\n";

    std::vector<std::string> lines = example;
    lines.insert(lines.end(), leave.begin(), leave.end());
    ScriptRun r = run_on_example(lines);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.shown.find(loaded), std::string::npos) << r.shown;

    // "toggle 4 4 1" before OK, the file chosen under no filter of its own.
    const std::string toggle = "toggle " + std::to_string(GROUP_FIT) + " " + std::to_string(FORMAT_VOSKET) + " 1";
    ASSERT_NE(text.find("`" + toggle + "`"), std::string::npos);
    lines = {"file example.dat", toggle};
    lines.insert(lines.end(), example.begin() + 1, example.end());
    lines.insert(lines.end(), leave.begin(), leave.end());
    r = run_on_example(lines);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.shown.find(loaded), std::string::npos) << r.shown;

    // Neither: read as the extension proposes, refused naming that format, and the input file is
    // asked for again.
    r = run_on_example({"file example.dat", example[1], "file example.par"});
    EXPECT_EQ(r.status, 3) << r.errors;
    EXPECT_NE(r.shown.find("(read in the Enraf CAD4 format: if the file is of another format, choose that one in "
                           "the format dialog)"),
              std::string::npos)
        << r.shown;
    EXPECT_NE(kvtest::read_bytes(SRC / "README.md")
                  .find("read as \"Enraf CAD4\" the file is refused in a box that names that format,\nand the input "
                        "data file is asked for again"),
              std::string::npos);
    EXPECT_NE(r.errors.find("script exhausted: a file dialog waits for a file: Kelvorantide v3.72: Open Input Data File"),
              std::string::npos)
        << r.errors;
    // The script going on as if it had been read (the step width of the reference's example) is
    // told at the line of the refused file, under every filter but the ones of its format.
    for (int filter = 1; filter <= 8; ++filter) {
        if (filter == 2) continue;
        SCOPED_TRACE(filter);
        lines = example;
        lines[0] = "file example.dat " + std::to_string(filter);
        r = run_on_example(lines);
        EXPECT_EQ(r.status, 4) << r.errors;
        EXPECT_NE(r.errors.find("script line 1: the program could not use this file and offers the dialog"),
                  std::string::npos)
            << r.errors;
        EXPECT_NE(r.errors.find("(it said: Error reading example.dat at line 1: the first line is no record 21 (read "
                                "in the Enraf CAD4 format"),
                  std::string::npos)
            << r.errors;
        EXPECT_NE(r.errors.find("; line 4 (" + example[3] + ") does not answer it"), std::string::npos) << r.errors;
    }
}

// A file the program cannot open: the box names it, the system's reason and what to do, after the
// words the box always began with; a script that goes on as if it had opened is told at the line of
// the file, not at the next one. A path with a blank is told as such.
TEST(ScriptingReference, AFileThatCannotBeOpenedIsToldAtItsLine) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::string ok = "press " + std::to_string(CB_FORMAT_OK);
    ScriptRun r = run_on_example({"# the README's first run, from the wrong folder", "file examples/example.rfl 1", ok,
                            "file example.par"});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.shown.find(" | Error opening file: Try again ("), std::string::npos) << r.shown;
    EXPECT_NE(r.shown.find("examples/example.rfl: No such file or directory). Check the folder and the name, or "
                           "choose another file."),
              std::string::npos)
        << r.shown;
    EXPECT_NE(r.errors.find("script line 2: the program could not use this file and offers the dialog"),
              std::string::npos)
        << r.errors;
    EXPECT_NE(r.errors.find("line 3 (" + ok + ") does not answer it: file examples/example.rfl 1"), std::string::npos)
        << r.errors;

    // The parameter file missing: named, with the folder it was looked for in.
    r = run_on_example({"file example.rfl 1", ok, "file missing.par", "cancel"});
    EXPECT_NE(r.shown.find("Error opening file: Try again (missing.par: No such file or directory in the folder "),
              std::string::npos)
        << r.shown;

    // A blank in a path.
    r = run_on_example({"file my examples/example.rfl 1"});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.errors.find("script line 1: expected \"file PATH [N]\": a path cannot hold a blank"), std::string::npos)
        << r.errors;
    r = run_on_example({"file my examples/example.rfl"});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.errors.find("a path cannot hold a blank"), std::string::npos) << r.errors;

    // A typo in an action: the line, and the actions there are.
    r = run_on_example({"file example.rfl 1", "pres " + std::to_string(CB_FORMAT_OK)});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.errors.find("script line 2: not a script action (the actions are file, cancel, answer, press, set, "
                            "toggle, select, key, colour, print, ticks and run): pres "),
              std::string::npos)
        << r.errors;
}

int status_of(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(ScriptingReference, KelvorScriptHelpPrintsTheLinesAndNamesTheReference) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const fs::path dir = kvtest::test_dir();
    ASSERT_EQ(status_of(kvtest::kelvor_script_path().string() + " --help >" + (dir / "help.txt").string()), 0);
    const std::string help = kvtest::read_bytes(dir / "help.txt");
    for (const char* line : {"file PATH [N]", "cancel", "answer N", "answer enter", "answer escape", "answer close",
                             "press N", "set G K VALUE", "toggle G K 0|1", "select G K I", "ticks N", "run",
                             "--transcript FILE writes", "--module-dir DIR is the folder of the configuration file",
                             "docs/scripting.md"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    EXPECT_TRUE(fs::exists(SRC / "docs/scripting.md"));
    // The README's grammar is the one of the help.
    EXPECT_NE(reference().find("`kelvor-script --help`"), std::string::npos);
}

// The set-up scripts: the job count from KV_JOBS (documented), a word between the steps, the
// display told before anything is built, and Clang installed by the command the README offers.
TEST(SetUpScripts, TakeTheJobCountSayTheStepsAndTellAMissingDisplayFirst) {
    const std::string readme = kvtest::read_bytes(SRC / "README.md");
    EXPECT_NE(readme.find("`KV_JOBS`"), std::string::npos);
    for (const char* script : {"scripts/build.sh", "scripts/test.sh", "scripts/run.sh"}) {
        SCOPED_TRACE(script);
        const std::string s = kvtest::read_bytes(SRC / script);
        EXPECT_NE(s.find("KV_JOBS"), std::string::npos);
        EXPECT_NE(s.find("step \""), std::string::npos);  // says what it does between the steps
    }
    const std::string run = kvtest::read_bytes(SRC / "scripts/run.sh");
    const std::size_t display = run.find("if [ -z \"${DISPLAY:-}\" ]");
    ASSERT_NE(display, std::string::npos);
    EXPECT_LT(display, run.find("\nscripts/install-deps.sh"));
    EXPECT_LT(display, run.find("\nscripts/build.sh"));
    // Without a display it ends with its advice: the window elsewhere, or the scripted driver here.
    const std::size_t advice = run.find("ADVICE", run.find("\nscripts/build.sh"));
    ASSERT_NE(advice, std::string::npos);
    EXPECT_NE(run.find("kelvor-script --script walkthrough.script", advice), std::string::npos);
    EXPECT_NE(run.find("build/code/shell/apps/kelvorantide", advice), std::string::npos);
    // A copy left by an earlier run already holds the files a run writes (and "cp -r" would put the
    // new copy inside it): both the advice and the README say to remove it first.
    EXPECT_NE(run.find("rm -r /tmp/kv-example", advice), std::string::npos);
    EXPECT_NE(run.find("cp -r $PWD/examples /tmp/kv-example", advice), std::string::npos);
    EXPECT_NE(readme.find("    cp -r examples /tmp/kv-example\n"), std::string::npos);
    EXPECT_NE(readme.find("(`rm -r /tmp/kv-example`)"), std::string::npos);
    // What the README offers, the set-up installs: Clang with the clang tree.
    EXPECT_NE(readme.find("`scripts/build.sh clang` installs Clang"), std::string::npos);
    const std::string build = kvtest::read_bytes(SRC / "scripts/build.sh");
    EXPECT_NE(build.find("scripts/install-deps.sh clang"), std::string::npos);
    // The test command's job count reaches its builds and its test runs.
    const std::string test = kvtest::read_bytes(SRC / "scripts/test.sh");
    EXPECT_NE(test.find("export KV_JOBS"), std::string::npos);
    EXPECT_NE(test.find("ctest --output-on-failure -j\"$jobs\""), std::string::npos);
}

}  // namespace

namespace {

// The width of a record of Fortran edit descriptors as the layouts reference writes them
// ("3I3, 2F8.4, 1X, F11.d, A6"; d stands for decimals chosen at run time).
int record_width(const std::string& descriptors) {
    int width = 0;
    std::istringstream in(descriptors);
    for (std::string d; std::getline(in, d, ',');) {
        d.erase(0, d.find_first_not_of(' '));
        std::size_t at = 0;
        int repeat = 1;
        if (std::isdigit(static_cast<unsigned char>(d[0]))) repeat = std::stoi(d, &at);
        const char kind = d[at];
        const int w = kind == 'X' ? 1 : std::stoi(d.substr(at + 1));
        width += repeat * w;
    }
    return width;
}

// The Rfine entry the layouts reference states is the one the README's first run writes: every line
// of example.int as wide as the descriptors make it, ending in the count of lines that follow, 0.
TEST(LayoutsReference, TheFirstRunWritesTheRfineEntryItStates) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::string doc = kvtest::read_bytes(SRC / "docs/layouts.md");
    const std::string head = "| \"Rfine\" | one line, in Fortran edit descriptors `";
    const std::size_t at = doc.find(head);
    ASSERT_NE(at, std::string::npos) << doc;
    const std::string descriptors = doc.substr(at + head.size(), doc.find('`', at + head.size()) - at - head.size());
    EXPECT_EQ(record_width(descriptors), 79) << descriptors;
    // The fixed parts of the descriptors are the writer's.
    const std::string writer = kvtest::read_bytes(SRC / "code/profile_fit/write_int.cpp");
    // The writer puts each fixed-point value through its field gate first and writes the text:
    // the line's descriptors are those of the texts, the fields' widths the doc's.
    EXPECT_NE(writer.find("\"(3I3, 4A8, 1X, A11, 1X, A7, F7.0, 2X, A6, I3)\""), std::string::npos);
    EXPECT_NE(doc.find("`3I4, 1X, F7.d, 1X, F7.d`"), std::string::npos);
    EXPECT_NE(writer.find("\"(3I4, 1X, A7, 1X, A7, '   1'"), std::string::npos);
    EXPECT_NE(doc.find("(`6F8.5`)"), std::string::npos);
    EXPECT_NE(writer.find("6A8)\""), std::string::npos);
    EXPECT_NE(doc.find("in exponent form"), std::string::npos);
    EXPECT_NE(doc.find("a data set of 100000 reflections or more needs the Shelx hkl layout"), std::string::npos);
    EXPECT_NE(writer.find("A data set of 100000 reflections or more needs the Shelx hkl layout"), std::string::npos);

    const fs::path dir = kvtest::test_dir();
    for (const char* name : {"example.rfl", "example.par", "walkthrough.script"})
        fs::copy_file(SRC / "examples" / name, dir / name);
    fs::create_directories(dir / "module");
    ASSERT_EQ(kvtest::run_kelvor_script(dir, "walkthrough.script"), 0) << kvtest::read_bytes(dir / "stderr.txt");
    std::istringstream in(kvtest::read_bytes(dir / "example.int"));
    int entries = 0;
    for (std::string line; std::getline(in, line); ++entries) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        SCOPED_TRACE(line);
        ASSERT_EQ(line.size(), 79u);
        EXPECT_EQ(line.substr(76), "  0");
    }
    EXPECT_EQ(entries, 50);
}

}  // namespace

namespace {

// Every link of the README and of the reference beside it leads to a file of the checkout, the
// picture of the window included, and every file of docs/ is reached from the README.
TEST(ScriptingReference, EveryLinkOfTheReadmeAndTheReferenceLeadsToAFile) {
    std::vector<fs::path> pages = {SRC / "README.md"};
    for (const auto& e : fs::directory_iterator(SRC / "docs"))
        if (e.path().extension() == ".md") pages.push_back(e.path());
    ASSERT_GE(pages.size(), 8u);
    const std::regex link(R"(\]\(([^)#\s]+)\))");
    std::set<fs::path> reached;
    for (const fs::path& page : pages) {
        const std::string text = kvtest::read_bytes(page);
        for (auto m = std::sregex_iterator(text.begin(), text.end(), link); m != std::sregex_iterator(); ++m) {
            const fs::path target = fs::weakly_canonical(page.parent_path() / (*m)[1].str());
            EXPECT_TRUE(fs::is_regular_file(target)) << page << " links " << (*m)[1].str();
            if (page.filename() == "README.md") reached.insert(target);
        }
    }
    for (const fs::path& page : pages)
        if (page.filename() != "README.md") EXPECT_TRUE(reached.count(fs::weakly_canonical(page))) << page;
    EXPECT_TRUE(reached.count(fs::weakly_canonical(SRC / "docs/window.png")));
}

}  // namespace
