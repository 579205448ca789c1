// The integrated data file: Lorentz-polarisation correction, angle wrapping, the dynamic decimal
// count, the three entry layouts line by line, the overflow box, the fatal write error and the
// direction cosines of the Shelx layout against an independent computation.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "include/profile_fit.h"
#include "include/shared.h"
#include "platform/script.h"
#include "runtime/fatal.h"
#include "runtime/units.h"

namespace {

constexpr double kRad = 3.14159265358979323846 / 180.0;

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

std::string fixed(double v, int w, int d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", w, d, v);
    return buf;
}

// Busing & Levy rotation matrices (phi-axis frame to the laboratory frame at the setting).
using M3 = double[3][3];
void mat_mul(const M3 a, const M3 b, M3 out) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            out[i][j] = 0;
            for (int k = 0; k < 3; ++k) out[i][j] += a[i][k] * b[k][j];
        }
}
void bl_rotation(double omega, double chi, double phi, M3 r) {
    const double cw = std::cos(omega * kRad), sw = std::sin(omega * kRad);
    const double cc = std::cos(chi * kRad), sc = std::sin(chi * kRad);
    const double cp = std::cos(phi * kRad), sp = std::sin(phi * kRad);
    const M3 Om = {{cw, sw, 0}, {-sw, cw, 0}, {0, 0, 1}};
    const M3 X = {{cc, 0, sc}, {0, 1, 0}, {-sc, 0, cc}};
    const M3 Ph = {{cp, sp, 0}, {-sp, cp, 0}, {0, 0, 1}};
    M3 xp;
    mat_mul(X, Ph, xp);
    mat_mul(Om, xp, r);
}
// Reversed incident beam and diffracted beam in the phi-axis frame: in the laboratory frame the
// bisecting diffraction vector lies along x and the beams in the xy plane; the phi-axis vector
// is R^T times the laboratory vector.
void beams_phi_frame(double tth, double omega, double chi, double phi, double inc[3], double dif[3]) {
    const double t = 0.5 * tth * kRad;
    const double inc_lab[3] = {std::sin(t), -std::cos(t), 0.0};
    const double dif_lab[3] = {std::sin(t), std::cos(t), 0.0};
    M3 r;
    bl_rotation(omega, chi, phi, r);
    for (int i = 0; i < 3; ++i) {
        inc[i] = dif[i] = 0;
        for (int k = 0; k < 3; ++k) {
            inc[i] += r[k][i] * inc_lab[k];
            dif[i] += r[k][i] * dif_lab[k];
        }
    }
}

class IntegratedFile : public ::testing::Test {
protected:
    std::string path;

    // Unit 2, the integrated data file, on `file` (closed first when open).
    static int open_integrated(const std::string& file, rt::FileStatus status = rt::FileStatus::Replace,
                               rt::FileAction action = rt::FileAction::Write) {
        rt::unit_close(2);
        rt::OpenSpec spec;
        spec.status = status;
        spec.action = action;
        return rt::unit_open(2, file, spec);
    }

    void SetUp() override {
        reset_shared_records();
        wl::script::load_lines({});
        namespace fs = std::filesystem;
        const fs::path dir = fs::path(KV_BINARY_DIR) / "write_int_tmp";
        fs::create_directories(dir);
        path = (dir / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".int")).string();
        ASSERT_EQ(open_integrated(path), rt::IOS_OK);

        FILEINFO.OUTOPEN = 1;
        FILEINFO.OUT_FORMAT = 1;
        FILEINFO.OUT_NAME = "out.int";
        FITOPT.IINT = 2;
        set_up_reflection();
    }
    // The reflection every test starts from.
    static void set_up_reflection() {
        REFLN.IH(1) = 1;
        REFLN.IH(2) = -2;
        REFLN.IH(3) = 3;
        set_angles(0.0f, 0.01f, 200.0f, -180.0f);
        REFLN.ISEQ = 12;
        REFLN.ISTD = 3;
        REFLN.FLAG = "NF    ";
        REFLN.SCALE = 1.5f;
        REFLN.STEP = 0.02f;
        const float vals[6] = {10.0f, 0.08f, 1000.0f, 0.0123f, 0.5f, 0.5f};
        const float sig[6] = {0.5f, 0.001f, 12.5f, 0.0005f, 0.01f, 0.02f};
        for (int i = 1; i <= 6; ++i) {
            FITPAR.VALS(i) = vals[i - 1];
            FITPAR.SIGVAL(i) = sig[i - 1];
        }
        FITPAR.RWP = 0.0625f;
        FITPAR.CHI2 = 1.25f;
        INTRES.PEAK = 1000.0f;
        INTRES.SIGPEAK = 10.0f;
        INTRES.ISUM = 900.0f;
        INTRES.SIGISUM = 20.0f;
    }
    void TearDown() override { rt::unit_close(2); }

    static void set_angles(float tth, float om, float chi, float phi) {
        REFLN.ANGL(1) = tth;
        REFLN.ANGL(2) = om;
        REFLN.ANGL(3) = chi;
        REFLN.ANGL(4) = phi;
    }
    std::vector<std::string> written() {
        rt::unit_close(2);
        return read_lines(path);
    }
    static std::vector<std::string> boxes() {
        std::vector<std::string> b;
        for (const auto& l : wl::script::transcript())
            if (l.rfind("box ", 0) == 0) b.push_back(l);
        return b;
    }
};

}  // namespace

// ---- The pieces --------------------------------------------------------------------------------

TEST(DynamicDecimals, FillTheFieldExactly) {
    struct Case {
        int iw;
        float value;
        int nd;
    } cases[] = {
        {7, 123.4f, 3},    {11, 0.5f, 9},      {11, -12.5f, 7},   {7, 123456.0f, 0},   {7, 0.0f, 5},
        {7, 999998.0f, 0}, {7, -99998.0f, 0},  {7, -0.0005f, 5},  {11, 9999999.0f, 3}, {7, 9.9999f, 4},
        {7, -1.0f, 4},     {3, 5.0f, 1},
        // large enough that 32 bits swallow the 0.001: exact powers of ten still fit their field
        {11, 1.0e9f, 0},   {11, 100000.0f, 4}, {7, 100000.0f, 0},  {11, -1.0e5f, 3},  {11, 100000.0078125f, 4},
    };
    for (const auto& c : cases) {
        int nd = -7, ierr = -7;
        DYNAMIC_FT(c.iw, c.value, nd, ierr);
        EXPECT_EQ(ierr, 0) << c.iw << " " << c.value;
        EXPECT_EQ(nd, c.nd) << c.iw << " " << c.value;
    }
}

