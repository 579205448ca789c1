// The instrument parameter file: every key into its members, defaults, checks after the last
// line, damaged files named with their line, and the echo to the log.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "include/quantity_ranges.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "runtime/fatal.h"
#include "runtime/units.h"
#include "scan_input/parameter_keys.h"
#include "test_files.h"

namespace {

// Every box message starts with this prefix, which carries the same title text that SetUp puts
// into PROG_TITLE.
const std::string BOX = "box Kelvorantide v3.72 | ";
// read_par returns this when READ_PARAMETERS came back normally. It is chosen apart from the exit
// statuses an ending can give, so kvtest::DAMAGED and a normal return are never confused.
constexpr int RETURNED = -100;

// The eight mandatory keys, good values.
const std::vector<std::string> MANDATORY = {
    "PKPAR  0.05 0.01 0.5",
    "FITLIM 0 1000 0.01 0.5 0 1e6 0.1 0.2 0 1 0.3 0.7 25.0",
    "ATTEN  12.5",
    "WAVEL  2 1.54056 1.54439 0.5",
    "RFLAGS 1 1 1 1 0 0",
    "TFLAGS 1 1 0 1 0 0 1",
    "PARITY 1 -1 1 1",
    "MONO   1 13.0 90.0 1",
};

std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

std::vector<std::string> without(std::vector<std::string> lines, const std::string& key) {
    std::erase_if(lines, [&](const std::string& l) { return l.rfind(key, 0) == 0; });
    return lines;
}

// Each test writes the parameter file into dir, reads it on unit 3 and checks the shared blocks
// (FITPAR, WAVES, MONOCH, GONIO, UNITCELL, FIXEDBG, SCANHDR) it fills.
class ParameterFile : public kvtest::FileTest {
protected:
    // Sets the program title to the same text the BOX prefix carries, so the expected box strings
    // match what is shown.
    void SetUp() override {
        FileTest::SetUp();
        PROGID.PROG_TITLE = "Kelvorantide v3.72";
    }
    // Writes the file, opens it on unit 3 and reads it. Returns RETURNED when READ_PARAMETERS
    // returned, else the exit status of the end it took.
    int read_par(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
        // Lines are joined with eol, which is CRLF by default. KeywordMatchingAndValueLists passes
        // "\n" so that LF-only files are read as well.
        kvtest::write_bytes(dir / "inst", kvtest::join(lines, eol));
        // READ_PARAMETERS reads unit 3, so any test that reads twice must close unit 3 (or all
        // units) first, or this open fails.
        EXPECT_EQ(kvtest::open_read(3, dir / "inst"), rt::IOS_OK);
        // exit_status runs the reader and turns an ending of the program into its status. A value
        // of -1 means the call came back.
        const int ended = kvtest::exit_status([] { READ_PARAMETERS(0); });
        return ended == -1 ? RETURNED : ended;
    }
};

// Reads all eight mandatory keys plus BACKGR, GONCON and BLAXES in one file, then checks each
// value in the member it lands in.
TEST_F(ParameterFile, FillsEveryKeyIntoItsMembers) {
    // IDEF is preset to 1 so that the check near the end proves the reading sets all six entries
    // to 0, rather than finding them 0 already.
    FITPAR.IDEF.fill(1);
    ASSERT_EQ(read_par(with(MANDATORY, {"BACKGR 2 1.5 0.05 3.2", "GONCON 250.0 180.0", "BLAXES 2 -1 3"})),
              RETURNED);
    const FITPAR_t& fp = FITPAR;
    // The three PKPAR values go to PKVALS(2,1), PKVALS(2,2) and PKVALS(5,1): here 0.05, 0.01 and
    // 0.5.
    EXPECT_EQ(fp.PKVALS(2, 1), 0.05f);
    EXPECT_EQ(fp.PKVALS(2, 2), 0.01f);
    EXPECT_EQ(fp.PKVALS(5, 1), 0.5f);
    // FITLIM: lower and upper of each parameter in turn, then the Rwp limit.
    const float lim[6][2] = {{0, 1000}, {0.01f, 0.5f}, {0, 1e6f}, {0.1f, 0.2f}, {0, 1}, {0.3f, 0.7f}};
    // The twelve FITLIM values come in pairs, row i holding lower then upper. For example, values
    // 3 and 4 (0.01 and 0.5) give FITLIM(2,1) and FITLIM(2,2).
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(fp.FITLIM(i, 1), lim[i - 1][0]) << i;
        EXPECT_EQ(fp.FITLIM(i, 2), lim[i - 1][1]) << i;
    }
    // The thirteenth FITLIM value, 25.0, is the Rwp limit.
    EXPECT_EQ(fp.RWPMAX, 25.0f);
    EXPECT_EQ(SCANHDR.ATTEN, 12.5f);
    EXPECT_EQ(WAVES.NWAVE, 2);
    EXPECT_EQ(WAVES.WAVE(1), 1.54056f);
    EXPECT_EQ(WAVES.WAVE(2), 1.54439f);
    // With NWAVE 2, the fourth WAVEL value (the ratio 0.5) is stored in PKVALS(6,1). With one
    // wavelength it is cleared to 0 instead, as the lower-case case of
    // KeywordMatchingAndValueLists shows.
    EXPECT_EQ(fp.PKVALS(6, 1), 0.5f);  // two wavelengths keep the ratio
    const int iref[6] = {1, 1, 1, 1, 0, 0}, tflag[7] = {1, 1, 0, 1, 0, 0, 1}, parity[4] = {1, -1, 1, 1};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(fp.IREF(i), iref[i - 1]);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(fp.TFLAG(i), tflag[i - 1]);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(GONIO.PARITY(i), parity[i - 1]);
    EXPECT_EQ(MONOCH.MONO_TYPE, 1);
    EXPECT_EQ(MONOCH.MONO_2THETA, 13.0f);
    EXPECT_EQ(MONOCH.MONO_DIHEDRAL, 90.0f);
    EXPECT_EQ(MONOCH.MONO_SENSE, 1);
    // BACKGR 2 1.5 0.05 3.2 gives model 2, and its three coefficients go to PKVALS(1,1..3).
    EXPECT_EQ(FIXEDBG.IBGTYPE, 2);
    EXPECT_EQ(fp.PKVALS(1, 1), 1.5f);
    EXPECT_EQ(fp.PKVALS(1, 2), 0.05f);
    EXPECT_EQ(fp.PKVALS(1, 3), 3.2f);
    EXPECT_EQ(GONIO.GONCON1, 250.0f);
    EXPECT_EQ(GONIO.GONCON2, 180.0f);
    // BLAXES 2 -1 3 is taken as written, with the sign kept on the second axis.
    EXPECT_EQ(UNITCELL.IBL(1), 2);
    EXPECT_EQ(UNITCELL.IBL(2), -1);
    EXPECT_EQ(UNITCELL.IBL(3), 3);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(fp.IDEF(i), 0);
    // Start values of the fit.
    EXPECT_EQ(fp.VALS(2), 0.05f);
    // The start values of the fit are copied from the file: VALS(5) from the PKPAR eta and VALS(6)
    // from the WAVEL ratio.
    EXPECT_EQ(fp.VALS(5), 0.5f);
    EXPECT_EQ(fp.VALS(6), 0.5f);
    // Monochromator shift in degrees, with its own degree constant.
    const float t = 13.0f * 0.5f / 57.295776f;
    // The shift is asin(lambda2/lambda1 * sin(theta_m)) in degrees, minus theta_m in degrees. For
    // a 13 degree monochromator, theta_m is 6.5 degrees; 1.54439/1.54056 ≈ 1.00249 and sin 6.5° ≈
    // 0.11320, so asin gives about 6.5162°, a shift of about +0.016°.
    const float shift = std::asin(1.54439f / 1.54056f * std::sin(t)) * 57.295776f - 6.5f;
    // The comparison is exact, so the test repeats the reader's float expression with the same
    // degree constant 57.295776f; a different constant or double math would miss by rounding.
    EXPECT_EQ(MONOCH.MONO_SHIFT, shift);
    EXPECT_GT(shift, 0.0f);
    // A fully valid file raises no box.
    EXPECT_TRUE(boxes().empty());
}

