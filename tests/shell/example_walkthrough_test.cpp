// The README's first run, as kelvor-script walks it: examples/walkthrough.script on the example
// data set of examples/ (standard data file, parameter file), from choosing the file to the
// refined cell. What the README promises at the end is read from the README itself and checked
// against the run: the reflections written, the reflections stored for the refinement and the
// refined cell as "Cell Refinement Results" shows it, read from the box itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "include/GRAPHICS.h"
#include "include/widget_slots.h"
#include "main_ui.h"

namespace {

namespace fs = std::filesystem;

const std::string TITLE = "Kelvorantide v3.72";

std::size_t count_lines(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The texts after "NAME = " on the README's cell line, in the order given.
std::vector<std::string> readme_cell(const std::string& readme) {
    const std::size_t at = readme.find("    a = ");
    if (at == std::string::npos) return {};
    std::istringstream line(readme.substr(at, readme.find('\n', at) - at));
    std::vector<std::string> v;
    for (std::string name, eq, x; line >> name >> eq;) {
        if (eq != "=" || !(line >> x)) return {};
        v.push_back(x);
    }
    return v;
}

// The seven numbers of the log's " CELL" line of the cell refinement.
std::vector<double> logged_cell(const std::string& log) {
    const std::size_t at = log.find("\r\nCELL ");
    if (at == std::string::npos) return {};
    std::istringstream line(log.substr(at + 6, log.find('\r', at + 2) - at - 6));
    std::vector<double> v;
    for (double x; line >> x;) v.push_back(x);
    return v;
}

TEST(ExampleWalkthrough, TheReadmesFirstRunGivesWhatTheReadmePromises) {
    const fs::path exe = kvtest::kelvor_script_path();
    if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
    const fs::path src = fs::path(KV_SOURCE_DIR);
    const fs::path dir = kvtest::test_dir();
    for (const char* name : {"example.rfl", "example.par", "walkthrough.script"})
        fs::copy_file(src / "examples" / name, dir / name);
    fs::create_directories(dir / "module");
    ASSERT_EQ(kvtest::run_kelvor_script(dir, "walkthrough.script"), 0) << kvtest::read_bytes(dir / "stderr.txt");

    const std::string readme = kvtest::read_bytes(src / "README.md");
    const std::string shown = kvtest::read_bytes(dir / "shown.txt");
    const std::string log = kvtest::read_bytes(dir / "example_Kelvor.log");

    // The boxes of the walk-through, in the README's words.
    for (const std::string box : {"Data File read in successfully", "45 Reflections stored for fitting"}) {
        EXPECT_NE(readme.find(box), std::string::npos) << box;
        EXPECT_NE(shown.find(box + "\n"), std::string::npos) << box << "\n" << shown;
    }
    EXPECT_NE(shown.find("show " + TITLE + ": Cell Refinement Results\n"), std::string::npos) << shown;
    // The box that ends the automatic pass, in the README's words.
    const std::string end = "End of File: 50 reflections\n   written to example.int";
    EXPECT_NE(readme.find(end), std::string::npos) << end;
    EXPECT_NE(shown.find(" | End of File: 50 reflections written to example.int\n"), std::string::npos) << shown;

    // 50 reflections written, as the log says.
    EXPECT_NE(readme.find("`example.int` holds 50 reflections"), std::string::npos);
    EXPECT_NE(readme.find("\"50 TOTAL REFLECTIONS PASSED\""), std::string::npos);
    EXPECT_EQ(count_lines(kvtest::read_bytes(dir / "example.int")), 50u);
    EXPECT_NE(log.find("   50 TOTAL REFLECTIONS PASSED\r\n"), std::string::npos);
    EXPECT_NE(readme.find("\"50 REFLECTIONS WRITTEN TO: example.int\""), std::string::npos);
    const std::vector<kvtest::LoggedSummary> said = kvtest::logged_summaries(log);
    ASSERT_EQ(said.size(), 2u) << log;  // the automatic pass, then preprocessing
    EXPECT_EQ(said[0].written, 50);
    EXPECT_EQ(said[0].classes, 50);
    EXPECT_EQ(said[1].written, 0);
    EXPECT_EQ(log.find("WRITTEN TO", log.find("PREPROCESS UTILITY")), std::string::npos) << log;
    EXPECT_NE(log.find("   45 REFLECTIONS USED\r\n"), std::string::npos);

    // The log's cell line writes each value as the results box shows it (the box itself is read
    // by ReadmeQuotesTheResultsBox).
    const std::vector<std::string> promised = readme_cell(readme);
    const std::vector<double> refined = logged_cell(log);
    ASSERT_EQ(promised.size(), 7u) << "the README's cell line";
    ASSERT_EQ(refined.size(), 7u) << log;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(refined[std::size_t(i)], std::stod(promised[std::size_t(i)])) << i;
}

// The same walk-through in this process: the README's cell line is what "Cell Refinement Results"
// shows, text for text (a, b, c, alpha, beta, gamma, volume).
class ExampleInProcess : public kvtest::ShellTest {};

TEST_F(ExampleInProcess, ReadmeQuotesTheResultsBox) {
    const fs::path src = fs::path(KV_SOURCE_DIR);
    for (const char* name : {"example.rfl", "example.par", "walkthrough.script"})
        fs::copy_file(src / "examples" / name, dir / name);
    fs::current_path(dir);
    SET_PROGRAM_DIRECTORY(dir.string());
    rt::units_close_all();
    reset_toolkit();
    reset_shared_records();
    std::string error;
    ASSERT_TRUE(wl::script::load_file((dir / "walkthrough.script").string(), error)) << error;
    EXPECT_EQ(rt::run_program([] { MAIN__(); }), 0);
    SET_PROGRAM_DIRECTORY("");

    const std::vector<std::string> promised = readme_cell(kvtest::read_bytes(src / "README.md"));
    ASSERT_EQ(promised.size(), 7u) << "the README's cell line";
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(w(6, CELL_VALUE_FIRST + k).text, promised[std::size_t(k - 1)]) << k;
    reset_toolkit();
}

}  // namespace
