// A file of each instrument format without each header line it can lack, loaded as the user loads
// it: in a fresh session and after a data set of the same format with every line, the two loads
// give the same result. A line the scans cannot do without is named in the box that refuses the
// file; a line whose values the load takes from their start values is said in the load's notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "main_ui.h"
#include "../script_lines.h"

#include "small_instrument_files.h"

namespace {

namespace fs = std::filesystem;

const std::string BOX = "box " + kvtest::TITLE + " | ";
const std::string LOADED = BOX + "Data File read in successfully";

// ---- One small file of each format with every header line it can lack. ----------------------

using small_files::cad4_file;
using small_files::fmt;
using small_files::xcalibur_file;
using small_files::xscans_file;

// The same with a standard reflection: the header lists it (CHECKR, CHECKN) and the first scan
// measures it. Without the CHECKR line the header lists no standard.
std::vector<std::string> xscans_standard_file() {
    std::vector<std::string> l = xscans_file();
    l[1] = fmt("CHECKR%4d%6d%22s%3d", 1, 50, "", 10);
    l.insert(l.begin() + 2, fmt("CHECKN%6d%4d%4d%4d", 1, 1, 0, 0));
    l[6].replace(0, 7, "     -1");
    return l;
}

std::vector<std::string> stoe_file() {
    std::vector<std::string> l = {"TITL KELVOR STOE TEST", "WAVE 0.71 0.7093 0.7136", "SCAN 1.2,0.35 0.02",
                                  "STDS 1 2 0.0 1 0 0", "DATA"};
    for (int h = 1; h <= 2; ++h) {
        l.push_back(fmt(" %d 0 0 0 0.5 0.5 0 0 8 0 0.0 0 %d.0 %d.0 0.0 0.0", h, 20 * h, 10 * h));
        l.push_back("P 8 10 12 30 80");
        l.push_back("P 60 25 12 10");
    }
    return l;
}

// A standard data file: the header and the first two reflections of the small data set.
std::vector<std::string> standard_file() {
    std::vector<std::string> l;
    const std::string text = kvtest::read_bytes(fs::path(KV_BINARY_DIR) / "fixtures" / "small.rfl");
    for (std::size_t p = 0; p < text.size() && l.size() < 22;) {
        const std::size_t e = text.find("\r\n", p);
        l.push_back(text.substr(p, e - p));
        p = e == std::string::npos ? text.size() : e + 2;
    }
    return l;
}

// The file without its lines that start with `prefix`.
std::vector<std::string> without(std::vector<std::string> lines, const std::string& prefix) {
    std::erase_if(lines, [&](const std::string& l) { return l.starts_with(prefix); });
    return lines;
}

// A header line a format's file can lack, and what the load says without it: the refusal of a
// line the format needs, the words the notice adds, or nothing (the line's values come from the
// parameter file, or the data set has none: no title, no matrix, no standards).
struct Case {
    const char* file;
    std::vector<std::string> (*lines)();
    const char* line;  // the start of the line(s) left out
    std::string refused;
    std::string notice;
};
const Case CASES[] = {
    {"scans.d00", stoe_file, "TITL", "", ""},
    {"scans.d00", stoe_file, "WAVE", "", ""},
    {"scans.d00", stoe_file, "SCAN", "the file has no SCAN line: the step width is unknown", ""},
    {"scans.d00", stoe_file, "STDS", "", ""},
    {"scans.dca", xcalibur_file, "C Version", "", ""},
    {"scans.dca", xcalibur_file, "P sc s",
     "the file has no P sc s ... sc w line: the scan speed and the scan width are unknown", ""},
    {"scans.dca", xcalibur_file, "P mo s", "the file has no P mo s line: the number of steps of a scan is unknown", ""},
    {"scans.dca", xcalibur_file, "P wl", "", ""},
    {"scans.dca", xcalibur_file, "U", "", ""},
    {"scans.p4t", xscans_file, "TITLE", "", ""},
    {"scans.p4t", xscans_file, "CHECKR", "the file has no CHECKR line: the number of steps of a scan is unknown", ""},
    {"scans.p4t", xscans_file, "SOURCE", "", ""},
    {"scans.p4t", xscans_file, "DETECT", "", ""},
    {"stds.p4t", xscans_standard_file, "CHECKR", "the file has no CHECKR line: the number of steps of a scan is unknown",
     ""},
    {"cad4.dat", cad4_file, "22", "",
     "; the file has no record 22: the prescan speed index and the longest measuring time are 0, their start values"},
    {"cad4.dat", cad4_file, "32", "", ""},
    {"std.rfl", standard_file, "T", "", ""},
    {"std.rfl", standard_file, "U", "", ""},
};

class HeaderLines : public kvtest::SmallSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        exe = kvtest::kelvor_script_path();
        if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
        fs::create_directories(dir / "module");
    }

    // What a session made of the script lines showed: its boxes, in order.
    std::vector<std::string> boxes_of(const std::vector<std::string>& lines) const {
        kvtest::write_bytes(dir / "go.txt", kvtest::join(lines, "\n"));
        fs::remove(dir / "out.txt");
        EXPECT_EQ(kvtest::run_kelvor_script(dir, "go.txt", "out.txt", "err.txt"), 3);  // waiting at the end
        const std::string t = kvtest::read_bytes(dir / "out.txt");
        std::vector<std::string> boxes;
        for (std::size_t p = 0; p < t.size();) {
            const std::size_t e = t.find('\n', p);
            const std::string l = t.substr(p, e == std::string::npos ? std::string::npos : e - p);
            if (l.starts_with(BOX)) boxes.push_back(l);
            p = e == std::string::npos ? t.size() : e + 1;
        }
        return boxes;
    }

    fs::path exe;
};

