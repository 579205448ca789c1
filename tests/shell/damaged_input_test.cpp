// Damaged input files through kelvor-script as a process: a small file of every input format and
// the parameter file, spoiled one way at a time (a letter in a number, a dropped line, a cut,
// zero bytes or a control character in a line), either load or end in a box that names the file
// and the line; none ends the program, and no input file changes. After a damaged file the user
// chooses again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
const std::string SKIPPED = BOX + "Error Reading at least 1 reflection in data file";
// True when the box is the notice of a load that left reflections of the file out, naming them.
bool left_out_notice(const std::string& box, const std::string& file) {
    return box.starts_with(SKIPPED + " " + file + ": reflection") && box.ends_with(" left out");
}
const std::string ASK_IN = "file " + kvtest::TITLE + ": Open Input Data File -> ";
const std::string ASK_PAR = "file " + kvtest::TITLE + "  Open Instrument Parameter File -> ";
const std::string NO_INPUT = BOX + " NO INPUT FILE SELECTED: END OF PROGRAM";

// ---- One small valid file of every instrument format: two reflections each. ---------------

using small_files::cad4_file;
using small_files::fmt;
using small_files::xcalibur_file;
using small_files::xscans_file;

std::vector<std::string> stoe_file() {
    std::vector<std::string> l = {"TITL KELVOR STOE TEST", "WAVE 0.71 0.7093 0.7136", "SCAN 1.2,0.35 0.02", "DATA"};
    for (int h = 1; h <= 2; ++h) {
        l.push_back(fmt(" %d 0 0 0 0.5 0.5 0 0 8 0 0.0 0 %d.0 %d.0 0.0 0.0", h, 20 * h, 10 * h));
        l.push_back("P 8 10 12 30 80");
        l.push_back("P 60 25 12 10");
    }
    l.push_back(" 0 0 0 0 0.5 0.5 0 0 8 0 0.0 0 0.0 0.0 0.0 0.0");
    return l;
}

std::vector<std::string> vosket_file() {
    std::vector<std::string> l;
    for (int seq = 1; seq <= 2; ++seq) {
        std::string counts = fmt("*%3d  ", 8);
        for (int k = 0; k < 21; ++k) counts += fmt("%6d", k < 8 ? 10 + 5 * (k % 4) : 0);
        l.push_back(counts);
        l.push_back(fmt("%c%4d%1d%3d%3d%3d%8.3f%8.3f%8.3f%8.3f%36s%10.3f", ' ', seq, 0, seq, 0, 0, 20.0 * seq, 0.0,
                        0.0, 0.0, "", 1.0));
    }
    return l;
}

