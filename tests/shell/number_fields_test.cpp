// No number reaches an output file as asterisks without a box naming the record and the field.
// Every formatted write in code/ is found by reading the code itself and must be a row of the
// table below, which says how that write keeps the rule:
//   report   the log or the experiment file: written by the report writers (LOG_WRITE,
//            rt::report_unit, rt::report_write, rt::report_fixed), which show a number too wide for
//            its field in full and a value that is no number as a word;
//   checked  a record another program reads: every value is checked against its field before the
//            record is written, and one that cannot be written is refused, naming record and field;
//   cif      a CIF item: a value that cannot be written is the CIF's unknown "?";
//   sized    the field is made as wide as the value needs;
//   within   the field keeps its columns: a value too wide for it is written with fewer decimals,
//            else in exponent form ("1.23E+6"), which readers of the layout take;
//   bounded  the value cannot outgrow its field (the reason is given in the row);
//   screen   a text for a box, a label or the window title, not a file;
//   text     the write holds texts only.
// Then each kind of output file is driven with values too large, negative too large, NaN and
// infinite.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/scan_input.h"
#include "include/written_files.h"
#include "params_ui.h"
#include "runtime/format.h"
#include "runtime/units.h"
#include "../scan_input/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = KV_SOURCE_DIR;

struct Row {
    const char* file;     // from the source folder
    const char* snippet;  // a text of the lines it stands for
    const char* road;     // report, checked, cif, sized, bounded ..., screen, text
};

const Row ROWS[] = {
    {"code/include/shell_services.h", "void LOG_WRITE(", "report"},
    {"code/include/shell_services.h", "rt::report_unit(LOG_UNIT", "report"},
    {"code/geometry/cell.cpp", "rt::report_unit(LOG_UNIT", "report"},
    {"code/geometry/deltad.cpp", "LOG_WRITE(", "report"},
    {"code/geometry/deltad.cpp", "rt::fmt_write(fmt, value)", "screen"},        // the plot's labels
    {"code/geometry/deltad.cpp", "rt::fmt_write(\"(F8.5)\", ys[i])", "screen"},  // compares labels
    {"code/geometry/zref.cpp", "LOG_WRITE(", "report"},
    {"code/geometry/zref.cpp", "Reflection groups processed by Zref", "screen"},
    {"code/geometry/ub_fit.cpp", "LOG_WRITE(", "report"},
    {"code/geometry/esd_text.cpp", "rt::fmt_write(\"(F\" + std::to_string(r.places + k + 1)", "sized"},
    {"code/geometry/esd_text.cpp", "rt::fmt_write(\"(F\" + std::to_string(k + HELD_VALUE_DECIMALS + 1)", "sized"},
    {"code/passes/start_preprocess.cpp", "Reflections stored for fitting", "screen"},
    {"code/profile_fit/write_int.cpp", "LOG_WRITE(", "text"},
    {"code/profile_fit/write_int.cpp", "rt::fmt_write(\"(\" + desc + \")\", value)", "checked"},
    {"code/profile_fit/write_int.cpp", "rt::write_unit(LUN_INT", "checked"},
    {"code/profile_fit/write_int.cpp", "rt::fmt_write(\"(\" + fdesc(w, dd) + \")\", value)", "within"},
    {"code/passes/export.cpp", "rt::fmt_write(desc, v)", "checked"},
    {"code/passes/export.cpp", "rt::write_unit(unit", "checked"},
    {"code/services/exitint.cpp", "LOG_WRITE(", "text"},
    {"code/scan_input/std_data.cpp", "rt::fmt_write(fmt, v)", "checked"},
    {"code/scan_input/std_data.cpp", "rt::fmt_write(r.edit, ", "checked"},  // a field's value read back
    {"code/scan_input/std_data.cpp", "rt::fmt_write(\"('H',6F10.4)\"", "checked"},
    {"code/scan_input/std_data.cpp", "rt::fmt_write(\"('U',3F12.7)\"", "checked"},
    {"code/scan_input/std_data.cpp", "rt::fmt_write(\"('A',F10.6)\"", "checked"},
    {"code/scan_input/std_data.cpp", "rt::fmt_write(\"('R',I6", "checked"},
    {"code/scan_input/std_data.cpp", "rt::fmt_write(\"('S',10I8)\"", "checked"},
    {"code/shell/config_file.cpp", "rt::fmt_write(\"(F4.2)\", PROGID.VERSION)", "bounded: the program's own version"},
    {"code/shell/config_file.cpp", "rt::fmt_write(\"(2I5)\", fi.IFORMAT, fi.OUT_FORMAT)",
     "bounded: only known format codes are kept"},
    {"code/shell/create_cif_kelvor.cpp", "rt::fmt_write(desc, value)", "cif"},
    {"code/shell/create_exp.cpp", "rt::report_", "report"},
    {"code/shell/graphics_setup.cpp", "rt::fmt_write(\"(F4.2)\", PROGID.VERSION)", "screen"},
    {"code/shell/kelvor_main.cpp", "LOG_WRITE(", "text"},
    {"code/shell/report_blocks.cpp", "rt::report_", "report"},
    // A treatment number: written in full with its decimals when Fw.d cannot hold it, a word
    // when it is no number.
    {"code/shell/report_blocks.cpp", "rt::fmt_write(desc, value)", "report"},
    {"code/shell/report_records.h", "rt::fmt_write(\"(F4.2)\", PROGID.VERSION)", "bounded: the program's own version"},
};

