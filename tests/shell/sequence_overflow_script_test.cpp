// A data set whose sequence numbers pass 99,999 (numbered high, so that the test stays small), run through the automatic pass with kelvor-script
// in each layout: the Rfine layouts, whose sequence code has seven columns, stop at the first
// reflection that does not fit with a box naming the reflection, the record and the field, and
// write no asterisks; the Shelx hkl layout, which has no such field, writes every reflection.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

const std::string TITLE = "Kelvorantide v3.72";

// The generated 20-reflection data set with its reflections numbered from 99990 on (the
// sequence number of a standard data file's R line has six columns): 99990 to 100009, of which
// 100000 is a measurement of standard 1.
std::string high_numbered_data_set(const fs::path& rfl) {
    const std::string text = kvtest::read_bytes(rfl);
    std::string out;
    int seq = 99990;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        if (line.size() > 7 && line[0] == 'R') {
            const std::string n = std::to_string(seq++);
            line.replace(1, 6, std::string(6 - n.size(), ' ') + n);
        }
        out += line;
        at = end;
    }
    return out;
}

TEST(SequenceOverflow, TheRfineLayoutsStopAtTheFirstSequenceCodeThatDoesNotFit) {
    const fs::path exe = kvtest::kelvor_script_path();
    if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
    struct Case {
        const char* out;
        std::vector<std::string> choose;  // the layout, when the name does not give it
        const char* line;                 // the record the box names ("" when nothing overflows)
        std::size_t lines_per_entry;
    };
    const Case cases[] = {
        {"out.int", {}, "Rfine line", 1},
        {"out.dat", {kvs::toggle(GROUP_PARAMETERS, FORMAT_TOGGLE_FIRST + 2, 1), kvs::press(CB_INTFORMAT_SAVE)}, "Rfine extended line", 4},
        {"out.hkl 2", {}, "", 1},  // chosen under the "Shelx" filter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const std::string out_name = std::string(c.out).substr(0, 7);
        const fs::path dir = kvtest::test_dir() / out_name.substr(4);
        fs::create_directories(dir / "module");
        kvtest::copy_data_set("mainroad", dir);
        kvtest::write_bytes(dir / "high.rfl", high_numbered_data_set(dir / "mainroad.rfl"));
        std::vector<std::string> script = {"file high.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par", kvs::press(CB_AUTO_FIT),
                                           "answer 6", std::string("file ") + c.out};
        script.insert(script.end(), c.choose.begin(), c.choose.end());
        for (const char* l : {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run", kvs::press(CB_EXIT), "answer 2"}) script.push_back(l);
        kvtest::write_bytes(dir / "go.txt", kvtest::join(script, "\n"));
        ASSERT_EQ(kvtest::run_kelvor_script(dir), 0) << kvtest::read_bytes(dir / "stderr.txt");

        const std::string shown = kvtest::read_bytes(dir / "shown.txt");
        const std::string out = kvtest::read_bytes(dir / out_name);
        const std::string log = kvtest::read_bytes(dir / "high_Kelvor.log");
        EXPECT_EQ(out.find('*'), std::string::npos) << out;
        // No count of the log is written as asterisks (its banner lines are asterisks alone).
        for (std::size_t at = 0; at < log.size();) {
            const std::size_t end = std::min(log.find("\r\n", at), log.size());
            const std::string line = log.substr(at, end - at);
            const std::size_t stars = line.find(" *****");
            if (stars != std::string::npos) EXPECT_EQ(line.find_first_not_of(' '), stars + 1) << line;
            at = end + 2;
        }
        std::size_t lines = 0;
        for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) ++lines;
        const std::vector<kvtest::LoggedSummary> said = kvtest::logged_summaries(log);
        ASSERT_EQ(said.size(), 1u) << log;
        if (*c.line == '\0') {
            EXPECT_EQ(lines, 20u);
            EXPECT_EQ(shown.find("Output format exceeded"), std::string::npos) << shown;
            EXPECT_EQ(said[0].written, 20);
            continue;
        }
        EXPECT_EQ(lines, 10 * c.lines_per_entry) << out;
        EXPECT_NE(shown.find("box " + TITLE + " | Output format exceeded, reflection 100000 not written: the sequence "
                             "code (10 x sequence number + standard number) 1000001 does not fit its 7 columns in "
                             "the " + std::string(c.line) + ". A data set of 100000 reflections or more needs the "
                             "Shelx hkl layout; the pass stops.\n"),
                  std::string::npos)
            << shown;
        // The pass stopped there: no box for the next reflection, no "End of File".
        EXPECT_EQ(shown.find("reflection 100001"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("End of File"), std::string::npos) << shown;
        EXPECT_EQ(said[0].written, 10);
        EXPECT_EQ(said[0].classes, 10);
        EXPECT_NE(log.find("       FIELD OVERFLOW, NOT WRITTEN        1\r\n"), std::string::npos) << log;
    }
}

}  // namespace