std::vector<std::string> febo_file() {
    return {"  KELVOR FEBO TEST",
            "CELL",
            fmt("    %8.4f%8.4f%8.4f%8.4f%8.4f%8.4f", 5.0, 6.0, 7.0, 90.0, 90.0, 90.0),
            "MATRIX",
            fmt("   %10.7f%10.7f%10.7f", 0.141852, 0.0, 0.0),
            fmt("   %10.7f%10.7f%10.7f", 0.0, 0.11821, 0.0),
            fmt("   %10.7f%10.7f%10.7f", 0.0, 0.0, 0.1013229),
            "P 1 2 3",
            "0 1 0 0 0 0 0 8 100",
            "10 12 30 80 60 25 12 10",
            "0 0 1 0 0 0 0 8 100",
            "11 13 31 81 61 26 13 11"};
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

// A format as the user picks it: the file's name, the script lines of the format dialog, and
// those the load asks (the step width of formats that carry none).
struct Format {
    const char* name;
    std::vector<std::string> (*file)();
    std::vector<std::string> choose;
    std::vector<std::string> load;
};
const Format FORMATS[] = {
    {"scans.dca", xcalibur_file, {kvs::press(CB_FORMAT_OK)}, {}},
    {"cad4.dat", cad4_file, {kvs::press(CB_FORMAT_OK)}, {}},
    {"scans.p4t", xscans_file, {kvs::press(CB_FORMAT_OK)}, {}},
    {"scans.d00", stoe_file, {kvs::press(CB_FORMAT_OK)}, {}},
    {"vosket.dat", vosket_file, {kvs::toggle(GROUP_FIT, FORMAT_VOSKET, 1), kvs::press(CB_FORMAT_OK)}, {kvs::press(CB_STEP_SIZE_OK)}},
    {"scans.feb", febo_file, {kvs::press(CB_FORMAT_OK)}, {kvs::press(CB_STEP_SIZE_OK)}},
    {"std.rfl", standard_file, {kvs::press(CB_FORMAT_OK)}, {}},
};

// Spoilt copies of a file: for every line a letter in place of its last digit, the line left
// out, the file cut in the middle of the line, and zero bytes (what a crash leaves) or a control
// character in the middle of the line.
struct Spoilt {
    std::string what;
    std::string bytes;
};
std::vector<Spoilt> spoilt_copies(const std::vector<std::string>& lines) {
    std::vector<Spoilt> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        std::vector<std::string> v = lines;
        const std::size_t digit = v[i].find_last_of("0123456789");
        if (digit != std::string::npos) {
            v[i][digit] = 'x';
            out.push_back({"a letter in line " + n, kvtest::join(v)});
        }
        v = lines;
        v.erase(v.begin() + long(i));
        out.push_back({"line " + n + " left out", kvtest::join(v)});
        const std::string whole = kvtest::join(lines);
        std::size_t at = 0;
        for (std::size_t k = 0; k < i; ++k) at += lines[k].size() + 2;
        out.push_back({"cut inside line " + n, whole.substr(0, at + lines[i].size() / 2)});
        v = lines;
        const std::size_t mid = v[i].size() / 2;
        v[i].replace(mid, std::min<std::size_t>(4, v[i].size() - mid), std::min<std::size_t>(4, v[i].size() - mid), '\0');
        if (i % 2 == 1 && !v[i].empty()) v[i][mid] = '\x1b';
        out.push_back({"zero bytes or a control character in line " + n, kvtest::join(v)});
    }
    return out;
}

class DamagedInput : public kvtest::SmallSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        exe = kvtest::kelvor_script_path();
        if (!fs::exists(exe)) GTEST_SKIP() << "kelvor-script is not built";
        fs::create_directories(dir / "module");
    }

    struct Run {
        int status = -1;
        std::vector<std::string> transcript;
        std::string errors;
    };

    // Runs the program in the test's directory with the script lines.
    Run run(const std::vector<std::string>& lines) const {
        kvtest::write_bytes(dir / "go.txt", kvtest::join(lines, "\n"));
        fs::remove(dir / "out.txt");
        Run r;
        r.status = kvtest::run_kelvor_script(dir, "go.txt", "out.txt", "err.txt");
        std::string t = kvtest::read_bytes(dir / "out.txt");
        for (std::size_t p = 0; p < t.size();) {
            const std::size_t e = t.find('\n', p);
            r.transcript.push_back(t.substr(p, e - p));
            p = e == std::string::npos ? t.size() : e + 1;
        }
        r.errors = kvtest::read_bytes(dir / "err.txt");
        return r;
    }

    // The road to a loaded data set of the format, with the given parameter file.
    static std::vector<std::string> road(const Format& f, const std::string& par = "small.par") {
        std::vector<std::string> s = {std::string("file ") + f.name};
        s.insert(s.end(), f.choose.begin(), f.choose.end());
        s.push_back("file " + par);
        s.insert(s.end(), f.load.begin(), f.load.end());
        return s;
    }

    // The outcome of one spoilt file: the program either waits with the data set loaded, or
    // waits in a dialog after a box naming the file and the line (or, for a parameter file
    // without a mandatory key, the file alone). Never an end, never a changed input file.
    void expect_box_or_load(const Run& r, const std::string& file, const std::string& bytes,
                            const std::string& waits) const {
        EXPECT_NE(r.status, 2);
        EXPECT_EQ(r.errors.find("Input/output error"), std::string::npos) << r.errors;
        EXPECT_EQ(kvtest::read_bytes(dir / file), bytes);
        std::string last_box, before;
        for (const std::string& l : r.transcript)
            if (l.starts_with(BOX)) {
                before = last_box;
                last_box = l;
            }
        // The script ran out while the program waited for the user. A data set without a
        // reflection says so after its load notice.
        EXPECT_EQ(r.status, 3) << last_box;
        const std::string notice = last_box == BOX + "End of File" ? before : last_box;
        // Lines the format passes over are named after the notice; so is a header line whose values
        // the load took from their start values.
        const std::size_t passed = notice.find("; ");
        const std::string base = passed != std::string::npos && notice.find(" passed over (", passed) != std::string::npos
                                     ? notice.substr(0, passed)
                                     : notice;
        const bool loaded = base == LOADED || base.starts_with(LOADED + "; the file has no ") || left_out_notice(base, file);
        const bool named = last_box.starts_with(BOX + "Error reading " + file + " at line ");
        EXPECT_TRUE(loaded || named) << last_box;
        if (named) {
            EXPECT_NE(r.errors.find(waits), std::string::npos) << r.errors;
        }
    }

    fs::path exe;
};