// A second reading without BACKGR, GONCON or BLAXES must not keep the first file's optional
// values.
TEST_F(ParameterFile, OptionalKeysReturnToTheirDefaultsOnEveryReading) {
    // The first reading sets 7 end steps, distances 250/180 and axes 3 1 2, so the second reading
    // can show that each of them is reset.
    ASSERT_EQ(read_par(with(MANDATORY, {"BACKGR 3 7", "GONCON 250.0 180.0", "BLAXES 3 1 2"})), RETURNED);
    EXPECT_EQ(FIXEDBG.NSTEP_BG, 7);
    // Set after the first reading, so its survival shows that a file without a BACKGR line leaves
    // the coefficients alone.
    FITPAR.PKVALS(1, 1) = 4.0f;
    // Unit 3 is still open from the first read_par; without this close, the second open fails.
    rt::unit_close(3);
    ASSERT_EQ(read_par(MANDATORY), RETURNED);
    // The defaults seen after the second reading are model 3 with 5 end steps, both distances 200
    // and axes 1 2 3.
    EXPECT_EQ(FIXEDBG.IBGTYPE, 3);
    EXPECT_EQ(FIXEDBG.NSTEP_BG, 5);
    EXPECT_EQ(GONIO.GONCON1, 200.0f);
    EXPECT_EQ(GONIO.GONCON2, 200.0f);
    EXPECT_EQ(UNITCELL.IBL(1), 1);
    EXPECT_EQ(UNITCELL.IBL(2), 2);
    EXPECT_EQ(UNITCELL.IBL(3), 3);
    EXPECT_EQ(FITPAR.PKVALS(1, 1), 4.0f);  // kept when no BACKGR line gives it
}

// Each case replaces or adds lines to MANDATORY and checks four members that show how the changed
// line was read.
TEST_F(ParameterFile, KeywordMatchingAndValueLists) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int nwave;
        float ratio;
        float atten;
        int mono_type;
    };
    // The last case holds a line whose keyword columns are blank. Because the PKVALS(2,1) check in
    // the loop still finds 0.05, that line is not read as PKPAR. Its "MONO" line with tabs and
    // commas gives type 0, and the later ATTEN line overrides the earlier one.
    const Case cases[] = {
        {"lower-case keyword, one wavelength clears the ratio",
         with(without(MANDATORY, "WAVEL"), {"wavel  1 0.71073 0.71359 0.5"}), 1, 0.0f, 12.5f, 1},
        {"MONOCH is read as MONO", with(without(MANDATORY, "MONO"), {"MONOCH 1 13.0 90.0 1"}), 2, 0.5f, 12.5f, 1},
        {"a tab after a five-letter keyword", with(without(MANDATORY, "ATTEN"), {"ATTEN\t9.0"}), 2, 0.5f, 9.0f, 1},
        {"a slash after the values starts a comment", with(without(MANDATORY, "ATTEN"), {"ATTEN  9.0 / 12,5 x"}), 2,
         0.5f, 9.0f, 1},
        {"commas, tabs, a comment line, a blank keyword and a later key winning",
         with(MANDATORY, {"      PKPAR 9 9 9", "COMMENT line of text", "MONO\t\t0,\t13.0,90.0,0", "ATTEN  2.0,"}), 2, 0.5f,
         2.0f, 0},
    };
    // Each case starts from ATTEN -3 so that the checked value must come from the file being read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // read_par opens unit 3 again for each case, so the unit left open by the previous case is
        // closed first.
        rt::units_close_all();
        SCANHDR.ATTEN = -3.0f;
        ASSERT_EQ(read_par(c.lines, "\n"), RETURNED);
        EXPECT_EQ(WAVES.NWAVE, c.nwave);
        // The ratio is 0 whenever NWAVE is 1, even though the lower-case WAVEL line carries 0.5.
        EXPECT_EQ(FITPAR.PKVALS(6, 1), c.ratio);
        EXPECT_EQ(SCANHDR.ATTEN, c.atten);
        EXPECT_EQ(MONOCH.MONO_TYPE, c.mono_type);
        EXPECT_EQ(FITPAR.PKVALS(2, 1), 0.05f);
    }
    // Matching variants and commas are taken quietly, with no box.
    EXPECT_TRUE(boxes().empty());
}

