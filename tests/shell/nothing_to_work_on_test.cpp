// Menu operations that find nothing to work on say so in a box, as "Calc Unit Cell" does, and
// start nothing: walked over the program's own table of such operations, then as a user meets
// them after a preprocessing pass that stored no reflection.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "include/callbacks.h"
#include "params_ui.h"
#include "shell/kelvor_main.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

// The session holds nothing (no scan read, no reflection stored by a finished preprocessing
// pass), or a reflection on display and rows stored.
void hold_nothing() {
    FIRST_SCAN_READ = 0;
    REFLN.NSTEP = 0;
    FITVALS.NFIT = 0;
    FITVALS.IPREPROC = 1;
}
void hold_work() {
    FIRST_SCAN_READ = 1;
    REFLN.NSTEP = 51;
    FITVALS.NFIT = 13;
    FITVALS.IPREPROC = 1;
}

class NothingToWorkOn : public kvtest::BuiltUi {};

TEST_F(NothingToWorkOn, EveryOperationOfTheTableSaysWhatIsMissingAndOnlyThen) {
    std::set<int> walked;
    for (const WorkNeeded& w : OPERATIONS_NEEDING_WORK()) {
        SCOPED_TRACE(w.operation);
        walked.insert(w.callback);
        hold_nothing();
        script({});
        EXPECT_FALSE(HAS_WORK(w.callback));
        EXPECT_EQ(transcript(), std::vector<std::string>{"box " + kvtest::TITLE + " | " + MISSING_WORK_TEXT(w)});
        hold_work();
        script({});
        EXPECT_TRUE(HAS_WORK(w.callback));
        EXPECT_TRUE(transcript().empty());
    }
    // The operations of the menus that work on the reflection on display or on the stored rows.
    const std::set<int> needing = {CB_MANUAL_FIT,      CB_AUTO_FIT, CB_PREPROCESS, CB_CALC_BACKGROUND,
                                   CB_CALC_UNIT_CELL, CB_CALC_FWHM, CB_ZREF,     CB_DELTA_D};
    EXPECT_EQ(walked, needing);
    // Two rows are not enough for the cell refinement.
    hold_work();
    FITVALS.NFIT = 2;
    script({});
    EXPECT_FALSE(HAS_WORK(CB_CALC_UNIT_CELL));
    EXPECT_TRUE(HAS_WORK(CB_DELTA_D));
    // Operations outside the table always have something to do.
    hold_nothing();
    EXPECT_TRUE(HAS_WORK(CB_PKVALS));
}

// The example data set through kelvor-script: a preprocessing pass whose threshold no reflection
// reaches stores none; each operation on the stored rows then answers with its box, and the
// session goes on.
TEST(NothingToWorkOnScript, AfterAPassThatStoredNoReflectionEachOperationSaysSo) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const fs::path dir = kvtest::test_dir();
    kvtest::copy_data_set("mainroad", dir);
    fs::create_directories(dir / "module");
    // The rows of the table that a loaded data set with no stored row leaves without work.
    FIRST_SCAN_READ = 1;
    REFLN.NSTEP = 51;
    FITVALS.NFIT = 0;
    FITVALS.IPREPROC = 1;
    std::vector<std::string> lines = {"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par",
                                      kvs::press(CB_PREPROCESS), kvs::set(GROUP_PARAMETERS, PREPROCESS_ISIGMA, "1000"), kvs::press(CB_PREPROCESS_GO), "run"};
    std::vector<std::string> expected = {"box " + kvtest::TITLE + " | Data File read in successfully",
                                         "box " + kvtest::TITLE + " | End of File",
                                         "box " + kvtest::TITLE + " |     0 Reflections stored for fitting"};
    for (const WorkNeeded& w : OPERATIONS_NEEDING_WORK()) {
        if (w.has_work()) continue;
        lines.push_back("press " + std::to_string(w.callback));
        expected.push_back("box " + kvtest::TITLE + " | " +
                           (std::string(w.missing).rfind("No reflections stored", 0) == 0
                                ? "No reflections stored: the last Preprocess fitted 20 reflections, 17 accepted, none "
                                  "of them (standards aside) above I/sigma 1000; lower I/sigma or change the fit "
                                  "settings and run Preprocess again"
                                : w.missing));
    }
    ASSERT_GE(expected.size(), 7u);  // the cell, the calibration, Zref and Delta-d/d
    lines.insert(lines.end(), {kvs::press(CB_EXIT), "answer 2"});
    kvtest::write_bytes(dir / "go.txt", kvtest::join(lines, "\n"));
    ASSERT_EQ(kvtest::run_kelvor_script(dir, "go.txt", "shown.txt", "stderr.txt", "stdout.txt"), 0)
        << kvtest::read_bytes(dir / "stderr.txt");
    std::vector<std::string> boxes;
    std::istringstream in(kvtest::read_bytes(dir / "shown.txt"));
    for (std::string l; std::getline(in, l);)
        if (l.rfind("box ", 0) == 0) boxes.push_back(l);
    EXPECT_EQ(boxes, expected);
}

}  // namespace