TEST_F(DamagedInput, EverySpoiltInstrumentFileLoadsOrEndsInABoxNamingItsLine) {
    for (const Format& f : FORMATS) {
        SCOPED_TRACE(f.name);
        // The file as made loads cleanly.
        const std::string good = kvtest::join(f.file());
        kvtest::write_bytes(dir / f.name, good);
        const Run ok = run(road(f));
        EXPECT_EQ(ok.status, 3);
        ASSERT_FALSE(ok.transcript.empty());
        EXPECT_EQ(ok.transcript.back(), LOADED);
        const std::string stem = std::string(f.name).substr(0, std::string(f.name).find('.'));
        const std::string log = kvtest::read_bytes(dir / (stem + "_Kelvor.log"));
        std::string total = log.substr(log.rfind("TOTAL NUMBER OF REFLECTIONS:") + 28);
        std::erase(total, ' ');
        EXPECT_EQ(total, "2\r\n");
        int named = 0;
        for (const Spoilt& s : spoilt_copies(f.file())) {
            SCOPED_TRACE(s.what);
            kvtest::write_bytes(dir / f.name, s.bytes);
            const Run r = run(road(f));
            expect_box_or_load(r, f.name, s.bytes, "a file dialog waits for a file: " + kvtest::TITLE +
                                                       ": Open Input Data File");
            if (r.status == 3 && r.transcript.back().starts_with(BOX + "Error reading ")) ++named;
        }
        EXPECT_GT(named, 0);  // each format has paths it takes on trust
    }
}

// The reflection records of a standard data file written by "Write Std datafile": each R line
// with its count lines, in file order.
std::vector<std::string> written_reflections(const fs::path& file) {
    std::vector<std::string> out;
    const std::string text = kvtest::read_bytes(file);
    bool data = false;
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t e = text.find("\r\n", p);
        const std::string l = text.substr(p, e - p);
        p = e == std::string::npos ? text.size() : e + 2;
        if (l == "DATA") data = true;
        else if (data && l.starts_with("R")) out.push_back(l);
        else if (data && !out.empty()) out.back() += "|" + l;
    }
    return out;
}