// Every damaged file ends the program with a message naming the file "inst" and the line; the
// settings read before stay in force.
TEST_F(ParameterFile, UnreadableValuesAndMissingKeysNameTheFileAndTheLine) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string message;
    };
    const std::vector<std::string> no_mono = without(MANDATORY, "MONO");
    const std::string at9 = "Error reading inst at line 9: ";
    const auto missing = [](int line) { return "Error reading inst at line " + std::to_string(line) + ": the file ends without a "; };
    // The first case shows that values are read only from column 7 on. "MONO 1 13.0 90.0 1" loses
    // the type in column 6 and so holds 3 values instead of 4.
    const Case cases[] = {
        // The values begin in column 7: the type in column 6 is not read.
        {"value of MONO starting in column 6", with(no_mono, {"MONO 1 13.0 90.0 1"}),
         "Error reading inst at line 8: the MONO line holds 3 values; it takes 4"},
        {"a value left out between two commas", with(without(MANDATORY, "PARITY"), {"PARITY 1,,1,1"}),
         "Error reading inst at line 8: unreadable value in the PARITY line"},
        {"a slash before the last value", with(without(MANDATORY, "ATTEN"), {"ATTEN  / 9.0"}),
         "Error reading inst at line 8: the ATTEN line holds no value; it takes 1"},
        {"the example's WAVEL line with a decimal comma", with(without(MANDATORY, "WAVEL"), {"WAVEL  2 0.7093 0.71359 0,5"}),
         "Error reading inst at line 8: the WAVEL line holds 5 values; it takes 4 (a comma separates two values: "
         "decimals take a point)"},
        {"flags other than 0 or 1", with(without(MANDATORY, "RFLAGS"), {"RFLAGS 7 -3 1 1 0 0"}),
         "Error reading inst at line 8: in the RFLAGS line, a refine flag must be a whole number from 0 to 1 (the file "
         "gives 7)"},
        {"a test flag of 2", with(without(MANDATORY, "TFLAGS"), {"TFLAGS 1 1 2 1 0 0 1"}),
         "Error reading inst at line 8: in the TFLAGS line, a test flag must be a whole number from 0 to 1 (the file "
         "gives 2)"},
        {"no attenuation", with(without(MANDATORY, "ATTEN"), {"ATTEN  0"}),
         "Error reading inst at line 8: in the ATTEN line, the attenuator factor must be at least 1 and at most 1000000 "
         "(the file gives 0)"},
        {"values beyond column 80", with(MANDATORY, {"FITLIM 0 1000 0.01 0.5 0 1e6 0.2 0.2 0 1 0.3 0.7" +
                                                      std::string(29, ' ') + "25.0"}),
         "Error reading inst at line 9: the FITLIM line goes on beyond column 80, which is not read"},
        {"a negative distance", with(MANDATORY, {"GONCON -5 200"}),
         "Error reading inst at line 9: in the GONCON line, a goniometer distance must be at least 10 and at most 5000 "
         "mm (the file gives -5)"},
        {"a huge distance", with(MANDATORY, {"GONCON 200 1e30"}),
         "Error reading inst at line 9: in the GONCON line, a goniometer distance must be at least 10 and at most 5000 "
         "mm (the file gives 1e+30)"},
        {"decimal point in an integer", with(without(MANDATORY, "RFLAGS"), {"RFLAGS 1 1 1.0 1 0 0"}),
         "Error reading inst at line 8: unreadable value in the RFLAGS line"},
        {"a letter for a digit", with(without(MANDATORY, "ATTEN"), {"ATTEN  1O.5"}),
         "Error reading inst at line 8: unreadable value in the ATTEN line"},
        {"letters in a number", with(without(MANDATORY, "PKPAR"), {"PKPAR  0.05 abc 0.5"}),
         "Error reading inst at line 8: unreadable value in the PKPAR line"},
        {"unreadable BLAXES", with(MANDATORY, {"BLAXES 1 x 3"}), at9 + "unreadable value in the BLAXES line"},
        {"BACKGR model outside 0..3", with(MANDATORY, {"BACKGR 7"}),
         at9 + "in the BACKGR line, the background model must be a whole number from 0 to 3 (the file gives 7)"},
        {"BACKGR model 3 without end steps", with(MANDATORY, {"BACKGR 3 0"}),
         at9 + "in the BACKGR line, the number of end steps must be a whole number from 1 to 99 (the file gives 0)"},
        {"a zero wavelength", with(MANDATORY, {"WAVEL  2 0.0 1.54439 0.5"}),
         at9 + "in the WAVEL line, the alpha1 wavelength must be above 0 and at most 10 A (the file gives 0)"},
        {"a negative alpha2 wavelength", with(MANDATORY, {"WAVEL  2 1.54056 -1.5 0.5"}),
         at9 + "in the WAVEL line, the alpha2 wavelength must be above 0 and at most 10 A (the file gives -1.5)"},
        {"a NUL in a line", with(MANDATORY, {std::string("GONCON 200\0 200", 15)}),
         at9 + "a zero byte in the line: a block of the file is lost"},
        {"PKPARS is not a key: PKPAR missing", with(without(MANDATORY, "PKPAR"), {"PKPARS 0.05 0.01 0.5"}),
         missing(9) + "PKPAR line"},
        {"no TFLAGS", without(MANDATORY, "TFLAGS"), missing(8) + "TFLAGS line"},
        {"an empty file", {}, missing(1) + "PKPAR line"},
    };
    // Each case resets the state, then checks that the damaged file leaves WAVE(1) and ATTEN at
    // the values set here, and that only the damaged message reports it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wl::script::load_lines({});
        rt::units_close_all();
        // The settings of a file read before stay in force.
        WAVES.WAVE(1) = 0.5f;
        SCANHDR.ATTEN = 2.0f;
        // Every case here ends the program, including missing-key files; none comes back as
        // RETURNED.
        EXPECT_EQ(read_par(c.lines), kvtest::DAMAGED);
        EXPECT_EQ(kvtest::damaged_message(), c.message);
        // A damaged file is reported through the damaged message only, never through a box.
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(WAVES.WAVE(1), 0.5f);
        EXPECT_EQ(SCANHDR.ATTEN, 2.0f);
    }
}