const std::regex WRITES(R"(\b(write_unit|report_unit|fmt_write|report_write|report_fixed)\s*\(|\bLOG_WRITE\s*\()");

struct Place {
    std::string file;
    int line;
    std::string text;
};

std::vector<Place> places() {
    std::vector<Place> found;
    for (const auto& e : fs::recursive_directory_iterator(SOURCE / "code")) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string rel = fs::relative(e.path(), SOURCE).generic_string();
        if (rel.rfind("code/runtime/", 0) == 0) continue;  // the writers themselves
        std::ifstream in(e.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            const std::size_t comment = line.find("//");
            const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
            if (std::regex_search(code, WRITES)) found.push_back({rel, n, code});
        }
    }
    return found;
}

TEST(NumberFields, EveryFormattedWriteIsARowOfTheTable) {
    const std::vector<Place> all = places();
    ASSERT_GT(all.size(), 20u);
    std::vector<int> used(std::size(ROWS), 0);
    for (const Place& p : all) {
        int rows = 0;
        for (std::size_t r = 0; r < std::size(ROWS); ++r)
            if (p.file == ROWS[r].file && p.text.find(ROWS[r].snippet) != std::string::npos) {
                ++rows;
                ++used[r];
                // A report row is written by the report writers; every other row by a plain one.
                const bool report_call = std::regex_search(p.text, std::regex(R"(\b(report_unit|report_write|report_fixed|LOG_WRITE)\s*\()"));
                if (std::string(ROWS[r].road) == "report" && std::string(ROWS[r].snippet) != "rt::fmt_write(desc, value)")
                    EXPECT_TRUE(report_call) << p.file << ":" << p.line << ": a report row written without the report writers";
            }
        EXPECT_EQ(rows, 1) << p.file << ":" << p.line << ": " << p.text;
    }
    for (std::size_t r = 0; r < std::size(ROWS); ++r)
        EXPECT_GT(used[r], 0) << "no write in the code for the row " << ROWS[r].file << " " << ROWS[r].snippet;
}