// Every line of a small file of every format blanked, cut short, doubled, dropped or swapped with
// the next, as a user loads it: the load ends in the box naming the file and the line, or the
// data set the program goes on with (written out with "Write Std datafile") holds the file's
// reflections unchanged, all of them after the success notice, some of them after the notice
// that reflections were left out. What no layout can reveal is not tried: two count lines of one
// reflection swapped (lines of one kind and length), and in a Stoe file a count line damaged or
// moved, or a reflection line dropped (the format gives no count of its counts, so the lines of
// two reflections run together unseen); in a Febo file of scans of fewer than ten steps, a count
// line blanked, cut or dropped, or a record doubled.
TEST_F(DamagedInput, DamagedLinesNeverLoadAsChangedData) {
    for (const Format& f : FORMATS) {
        SCOPED_TRACE(f.name);
        const std::vector<std::string> lines = f.file();
        kvtest::write_bytes(dir / f.name, kvtest::join(lines));
        std::vector<std::string> write = road(f);
        write.insert(write.end(), {kvs::press(CB_WRITE_STD), "file copy.rfl"});
        fs::remove(dir / "copy.rfl");
        ASSERT_EQ(run(write).status, 3);
        const std::vector<std::string> clean = written_reflections(dir / "copy.rfl");
        ASSERT_FALSE(clean.empty());
        const bool stoe = std::string(f.name).ends_with(".d00");
        const bool febo = std::string(f.name).ends_with(".feb");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (const std::string& kind : kvtest::line_damage_kinds()) {
                if (kind == "swapped" && (i + 1 == lines.size() || (lines[i][0] == lines[i + 1][0] &&
                                                                    lines[i].size() == lines[i + 1].size())))
                    continue;
                if (stoe && (lines[i].starts_with("P") || (kind == "swapped" && lines[i + 1].starts_with("P")) ||
                             (kind == "dropped" && lines[i].starts_with(" "))))
                    continue;
                // Febo scans of fewer than ten steps: their one group of counts is one free-form
                // read, and what follows its values is not read, so a count line blanked, cut or
                // dropped (the group runs on into the next record) or a record doubled (the copy
                // is read as the counts) shifts the lines after it unseen up to the file's end.
                const bool febo_counts = febo && i >= 8 && (i - 8) % 2 == 1;
                if (febo && i >= 8 && (febo_counts ? kind == "blank" || kind == "short" || kind == "dropped" : kind == "doubled"))
                    continue;
                const std::vector<std::string> d = kvtest::damage_line(lines, i, kind);
                const std::string what = kind + " line " + std::to_string(i + 1);
                SCOPED_TRACE(what);
                kvtest::write_bytes(dir / f.name, kvtest::join(d));
                const Run r = run(road(f));
                std::string last_box;
                for (const std::string& l : r.transcript)
                    if (l.starts_with(BOX) && l != BOX + "End of File") last_box = l;
                if (last_box.starts_with(BOX + "Error reading " + f.name)) {
                    EXPECT_TRUE(last_box.starts_with(BOX + "Error reading " + f.name + " at line ")) << last_box;
                    continue;
                }
                // Lines the format passes over are named after the notice: told, the reflections as
                // the format reads them (those loaded are the file's own). A lost header line whose
                // values the load took from their start values is said in the notice as well.
                const std::size_t passed = last_box.find(" passed over (") != std::string::npos ? last_box.rfind("; ") : std::string::npos;
                const bool told = passed != std::string::npos;
                if (told) last_box.erase(passed);
                const bool loaded = last_box == LOADED || last_box.starts_with(LOADED + "; the file has no ");
                ASSERT_TRUE(loaded || left_out_notice(last_box, f.name)) << last_box;
                fs::remove(dir / "copy.rfl");
                ASSERT_EQ(run(write).status, 3);
                const std::vector<std::string> got = written_reflections(dir / "copy.rfl");
                if (loaded && !told) {
                    EXPECT_EQ(got, clean);
                } else {
                    for (const std::string& g : got)
                        EXPECT_NE(std::find(clean.begin(), clean.end(), g), clean.end()) << g;
                }
            }
        }
    }
}

// What files from other programs look like: LF line ends, trailing blanks, blank lines after the
// last record, no line end after the last line, tabs for blanks. Each loads as the file itself: the data set
// written out with "Write Std datafile" holds the same reflections, after the success notice.
TEST_F(DamagedInput, ValidVariantsOfEveryFormatLoadAsTheFileItself) {
    for (const Format& f : FORMATS) {
        SCOPED_TRACE(f.name);
        const std::vector<std::string> lines = f.file();
        std::vector<std::string> write = road(f);
        write.insert(write.end(), {kvs::press(CB_WRITE_STD), "file copy.rfl"});
        kvtest::write_bytes(dir / f.name, kvtest::join(lines));
        fs::remove(dir / "copy.rfl");
        ASSERT_EQ(run(write).status, 3);
        const std::vector<std::string> clean = written_reflections(dir / "copy.rfl");
        ASSERT_FALSE(clean.empty());
        std::vector<std::string> padded;
        for (const std::string& l : lines) padded.push_back(l + "   ");
        const std::string lf = kvtest::join(padded, "\n");
        // A tab reads as a blank, in fixed columns too: every blank a tab, and one after each line.
        std::vector<std::string> tabbed;
        for (std::string l : lines) {
            std::replace(l.begin(), l.end(), ' ', '\t');
            tabbed.push_back(l + "\t");
        }
        const struct {
            const char* what;
            std::string bytes;
        } variants[] = {
            {"blank lines after the last record", kvtest::join(lines) + "\r\n  \r\n"},
            {"LF line ends and trailing blanks, none after the last line", lf.substr(0, lf.size() - 1)},
            {"tabs in place of blanks and after every line", kvtest::join(tabbed)},
        };
        for (const auto& v : variants) {
            SCOPED_TRACE(v.what);
            kvtest::write_bytes(dir / f.name, v.bytes);
            fs::remove(dir / "copy.rfl");
            const Run r = run(write);
            EXPECT_EQ(r.status, 3);
            EXPECT_NE(std::find(r.transcript.begin(), r.transcript.end(), LOADED), r.transcript.end());
            EXPECT_EQ(written_reflections(dir / "copy.rfl"), clean);
        }
    }
}