// Values that read but no instrument gives: the same ranges as the dialogs, the line named.
TEST_F(ParameterFile, ValuesOutsideTheirRangeNameTheLineAndChangeNoSetting) {
    const std::string at9 = "Error reading inst at line 9: ";
    // An empty what marks a line at the edge of its range that must be taken; a non-empty one is
    // the exact message after the prefix.
    const struct {
        const char* line;
        const char* what;  // empty: taken
    } cases[] = {
        {"WAVEL -3 3 7", "in the WAVEL line, the number of wavelengths must be a whole number from 1 to 2 (the file gives -3)"},
        {"WAVEL  1 2147483648 0 0", "in the WAVEL line, the alpha1 wavelength must be above 0 and at most 10 A (the "
                                    "file gives 2147483648)"},
        {"WAVEL  2 1.54056 1.54439 1.5",
         "in the WAVEL line, the alpha2/alpha1 ratio Iratio must be at least 0 and at most 1 (the file gives 1.5)"},
        {"WAVEL  1 10 0 0", ""},
        // MONO is matched on columns 1-4 and read from column 7: the type read is 2.
        {"MONO 7 2 1 7 1", "in the MONO line, the monochromator type must be a whole number from 0 to 1 (the file gives 2)"},
        {"MONO   1 13.0 90.0 7",
         "in the MONO line, the monochromator sense must be a whole number from -1 to 1 (the file gives 7)"},
        {"MONO   1 200 90.0 1",
         "in the MONO line, the monochromator 2theta must be above -180 and below 180 degrees (the file gives 200)"},
        {"MONO   1 180 90.0 1",
         "in the MONO line, the monochromator 2theta must be above -180 and below 180 degrees (the file gives 180)"},
        {"MONO   0 -179.9 360 -1", ""},
        {"PKPAR  0 0.01 0.5",
         "in the PKPAR line, the FWHM coefficient a must be at least 0.001 and at most 10 degrees (the file gives 0)"},
        {"PKPAR  0.05 -0.01 0.5",
         "in the PKPAR line, the FWHM coefficient b must be at least 0 and at most 10 degrees (the file gives -0.01)"},
        {"PKPAR  0.05 0.01 2", "in the PKPAR line, eta must be at least 0 and at most 1 (the file gives 2)"},
        {"PKPAR  0.001 0 1", ""},
        {"ATTEN  -1", "in the ATTEN line, the attenuator factor must be at least 1 and at most 1000000 (the file gives -1)"},
        {"PARITY 1 0 1 1", "in the PARITY line, a circle parity must be -1 or 1 (the file gives 0)"},
        {"PARITY -1 -1 -1 -1", ""},
        {"BACKGR 3 100", "in the BACKGR line, the number of end steps must be a whole number from 1 to 99 (the file gives 100)"},
        {"BACKGR 3 99", ""},
        // The curve a exp(-b 2theta) + c stays a count a scan can hold from 0 to 180 degrees.
        {"BACKGR 2 1 -1 0", "in the BACKGR line, the background a exp(-b 2theta) + c must stay at most 1000000000 "
                            "counts for 2theta from 0 to 180 degrees (the file gives 1.48938e+78 at 180 degrees)"},
        {"BACKGR 2 1e9 0.05 5", "in the BACKGR line, the background a exp(-b 2theta) + c must stay at most "
                                "1000000000 counts for 2theta from 0 to 180 degrees (the file gives 1000000005 at 0 "
                                "degrees)"},
        {"BACKGR 2 100 -0.05 10", ""},
        {"BACKGR 2 1 5 0", "in the BACKGR line, the background coefficient b must be at least -1 and at most 1 per "
                           "degree (the file gives 5)"},
        {"FITLIM 0 1000 0.5 0.01 0 1e6 0.2 0.2 0 1 0.3 0.7 25.0",
         "in the FITLIM line, the lower FWHM limit must be below the upper one (the file gives 0.5 and 0.01)"},
        {"FITLIM 0 1000 0.01 0.5 0 1e6 0.2 0.2 0 1 0.3 0.7 0", "in the FITLIM line, the Rwp limit must be above 0 "
                                                                "and at most 100 (the file gives 0)"},
        // The position limits: distances below and above the calculated position, together above 0.
        {"FITLIM 0 1000 0.01 0.5 0 1e6 -0.2 0.2 0 1 0.3 0.7 25.0",
         "in the FITLIM line, the position limits must leave a window around the calculated position (the file "
         "gives -0.2 and 0.2)"},
        {"FITLIM 0 1000 0.01 0.5 0 1e6 -0.1 0.2 0 1 0.3 0.7 25.0", ""},
        // A test that is off (Iratio, eta, intensity here) keeps its limits for when it is switched on:
        // equal limits are taken, a lower limit above the upper one is not.
        {"FITLIM 0 1000 0.01 0.5 0 1e6 0.2 0.2 0 1 0.7 0.3 25.0",
         "in the FITLIM line, the lower Iratio limit must not be above the upper one (the file gives 0.7 and 0.3)"},
        {"FITLIM 0 1000 0.01 0.5 0 1e6 0.2 0.2 1 0 0.3 0.7 25.0",
         "in the FITLIM line, the lower eta limit must not be above the upper one (the file gives 1 and 0)"},
        {"FITLIM 0 1000 0.01 0.5 1e6 1e5 0.2 0.2 0 1 0.3 0.7 25.0",
         "in the FITLIM line, the lower intensity limit must not be above the upper one (the file gives 1000000 and "
         "100000)"},
        {"FITLIM 0 1000 0.01 0.5 0 0 0.2 0.2 0 0 0.3 0.3 25.0", ""},
        // The wavelengths of a doublet: alpha2 just beyond alpha1.
        {"WAVEL  2 1.54056 1.0 0.5", "in the WAVEL line, the alpha2 wavelength must be above the alpha1 wavelength and "
                                    "at most 2 % above it (the file gives 1.54056 and 1 A)"},
        {"WAVEL  2 1.54056 1.54056 0.5", "in the WAVEL line, the alpha2 wavelength must be above the alpha1 "
                                        "wavelength and at most 2 % above it (the file gives 1.54056 and 1.54056 A)"},
        {"WAVEL  2 0.71073 1.54439 0.5", "in the WAVEL line, the alpha2 wavelength must be above the alpha1 "
                                        "wavelength and at most 2 % above it (the file gives 0.71073 and 1.54439 A)"},
        {"WAVEL  2 0.5594 0.5638 0.5", ""},
        {"WAVEL  2 2.2897 2.29361 0.5", ""},
        // One wavelength: the alpha2 values it carries are unused, yet a wavelength and a ratio.
        {"WAVEL  1 1.54 -5 0", "in the WAVEL line, the alpha2 wavelength must be at least 0 and at most 10 A (the file "
                               "gives -5)"},
        {"WAVEL  1 1.54 1e30 0", "in the WAVEL line, the alpha2 wavelength must be at least 0 and at most 10 A (the "
                                 "file gives 1e+30)"},
        {"WAVEL  1 1.54 0 7", "in the WAVEL line, the alpha2/alpha1 ratio Iratio must be at least 0 and at most 1 (the "
                              "file gives 7)"},
        {"ATTEN  0.5", "in the ATTEN line, the attenuator factor must be at least 1 and at most 1000000 (the file "
                       "gives 0.5)"},
        {"ATTEN  1e-30", "in the ATTEN line, the attenuator factor must be at least 1 and at most 1000000 (the file "
                         "gives 1e-30)"},
        {"ATTEN  1", ""},
        // A five-letter keyword with its first value in column 6 is that key, not a comment.
        {"ATTEN12.5", "the ATTEN keyword runs into its first value: a blank must follow it"},
        {"WAVEL2 1.54056 1.54439 0.5", "the WAVEL keyword runs into its first value: a blank must follow it"},
        {"PKPAR.05 0.01 0.5", "the PKPAR keyword runs into its first value: a blank must follow it"},
        {"ATTENUATOR 1000", ""},
    };
    // The cases pair a refused value with an accepted edge value, such as ATTEN 0.5 refused and
    // ATTEN 1 taken, or BACKGR 3 100 refused and BACKGR 3 99 taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        wl::script::load_lines({});
        rt::units_close_all();
        WAVES.WAVE(1) = 0.5f;
        MONOCH.MONO_TYPE = 0;
        // Accepted edge values need only a normal return; their stored values are checked
        // elsewhere.
        if (*c.what == 0) {
            EXPECT_EQ(read_par(with(MANDATORY, {c.line})), RETURNED);
            continue;
        }
        EXPECT_EQ(read_par(with(MANDATORY, {c.line})), kvtest::DAMAGED);
        EXPECT_EQ(kvtest::damaged_message(), at9 + c.what);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(WAVES.WAVE(1), 0.5f);
        EXPECT_EQ(MONOCH.MONO_TYPE, 0);
    }
}

