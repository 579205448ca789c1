// The integrated data file: the format from the extension and the filter, the question for an
// existing file, the main window's output fields, and the file in use refused.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "include/shell_services.h"
#include "main_ui.h"
#include "shell/open_files.h"
#include "../script_lines.h"

namespace {

const std::string ASK_OUT = "file " + kvtest::TITLE + ": Open Output Data File -> ";
const std::string EXISTS = "ask " + kvtest::TITLE +
                           ": Open output file | Output file already exists: Overwrite (YES) or Append (No) -> ";

class OutputFile : public kvtest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        build_ui();
        FILEINFO.IN_DIR = dir.string() + "/";
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(OutputFile, FormatFollowsTheExtensionOnlyUnderAMatchingFilter) {
    struct Case {
        const char* name;
        int filter;  // 1 "Rfine", 2 "Shelx", 3 "All Formats"
        int out_format;
        const char* shown;
    };
    // Where neither decides, the output-format dialog asks, and "Quit" there keeps the layout in
    // force (that of the file before), which the window shows: a file never goes without a layout.
    const Case cases[] = {
        {"a.hkl", 2, 3, "Shelx"}, {"b.hkl", 3, 3, "Shelx"}, {"c.HKL", 2, 3, "Shelx"},
        {"d.hkl", 1, 3, "Shelx"}, {"e.int", 1, 1, "Rfine"}, {"f.INT", 3, 1, "Rfine"},
        {"g.int", 2, 1, "Rfine"}, {"h.Hkl", 2, 1, "Rfine"}, {"i.txt", 3, 1, "Rfine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool undecided = std::string(c.name) == "d.hkl" || c.name[0] >= 'g';
        std::vector<std::string> lines = {"file " + path(c.name) + " " + std::to_string(c.filter)};
        if (undecided) lines.push_back(kvs::press(CB_INTFORMAT_QUIT));  // "Quit" in the output-format dialog
        script(lines);
        OPEN_OUT();
        const std::vector<std::string> shown = transcript();
        const bool asked = std::count(shown.begin(), shown.end(), "show " + kvtest::TITLE + ": Output Format") == 1;
        EXPECT_EQ(asked, undecided);
        EXPECT_EQ(FILEINFO.OUTOPEN, 1);
        EXPECT_EQ(FILEINFO.OUT_FORMAT, c.out_format);
        EXPECT_EQ(FILEINFO.OUT_NAME, c.name);
        EXPECT_EQ(FILEINFO.OUT_DIR, dir.string() + "/");
        EXPECT_EQ(rt::unit_path(2), path(c.name));
        EXPECT_EQ(w(1, 43).text, c.name);
        EXPECT_EQ(w(1, 45).text, c.shown);
        EXPECT_EQ(w(1, 42).state, wl::STATE_ACTIVE);
        EXPECT_EQ(w(1, 44).state, wl::STATE_ACTIVE);
        EXPECT_EQ(w(3, 44).state, wl::STATE_ACTIVE);
    }
}

TEST_F(OutputFile, ANameTypedWithoutExtensionTakesTheDefaultUnlessItExists) {
    // "outnoext" names no file: it becomes outnoext.int, an "Rfine" file, with no question.
    script({"file " + path("outnoext")});
    OPEN_OUT();
    EXPECT_EQ(FILEINFO.OUT_NAME, "outnoext.int");
    EXPECT_EQ(FILEINFO.OUT_FORMAT, 1);
    EXPECT_EQ(rt::unit_path(2), path("outnoext.int"));
    EXPECT_EQ(transcript(), std::vector<std::string>{ASK_OUT + path("outnoext")});

    // An existing file without extension is taken as it is; the format is asked for.
    kvtest::write_bytes(dir / "plain", "");
    script({"file " + path("plain"), "answer 6", kvs::toggle(GROUP_PARAMETERS, FORMAT_TOGGLE_FIRST + 3, 1), kvs::press(CB_INTFORMAT_SAVE)});
    OPEN_OUT();
    EXPECT_EQ(FILEINFO.OUT_NAME, "plain");
    EXPECT_EQ(FILEINFO.OUT_FORMAT, 3);
}

TEST_F(OutputFile, ExistingFileIsReplacedAppendedOrLeftAlone) {
    struct Case {
        std::string typed;
        int answer;
        bool open;
        std::string content;
    };
    // Enter presses "No": the file keeps what it holds.
    const Case cases[] = {{"6", 6, true, "new\r\n"},
                          {"7", 7, true, "old\r\nnew\r\n"},
                          {"enter", 7, true, "old\r\nnew\r\n"},
                          {"1", 1, false, "old\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        kvtest::write_bytes(dir / "out.int", "old\r\n");
        script({"file " + path("out.int"), "answer " + c.typed});
        OPEN_OUT();
        EXPECT_EQ(FILEINFO.OUTOPEN, c.open ? 1 : 0);
        EXPECT_EQ(transcript().back(), EXISTS + std::to_string(c.answer));
        if (c.open) {
            EXPECT_EQ(rt::unit_write_record(2, "new"), rt::IOS_OK);
        }
        rt::unit_close(2);
        EXPECT_EQ(kvtest::read_bytes(dir / "out.int"), c.content);
    }
    // After Cancel the main window shows no output file.
    EXPECT_EQ(w(1, 43).text, "");
    EXPECT_EQ(w(1, 45).text, "");
    EXPECT_EQ(w(1, 42).state, wl::STATE_HIDDEN);
    EXPECT_EQ(w(1, 44).state, wl::STATE_HIDDEN);
}

// The layout of a file, from its first line that is not blank.
TEST_F(OutputFile, TheFirstLineOfAFileTellsItsLayout) {
    const std::string rfine = std::string(76, 'x') + "  0";
    const std::string extended = std::string(76, 'x') + "  3";
    const std::string shelx = "   1  -2   3 0.00000 0.00000   1";
    const std::string cosines = shelx + std::string(48, '0');
    const struct {
        std::string text;
        int layout;
    } cases[] = {
        {"", -1}, {"\r\n  \r\n", 0}, {rfine + "\r\n", 1}, {"\r\n" + extended + "\r\nFACTORS\r\n", 2},
        {shelx + "\r\n", 3}, {cosines + "\r\n", 3}, {shelx + " \r\n", 0}, {"old\r\n" + rfine + "\r\n", 0},
        {rfine, 1}, {std::string(100000, 'x'), 0}, {std::string(3, '\0') + "\n" + rfine + "\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        kvtest::write_bytes(dir / "f", c.text);
        EXPECT_EQ(LAYOUT_OF_FILE(path("f")), c.layout);
    }
    // A device never ends its first line (/dev/zero reads as NULs for ever): it holds no entries.
    std::filesystem::remove(dir / "f");
    std::filesystem::create_symlink("/dev/zero", dir / "f");
    EXPECT_EQ(LAYOUT_OF_FILE(path("f")), -1);
}

// A file appended to keeps the layout its first line shows, whatever its name and the filter say
// (a notice says so when they differ); a file replaced takes the layout of its name.
TEST_F(OutputFile, AnAppendedFileKeepsItsLayout) {
    const std::string rfine = std::string(76, 'x') + "  0";
    const std::string extended = std::string(76, 'x') + "  3";
    const std::string shelx = "   1  -2   3 0.00000 0.00000   1";
    const struct {
        std::string name, filter, first, answer;
        int layout;
        bool notice;
    } cases[] = {
        {"a.int", "2", rfine, "7", 1, false},     // undecided by name and filter: the line decides
        {"b.hkl", "2", rfine, "7", 1, true},      // named Shelx, holds Rfine
        {"c.int", "1", shelx, "enter", 3, true},  // named Rfine, holds Shelx
        {"d.hkl", "3", extended, "7", 2, true},
        {"e.hkl", "2", rfine, "6", 3, false},     // replaced: the name decides
    };
    static const char* const NAMES[3] = {"Rfine", "Rfine extended", "Shelx hkl"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::write_bytes(dir / c.name, c.first + "\r\n");
        FILEINFO.OUT_FORMAT = 1;
        script({"file " + path(c.name) + " " + c.filter, "answer " + c.answer});
        OPEN_OUT();
        EXPECT_EQ(FILEINFO.OUTOPEN, 1);
        EXPECT_EQ(FILEINFO.OUT_FORMAT, c.layout);
        EXPECT_EQ(w(1, 45).text, c.layout == 3 ? "Shelx" : "Rfine");
        const std::vector<std::string> shown = transcript();
        const std::string notice = "box " + kvtest::TITLE + " | " + c.name + " holds " + NAMES[c.layout - 1] +
                                   " lines, and a file holds one layout: reflections are appended in the " +
                                   NAMES[c.layout - 1] + " layout";
        EXPECT_EQ(std::count(shown.begin(), shown.end(), notice), c.notice ? 1 : 0);
        rt::unit_close(2);
        FILEINFO.OUTOPEN = 0;
    }
}

TEST_F(OutputFile, ASecondChoiceClosesTheFirstEvenWhenCancelled) {
    script({"file " + path("one.hkl") + " 2", "cancel"});
    OPEN_OUT();
    ASSERT_EQ(FILEINFO.OUTOPEN, 1);
    OPEN_OUT();
    EXPECT_EQ(FILEINFO.OUTOPEN, 0);
    EXPECT_FALSE(rt::unit_connected(2));
    EXPECT_EQ(w(3, 44).state, wl::STATE_GREYED);
    EXPECT_EQ(w(1, 42).state, wl::STATE_HIDDEN);
    EXPECT_EQ(w(1, 43).text, "");
}

TEST_F(OutputFile, TheInputFileInUseIsRefusedAndTheChoiceOfferedAgain) {
    kvtest::write_bytes(dir / "scan.hkl", "H\r\n");
    ASSERT_EQ(kvtest::open_read(1, dir / "scan.hkl"), rt::IOS_OK);
    ASSERT_EQ(kvtest::open_log(dir / "scan_Kelvor.log"), rt::IOS_OK);
    FILEINFO.LOGOPEN = 1;
    script({"file " + path("scan.hkl") + " 2", "file " + path("out.hkl") + " 2"});
    OPEN_OUT();
    EXPECT_EQ(FILEINFO.OUTOPEN, 1);
    EXPECT_EQ(FILEINFO.OUT_NAME, "out.hkl");
    EXPECT_EQ(kvtest::read_bytes(dir / "scan.hkl"), "H\r\n");
    const std::vector<std::string> expected = {
        ASK_OUT + path("scan.hkl"),
        "box " + kvtest::TITLE + " | Error opening file: Try again (" + path("scan.hkl") +
            ": the file is in use by this program)",
        ASK_OUT + path("out.hkl"),
    };
    EXPECT_EQ(transcript(), expected);
    rt::unit_close(20);
    EXPECT_EQ(kvtest::read_bytes(dir / "scan_Kelvor.log"), "\r\n\r\n INTEGRATED DATA FILE OPENED: out.hkl\r\n");
}

}  // namespace