TEST(DynamicDecimals, RefusesWhatCannotFitAndLeavesTheCountAlone) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        int iw;
        float value;
    } cases[] = {
        {7, 1.0e6f},  {7, 999999.5f}, {7, -1.0e5f}, {11, 2.0e10f}, {11, -1.0e9f},
        {7, nan},     {7, inf},       {7, -inf},
        {1, -5.0f},   {0, 1.0f},      {40, 1.0f},   {-3, 1.0f},  // field widths outside the table
    };
    for (const auto& c : cases) {
        int nd = 42, ierr = 0;
        DYNAMIC_FT(c.iw, c.value, nd, ierr);
        EXPECT_EQ(ierr, 1) << c.iw << " " << c.value;
        EXPECT_EQ(nd, 42) << c.iw << " " << c.value;
    }
}

TEST(WrapAngle, BringsAnglesIntoTheHalfOpenCircle) {
    struct Case {
        float in, out;
    } cases[] = {
        {200.0f, -160.0f}, {-180.0f, 180.0f}, {180.0f, 180.0f}, {-179.5f, -179.5f}, {540.0f, 180.0f},
        {-540.0f, 180.0f}, {725.0f, 5.0f},    {0.0f, 0.0f},     {-900.25f, 179.75f},
    };
    for (const auto& c : cases) {
        float a = c.in;
        WRAP(a);
        EXPECT_FLOAT_EQ(a, c.out) << c.in;
    }
}

TEST(WrapAngle, LeavesNonFiniteValuesAndEndsOnHugeOnes) {
    float a = std::numeric_limits<float>::quiet_NaN();
    WRAP(a);
    EXPECT_TRUE(std::isnan(a));
    a = std::numeric_limits<float>::infinity();
    WRAP(a);
    EXPECT_EQ(a, std::numeric_limits<float>::infinity());
    for (float big : {1.0e10f, -3.0e38f, 7.0e7f, 1.0e6f + 0.5f}) {
        a = big;
        WRAP(a);
        EXPECT_GT(a, -180.0f) << big;
        EXPECT_LE(a, 180.0f) << big;
        // the result is the same angle
        EXPECT_NEAR(std::remainder(std::fmod(double(big), 360.0) - double(a), 360.0), 0.0, 1e-3) << big;
    }
}

TEST(LorentzPolarisation, WithoutMonochromatorIsTwoSin2ThetaOverOnePlusCos2Squared) {
    MONOCH.MONO_TYPE = 0;
    for (double tth : {0.0, 5.0, 30.0, 60.0, 90.0, 135.0, 170.0, -30.0}) {
        const double t2 = tth * kRad;
        const double ref = std::fabs(2.0 * std::sin(t2) / (1.0 + std::cos(t2) * std::cos(t2)));
        EXPECT_NEAR(CLORENZ(float(tth)), ref, 2e-6 * (1.0 + ref)) << tth;
    }
    EXPECT_EQ(CLORENZ(0.0f), 0.0f);
    EXPECT_EQ(CLORENZ(-30.0f), CLORENZ(30.0f));
    MONOCH.MONO_TYPE = 2;  // any type but 1 means no monochromator
    EXPECT_NEAR(CLORENZ(30.0f), 1.0 / 1.75, 1e-6);
}

TEST(LorentzPolarisation, WithMonochromatorFollowsTheDihedralAngle) {
    // polarisation of a monochromated beam: the perpendicular geometry (dihedral 0) gives
    // (1 + M cos^2 2theta) / (1 + M), the parallel one (90) (cos^2 2theta + M) / (1 + M),
    // with M = cos^2 2theta_m; the factor written is sin 2theta / polarisation.
    MONOCH.MONO_TYPE = 1;
    for (double mono : {13.0, 26.6}) {
        MONOCH.MONO_2THETA = float(mono);
        const double m = std::pow(std::cos(mono * kRad), 2);
        for (double tth : {10.0, 45.0, 100.0, -60.0}) {
            const double c2 = std::pow(std::cos(tth * kRad), 2), s = std::fabs(std::sin(tth * kRad));
            MONOCH.MONO_DIHEDRAL = 0.0f;
            const double perp = s * (1 + m) / (1 + m * c2);
            EXPECT_NEAR(CLORENZ(float(tth)), perp, 3e-6 * perp) << mono << " " << tth;
            MONOCH.MONO_DIHEDRAL = 90.0f;
            const double para = s * (1 + m) / (c2 + m);
            EXPECT_NEAR(CLORENZ(float(tth)), para, 3e-6 * para) << mono << " " << tth;
        }
    }
}

TEST(LorentzPolarisation, WithMonochromatorSquaresTheCosineBeforeScalingIt) {
    // The 32-bit result to the last bit: cos^2 2theta is formed first and then scaled by the
    // monochromator term; scaling by the cosine twice rounds differently at these angles.
    MONOCH.MONO_TYPE = 1;
    MONOCH.MONO_2THETA = 26.6f;
    MONOCH.MONO_DIHEDRAL = 0.0f;
    struct Case {
        float tth, expected;
    } cases[] = {{1.6f, 0x1.c9a06cp-6f}, {4.5f, 0x1.423ff6p-4f}, {-4.5f, 0x1.423ff6p-4f}};
    for (const auto& c : cases) EXPECT_EQ(CLORENZ(c.tth), c.expected) << c.tth;
}

TEST(DirectionCosines, BeamsAreThoseOfTheBusingLevyRotation) {
    const float sets[][4] = {{30.0f, 0.0f, 0.0f, 0.0f}, {47.3f, 0.25f, 33.0f, -120.0f}, {-20.0f, -0.4f, -75.5f, 170.0f},
                             {120.0f, 5.0f, 89.0f, 45.0f}};
    for (const auto& s : sets) {
        rt::FArray<float, 4> ang;
        for (int i = 1; i <= 4; ++i) ang(i) = s[i - 1];
        rt::FArray<float, 6> dc;
        CALC_DIRNCOSINES(ang, dc);
        double inc[3], dif[3];
        beams_phi_frame(s[0], s[1], s[2], s[3], inc, dif);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(dc(i + 1), inc[i], 2e-6) << s[0] << " component " << i;
            EXPECT_NEAR(dc(i + 4), dif[i], 2e-6) << s[0] << " component " << i;
        }
        // two unit vectors at 180 - 2theta to each other
        double n1 = 0, n2 = 0, dot = 0;
        for (int i = 1; i <= 3; ++i) {
            n1 += dc(i) * dc(i);
            n2 += dc(i + 3) * dc(i + 3);
            dot += dc(i) * dc(i + 3);
        }
        EXPECT_NEAR(n1, 1.0, 1e-6);
        EXPECT_NEAR(n2, 1.0, 1e-6);
        EXPECT_NEAR(dot, -std::cos(s[0] * kRad), 2e-6);
    }
}

