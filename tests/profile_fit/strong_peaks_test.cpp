// Strong reflections through the fit, tests and integration of one reflection, on data sets made by
// the project's generator: peaks of 1E5 to 1E7 counts per step at 2theta 7 to 105 degrees, scans
// of 41, 96 and 200 steps, lying 0 to 90 degrees off the bisecting omega (an omega zero of the
// instrument), on either side. Where a peak lies far from the omega origin its position is held
// in 32 bits only to 1E-6 to 8E-6 degrees, coarser than a hundredth of its esd and up to more than
// one esd, and the fit's last shifts can no longer move it; near omega 90 the weight F of the
// alpha2 peak in the position derivative changes from one such value to the next, and the
// position can step to and fro between two of them for ever. Every reflection whose scan does not
// reach across omega 90 must be accepted where the
// same fit carried out in double precision comes to rest (the same model, derivatives, weights
// and damping, with the program's own alpha2 offset; not the least-squares solution, from which
// it lies up to some esds where F is far from 1):
// - the position within one 32-bit step of that value, or within 0.01 esd where that is coarser;
// - background, width and intensity where that double-precision fit comes to rest about the
//   32-bit position, with the alpha2 position as the 32-bit sum of position and offset holds it
//   (that sum moves the alpha2 peak by up to half a step, which the width takes up): within
//   0.01 esd, or one 32-bit step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "../scan_input/test_files.h"
#include "gen.h"
#include "include/profile_fit.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "scan_model.h"

namespace sm = scan_model;

namespace {

// The reflections of the table: 2theta about 7, 14, 22, 34, 72 and 105 degrees in a cubic cell of
// 6 Angstrom with Mo K-alpha.
struct Row {
    int h, k, l;
};
constexpr Row kRows[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 2, 2}, {7, 7, 0}, {11, 7, 3}};
constexpr int kSteps[] = {41, 96, 200};
constexpr double kPeakCounts[] = {1.0e5, 1.0e6, 1.0e7};  // counts per step at the alpha1 maximum
constexpr double kFwhmA = 0.10, kFwhmB = 0.10, kEta = 0.5;

// The data set at `offset` degrees off the bisecting omega: every reflection at every step count,
// the peak height going round the three levels. Each scan covers sixteen widths and twice the
// alpha2 separation. (Its ends still lie in the Lorentzian tails of the strongest peaks, so the
// integration limits are not asked of it, and the background, known there only to some tens of
// counts, may come out below zero.)
kgen::DataSet strong_set(double offset, double counts_scale = 1.0) {
    std::string text = "title Strong peaks off the bisecting setting\ncell 6 6 6 90 90 90\norient 11 -23 37\n"
                       "wave 0.70930 0.71359 0.5\nfwhm " + std::to_string(kFwhmA) + " " + std::to_string(kFwhmB) +
                       "\neta " + std::to_string(kEta) + "\nbackground 30\nfitlim -1e6 1e6 0.01 1 0 1e9 0.2 0.2 0 1 0.3 0.7 0.5\nseed " +
                       std::to_string(7001 + int(offset)) + "\nomzero " + std::to_string(offset) + "\n";
    int level = 0;
    for (const Row& r : kRows) {
        for (int n : kSteps) {
            // The reflection's width and alpha2 separation from its Bragg angle.
            const double d = 6.0 / std::sqrt(double(r.h * r.h + r.k * r.k + r.l * r.l));
            const double theta = std::asin(0.70930 / (2 * d));
            const double fwhm = kFwhmA + kFwhmB * std::tan(theta);
            const double sep = std::asin(0.71359 / 0.70930 * std::sin(theta)) - theta;
            const double width = 16 * fwhm + 2 * sep * 180 / sm::PI;
            // Height of the unit-area pseudo-Voigt at its centre, per degree.
            const double height = kEta * 2 / (sm::PI * fwhm) + (1 - kEta) * 0.9394373 / fwhm;
            const double area = counts_scale * kPeakCounts[level++ % 3] / height;
            char line[160];
            std::snprintf(line, sizeof line, "refl %d %d %d %.0f steps=%d step=%.5f offcentre=%g\n", r.h, r.k, r.l,
                          area, n, width / (n - 1), offset);
            text += line;
        }
    }
    kgen::DataSetSpec spec;
    const std::string err = kgen::parse_spec(text, spec);
    EXPECT_EQ(err, "");
    kgen::DataSet ds;
    EXPECT_EQ(kgen::build(spec, true, ds), "");
    return ds;
}