const double VALUES[] = {1.0e30, -1.0e30, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

// The report writers, over every data descriptor a report uses.
TEST(NumberFields, ReportWritersNeverWriteAsterisks) {
    for (const double v : VALUES) {
        for (const char* fmt : {"(F10.4)", "(F7.4)", "(F4.2)", "(E12.4)", "(2F9.3)"}) {
            const std::string text = rt::report_write(fmt, v, v);
            EXPECT_EQ(text.find('*'), std::string::npos) << fmt << " " << v << ": " << text;
            if (!std::isfinite(v)) EXPECT_NE(text.find(rt::report_word(v)), std::string::npos) << text;
        }
        const std::string fixed = rt::report_fixed(v, 10, 4);
        EXPECT_EQ(fixed.find('*'), std::string::npos) << fixed;
    }
    for (const int i : {100, -10, 2147483647, -2147483647}) {
        const std::string text = rt::report_write("(I2,' :',I2)", i, i);
        EXPECT_EQ(text.find('*'), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(i)), std::string::npos) << text;
    }
    // What fits is written as the plain writer writes it.
    EXPECT_EQ(rt::report_write("(I2,F10.4,F8.5)", 42, 3.14159f, -0.5f), rt::fmt_write("(I2,F10.4,F8.5)", 42, 3.14159f, -0.5f));
    EXPECT_EQ(rt::report_write("(F10.6)", std::numeric_limits<double>::infinity()), "  infinite");
    EXPECT_EQ(rt::report_write("(F6.2)", -std::numeric_limits<double>::infinity()), " -infinite");
    EXPECT_EQ(rt::report_write("(F10.6)", std::numeric_limits<double>::quiet_NaN()), " undefined");
    EXPECT_EQ(rt::report_write("(I2)", 100), " 100");
}

class NumberFiles : public kvtest::ReportFileTest {
protected:
    std::string read(const std::string& name) const { return kvtest::read_bytes(dir / name); }
    // Asterisks that are not the files' own rules of stars.
    static bool stars_in_numbers(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find("***") != std::string::npos && line.find_first_not_of("#* ") == std::string::npos) continue;
            if (line.find("OUTPUT FROM") != std::string::npos) continue;
            if (line.find('*') != std::string::npos) return true;
        }
        return false;
    }
    static void set_all(float v) {
        UNITCELL.UBOK = 1;
        for (int i = 1; i <= 7; ++i) {
            UNITCELL.CELL(i) = v;
            UNITCELL.ESD(i) = 0.001f;
        }
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) UNITCELL.UB(i, j) = v;
        WAVES.NWAVE = 1;
        WAVES.WAVE(1) = v;
        WAVES.WAVE(2) = v;
        FITPAR.PKVALS(6, 1) = v;
        MONOCH.MONO_2THETA = v;
        MONOCH.MONO_DIHEDRAL = v;
        SCANHDR.ATTEN = v;
        FITVALS.NFIT = 2;
        FITVALS.ANGLESFIT(1, 1) = v;
        FITVALS.ANGLESFIT(2, 1) = 20.0f;
    }
};