TEST(DirectionCosines, WithoutOrientationMatrixTheFixedSet) {
    reset_shared_records();
    rt::FArray<float, 6> dc, out;
    dc.fill(0.3f);
    out.fill(7.0f);
    DC_TOSHELX(dc, out);
    const float expect[6] = {1, 1, 0, 0, 0, 0};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(out(i), expect[i - 1]) << i;
}

// ---- Entries of the file -----------------------------------------------------------------------

// At 2theta 0 the Lorentz-polarisation factor is 0: intensity and esd come out 0, and the esd is
// written as the least its field shows (no entry claims an exact intensity).
TEST_F(IntegratedFile, RfineLineAtZeroTwoThetaWithWrappedAnglesAndSequenceCode) {
    WRITE_INT();
    const auto lines = written();
    ASSERT_EQ(lines.size(), 1u);
    //           h  k  l  2theta  omega     chi     phi  intensity       esd    seq    flags  n
    EXPECT_EQ(lines[0], "  1 -2  3  0.0000  0.0123-160.000 180.000 0.000000000 0.00001   123.  NF      0");
    EXPECT_EQ(REFLN.ANGL(3), -160.0f);  // wrapped in place
    EXPECT_EQ(REFLN.ANGL(4), 180.0f);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(IntegratedFile, NegativeIntensityAtZeroTwoThetaIsWrittenAsZero) {
    INTRES.PEAK = -250.0f;  // the factor 0 makes it zero, without a sign
    WRITE_INT();
    FILEINFO.OUT_FORMAT = 3;
    WRITE_INT();
    const auto lines = written();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "  1 -2  3  0.0000  0.0123-160.000 180.000 0.000000000 0.00001   123.  NF      0");
    EXPECT_EQ(lines[1], "   1  -2   3 0.00000 0.00001   1");
}

TEST_F(IntegratedFile, RfineExtendedAddsFactorsParametersAndSigmas) {
    FILEINFO.OUT_FORMAT = 2;
    WRITE_INT();
    WRITE_INT();  // a reflection written again is a further entry
    const auto lines = written();
    ASSERT_EQ(lines.size(), 8u);
    const std::vector<std::string> entry = {
        "  1 -2  3  0.0000  0.0123-160.000 180.000 0.000000000 0.00001   123.  NF      3",
        "FACTORS       0.0625    1.2500    1.5000    0.0200",
        "PARAMETERS   10.0000    0.0800 1000.0000    0.0123    0.5000    0.5000",
        "SIGMAS        0.5000    0.0010   12.5000    0.0005    0.0100    0.0200   20.0000",
    };
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(lines[i], entry[i % 4]) << i;
}

// Only code 3 writes the Shelx layout. A layout never chosen (0) or an unknown code writes
// nothing: the window would show it as "Rfine" while the line went out as Shelx.
TEST_F(IntegratedFile, ShelxLineWithoutOrientationMatrixEndsWithTheBatchNumber) {
    FILEINFO.OUT_FORMAT = 3;
    EXPECT_EQ(WRITE_INT(), INT_WRITTEN);
    for (int format : {0, 7}) {
        FILEINFO.OUT_FORMAT = format;
        EXPECT_EQ(WRITE_INT(), INT_LAYOUT_OUTGROWN);
    }
    const auto lines = written();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "   1  -2   3 0.00000 0.00001   1");
    const auto b = boxes();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0], "box Kelvorantide v3.72 | No layout is chosen for out.int: choose one in Parameters, Output format. "
                    "Reflection 12 not written; the pass stops.");
}

TEST_F(IntegratedFile, IntensityIsCorrectedAndTheDecimalsFollowTheValue) {
    set_angles(90.0f, 0.0f, 10.0f, 20.0f);
    const float L = CLORENZ(90.0f);
    ASSERT_NEAR(L, 2.0f, 1e-6f);
    INTRES.PEAK = -6.25f;  // a negative intensity keeps one column for its sign
    INTRES.SIGPEAK = 3.0f;
    WRITE_INT();
    FITOPT.IINT = 0;  // summation intensity
    FITPAR.VALS(4) = 999.0f;  // no usable fitted position: the setting omega stays
    WRITE_INT();
    FITPAR.VALS(4) = std::numeric_limits<float>::quiet_NaN();
    REFLN.ANGL(2) = -0.25f;
    WRITE_INT();
    const auto lines = written();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "  1 -2  3 90.0000  0.0123  10.000  20.000" + fixed(L * -6.25f, 12, 7) + fixed(L * 3.0f, 8, 5) +
                            "   123.  NF      0");
    EXPECT_EQ(lines[0].substr(42, 11).size(), 11u);
    EXPECT_EQ(lines[0][42], '-');
    EXPECT_EQ(lines[1], "  1 -2  3 90.0000  0.0000  10.000  20.000" + fixed(L * 900.0f, 12, 6) + fixed(L * 20.0f, 8, 4) +
                            "   123.  NF      0");
    EXPECT_EQ(lines[2].substr(17, 8), " -0.2500");
}