class StrongPeaks : public kvtest::FileTest, public ::testing::WithParamInterface<double> {
public:
    // The data set written by the generator and opened as the program opens it.
    void open_set(const kgen::DataSet& ds) {
        std::ofstream(dir / "strong.rfl", std::ios::binary) << kgen::rfl_text(ds);
        std::ofstream(dir / "strong.par", std::ios::binary) << kgen::par_text(ds);
        ASSERT_EQ(kvtest::open_read(3, dir / "strong.par"), rt::IOS_OK);
        READ_PARAMETERS(0);
        FILEINFO.LUNSTD = 25;
        ASSERT_EQ(kvtest::open_read(25, dir / "strong.rfl"), rt::IOS_OK);
        int status = 0;
        READ_HEADER_STDDATA(25, status);
        ASSERT_EQ(status, 0);
    }
};

// The start values of the program's default rules: background from the scan ends, width from
// its law, position at the highest count, intensity from the peak count.
void start_values() {
    auto& P = FITPAR;
    const auto& R = REFLN;
    P.VALS(1) = 0.5f * (R.COUNTS(1) + R.COUNTS(R.NSTEP));
    P.VALS(2) = P.PKVALS(2, 1) + P.PKVALS(2, 2) * std::tan(std::fabs(0.5f * R.ANGL(1)) / 57.29578f);
    P.VALS(3) = (R.CMAX - P.VALS(1)) * P.VALS(2);
    P.VALS(4) = R.XPOS(R.IMAX);
}

// The spacing of 32-bit floats at v.
double step_at(float v) { return double(std::nextafter(std::fabs(v), INFINITY) - std::fabs(v)); }

// Reads the next reflection of the open data set, fits it from the default start values and
// checks it against the same fit in double precision.
void fit_next_where_the_double_fit_rests(const kgen::Scan& s) {
    const std::array<int, 6> refined{1, 1, 1, 1, 0, 0};
    for (int j = 1; j <= 6; ++j) ASSERT_EQ(FITPAR.IREF(j), refined[j - 1]);
    const rt::FArray<int, 3> none;
    int status = -1;
    READ_SCAN_STDDATA(25, STD_NEXT, 0, none, status);
    ASSERT_EQ(status, 0);
    SCOPED_TRACE(testing::Message() << "hkl " << s.r.h << " " << s.r.k << " " << s.r.l << ", 2theta " << s.tth << ", "
                                    << s.nstep << " steps, peak " << REFLN.CMAX);
    start_values();
    sm::Params start;
    for (int j = 0; j < 6; ++j) start[j] = FITPAR.VALS(j + 1);
    int ierr = -1;
    FITSCAN(0, ierr);
    EXPECT_EQ(REFLN.FLAG(2), 'F');
    EXPECT_EQ(REFLN.FLAG(3), ' ');

    // The same fit in double precision on the counts as read, with the alpha2 offset the program
    // placed, from the same start.
    sm::Scan scan;
    scan.tth = REFLN.ANGL(1);
    scan.delta = double(REFLN.DOMA2 + REFLN.DOMONO);
    for (int i = 1; i <= REFLN.NSTEP; ++i) {
        scan.x.push_back(REFLN.XPOS(i));
        scan.y.push_back(REFLN.COUNTS(i));
    }
    const double ratio = double(WAVES.WAVE(2)) / double(WAVES.WAVE(1));
    const sm::SameFit ref = sm::same_fit_in_double(scan, ratio, start, refined);
    ASSERT_TRUE(ref.ok);
    const float pos = FITPAR.VALS(4);
    EXPECT_NEAR(pos, ref.p[3], std::max(0.01 * ref.esd[3], step_at(pos))) << "position";
    sm::Params got;
    for (int j = 0; j < 6; ++j) got[j] = FITPAR.VALS(j + 1);
    const sm::SameFit about = sm::same_fit_in_double(scan, ratio, got, refined, {0, 0, 0, 1, 0, 0}, true);
    ASSERT_TRUE(about.ok);
    for (int j = 0; j < 3; ++j) {
        const float v = FITPAR.VALS(j + 1);
        EXPECT_NEAR(v, about.p[j], std::max(0.01 * about.esd[j], step_at(v))) << "parameter " << j + 1;
    }
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(FITPAR.SIGVAL(j + 1), ref.esd[j], 0.02 * ref.esd[j]) << "esd " << j + 1;
    EXPECT_NEAR(pos, s.pos_true, 6 * ref.esd[3]);
}