// Checks that a damaged BACKGR or GONCON line leaves every setting of the previous file in place,
// including settings from lines earlier in the same file.
TEST_F(ParameterFile, UnreadableBackgroundOrDistancesNameTheLineAndChangeNoSetting) {
    const struct {
        const char* line;
        const char* what;
    } cases[] = {
        {"BACKGR 2 1.0 0.5", "the BACKGR line holds 3 values; it takes 4"},
        {"BACKGR", "the BACKGR line holds no value; it takes 1 to 4"},
        {"BACKGR 3", "the BACKGR line holds 1 value; it takes 2"},
        {"BACKGR two", "unreadable value in the BACKGR line"},
        {"GONCON 250.0", "the GONCON line holds 1 value; it takes 2"},
        {"GONCON 2x0 200", "unreadable value in the GONCON line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case first reads a good file with known optional settings, so the refused file has
        // something to overwrite.
        rt::units_close_all();
        // The settings of a file read before.
        ASSERT_EQ(read_par(with(MANDATORY, {"BACKGR 2 7.0 0.25 1.0", "GONCON 150 160", "BLAXES 2 -1 3"})), RETURNED);
        // The good reading left unit 3 open; it must be closed before the damaged file is opened
        // on the same unit.
        rt::units_close_all();
        // A copy of the whole block is kept so the ratio can be compared against whatever the good
        // reading stored.
        const FITPAR_t fitpar = FITPAR;
        // Damaged after lines that change settings (WAVEL with one wavelength, ATTEN, PARITY).
        std::vector<std::string> lines = {"WAVEL  1 0.71073 0.71359 0.5", "ATTEN  3.5", "PARITY -1 1 1 1",
                                          "BLAXES 1 2 3", c.line};
        EXPECT_EQ(read_par(with(lines, MANDATORY)), kvtest::DAMAGED);
        EXPECT_EQ(kvtest::damaged_message(), std::string("Error reading inst at line 5: ") + c.what);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(WAVES.NWAVE, 2);
        EXPECT_EQ(SCANHDR.ATTEN, 12.5f);
        EXPECT_EQ(GONIO.PARITY(1), 1);
        EXPECT_EQ(GONIO.GONCON1, 150.0f);
        EXPECT_EQ(UNITCELL.IBL(1), 2);
        EXPECT_EQ(FIXEDBG.IBGTYPE, 2);
        // The coefficient 7.0 and model 2 come from the earlier good file's BACKGR line.
        EXPECT_EQ(FITPAR.PKVALS(1, 1), 7.0f);
        EXPECT_EQ(FITPAR.PKVALS(6, 1), fitpar.PKVALS(6, 1));
    }
}

// An invalid axis mapping does not damage the file: reading continues, one box is shown and the
// axes become 1 2 3.
TEST_F(ParameterFile, IllegalAxisMappingFallsBackToBusingLevyWithABox) {
    // The box text is matched exactly, including its five tab characters.
    const std::string blaxes_box =
        BOX + "ERROR IN PAR FILE, ILLEGAL BLAXES, \t\t\t\t\tSET to Busing-Levy";
    // None of these uses 1, 2 and 3 once each by absolute value (4 is out, 2 repeats, 0 and a
    // repeated 3, 1 and -1). 2 -1 3, which is taken in the other tests, does.
    for (const std::string line : {"BLAXES 1 2 4", "BLAXES 2 2 2", "BLAXES 0 3 3", "BLAXES 1 -1 3"}) {
        SCOPED_TRACE(line);
        wl::script::load_lines({});
        rt::units_close_all();
        ASSERT_EQ(read_par(with(MANDATORY, {line})), RETURNED);
        // Exactly one box is shown per reading.
        EXPECT_EQ(boxes(), std::vector<std::string>{blaxes_box});
        EXPECT_EQ(UNITCELL.IBL(1), 1);
        EXPECT_EQ(UNITCELL.IBL(2), 2);
        EXPECT_EQ(UNITCELL.IBL(3), 3);
    }
    // The box comes before the damaged-file error of a missing key.
    wl::script::load_lines({});
    rt::units_close_all();
    // PARITY is missing, so the file is damaged, but the BLAXES box has already been shown by
    // then.
    EXPECT_EQ(read_par(with(without(MANDATORY, "PARITY"), {"BLAXES 1 2 4"})), kvtest::DAMAGED);
    EXPECT_EQ(boxes(), (std::vector<std::string>{blaxes_box}));
}

// Checks how GONCON zeros, range edges, and monochromator type and sense turn into distances and
// MONO_SHIFT.
TEST_F(ParameterFile, DefaultDistancesAndMonochromatorSenses) {
    struct Case {
        std::string goncon;
        std::string mono;
        float g1, g2;
        // Multiplied with the 13 degree shift: 1 keeps it, -1 negates it, and 0 gives exactly 0.
        float shift_sign;  // 0: no shift
    };
    // A distance of 0 becomes 200, while 10 and 5000, the ends of the range, are taken. A 2theta
    // of -13 gives the same positive shift as 13. Type 0 gives no shift.
    const Case cases[] = {
        {"GONCON 0.0 150.0", "MONO   1 13.0 90.0 1", 200.0f, 150.0f, 1.0f},
        {"GONCON 0 0", "MONO   1 -13.0 90.0 1", 200.0f, 200.0f, 1.0f},
        {"GONCON 10 5000", "MONO   1 13.0 90.0 -1", 10.0f, 5000.0f, -1.0f},
        {"GONCON 300 300", "MONO   0 13.0 90.0 0", 300.0f, 300.0f, 0.0f},
        // At a monochromator 2theta of 179.5 degrees alpha2 has no Bragg angle there: no shift.
        {"GONCON 300 300", "MONO   1 179.5 90.0 1", 300.0f, 300.0f, 0.0f},
    };
    // Same shift as in FillsEveryKeyIntoItsMembers: about +0.016 degrees for 13 degrees and Cu
    // alpha1/alpha2.
    const float t = 13.0f * 0.5f / 57.295776f;
    const float shift = std::asin(1.54439f / 1.54056f * std::sin(t)) * 57.295776f - 6.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goncon + " / " + c.mono);
        rt::units_close_all();
        ASSERT_EQ(read_par(with(without(MANDATORY, "MONO"), {c.goncon, c.mono})), RETURNED);
        EXPECT_EQ(GONIO.GONCON1, c.g1);
        EXPECT_EQ(GONIO.GONCON2, c.g2);
        // In the 179.5 degree case, theta_m is 89.75 degrees, and 1.00249 * sin 89.75° is above 1,
        // so asin has no value and the shift is 0.
        EXPECT_EQ(MONOCH.MONO_SHIFT, c.shift_sign * shift);
    }
}