const float FLOATS[] = {1.0e30f, -1.0e30f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

// The log and the experiment file are reports: the numbers are written, never asterisks.
TEST_F(NumberFiles, ReportsShowEveryNumber) {
    for (const float v : FLOATS) {
        set_all(v);
        ASSERT_EQ(kvtest::open_write(LOG_UNIT, dir / "run.log"), rt::IOS_OK);
        FILEINFO.LOGOPEN = 1;
        LOG_WRITE("(/ ' CELL ' 3F10.5 3F9.4 / ' AVERAGE = ' F10.6 ' GROUP ' I2)", UNITCELL.CELL(1), UNITCELL.CELL(2),
                  UNITCELL.CELL(3), UNITCELL.CELL(4), UNITCELL.CELL(5), UNITCELL.CELL(6), v, 100000);
        rt::unit_close(LOG_UNIT);
        FILEINFO.LOGOPEN = 0;
        EXPECT_FALSE(stars_in_numbers(read("run.log"))) << v << "\n" << read("run.log");

        fs::remove(dir / "run.exp");
        script({"file " + path("run")});
        CREATE_EXP();
        EXPECT_FALSE(stars_in_numbers(read("run.exp"))) << v << "\n" << read("run.exp");
    }
}

// The CIF's items take its unknown "?" for a value they cannot hold.
TEST_F(NumberFiles, CifItemsTakeTheUnknown) {
    FILEINFO.IN_FULLNAME = (dir / "abc.dat").string();
    for (const float v : FLOATS) {
        set_all(v);
        STDREF.NSTD = 2147483647;
        STDREF.STDINT = -2147483647;
        fs::remove(dir / "abc_kelvor.cif");
        CREATE_CIF_KELVOR();
        const std::string cif = read("abc_kelvor.cif");
        EXPECT_FALSE(stars_in_numbers(cif)) << v << "\n" << cif;
        for (const char* item : {"_cell_measurement_wavelength", "_diffrn_standards_number", "_diffrn_standards_interval_count",
                                 "_cell_length_a", "_cell_volume", "_diffrn_orient_matrix_UB_11"})
            EXPECT_TRUE(std::regex_search(cif, std::regex(std::string("\n") + item + " +\\? *\r?\n"))) << item << "\n" << cif;
        // A 2theta that is no number takes no part in the theta range.
        if (!std::isnan(v))
            EXPECT_TRUE(std::regex_search(cif, std::regex("\n_cell_measurement_theta_max +\\?\r?\n"))) << cif;
    }
}

// The standard data file keeps its columns: a value that cannot be written is refused, and the
// refusal names the record and the field.
TEST_F(NumberFiles, StandardDataFileRefusesNamingRecordAndField) {
    for (const float v : FLOATS) {
        set_all(v);
        ASSERT_EQ(kvtest::open_write(27, dir / "std.dat"), rt::IOS_OK);
        EXPECT_EQ(WRITE_HEADER_STDDATA(27), "the H record's cell field a");
        rt::FArray<int, 3> ih;
        ih(1) = 1;
        rt::FArray<float, 4> angl;
        for (int k = 1; k <= 4; ++k) angl(k) = 10.0f;
        rt::FArray<int, MAXSTEP> counts;
        counts.fill(5);
        rt::FText<1> code;
        struct Case {
            float scale, psi, step;
            int iseq;
            const char* named;
        } cases[] = {{v, 0.0f, 0.01f, 1, "the R record's scale field"},
                     {1.0f, v, 0.01f, 1, "the R record's psi field"},
                     {1.0f, 0.0f, v, 1, "the R record's step width field"},
                     {1.0f, 0.0f, 0.01f, 1000000, "the R record's sequence number field"}};
        for (const Case& c : cases) {
            int status = -1;
            std::string refused;
            WRITE_REF_STDDATA(27, status, c.iseq, ih, c.psi, angl, 10, c.step, c.scale, 0, code, counts, MAXSTEP, &refused);
            EXPECT_EQ(status, 2);
            EXPECT_EQ(refused, c.named);
        }
        angl(3) = v;
        int status = -1;
        std::string refused;
        WRITE_REF_STDDATA(27, status, 1, ih, 0.0f, angl, 10, 0.01f, 1.0f, 0, code, counts, MAXSTEP, &refused);
        EXPECT_EQ(refused, "the R record's chi field");
        rt::unit_close(27);
        EXPECT_FALSE(stars_in_numbers(read("std.dat"))) << read("std.dat");
    }
}

// The scan export keeps its columns: a profile with a value they cannot hold is not exported, and
// the box names the record and the field.
TEST_F(NumberFiles, ScanExportRefusesNamingRecordAndField) {
    for (const float v : FLOATS) {
        REFLN.ISEQ = 7;
        REFLN.IH(1) = 1;
        REFLN.NSTEP = 3;
        for (int i = 1; i <= 3; ++i) {
            REFLN.XPOS(i) = 0.01f * float(i);
            REFLN.COUNTS(i) = 100.0f;
            REFLN.YC(i) = 90.0f;
        }
        REFLN.YC(2) = v;
        std::string reason;
        fs::remove(dir / "profile.dat");
        ASSERT_EQ(OPEN_WRITTEN(WrittenFile::ScanExport, 27, path("profile.dat"), WriteAsk::Never, reason), WRITE_READY)
            << reason;
        script({"answer enter"});
        EXPECT_FALSE(WRITE_SCAN_PROFILE(27));
        EXPECT_FALSE(rt::unit_connected(27));
        if (fs::exists(dir / "profile.dat")) EXPECT_FALSE(stars_in_numbers(read("profile.dat")));
        bool named = false;
        for (const std::string& line : transcript())
            named = named || line.find("the record of step 2, field CALC") != std::string::npos;
        EXPECT_TRUE(named) << v;
    }
}

}  // namespace