// No number goes to the file as asterisks. A value too wide for its fixed-point field is written
// within it (see FieldsTooWide below); an index too large for its integer field is named with its
// record in the box and the reflection is left out (INT_LEFT_OUT), and the pass goes on, but for
// the sequence code, which a data set outgrows: the pass stops there.
TEST_F(IntegratedFile, AnIndexThatDoesNotFitIsNamedAndNothingIsWritten) {
    const std::string head = "box Kelvorantide v3.72 | Output format exceeded, reflection 12 not written: ";
    struct Case {
        int format;
        std::function<void()> damage;
        int result;
        std::string box;
    } cases[] = {
        {1, [] { REFLN.IH(1) = 1000; }, INT_LEFT_OUT, "the index h 1000 does not fit its 3 columns in the Rfine line"},
        {3, [] { REFLN.IH(3) = -1000; }, INT_LEFT_OUT,
         "the index l -1000 does not fit its 4 columns in the Shelx hkl line"},
        {2, [] { REFLN.IH(2) = -100; }, INT_LEFT_OUT,
         "the index k -100 does not fit its 3 columns in the Rfine extended line"},
        {1, [] { REFLN.ISEQ = 100000; }, INT_LAYOUT_OUTGROWN, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        set_up_reflection();
        FILEINFO.OUT_FORMAT = c.format;
        wl::script::load_lines({});
        c.damage();
        EXPECT_EQ(WRITE_INT(), c.result);
        const auto b = boxes();
        ASSERT_EQ(b.size(), 1u);
        if (!c.box.empty()) EXPECT_EQ(b[0], head + c.box);
    }
    EXPECT_TRUE(written().empty());
}

// A fitted position too far out for the omega field is taken as no usable position: the setting
// omega is written, as for a position of 999 or more.
TEST_F(IntegratedFile, AFittedPositionBeyondTheOmegaFieldLeavesTheSettingOmega) {
    REFLN.ANGL(2) = 0.25f;
    FITPAR.VALS(4) = -208.4445f;
    EXPECT_EQ(WRITE_INT(), INT_WRITTEN);
    const auto lines = written();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(17, 8), "  0.2500");
    EXPECT_TRUE(boxes().empty());
}

// Strong reflections keep their place in the extended layout: a value of the three extra lines
// too large for 4 decimals is written with as many as fit its 9 columns.
TEST_F(IntegratedFile, ExtendedLinesGiveLargeValuesFewerDecimals) {
    FILEINFO.OUT_FORMAT = 2;
    FITPAR.VALS(3) = 123456.78f;
    FITPAR.SIGVAL(3) = 12345.6f;
    FITPAR.CHI2 = -12345.5f;
    EXPECT_EQ(WRITE_INT(), INT_WRITTEN);
    const auto lines = written();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(20, 10), " -12345.50");
    EXPECT_EQ(lines[2].substr(30, 10), " 123456.78");
    EXPECT_EQ(lines[3].substr(30, 10), " 12345.600");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(IntegratedFile, ShelxEsdTooLargeIsWrittenInExponentForm) {
    FILEINFO.OUT_FORMAT = 3;
    set_angles(90.0f, 0.0f, 0.0f, 0.0f);
    INTRES.PEAK = 50.0f;
    INTRES.SIGPEAK = 1.0e6f;
    EXPECT_EQ(WRITE_INT(), INT_WRITTEN_EXPONENT);
    const auto lines = written();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "   1  -2   3 100.000 2.00E+6   1");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(IntegratedFile, NothingIsWrittenWhileNoFileIsOpen) {
    FILEINFO.OUTOPEN = 0;
    INTRES.PEAK = 1.0e20f;  // would overflow: still no box
    WRITE_INT();
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(REFLN.ANGL(3), 200.0f);
}

TEST_F(IntegratedFile, UnsetStatusCharactersAreWrittenAsBlanks) {
    REFLN.FLAG.clear();
    REFLN.FLAG(1) = 'S';
    WRITE_INT();
    const auto lines = written();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(70), "S       0");
}

// A write the file refuses is told in a box naming the file and the reason, and the file is
// closed (the caller's pass stops; the user can open another output file).
TEST_F(IntegratedFile, RefusedWriteIsToldAndClosesTheFile) {
    rt::unit_close(2);
    {
        std::ofstream(path) << "";
    }
    ASSERT_EQ(open_integrated(path, rt::FileStatus::Old, rt::FileAction::Read), rt::IOS_OK);
    FILEINFO.OUT_NAME = "out.int";
    EXPECT_EQ(WRITE_INT(), INT_WRITE_FAILED);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].rfind("box Kelvorantide v3.72 | Error writing integrated data file out.int: ", 0), 0u) << b[0];
    EXPECT_EQ(FILEINFO.OUTOPEN, 0);
    EXPECT_FALSE(rt::unit_connected(2));
}

// Every entry is in the file as soon as it is written (a later failure, or a killed program,
// loses nothing already fitted), and a full disk is told at the first entry, not silently at the
// close.
TEST_F(IntegratedFile, EachEntryReachesTheFileAtOnceAndAFullDiskIsTold) {
    for (int format : {1, 2, 3}) {
        SCOPED_TRACE(format);
        FILEINFO.OUT_FORMAT = format;
        ASSERT_EQ(open_integrated(path), rt::IOS_OK);
        EXPECT_EQ(WRITE_INT(), INT_WRITTEN);
        const std::size_t one = read_lines(path).size();
        EXPECT_EQ(one, format == 2 ? 4u : 1u);
        WRITE_INT();
        EXPECT_EQ(read_lines(path).size(), 2 * one);  // read while the unit is still open
    }

    const std::string full = path + ".full";
    std::filesystem::remove(full);
    std::filesystem::create_symlink("/dev/full", full);
    ASSERT_EQ(open_integrated(full), rt::IOS_OK);
    FILEINFO.OUT_NAME = "full.int";
    EXPECT_EQ(WRITE_INT(), INT_WRITE_FAILED);
    EXPECT_EQ(boxes(), std::vector<std::string>{"box Kelvorantide v3.72 | Error writing integrated data file full.int: "
                                                "No space left on device. Reflection 12 not written; the file keeps "
                                                "the reflections written before it and is closed."});
    std::filesystem::remove(full);
}