// The log is the unit opened by open_log, and it is closed as unit 20 before being read back.
// LOGOPEN must be 1 for the echo to happen.
TEST_F(ParameterFile, EchoesEveryLineToTheLogAndClosesTheBlock) {
    ASSERT_EQ(kvtest::open_log(dir / "run_Kelvor.log"), rt::IOS_OK);
    FILEINFO.LOGOPEN = 1;
    // An 88-character line, to show that the echo keeps only the first 80 columns.
    const std::string long_line = "COMMENT " + std::string(80, 'x');
    ASSERT_EQ(read_par(with(MANDATORY, {"wavel  1 0.71073 0.71359 0.5", long_line})), RETURNED);
    // The log is closed before its bytes are read, so everything written to it is in the file.
    rt::unit_close(20);
    std::string expect;
    // Expected echo: each line cut or padded to exactly 80 columns and ended with CRLF, followed
    // by the closing block.
    for (const auto& l : with(MANDATORY, {"wavel  1 0.71073 0.71359 0.5", long_line})) {
        std::string s = l.substr(0, 80);
        s.resize(80, ' ');
        expect += s + "\r\n";
    }
    expect += "\r\n****************END OF PARAMETER FILE***************\r\n\r\n\r\n";
    EXPECT_EQ(kvtest::read_bytes(dir / "run_Kelvor.log"), expect);

    // A rejected file is echoed up to the failing line, without the closing block, and the log
    // says that it was refused.
    ASSERT_EQ(kvtest::open_log(dir / "bad_Kelvor.log"), rt::IOS_OK);
    // read_par reopens unit 3, which the first reading left open.
    rt::unit_close(3);
    EXPECT_EQ(read_par({"PKPAR  0.05 0.01 0.5", "ATTEN  x", "PARITY 1 1 1 1"}), kvtest::DAMAGED);
    rt::unit_close(20);
    // Both echoed lines are padded to 80 columns, like the lines of the good file.
    std::string pk = "PKPAR  0.05 0.01 0.5", at = "ATTEN  x";
    pk.resize(80, ' ');
    at.resize(80, ' ');
    EXPECT_EQ(kvtest::read_bytes(dir / "bad_Kelvor.log"),
              pk + "\r\n" + at + "\r\n\r\n****************PARAMETER FILE REFUSED****************\r\n" +
                  " Error reading inst at line 2: unreadable value in the ATTEN line\r\n" +
                  " NONE OF ITS VALUES IS USED\r\n\r\n\r\n");
}