TEST_F(DamagedInput, EverySpoiltParameterFileLoadsOrEndsInABox) {
    const Format& f = FORMATS[0];
    kvtest::write_bytes(dir / f.name, kvtest::join(f.file()));
    std::vector<std::string> par;
    {
        const std::string text = kvtest::read_bytes(dir / "small.par");
        for (std::size_t p = 0; p < text.size();) {
            const std::size_t e = text.find("\r\n", p);
            par.push_back(text.substr(p, e - p));
            p = e == std::string::npos ? text.size() : e + 2;
        }
    }
    par.push_back("BACKGR 2 1.0 0.5 0.1");
    par.push_back("GONCON 200 200");
    for (const Spoilt& s : spoilt_copies(par)) {
        SCOPED_TRACE(s.what);
        kvtest::write_bytes(dir / "spoilt.par", s.bytes);
        expect_box_or_load(run(road(f, "spoilt.par")), "spoilt.par", s.bytes,
                           "a file dialog waits for a file: " + kvtest::TITLE + "  Open Instrument Parameter File");
    }
}

// The damaged file is named with its line; the input-file dialog opens again and another file
// loads. The damaged file is left as it was.
TEST_F(DamagedInput, AfterADamagedFileTheInputDialogOpensAgainAndAnotherFileLoads) {
    std::vector<std::string> lines = xcalibur_file();
    lines.resize(lines.size() - 2);    // the second reflection's last Z and S lines are cut off ...
    lines[lines.size() - 1][5] = 'x';  // ... and a letter stands in its first Z line
    kvtest::write_bytes(dir / "cut.dca", kvtest::join(lines));
    const std::string bytes = kvtest::read_bytes(dir / "cut.dca");
    const Run r = run({"file cut.dca", kvs::press(CB_FORMAT_OK), "file small.par", "file small.rfl", kvs::press(CB_FORMAT_OK), "file small.par",
                       "press -1", "answer 2"});
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string at = fs::canonical(dir).string() + "/";  // the transcript names files by their paths
    const std::vector<std::string> expected = {
        "show " + kvtest::TITLE,
        ASK_IN + at + "cut.dca",
        "show Input Data file Format",
        "hide Input Data file Format",
        ASK_PAR + at + "small.par",
        "show " + kvtest::TITLE,  // the wait box
        "hide " + kvtest::TITLE,
        BOX + "Error reading cut.dca at line 13: unreadable value in a Z line",
        ASK_IN + at + "small.rfl",
        "show Input Data file Format",
        "hide Input Data file Format",
        ASK_PAR + at + "small.par",
        "show " + kvtest::TITLE,
        "hide " + kvtest::TITLE,
        LOADED,
    };
    ASSERT_GE(r.transcript.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(r.transcript.begin(), r.transcript.begin() + long(expected.size())), expected);
    EXPECT_EQ(kvtest::read_bytes(dir / "cut.dca"), bytes);
}