TEST_F(IntegratedFile, ShelxDirectionCosinesFollowTheOrientationMatrixInForce) {
    FILEINFO.OUT_FORMAT = 3;
    // monoclinic cell, rotated: UB = U B (Busing & Levy), columns a*, b*, c*
    const double a = 6.2, b = 8.7, c = 10.1, beta = 104.3 * kRad;
    const double as = 1 / (a * std::sin(beta)), bs = 1 / b, cs = 1 / (c * std::sin(beta));
    const double betas = 3.14159265358979323846 - beta;
    const double B[3][3] = {{as, 0, cs * std::cos(betas)}, {0, bs, 0}, {0, 0, 1 / c}};
    auto write_with = [&](double rz, double lambda, int h, int k, int l, double omega) {
        const double cz = std::cos(rz * kRad), sz = std::sin(rz * kRad);
        const double U[3][3] = {{cz, -sz, 0}, {sz * 0.8, cz * 0.8, -0.6}, {sz * 0.6, cz * 0.6, 0.8}};
        double ub[3][3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int m = 0; m < 3; ++m) ub[i][j] += U[i][m] * B[m][j];
        for (int i = 1; i <= 3; ++i) {
            double n = 0;
            for (int j = 1; j <= 3; ++j) {
                UNITCELL.UB(i, j) = float(ub[i - 1][j - 1]);
                UNITCELL.UBT(j, i) = float(ub[i - 1][j - 1]);
                n += ub[j - 1][i - 1] * ub[j - 1][i - 1];
            }
            UNITCELL.RECELL(i) = float(std::sqrt(n));
        }
        UNITCELL.UBOK = 1;
        // bisecting setting of h k l
        const double v[3] = {ub[0][0] * h + ub[0][1] * k + ub[0][2] * l, ub[1][0] * h + ub[1][1] * k + ub[1][2] * l,
                             ub[2][0] * h + ub[2][1] * k + ub[2][2] * l};
        const double d = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double tth = 2 * std::asin(0.5 * lambda * d) / kRad;
        const double chi = std::atan2(v[2], std::hypot(v[0], v[1])) / kRad, phi = std::atan2(v[1], v[0]) / kRad;
        REFLN.IH(1) = h;
        REFLN.IH(2) = k;
        REFLN.IH(3) = l;
        set_angles(float(tth), 0.0f, float(chi), float(phi));
        FITPAR.VALS(4) = float(omega);
        WRITE_INT();
        // independent cosines of the two beams with the unit reciprocal axes
        double inc[3], dif[3];
        beams_phi_frame(double(float(tth)), double(float(omega)), double(float(chi)), double(float(phi)), inc, dif);
        std::vector<double> out;
        for (int ax = 0; ax < 3; ++ax) {
            double n = 0, ci = 0, cd = 0;
            for (int i = 0; i < 3; ++i) {
                n += ub[i][ax] * ub[i][ax];
                ci += inc[i] * ub[i][ax];
                cd += dif[i] * ub[i][ax];
            }
            out.push_back(ci / std::sqrt(n));
            out.push_back(cd / std::sqrt(n));
        }
        // at the diffracting setting, incident + diffracted = lambda x the diffraction vector
        if (omega == 0.0)
            for (int ax = 0; ax < 3; ++ax) {
                double n = 0, dv = 0;
                for (int i = 0; i < 3; ++i) {
                    n += ub[i][ax] * ub[i][ax];
                    dv += v[i] * ub[i][ax];
                }
                EXPECT_NEAR(out[std::size_t(2 * ax)] + out[std::size_t(2 * ax + 1)], lambda * dv / std::sqrt(n), 1e-5);
            }
        return out;
    };
    WAVES.WAVE(1) = 0.71073f;
    const auto first = write_with(15.0, 0.71073, 2, -1, 3, 0.0);
    const auto second = write_with(15.0, 0.71073, 1, 4, -2, 0.35);
    const auto refined = write_with(17.5, 0.71073, 2, -1, 3, 0.0);  // a refined matrix in force
    const auto lines = written();
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::vector<double>> expect = {first, second, refined};
    for (std::size_t n = 0; n < 3; ++n) {
        ASSERT_EQ(lines[n].size(), 80u) << n;
        EXPECT_EQ(lines[n].substr(28, 4), "   1");
        for (int i = 0; i < 6; ++i) {
            const std::string field = lines[n].substr(32 + 8 * std::size_t(i), 8);
            EXPECT_NEAR(std::stod(field), expect[n][std::size_t(i)], 2e-5) << "line " << n << " cosine " << i + 1;
        }
    }
    EXPECT_NE(lines[0].substr(32), lines[2].substr(32));
    EXPECT_EQ(lines[0].substr(0, 12), "   2  -1   3");
}

// ---- The intensity an entry carries ------------------------------------------------------------

namespace {

// The intensity and esd fields of an entry's first line: Rfine (both layouts) F11 at column 43
// and F7 at 55, Shelx F7 at 14 and 22; and the decimals each shows.
struct Shown {
    double value, esd;
    int value_decimals, esd_decimals;
};
Shown shown_in(const std::string& line, int layout) {
    const std::string v = layout == 3 ? line.substr(12, 8) : line.substr(41, 12);
    const std::string e = layout == 3 ? line.substr(20, 8) : line.substr(53, 8);
    auto decimals = [](const std::string& f) {
        const std::size_t dot = f.find('.');
        return dot == std::string::npos ? 0 : int(f.size() - dot - 1);
    };
    return {std::stod(v), std::stod(e), decimals(v), decimals(e)};
}

}  // namespace