// The load of the damaged file as the last step of a script: "file", the format dialog's OK,
// the parameter file; then, when it loaded, the working file written out to `copy`.
std::vector<std::string> load_and_copy(const std::string& file, const std::string& copy, bool loads) {
    std::vector<std::string> s = {"file " + file, kvs::press(CB_FORMAT_OK), "file small.par"};
    if (loads) s.insert(s.end(), {kvs::press(CB_WRITE_STD), "file " + copy});
    return s;
}

TEST_F(HeaderLines, AFileWithoutAHeaderLineLoadsAloneAsAfterAnotherDataSet) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.file) + " without " + c.line);
        const bool loads = c.refused.empty();
        const std::string whole = std::string("whole.") + fs::path(c.file).extension().string().substr(1);
        kvtest::write_bytes(dir / whole, kvtest::join(c.lines()));
        kvtest::write_bytes(dir / c.file, kvtest::join(without(c.lines(), c.line)));
        ASSERT_NE(without(c.lines(), c.line).size(), c.lines().size());
        fs::remove(dir / "alone.rfl");
        fs::remove(dir / "after.rfl");

        const std::vector<std::string> alone = boxes_of(load_and_copy(c.file, "alone.rfl", loads));
        std::vector<std::string> script = {"file " + whole, kvs::press(CB_FORMAT_OK), "file small.par", kvs::press(CB_OPEN_DATA_FILE)};
        for (const std::string& l : load_and_copy(c.file, "after.rfl", loads)) script.push_back(l);
        const std::vector<std::string> after = boxes_of(script);

        // And after a data set of another format, whole.
        const Case& other = *std::find_if(std::begin(CASES), std::end(CASES), [&](const Case& o) {
            return fs::path(o.file).extension() != fs::path(c.file).extension();
        });
        const std::string other_file = std::string("other.") + fs::path(other.file).extension().string().substr(1);
        kvtest::write_bytes(dir / other_file, kvtest::join(other.lines()));
        fs::remove(dir / "after_other.rfl");
        script = {"file " + other_file, kvs::press(CB_FORMAT_OK), "file small.par", kvs::press(CB_OPEN_DATA_FILE)};
        for (const std::string& l : load_and_copy(c.file, "after_other.rfl", loads)) script.push_back(l);
        const std::vector<std::string> after_other = boxes_of(script);
        ASSERT_GE(after_other.size(), 2u);
        EXPECT_TRUE(after_other.front().starts_with(LOADED)) << after_other.front();  // the other data set loaded

        ASSERT_FALSE(alone.empty());
        ASSERT_GE(after.size(), 2u);
        if (!loads) {
            // Refused by name, alone as after another data set; the data set in use stays.
            // Named at the line after the last one read: the header was read whole.
            EXPECT_TRUE(alone.back().starts_with(BOX + "Error reading " + c.file + " at line ")) << alone.back();
            EXPECT_TRUE(alone.back().ends_with(": " + c.refused)) << alone.back();
            EXPECT_EQ(after.back(), alone.back());
            EXPECT_EQ(after_other.back(), alone.back());
            continue;
        }
        // The load's notice (the last one of the session), the same in both.
        const auto notice = [](const std::vector<std::string>& boxes) {
            for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
                if (it->starts_with(LOADED)) return *it;
            return std::string("no notice");
        };
        EXPECT_EQ(notice(alone), LOADED + c.notice);
        EXPECT_EQ(notice(after), notice(alone));
        EXPECT_EQ(notice(after_other), notice(alone));
        const std::string copy_alone = kvtest::read_bytes(dir / "alone.rfl");
        EXPECT_FALSE(copy_alone.empty());
        EXPECT_EQ(kvtest::read_bytes(dir / "after.rfl"), copy_alone);
        EXPECT_EQ(kvtest::read_bytes(dir / "after_other.rfl"), copy_alone);
    }
}

}  // namespace