// ---- Every key of the key table ------------------------------------------------------------------

// A good line for every layout of every key, in the order of the key's layouts.
const std::map<std::string, std::vector<std::string>> GOOD_LINES = {
    {"PKPAR", {"PKPAR  0.05 0.01 0.5"}},
    {"FITLIM", {"FITLIM 0 1000 0.01 0.5 0 1e6 0.2 0.2 0 1 0.3 0.7 25.0"}},
    {"ATTEN", {"ATTEN  12.5"}},
    {"WAVEL", {"WAVEL  1 0.71073 0.71359 0.5", "WAVEL  2 1.54056 1.54439 0.5"}},
    {"RFLAGS", {"RFLAGS 1 0 1 1 0 1"}},
    {"TFLAGS", {"TFLAGS 1 1 0 1 0 0 1"}},
    {"PARITY", {"PARITY 1 -1 1 -1"}},
    {"MONO", {"MONO   1 13.0 90.0 -1"}},
    {"BACKGR", {"BACKGR 0", "BACKGR 1", "BACKGR 2 1.5 0.05 3.2", "BACKGR 3 7"}},
    {"GONCON", {"GONCON 250.0 180.0"}},
    {"BLAXES", {"BLAXES 2 -1 3"}},
};

// Key words in the table carry trailing blanks; these are stripped so that messages and GOOD_LINES
// use the bare keyword, such as "MONO".
std::string word_of(const ParameterKey& key) {
    std::string w = key.word;
    while (!w.empty() && w.back() == ' ') w.pop_back();
    return w;
}

// Values start after the six keyword columns and are split on whitespace. "BACKGR 3 7" gives {"3",
// "7"}.
std::vector<std::string> split_values(const std::string& line) {
    std::istringstream in(line.substr(6));
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// The keyword is padded to six columns and each value is added after a blank, so the first value
// never touches the keyword: "ATTEN" gives "ATTEN  12.5".
std::string line_of(const ParameterKey& key, const std::vector<std::string>& values) {
    std::string line = key.word;
    line.resize(6, ' ');
    for (const std::string& v : values) line += " " + v;
    return line;
}

// Numbers just outside a quantity's range, as a file would write them.
std::vector<double> outside(const QuantityRange& r) {
    // An open bound is itself outside. A whole bound moves by 1. A real bound moves by half its
    // size, or by 1 when it is 0. ATTEN from 1 to 1000000 gives 0.5 and 1500000; eta from 0 to 1
    // gives -1 and 1.5.
    std::vector<double> v;
    if (std::isfinite(r.low))
        v.push_back(r.low_open ? r.low : r.whole ? r.low - 1 : r.low - (r.low != 0 ? std::fabs(r.low) * 0.5 : 1));
    if (std::isfinite(r.high))
        v.push_back(r.high_open ? r.high : r.whole ? r.high + 1 : r.high + (r.high != 0 ? std::fabs(r.high) * 0.5 : 1));
    // A quantity that must not be zero also gets 0 as an outside value.
    if (r.not_zero) v.push_back(0);
    return v;
}

// Every member the key table fills, as numbers, to see that a refused file changes none.
std::vector<double> members() {
    // Reads each member through the table's pointers, in table order, so comparing two snapshots
    // shows whether a refused file wrote into any of them.
    std::vector<double> out;
    for (const ParameterKey& key : PARAMETER_KEYS())
        for (const ParameterLayout& layout : key.layouts)
            for (const ParameterValue& v : layout.values) out.push_back(v.real ? double(*v.real) : double(*v.whole));
    return out;
}

// Eleven keys: the eight mandatory ones first, in MANDATORY's order. Each value's pointer kind
// (whole or real) must match whether its range is whole.
TEST(ParameterKeys, TableListsTheMandatoryKeysFirstAndMembersOfTheirValuesKind) {
    const std::vector<ParameterKey>& keys = PARAMETER_KEYS();
    const std::vector<std::string> mandatory = {"PKPAR", "FITLIM", "ATTEN", "WAVEL", "RFLAGS", "TFLAGS", "PARITY", "MONO"};
    ASSERT_EQ(keys.size(), 11u);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(keys[k].word);
        EXPECT_EQ(keys[k].mandatory, k < mandatory.size());
        if (k < mandatory.size()) {
            EXPECT_EQ(word_of(keys[k]), mandatory[k]);
        }
        for (const ParameterLayout& layout : keys[k].layouts)
            for (const ParameterValue& v : layout.values) {
                EXPECT_EQ(v.whole != nullptr, range_of(v.q).whole);
                EXPECT_EQ(v.real != nullptr, !range_of(v.q).whole);
            }
    }
}