// One gate chooses the intensity and esd of every layout's entry, from the table of its sources:
// the profile intensity only where it is a measurement; a fit without an intensity esd ("E") or at
// the mirror solution (a width of 0 or less, its intensity of the width's sign) carries the
// summation intensity and esd, the values written when the profile intensity is not chosen, with
// its status characters as the fit set them. A summation esd of 0 or none (a scan without counts)
// is that of one count on the scan's scale. No line carries an esd of 0.
TEST_F(IntegratedFile, EveryLayoutCarriesAMeasuredIntensityWithAnEsdAboveZero) {
    static const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void()> make;
        bool one_count;
    };
    const std::map<EntrySource, std::vector<Case>> cases = {
        {EntrySource::Profile, {{"a fit accepted", [] {}, false},
                                {"a fit rejected for its position", [] { REFLN.FLAG = "NRP   "; }, false}}},
        {EntrySource::Summation, {{"summation chosen", [] { FITOPT.IINT = 0; }, false},
                                  {"summation chosen, a scan without counts",
                                   [] { FITOPT.IINT = 0; INTRES.ISUM = 0.0f; INTRES.SIGISUM = 0.0f; }, true}}},
        {EntrySource::NoProfileEsd,
         {{"esd 0 (intensity not refined)", [] { REFLN.FLAG = "NRE   "; INTRES.SIGPEAK = 0.0f; }, false},
          {"esd not a number", [] { REFLN.FLAG = "NRE   "; INTRES.SIGPEAK = nan; }, false},
          {"esd infinite", [] { REFLN.FLAG = "NRE   "; INTRES.SIGPEAK = inf; }, false},
          {"esd negative", [] { REFLN.FLAG = "NRE   "; INTRES.SIGPEAK = -3.0f; }, false},
          {"esd 0, a scan without counts",
           [] { REFLN.FLAG = "NRE   "; INTRES.SIGPEAK = 0.0f; INTRES.ISUM = 0.0f; INTRES.SIGISUM = 0.0f; }, true},
          {"esd 0, summation esd not a number",
           [] { REFLN.FLAG = "NRE   "; INTRES.SIGPEAK = 0.0f; INTRES.SIGISUM = nan; }, true}}},
        {EntrySource::NoPeakWidth,
         {{"the mirror solution",
           [] { REFLN.FLAG = "NRW   "; FITPAR.VALS(2) = -0.164f; FITPAR.VALS(3) = -2004.0f; INTRES.PEAK = -2004.0f; }, false},
          {"a width of 0", [] { REFLN.FLAG = "NRW   "; FITPAR.VALS(2) = 0.0f; }, false},
          {"a width of minus 0", [] { REFLN.FLAG = "NRW   "; FITPAR.VALS(2) = -0.0f; }, false},
          {"the mirror solution without an esd",
           [] { REFLN.FLAG = "NRW   "; FITPAR.VALS(2) = -0.2f; INTRES.PEAK = -900.0f; INTRES.SIGPEAK = 0.0f; }, false},
          {"the mirror solution, a scan without counts",
           [] { REFLN.FLAG = "NRW   "; FITPAR.VALS(2) = -0.2f; INTRES.PEAK = -900.0f; INTRES.SIGISUM = 0.0f; }, true}}},
    };
    int written_lines = 0;
    for (const EntrySourceRow& row : ENTRY_SOURCES()) {
        const auto it = cases.find(row.source);
        ASSERT_NE(it, cases.end()) << "no case walks the source: " << row.what;
        for (const Case& c : it->second) {
            for (int layout : {1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << row.what << ": " << c.what << ", layout " << layout);
                set_up_reflection();
                set_angles(90.0f, 0.01f, 10.0f, 20.0f);  // Lorentz-polarisation factor 2
                FITOPT.IINT = 2;
                FILEINFO.OUT_FORMAT = layout;
                c.make();
                std::string flags;
                for (int i = 1; i <= 6; ++i) flags += REFLN.FLAG(i);
                const EntryIntensity chosen = ENTRY_INTENSITY();
                EXPECT_EQ(chosen.source, row.source);
                EXPECT_EQ(chosen.one_count, c.one_count);
                const bool profile = row.source == EntrySource::Profile;
                const double value = profile ? INTRES.PEAK : INTRES.ISUM;
                const double esd = profile ? INTRES.SIGPEAK : c.one_count ? REFLN.SCALE : INTRES.SIGISUM;
                rt::unit_close(2);
                ASSERT_EQ(open_integrated(path), rt::IOS_OK);
                ASSERT_EQ(WRITE_INT(), INT_WRITTEN);
                const auto lines = written();
                ASSERT_EQ(lines.size(), layout == 2 ? 4u : 1u);
                ++written_lines;
                const Shown s = shown_in(lines[0], layout);
                const double L = CLORENZ(90.0f);
                EXPECT_NEAR(s.value, L * value, 0.5 * std::pow(10.0, -s.value_decimals) + 1e-6 * std::fabs(L * value));
                EXPECT_NEAR(s.esd, L * esd, 0.5 * std::pow(10.0, -s.esd_decimals) + 1e-6 * L * esd);
                EXPECT_GT(s.esd, 0.0);
                if (layout != 3) {
                    EXPECT_EQ(lines[0].substr(70, 6), flags);
                }
                EXPECT_TRUE(boxes().empty());
            }
        }
    }
    EXPECT_GT(written_lines, 0);
    // A width that is no number makes no peak either (the extended layout cannot write such a fit).
    set_up_reflection();
    FITPAR.VALS(2) = nan;
    EXPECT_EQ(ENTRY_INTENSITY().source, EntrySource::NoPeakWidth);
}

// ---- Values too wide for their fields ----------------------------------------------------------

namespace {

// A fixed-column field read as a Fortran-style reader reads Fw.d: blanks ignored, an explicit point
// overrides the d decimals the layout states, an exponent (E or D, or a bare sign) scales the
// mantissa; NaN and Inf as themselves. `precision` receives half a unit of the last digit shown.
double read_field(const std::string& field, int d, double& precision) {
    std::string t;
    for (char c : field)
        if (c != ' ') t += c;
    precision = 0.0;
    if (t == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (t == "Inf" || t == "-Inf") return t[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    std::size_t i = 0;
    double sign = 1.0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) sign = t[i++] == '-' ? -1.0 : 1.0;
    double mantissa = 0.0;
    int decimals = -1;  // digits after the point; -1 while none was read
    for (; i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.'); ++i) {
        if (t[i] == '.') {
            decimals = 0;
            continue;
        }
        mantissa = mantissa * 10.0 + (t[i] - '0');
        if (decimals >= 0) ++decimals;
    }
    if (decimals < 0) decimals = d;  // implied decimals
    int exponent = 0;
    if (i < t.size()) {
        if (t[i] == 'E' || t[i] == 'D') ++i;
        int esign = 1;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) esign = t[i++] == '-' ? -1 : 1;
        int e = 0;
        for (; i < t.size(); ++i) {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(t[i]))) << "not a number: [" << field << "]";
            e = e * 10 + (t[i] - '0');
        }
        exponent = esign * e;
    }
    precision = 0.5 * std::pow(10.0, exponent - decimals);
    return sign * mantissa * std::pow(10.0, exponent - decimals);
}

int read_int(const std::string& field) {
    std::string t;
    for (char c : field)
        if (c != ' ') t += c;
    return t.empty() ? 0 : std::stoi(t);
}

// Whether a field was written in exponent form (or as a value that is no number).
bool exponent_shown(const std::string& field) {
    return field.find_first_of("EDNI") != std::string::npos;
}

}  // namespace