// "Open data file" with a damaged file, then Cancel: the program goes on with the data set in use
// and ends only when asked. The integrated data file opened before keeps what it held. At
// start-up there is no data set to go on with: a cancel there ends the program in order.
TEST_F(DamagedInput, ACancelAfterADamagedFileFromTheMenuGoesOnWithTheDataSetInUse) {
    kvtest::write_bytes(dir / "bad.p4t", kvtest::join({"TITLE A FILE WITHOUT ITS DATA LINE"}));
    kvtest::write_bytes(dir / "old.int", "kept\r\n");
    const Run r = run({"file small.rfl", kvs::press(CB_FORMAT_OK), "file small.par", kvs::press(CB_OPEN_OUTPUT_FILE), "file old.int", "answer 7",
                       kvs::press(CB_OPEN_DATA_FILE), "file bad.p4t", kvs::press(CB_FORMAT_OK), "file small.par", "cancel", kvs::press(CB_EXIT), "answer 2"});
    EXPECT_EQ(r.status, 0) << r.errors;
    ASSERT_GE(r.transcript.size(), 5u);
    const std::vector<std::string> tail(r.transcript.end() - 5, r.transcript.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        BOX + "Error reading bad.p4t at line 2: end of file inside the header", ASK_IN + "cancel",
                        BOX + "NO NEW INPUT DATA FILE SELECTED",
                        "ask " + kvtest::TITLE + " | Are you sure you want to exit the program? -> 2",
                        "hide " + kvtest::TITLE}));
    EXPECT_EQ(kvtest::read_bytes(dir / "old.int"), "kept\r\n");
    EXPECT_TRUE(fs::exists(dir / "module" / "Kelvor_defaults.dat"));  // the configuration is written

    const Run first = run({"file bad.p4t", kvs::press(CB_FORMAT_OK), "file small.par", "cancel"});
    EXPECT_EQ(first.status, 0) << first.errors;
    ASSERT_GE(first.transcript.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(first.transcript.end() - 4, first.transcript.end()),
              (std::vector<std::string>{BOX + "Error reading bad.p4t at line 2: end of file inside the header",
                                        ASK_IN + "cancel", NO_INPUT, "hide " + kvtest::TITLE}));
}