TEST_P(StrongPeaks, EveryOneIsAcceptedWhereTheFitInDoublePrecisionComesToRest) {
    const kgen::DataSet ds = strong_set(GetParam());
    open_set(ds);
    for (const kgen::Scan& s : ds.scans) {
        fit_next_where_the_double_fit_rests(s);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(DegreesOffBisecting, StrongPeaks, ::testing::Values(0.0, 5.0, 15.0, 25.0));
INSTANTIATE_TEST_SUITE_P(FarFromTheOmegaOrigin, StrongPeaks,
                         ::testing::Values(32.0, 45.0, 60.0, 75.0, -32.0, -40.0, -45.0, -60.0, -75.0));

// Whether the scan reaches across omega 90 (or -90).
bool scan_crosses_omega90(const sm::Scan& scan) {
    const auto [lo, hi] = std::minmax_element(scan.x.begin(), scan.x.end());
    for (double pole : {-90.0, 90.0})
        if (*lo <= pole && pole <= *hi) return true;
    return false;
}

// Whether the fitted doublet reaches omega 90 (or -90): the alpha1 peak at x0 and the alpha2 peak
// at x0 + delta, each with one width either side.
bool doublet_reaches_omega90(double x0, double delta, double fwhm) {
    const double lo = std::min(x0, x0 + delta) - std::fabs(fwhm), hi = std::max(x0, x0 + delta) + std::fabs(fwhm);
    for (double pole : {-90.0, 90.0})
        if (lo <= pole && pole <= hi) return true;
    return false;
}

// Strong peaks whose scans reach across omega 90 (or -90): peaks a hundredth of a degree from it,
// whose alpha2 lies beyond it at every angle, to some tenths of a degree away, where only the
// alpha2 peak of the highest angles comes near it. There the alpha2 weight F = ratio cos(x0) /
// cos(x0 + delta) of the position derivative the fit uses elsewhere is far from 1, negative or
// passes a pole, and a fit with it comes to rest away from the least-squares solution (accepted
// 15 to 47 % low where the peaks lie across omega 90, some tenths of an esd off where they do
// not). Every fit is judged against an independent least-squares fit in double precision
// (Levenberg-Marquardt on a numerical Jacobian, from the same start, polished from where it
// stopped), in position, intensity and width:
// - a fit whose doublet, with a width either side, reaches omega 90 is accepted only within
//   0.1 esd and one 32-bit step of that fit; otherwise it is rejected "C";
// - every other one is accepted, within 0.1 esd and one 32-bit step of that fit.
// (The rejection of a fit across omega 90 away from the solution is walked in omega90_test.cpp.)
class StraddlingOmega90 : public StrongPeaks {};

constexpr double kOffsetsAcrossOmega90[] = {89.99, 89.95, 89.9,   89.8,   89.7,  89.65, 89.5,  89.2,
                                            90.0,  90.01, 90.05,  90.1,   90.3,  90.5,  -89.99, -89.95,
                                            -89.9, -89.7, -89.5,  -89.3,  -90.0, -90.2};

// Fits every reflection of the data set at `offset` (counts scaled by counts_scale) from the
// default start values and judges it; seen counts them by kind (the doublet reaching omega 90 or
// not) and outcome (accepted or not), crossing those whose scan reaches across omega 90.
void fit_and_judge_near_omega90(StrongPeaks& t, double offset, double counts_scale, int (&seen)[2][2],
                                int& crossing) {
    rt::unit_close(3);
    rt::unit_close(25);
    const kgen::DataSet ds = strong_set(offset, counts_scale);
    t.open_set(ds);
    const std::array<int, 6> refined{1, 1, 1, 1, 0, 0};
    for (const kgen::Scan& s : ds.scans) {
        const rt::FArray<int, 3> none;
        int status = -1;
        READ_SCAN_STDDATA(25, STD_NEXT, 0, none, status);
        ASSERT_EQ(status, 0);
        SCOPED_TRACE(testing::Message() << "offset " << offset << ", hkl " << s.r.h << " " << s.r.k << " " << s.r.l
                                        << ", " << s.nstep << " steps, peak " << REFLN.CMAX);
        start_values();
        sm::Params start;
        for (int j = 0; j < 6; ++j) start[j] = FITPAR.VALS(j + 1);
        int ierr = -1;
        FITSCAN(0, ierr);
        sm::Scan scan;
        scan.tth = REFLN.ANGL(1);
        scan.delta = double(REFLN.DOMA2 + REFLN.DOMONO);
        for (int i = 1; i <= REFLN.NSTEP; ++i) {
            scan.x.push_back(REFLN.XPOS(i));
            scan.y.push_back(REFLN.COUNTS(i));
        }
        crossing += scan_crosses_omega90(scan);
        const bool straddling = doublet_reaches_omega90(FITPAR.VALS(4), scan.delta, FITPAR.VALS(2));
        ++seen[straddling][REFLN.FLAG(2) == 'F'];
        if (straddling && REFLN.FLAG(2) != 'F') {
            EXPECT_EQ(REFLN.FLAG(3), 'C');
            continue;
        }
        EXPECT_EQ(REFLN.FLAG(2), 'F') << "clear of omega 90";
        if (REFLN.FLAG(2) != 'F') continue;
        sm::RefFit best = sm::reference_fit(scan, start, refined);
        ASSERT_TRUE(best.ok);
        best = sm::reference_fit(scan, best.p, refined);  // polished from where it stopped
        ASSERT_TRUE(best.ok);
        const char* what[] = {"background", "width", "intensity", "position"};
        for (int j = 1; j < 4; ++j) {
            const float v = FITPAR.VALS(j + 1);
            EXPECT_NEAR(v, best.p[j], 0.1 * best.esd[j] + step_at(v)) << what[j];
        }
    }
}

TEST_F(StraddlingOmega90, EveryFitClearOfOmega90IsAcceptedAndEveryAcceptedOneIsTheLeastSquaresSolution) {
    int seen[2][2] = {}, crossing = 0;
    for (const double offset : kOffsetsAcrossOmega90) {
        fit_and_judge_near_omega90(*this, offset, 1.0, seen, crossing);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(crossing, seen[0][0] + seen[0][1] + seen[1][0] + seen[1][1]) << "every scan reaches across omega 90";
    EXPECT_GT(seen[1][1], 0) << "across omega 90, accepted";
    EXPECT_GT(seen[0][1], 0) << "clear of omega 90, accepted";
    EXPECT_EQ(seen[0][0], 0) << "clear of omega 90, rejected";
}

// Peaks of 300 to 30000 counts a few degrees from omega 90, where the alpha2 weight F of the
// position derivative used elsewhere lies up to 20 % from 1 (up to 0.2 esd off the solution with it):
// scans that reach omega 90 and scans that stop short of it, the doublet clear of it. Every one
// is accepted, within 0.1 esd and one 32-bit step of the independent fit.
TEST_F(StraddlingOmega90, FitsAFewDegreesFromOmega90AreAcceptedAtTheLeastSquaresSolution) {
    int seen[2][2] = {}, crossing = 0;
    for (const double offset : {86.0, 87.0, 88.0, 88.5, -87.0, -88.0, 91.5, 92.0}) {
        fit_and_judge_near_omega90(*this, offset, 3.0e-3, seen, crossing);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(crossing, 0) << "scans reaching omega 90";
    EXPECT_GT(seen[0][0] + seen[0][1] + seen[1][0] + seen[1][1] - crossing, 0) << "scans stopping short of it";
    EXPECT_EQ(seen[0][0], 0) << "clear of omega 90, rejected";
}

}  // namespace