// Every status, with every value too wide for its fixed-point field, in each of the three layouts:
// every entry is in the file (none is lost to a field), each line is read back column by column as
// its layout states, with the reader above, and each value is the value written within the
// precision it is shown with: in its field's decimals, with fewer where that fits, or in exponent
// form. The writer says which entries carry a value in exponent form.
TEST_F(IntegratedFile, FieldsTooWideKeepTheirColumnsAndEveryReflectionItsEntry) {
    static const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"values that fit", [] {}},
        {"an intensity of 1E6 and more", [] { INTRES.PEAK = 1.234567e6f; }},
        {"an intensity beyond the Rfine field", [] { INTRES.PEAK = 4.5e10f; }},
        {"a negative intensity too wide", [] { INTRES.PEAK = -2.5e5f; INTRES.SIGPEAK = 3.0e5f; }},
        {"an esd of 1E6 and more", [] { INTRES.SIGPEAK = 7.654321e6f; }},
        {"both near the largest floats", [] { INTRES.PEAK = 1.5e38f; INTRES.SIGPEAK = 1.0e38f; }},
        {"a 2theta below -100 (four decimals do not fit)", [] { REFLN.ANGL(1) = -123.456789f; }},
        {"a setting omega too wide", [] { REFLN.ANGL(2) = -1.0e9f; FITPAR.VALS(4) = 999.0f; }},
        {"chi2 beyond F9.4 and a huge Rwp", [] { FITPAR.CHI2 = 2.0e9f; FITPAR.RWP = 3.0e12f; }},
        {"fit values too wide, not finite", [] {
             FITPAR.VALS(1) = -5.0e8f;
             FITPAR.VALS(3) = 1.0e15f;
             FITPAR.SIGVAL(3) = inf;
             FITPAR.SIGVAL(5) = nan;
             INTRES.SIGISUM = 1.0e10f;
         }},
        {"direction cosines too wide", [] { UNITCELL.RECELL(2) = 1.0e-7f; }},
    };
    const std::string statuses[] = {"NF    ", "NRE   ", "NRC  U", "NRD   ", "NRF   ", "NRB   ",
                                    "NRI   ", "NRP   ", "NRW   ", "NRR   ", "WRS   "};
    for (int layout : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        rt::unit_close(2);
        ASSERT_EQ(open_integrated(path), rt::IOS_OK);
        wl::script::load_lines({});
        struct Expected {
            std::string what, flags;
            int iseq;
            float tth, omega, chi, phi, intensity, esd;
            rt::FArray<float, 6> vals, sig, dc;
            float rwp, chi2, scale, step, summed;
            int result;
        };
        std::vector<Expected> expected;
        int iseq = 0;
        for (const Case& c : cases) {
            for (const std::string& status : statuses) {
                set_up_reflection();
                set_angles(90.0f, 0.01f, 10.0f, 20.0f);
                // An orientation matrix: the Shelx entries carry direction cosines.
                for (int i = 1; i <= 3; ++i) {
                    for (int j = 1; j <= 3; ++j) UNITCELL.UBT(i, j) = UNITCELL.UB(i, j) = i == j ? 0.2f : 0.0f;
                    UNITCELL.RECELL(i) = 0.2f;
                }
                UNITCELL.UBOK = 1;
                FILEINFO.OUT_FORMAT = layout;
                REFLN.ISEQ = ++iseq;
                REFLN.FLAG = status;
                c.make();
                Expected e{std::string(c.what) + " " + status, status, iseq, REFLN.ANGL(1), 0, REFLN.ANGL(3),
                           REFLN.ANGL(4), 0, 0, FITPAR.VALS, FITPAR.SIGVAL, {}, FITPAR.RWP, FITPAR.CHI2,
                           REFLN.SCALE, REFLN.STEP, INTRES.SIGISUM, 0};
                e.omega = std::fabs(FITPAR.VALS(4)) < 999.0f ? FITPAR.VALS(4) : REFLN.ANGL(2);
                const float L = CLORENZ(REFLN.ANGL(1));
                e.intensity = L * INTRES.PEAK;
                e.esd = L * INTRES.SIGPEAK;
                rt::FArray<float, 4> angles;
                for (int i = 1; i <= 4; ++i) angles(i) = REFLN.ANGL(i);
                angles(2) = e.omega;
                rt::FArray<float, 6> beams;
                CALC_DIRNCOSINES(angles, beams);
                DC_TOSHELX(beams, e.dc);
                e.result = WRITE_INT();
                expected.push_back(e);
            }
        }
        EXPECT_TRUE(boxes().empty());
        const auto lines = written();
        const std::size_t per = layout == 2 ? 4 : 1;
        ASSERT_EQ(lines.size(), expected.size() * per) << "a reflection is missing from the file";
        int in_exponent_form = 0;
        for (std::size_t n = 0; n < expected.size(); ++n) {
            const Expected& e = expected[n];
            SCOPED_TRACE(e.what);
            bool exponent = false;
            // The field at columns [from, from + width), read as Fw.d and compared with `value`.
            auto field = [&](const std::string& line, std::size_t from, int width, int d, double value,
                             const char* name) {
                ASSERT_GE(line.size(), from - 1 + std::size_t(width)) << name << ": " << line;
                const std::string f = line.substr(from - 1, std::size_t(width));
                SCOPED_TRACE(testing::Message() << name << " [" << f << "]");
                EXPECT_EQ(f.find('*'), std::string::npos);
                exponent = exponent || exponent_shown(f);
                double precision = 0;
                const double read = read_field(f, d, precision);
                if (std::isnan(value)) {
                    EXPECT_TRUE(std::isnan(read));
                } else if (std::isinf(value)) {
                    EXPECT_EQ(read, value);
                } else {
                    EXPECT_LE(std::fabs(read - value), precision * (1.0 + 1e-9) + 1e-300);
                }
            };
            const std::string& l = lines[n * per];
            if (layout != 3) {
                EXPECT_EQ(read_int(l.substr(0, 3)), 1);
                EXPECT_EQ(read_int(l.substr(3, 3)), -2);
                EXPECT_EQ(read_int(l.substr(6, 3)), 3);
                field(l, 10, 8, 4, e.tth, "2theta");
                field(l, 18, 8, 4, e.omega, "omega");
                field(l, 26, 8, 3, e.chi, "chi");
                field(l, 34, 8, 3, e.phi, "phi");
                EXPECT_EQ(l[41], ' ');
                field(l, 43, 11, 0, e.intensity, "intensity");
                EXPECT_EQ(l[53], ' ');
                field(l, 55, 7, 0, e.esd, "esd");
                field(l, 62, 7, 0, 10.0 * e.iseq + 3, "sequence code");
                EXPECT_EQ(l.substr(68, 2), "  ");
                EXPECT_EQ(l.substr(70, 6), e.flags);
                EXPECT_EQ(read_int(l.substr(76, 3)), layout == 2 ? 3 : 0);
                EXPECT_EQ(l.size(), 79u);
            } else {
                EXPECT_EQ(read_int(l.substr(0, 4)), 1);
                EXPECT_EQ(read_int(l.substr(4, 4)), -2);
                EXPECT_EQ(read_int(l.substr(8, 4)), 3);
                EXPECT_EQ(l[12], ' ');
                field(l, 14, 7, 0, e.intensity, "intensity");
                EXPECT_EQ(l[20], ' ');
                field(l, 22, 7, 0, e.esd, "esd");
                EXPECT_EQ(l.substr(28, 4), "   1");
                for (int i = 1; i <= 6; ++i) field(l, 33 + 8 * std::size_t(i - 1), 8, 5, e.dc(i), "direction cosine");
                EXPECT_EQ(l.size(), 80u);
            }
            if (layout == 2) {
                const std::string& f = lines[n * 4 + 1];
                const std::string& p = lines[n * 4 + 2];
                const std::string& s = lines[n * 4 + 3];
                EXPECT_EQ(f.substr(0, 10), "FACTORS   ");
                EXPECT_EQ(p.substr(0, 10), "PARAMETERS");
                EXPECT_EQ(s.substr(0, 10), "SIGMAS    ");
                const float factors[4] = {e.rwp, e.chi2, e.scale, e.step};
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(f[std::size_t(10 + 10 * i)], ' ');
                    field(f, std::size_t(12 + 10 * i), 9, 4, factors[i], "factor");
                }
                for (int i = 0; i < 6; ++i) {
                    field(p, std::size_t(12 + 10 * i), 9, 4, e.vals(i + 1), "parameter");
                    field(s, std::size_t(12 + 10 * i), 9, 4, e.sig(i + 1), "sigma");
                }
                field(s, 72, 9, 4, e.summed, "summed esd");
                EXPECT_EQ(f.size(), 50u);
                EXPECT_EQ(p.size(), 70u);
                EXPECT_EQ(s.size(), 80u);
            }
            EXPECT_EQ(e.result, exponent ? INT_WRITTEN_EXPONENT : INT_WRITTEN);
            in_exponent_form += exponent;
        }
        EXPECT_GT(in_exponent_form, 0);
    }
}