// A parameter file whose BACKGR or GONCON line cannot be read: the box names it, and the
// parameter-file browser opens again; a good file then loads the data set.
TEST_F(DamagedInput, ADamagedParameterFileIsNamedAndTheParameterChoiceOpensAgain) {
    const std::string par = kvtest::read_bytes(dir / "small.par");
    const struct {
        const char* line;
        const char* box;
    } cases[] = {
        {"BACKGR 2 1.0 0.5", "the BACKGR line holds 3 values; it takes 4"},
        {"GONCON 2x0 200", "unreadable value in the GONCON line"},
        {"ATTEN  1O.5", "unreadable value in the ATTEN line"},
        {"ATTEN  12,5", "the ATTEN line holds 2 values; it takes 1 (a comma separates two values: decimals take a point)"},
        {"WAVEL  2 0.7093 0.71359 0,5",
         "the WAVEL line holds 5 values; it takes 4 (a comma separates two values: decimals take a point)"},
        {"RFLAGS 7 -3 1 1 0 0", "in the RFLAGS line, a refine flag must be a whole number from 0 to 1 (the file gives 7)"},
        {"GONCON -5 200", "in the GONCON line, a goniometer distance must be at least 10 and at most 5000 mm (the file "
                          "gives -5)"},
        {"BACKGR 7", "in the BACKGR line, the background model must be a whole number from 0 to 3 (the file gives 7)"},
        {"WAVEL  2 0.0 0.71359 0.5",
         "in the WAVEL line, the alpha1 wavelength must be above 0 and at most 10 A (the file gives 0)"},
        {"WAVEL -3 3 7", "in the WAVEL line, the number of wavelengths must be a whole number from 1 to 2 (the file gives -3)"},
        // MONO is matched on columns 1-4 and read from column 7: the type read is 2.
        {"MONO 7 2 1 7 0", "in the MONO line, the monochromator type must be a whole number from 0 to 1 (the file gives 2)"},
        // Values that read but make no instrument.
        {"MONO   1 180 0 1",
         "in the MONO line, the monochromator 2theta must be above -180 and below 180 degrees (the file gives 180)"},
        {"ATTEN  0.5", "in the ATTEN line, the attenuator factor must be at least 1 and at most 1000000 (the file gives "
                       "0.5)"},
        {"WAVEL  2 0.71359 0.7093 0.5", "in the WAVEL line, the alpha2 wavelength must be above the alpha1 wavelength "
                                        "and at most 2 % above it (the file gives 0.71359 and 0.7093 A)"},
        {"WAVEL  1 0.7093 -1 0", "in the WAVEL line, the alpha2 wavelength must be at least 0 and at most 10 A (the file "
                                 "gives -1)"},
        {"BACKGR 2 1 -1 0", "in the BACKGR line, the background a exp(-b 2theta) + c must stay at most 1000000000 counts "
                            "for 2theta from 0 to 180 degrees (the file gives 1.48938e+78 at 180 degrees)"},
        {"ATTEN12.5", "the ATTEN keyword runs into its first value: a blank must follow it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        kvtest::write_bytes(dir / "bad.par", par + c.line + "\r\n");
        const std::string bytes = kvtest::read_bytes(dir / "bad.par");
        std::size_t n = 0;
        for (char ch : bytes) n += ch == '\n';
        const Run r = run({"file small.rfl", kvs::press(CB_FORMAT_OK), "file bad.par", "file small.par", "press -1", "answer 2"});
        EXPECT_EQ(r.status, 0) << r.errors;
        const std::string at = fs::canonical(dir).string() + "/";
        const std::vector<std::string> expected = {
            ASK_PAR + at + "bad.par",
            BOX + "Error reading bad.par at line " + std::to_string(n) + ": " + c.box,
            ASK_PAR + at + "small.par",
            "show " + kvtest::TITLE,
            "hide " + kvtest::TITLE,
            LOADED,
        };
        ASSERT_GE(r.transcript.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(r.transcript.begin() + 4, r.transcript.begin() + 10), expected);
        EXPECT_EQ(kvtest::read_bytes(dir / "bad.par"), bytes);
    }
}

// One unusual reflection (a scan rate the working file cannot hold as a scale), and files cut
// inside their last reflection: the load goes on, and its notice says a reflection was dropped.
TEST_F(DamagedInput, AnUnusualOrCutReflectionIsDroppedWithTheNotice) {
    std::vector<std::string> rate = xscans_file();
    rate[5] = fmt(" %6d%4d%4d%4d%8.2f%8.2f%8.2f%8.2f%5.2f%8.2f", 1, 1, 0, 0, 20.0, 10.0, 0.0, 0.0, 1.35, 12345.0);
    std::vector<std::string> xcal = xcalibur_file();
    xcal.pop_back();  // the counts of the last reflection
    std::vector<std::string> stoe = stoe_file();
    stoe.resize(stoe.size() - 3);  // the file ends after the last reflection line
    const struct {
        const Format& format;
        std::vector<std::string> lines;
        const char* left_out;
    } cases[] = {{FORMATS[2], rate, "1"}, {FORMATS[0], xcal, "2"}, {FORMATS[3], stoe, "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.name);
        kvtest::write_bytes(dir / c.format.name, kvtest::join(c.lines));
        const Run r = run(road(c.format));
        EXPECT_EQ(r.status, 3);
        ASSERT_FALSE(r.transcript.empty());
        EXPECT_EQ(r.transcript.back(),
                  SKIPPED + " " + c.format.name + ": reflection " + c.left_out + " left out");
    }
}

// A file that is no data file at all, chosen with the format the dialog preselects.
TEST_F(DamagedInput, ANonDataFileWithThePreselectedFormatEndsInTheBox) {
    kvtest::write_bytes(dir / "notes.txt", kvtest::join({"#!/bin/sh", "echo not a data file"}));
    const Run r = run({"file notes.txt", kvs::press(CB_FORMAT_OK), "file small.par"});
    EXPECT_EQ(r.status, 3);  // waiting in the input-file dialog
    ASSERT_FALSE(r.transcript.empty());
    // The box names the format the file was read in, the one the dialog preselected.
    EXPECT_EQ(r.transcript.back(), BOX + "Error reading notes.txt at line 1: unreadable value in the reflection line"
                                         " (read in the Xcalibur format: if the file is of another format, choose that one in the format dialog)");
}

}  // namespace