// Generated from the key table: for every key and layout, the good line is taken into its
// members; an extra value, a missing value, a decimal comma, and every value just outside its
// range (or not finite, or not whole) are refused with the file's line named, and no setting of
// the file read before changes.
TEST_F(ParameterFile, EveryKeyTakesItsValuesEachInItsRangeAndNothingAfterThem) {
    // Every key in the table needs an entry in GOOD_LINES, with one good line per layout, so a key
    // added to the table fails here until it is given one.
    for (const ParameterKey& key : PARAMETER_KEYS()) {
        const std::string word = word_of(key);
        SCOPED_TRACE(word);
        ASSERT_TRUE(GOOD_LINES.count(word)) << "no good line for the key";
        const std::vector<std::string>& good = GOOD_LINES.at(word);
        ASSERT_EQ(good.size(), key.layouts.size());
        // The key's own mandatory line is removed, so the good or damaged line appended after it
        // is the only line for that key.
        const std::vector<std::string> others = without(MANDATORY, key.word);
        for (std::size_t l = 0; l < key.layouts.size(); ++l) {
            const ParameterLayout& layout = key.layouts[l];
            const std::vector<std::string> values = split_values(good[l]);
            ASSERT_EQ(values.size(), layout.values.size()) << good[l];
            // Layouts with a fixed first value (BACKGR 0 to 3, WAVEL 1 or 2) are told apart by
            // that value, so each good line must start with its layout's number.
            if (layout.first != ANY_FIRST) {
                ASSERT_EQ(std::stoi(values[0]), layout.first);
            }
            // The line under test is last, so the error line is the file's length: 8 for a
            // mandatory key, 9 for an optional one.
            const std::vector<std::string> lines = with(others, {good[l]});
            const std::string at = "Error reading inst at line " + std::to_string(lines.size()) + ": ";

            SCOPED_TRACE(good[l]);
            rt::units_close_all();
            // The good line must be taken, and each value stored must equal the file's text read
            // as int or float.
            ASSERT_EQ(read_par(lines), RETURNED);
            for (std::size_t i = 0; i < values.size(); ++i) {
                const ParameterValue& v = layout.values[i];
                // These two quantities are skipped in the comparison. With one wavelength the
                // stored ratio is cleared to 0, so the member does not hold the file's number.
                if (v.q == Quantity::UnusedWavelength2 || v.q == Quantity::UnusedIratio) continue;
                if (v.whole) {
                    EXPECT_EQ(*v.whole, std::stoi(values[i])) << i;
                } else {
                    EXPECT_EQ(*v.real, std::stof(values[i])) << i;
                }
            }
            // Snapshot after the good reading; every refused line below must leave it unchanged.
            const std::vector<double> kept = members();

            // Reads the key's good line with vals substituted, expects the program to end with
            // exactly at + message, and checks that no member moved.
            const auto refused = [&](const std::vector<std::string>& vals, const std::string& message) {
                const std::string line = line_of(key, vals);
                SCOPED_TRACE(line);
                rt::units_close_all();
                wl::script::load_lines({});
                EXPECT_EQ(read_par(with(others, {line})), kvtest::DAMAGED);
                EXPECT_EQ(kvtest::damaged_message(), at + message);
                EXPECT_TRUE(boxes().empty());
                EXPECT_EQ(members(), kept);
            };
            // The number of values the layout takes, used in the count messages.
            const std::string n = std::to_string(values.size());
            // What follows the values read is not read: further values, text, a value no number.
            for (const std::vector<std::string>& tail :
                 std::vector<std::vector<std::string>>{{"1"}, {"-7.5", "2"}, {"AND", "TEXT"}, {"1e39"}}) {
                // Extra tokens after the last value, even "1e39" or text, are not read, so the
                // file is taken and nothing changes.
                std::vector<std::string> more = values;
                more.insert(more.end(), tail.begin(), tail.end());
                const std::string line = line_of(key, more);
                SCOPED_TRACE(line);
                rt::units_close_all();
                wl::script::load_lines({});
                EXPECT_EQ(read_par(with(others, {line})), RETURNED) << kvtest::damaged_message();
                EXPECT_EQ(members(), kept);
            }
            // Only layouts with more than one value can lose one and still hold a value. "GONCON
            // 250.0" gives "holds 1 value; it takes 2".
            if (values.size() > 1) {
                std::vector<std::string> fewer(values.begin(), values.end() - 1);
                refused(fewer, "the " + word + " line holds " + std::to_string(fewer.size()) +
                                   (fewer.size() == 1 ? " value" : " values") + "; it takes " + n);
            }
            // Each value in turn is spoiled while the others keep their good text, so each message
            // is caused by that one value.
            for (std::size_t i = 0; i < values.size(); ++i) {
                const ParameterValue& v = layout.values[i];
                const QuantityRange r = range_of(v.q);
                SCOPED_TRACE(r.name);
                std::vector<std::string> vals = values;
                // A real value gets a decimal comma: "12.5" becomes "12,5" and "0" becomes "0,5".
                // The comma splits it into two values, one more than the key takes.
                if (!r.whole) {
                    // A decimal comma: one more value than the key takes.
                    vals[i] = values[i].find('.') != std::string::npos
                                  ? values[i].substr(0, values[i].find('.')) + "," + values[i].substr(values[i].find('.') + 1)
                                  : values[i] + ",5";
                    refused(vals, "the " + word + " line holds " + std::to_string(values.size() + 1) +
                                      " values; it takes " + n + " (a comma separates two values: decimals take a point)");
                    // 1e39 is above the largest 32-bit float (about 3.4e38), so it does not read
                    // as a number at all.
                    vals[i] = "1e39";  // beyond a 32-bit real
                    refused(vals, "unreadable value in the " + word + " line");
                } else {
                    // A whole value written as "0.5" is unreadable, not rounded.
                    vals[i] = "0.5";
                    refused(vals, "unreadable value in the " + word + " line");
                }
                // Each out-of-range number is written with shown_number, the same formatting the
                // message uses, so the file text and the quoted value agree.
                for (const double x : outside(r)) {
                    vals[i] = shown_number(x);
                    refused(vals, "in the " + word + " line, " + range_rule(r) + " (the file gives " + shown_number(x) + ")");
                }
            }
        }
    }
}

}  // namespace