// The Shelx layout carries no status: a reflection without a measured intensity (a fit whose
// profile intensity is no measurement, and whose integration limits left the scan, so that there
// is no summation either) is left out of it, without a box; the Rfine layouts write it, as every
// reflection, with its status characters. A summation that was made is a measurement in every
// layout, and so is a profile intensity that is one, whatever the summation; an intensity that is
// no number is none.
TEST_F(IntegratedFile, ShelxHoldsMeasuredIntensitiesOnly) {
    struct Case {
        const char* what;
        std::function<void()> make;
        bool measured;
    };
    const std::vector<Case> cases = {
        {"a width of 0 or less, no summation", [] { FITPAR.VALS(2) = -0.1f; REFLN.FLAG = "NRW   "; INTRES.UNSUMMED = true; }, false},
        {"no intensity esd, no summation", [] { INTRES.SIGPEAK = 0.0f; REFLN.FLAG = "NRE   "; INTRES.UNSUMMED = true; }, false},
        {"summation chosen, none made", [] { FITOPT.IINT = 0; INTRES.UNSUMMED = true; }, false},
        {"a width of 0 or less, summed", [] { FITPAR.VALS(2) = -0.1f; REFLN.FLAG = "NRW   "; }, true},
        {"a profile intensity, no summation", [] { REFLN.FLAG = "NRP   "; INTRES.UNSUMMED = true; }, true},
        {"a profile intensity that is no number",
         [] { REFLN.FLAG = "NRE   "; INTRES.PEAK = std::numeric_limits<float>::quiet_NaN(); }, false},
    };
    for (const Case& c : cases) {
        for (int layout : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << c.what << ", layout " << layout);
            set_up_reflection();
            set_angles(90.0f, 0.01f, 10.0f, 20.0f);
            INTRES.UNSUMMED = false;
            FITOPT.IINT = 2;
            FILEINFO.OUT_FORMAT = layout;
            wl::script::load_lines({});
            c.make();
            EXPECT_EQ(ENTRY_INTENSITY().measured, c.measured);
            rt::unit_close(2);
            ASSERT_EQ(open_integrated(path), rt::IOS_OK);
            const bool left_out = layout == 3 && !c.measured;
            // An intensity that is no number goes to an Rfine line as "NaN", in place of a number.
            const bool word = std::isnan(INTRES.PEAK) && FITOPT.IINT == 2;
            EXPECT_EQ(WRITE_INT(), left_out ? INT_NOT_MEASURED : word ? INT_WRITTEN_EXPONENT : INT_WRITTEN);
            const auto lines = written();
            EXPECT_EQ(lines.size(), left_out ? 0u : layout == 2 ? 4u : 1u);
            if (layout != 3 && !lines.empty()) {
                std::string flags;
                for (int i = 1; i <= 6; ++i) flags += REFLN.FLAG(i);
                EXPECT_EQ(lines[0].substr(70, 6), flags);
            }
            EXPECT_TRUE(boxes().empty());
        }
    }
}

// INTEGRATE says whether it summed: limits inside the scan make a summation, limits that leave it
// make none.
TEST(Integration, SaysWhetherTheLimitsMadeASummation) {
    reset_shared_records();
    REFLN.NSTEP = 20;
    for (int i = 1; i <= 20; ++i) REFLN.COUNTS(i) = 10.0f;
    int ierr = -1;
    REFLN.NBG(1) = 1, REFLN.NBG(2) = 5, REFLN.NBG(3) = 16, REFLN.NBG(4) = 20;
    INTEGRATE(ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FALSE(INTRES.UNSUMMED);
    REFLN.NBG(1) = 1, REFLN.NBG(2) = 0, REFLN.NBG(3) = 16, REFLN.NBG(4) = 20;
    INTEGRATE(ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_TRUE(INTRES.UNSUMMED);
}
