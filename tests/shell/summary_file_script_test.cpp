// The fit summary of the experiment file, written after the integrated data file has changed, through
// kelvor-script: it says "written to" only for the file that holds what it counts, with the number
// of entries that file holds, and its outcome classes add up to that number.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

// The entries of an Rfine file (one line each).
int entries(const fs::path& p) {
    const std::string text = kvtest::read_bytes(p);
    int n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

// The number on the summary's line that ends with `label` (-1 when there is none).
long number_before(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    const std::size_t start = text.rfind('\n', at) + 1;
    return std::stol(text.substr(start, at - start));
}

// The outcome classes of the summary (the eleven lines from "PASSED" on).
long classes(const std::string& text) {
    static const char* const LABELS[] = {
        "PASSED  ",           "ERROR IN LEAST SQUARES", "NO CONVERGENCE IN LEAST-SQUARES", "DATA ERROR",
        "BACKGROUND OUT OF",  "INTENSITY REFINED < 0",  "POSITION OUT OF RANGE",           "WIDTH OUT OF RANGE",
        "ALPHA1/2 RATIO OUT", "RWP EXCEEDS SET LIMIT",  "ETA PARAMETER OUT OF RANGE"};
    long sum = 0;
    for (const char* l : LABELS) {
        const std::size_t at = text.find(l);
        if (at == std::string::npos) return -1;
        const std::size_t end = text.find('\n', at);
        sum += std::stol(text.substr(text.find_last_of(' ', end - 2) + 1, end - text.find_last_of(' ', end - 2) - 1));
    }
    return sum;
}

TEST(SummaryFile, TheExperimentFileNamesTheFileThatHoldsWhatItsSummaryCounts) {
    const fs::path exe = kvtest::kelvor_script_path();
    if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
    struct Case {
        const char* what;
        std::vector<std::string> actions;  // after the automatic pass of all 20 reflections to a.int
        const char* file;                  // the file the summary names ("" none)
        long written;                      // what it says was written there
    };
    const std::vector<std::string> manual_two_into_b = {kvs::press(CB_OPEN_OUTPUT_FILE), "file b.int", kvs::press(CB_MANUAL_FIT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"),
                                                        kvs::press(CB_SEARCH_SEQ), kvs::press(CB_ACCEPT),  kvs::press(CB_ACCEPT), kvs::press(CB_EXIT)};
    std::vector<std::string> replaced = manual_two_into_b;
    for (const char* l : {kvs::press(CB_OPEN_OUTPUT_FILE), "file b.int", "answer 6"}) replaced.push_back(l);
    // and a manual pass into the file written from its start counts only what it holds
    std::vector<std::string> replaced_then_manual = replaced;
    for (const char* l : {kvs::press(CB_MANUAL_FIT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "4"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_ACCEPT), kvs::press(CB_EXIT)}) replaced_then_manual.push_back(l);
    const Case cases[] = {
        {"the pass's own file", {}, "a.int", 20},
        {"another output file opened after the pass", {kvs::press(CB_OPEN_OUTPUT_FILE), "file b.int"}, "a.int", 20},
        {"a manual pass into the other file", manual_two_into_b, "b.int", 2},
        {"the file of the counts written from its start", replaced, "", 0},
        {"a manual pass into the file written from its start", replaced_then_manual, "b.int", 1},
        {"a manual pass going on in the same file",
         {kvs::press(CB_OPEN_OUTPUT_FILE), "file a.int", "answer 7", kvs::press(CB_MANUAL_FIT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "1"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_ACCEPT), "answer 6",
          kvs::press(CB_EXIT)},
         "a.int", 21},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = kvtest::test_dir() / std::to_string(++k);
        fs::create_directories(dir / "module");
        kvtest::copy_data_set("mainroad", dir);
        std::vector<std::string> script = {"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_OPEN_OUTPUT_FILE),
                                           "file a.int",          kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE),         kvs::press(CB_START),
                                           "run"};
        script.insert(script.end(), c.actions.begin(), c.actions.end());
        for (const char* l : {kvs::press(CB_CREATE_EXP), "file run.exp", kvs::press(CB_EXIT_PROGRAM), "answer 2"}) script.push_back(l);
        kvtest::write_bytes(dir / "go.txt", kvtest::join(script, "\n"));
        ASSERT_EQ(kvtest::run_kelvor_script(dir), 0) << kvtest::read_bytes(dir / "stderr.txt");

        std::string exp = kvtest::read_bytes(dir / "run.exp");
        for (std::size_t at; (at = exp.find('\r')) != std::string::npos;) exp.erase(at, 1);
        const std::string label = " REFLECTIONS WRITTEN TO: ";
        if (*c.file == '\0') {
            EXPECT_EQ(exp.find(label), std::string::npos) << exp;
            EXPECT_EQ(classes(exp), 0) << exp;
            continue;
        }
        ASSERT_NE(exp.find(label + c.file + "\n"), std::string::npos) << exp;
        EXPECT_EQ(number_before(exp, label), c.written) << exp;
        EXPECT_EQ(entries(dir / c.file), c.written);
        EXPECT_EQ(classes(exp), c.written) << exp;
    }
}

}  // namespace
