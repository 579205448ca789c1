// The judgement of a converged fit near omega 90: every road of its table, each reached by a scan
// of a strong doublet whose alpha1 peak lies just below omega 90 and whose alpha2 peak lies beyond
// it, and judged against an independent least-squares fit in double precision.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "include/profile_fit.h"
#include "include/shared.h"
#include "scan_model.h"

namespace sm = scan_model;

namespace {

// 2theta 34 degrees (alpha2 about 0.105 degrees above alpha1), width 0.13, eta 0.5, Iratio 0.5,
// 96 steps over 2.4 degrees centred on the alpha1 peak at 89.98 degrees; Poisson counts.
sm::Scan doublet_across_omega90() {
    const sm::Params truth{40.0, 0.13, 2.0e4, 89.98, 0.5, 0.5};
    sm::Scan s;
    s.tth = 34.0;
    s.delta = sm::alpha2_offset(s.tth);
    std::mt19937 gen(4711);
    for (int i = 0; i < 96; ++i) {
        s.x.push_back(double(float(truth[3] + (i - 47.5) * 0.025)));
        std::poisson_distribution<long> pd(sm::model(s, truth, s.x.back()));
        s.y.push_back(double(pd(gen)));
    }
    return s;
}

struct Case {
    const char* what;
    Omega90Road road;
    bool two;
    std::array<int, NPAR> iref;
    // Moves the values of the independent least-squares solution to the values judged.
    void (*from_solution)(std::array<float, NPAR>&);
};

const std::array<int, NPAR> kRefined{1, 1, 1, 1, 0, 0};

const Case kCases[] = {
    {"one component", Omega90Road::OneComponent, false, kRefined, [](std::array<float, NPAR>&) {}},
    {"position held", Omega90Road::PositionHeld, true, {1, 1, 1, 0, 0, 0}, [](std::array<float, NPAR>& v) {
         v[2] *= 0.8f;  // far from the solution, but the position derivative does not enter the fit
     }},
    {"doublet clear of omega 90", Omega90Road::ClearOfOmega90, true, kRefined,
     [](std::array<float, NPAR>& v) { v[3] = 89.6f; }},
    {"at the solution", Omega90Road::AtTheSolution, true, kRefined, [](std::array<float, NPAR>&) {}},
    {"intensity 15 % low", Omega90Road::AwayFromTheSolution, true, kRefined,
     [](std::array<float, NPAR>& v) { v[2] *= 0.85f; }},
    {"position 0.01 degrees towards omega 90", Omega90Road::AwayFromTheSolution, true, kRefined,
     [](std::array<float, NPAR>& v) { v[3] += 0.01f; }},
    {"no peak to refine", Omega90Road::NoSolutionInDouble, true, kRefined,
     [](std::array<float, NPAR>& v) { v[2] = 0.0f; }},
};

TEST(Omega90Roads, EveryRoadOfTheTableIsReachedAndJudgedAgainstTheSolutionInDoublePrecision) {
    const sm::Scan s = doublet_across_omega90();
    const sm::RefFit best = sm::reference_fit(s, {30.0, 0.12, 1.5e4, 89.975, 0.5, 0.5}, kRefined);
    ASSERT_TRUE(best.ok);
    std::vector<float> x, y;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
        x.push_back(float(s.x[i]));
        y.push_back(float(s.y[i]));
    }
    for (const Omega90RoadRow& row : kOmega90Roads) {
        int reached = 0;
        for (const Case& c : kCases) {
            if (c.road != row.road) continue;
            ++reached;
            SCOPED_TRACE(c.what);
            std::array<float, NPAR> v;
            for (int j = 0; j < NPAR; ++j) v[j] = float(best.p[j]);
            c.from_solution(v);
            const Omega90Road road = OMEGA90_ROAD(x.data(), y.data(), int(x.size()), c.two, float(s.delta), v.data(),
                                                  c.iref.data());
            EXPECT_EQ(int(road), int(c.road));
            EXPECT_EQ(OMEGA90_ACCEPTS(road), row.accepted);
            // Independently: a fit whose doublet reaches omega 90 with its position refined is
            // accepted exactly where it lies within 0.1 esd (and a step) of the solution.
            const bool across = c.two && c.iref[3] == 1 &&
                                std::min(v[3], v[3] + float(s.delta)) - v[1] <= 90.0f &&
                                90.0f <= std::max(v[3], v[3] + float(s.delta)) + v[1];
            bool at_solution = true;
            for (int j = 0; j < 4; ++j) {
                const double step = double(std::nextafter(std::fabs(v[j]), INFINITY) - std::fabs(v[j]));
                at_solution = at_solution && std::fabs(double(v[j]) - best.p[j]) <= 0.1 * best.esd[j] + step;
            }
            EXPECT_EQ(row.accepted, !across || at_solution);
        }
        EXPECT_GT(reached, 0) << "a road of the table without a case: " << int(row.road);
    }
}

// The doublet reaches omega 90 where the alpha1 and alpha2 peaks, with one width either side,
// reach across an odd multiple of 90 degrees, on either side of the omega origin.
TEST(Omega90Roads, ADoubletReachesOmega90WithinAWidthOfItsPeaks) {
    struct Row {
        float x0, delta, fwhm;
        bool reaches;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {89.99f, 0.1f, 0.1f, true},     // alpha1 below, alpha2 above
        {89.5f, 0.25f, 0.2f, false},    // alpha2 at 89.75 plus its width stops short
        {89.5f, 0.25f, 0.25f, true},    // reaches it exactly
        {89.8f, 0.05f, 0.2f, true},     // both below, within a width
        {90.3f, 0.1f, 0.2f, false},     // both above, beyond a width
        {90.1f, 0.1f, 0.2f, true},      // both above, within a width
        {-90.05f, 0.1f, 0.1f, true},    // across -90
        {-89.5f, 0.2f, 0.2f, false},    // clear of -90
        {269.95f, 0.1f, 0.1f, true},    // across 270
        {180.0f, 0.5f, 0.2f, false},    // an even multiple is no pole
        {45.0f, 0.1f, 0.1f, false},
        {89.0f, -0.3f, 0.2f, false},    // negative 2theta: alpha2 below alpha1
        {89.85f, -0.3f, 0.2f, true},
        {nan, 0.1f, 0.1f, true},        // a position that is no number is never taken as clear
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "x0 " << r.x0 << ", delta " << r.delta << ", width " << r.fwhm);
        EXPECT_EQ(DOUBLET_STRADDLES_OMEGA90(r.x0, r.delta, r.fwhm), r.reaches);
    }
}

// A scan is fitted with the model's own position derivative near omega 90: where an odd multiple
// of 90 degrees lies between its lowest alpha1 and its highest alpha2 position, on either side of
// the omega origin, the alpha2 peak above or below the alpha1 peak, or where the alpha2 weight
// F = ratio cos(x0) / cos(x0 + delta) at one of its positions differs from 1 by more than 5 %.
TEST(Omega90Roads, AScanIsNearOmega90WhereItReachesItOrWhereTheAlpha2WeightIsFarFromOne) {
    struct Row {
        const char* what;
        std::vector<float> x;
        float delta;
        bool near;
    };
    const float ratio = 0.71359f / 0.70930f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {"across 90", {89.5f, 89.9f, 90.3f}, 0.1f, true},
        {"ends at 90", {89.5f, 89.8f, 90.0f}, 0.1f, true},
        {"only its alpha2 reaches 90", {89.5f, 89.7f, 89.9f}, 0.1f, true},
        {"alpha2 below alpha1, the scan above 90", {90.05f, 90.3f}, -0.1f, true},
        {"across -90", {-90.2f, -89.8f}, 0.1f, true},
        {"only its alpha2 reaches -90", {-90.3f, -90.05f}, 0.1f, true},
        {"across 270", {269.9f, 270.1f}, 0.1f, true},
        {"across 90 with F near 1 at both ends", {80.0f, 100.0f}, 0.01f, true},
        {"clear of 90, F far from 1 at its upper end", {84.0f, 88.0f}, 0.55f, true},
        {"clear of 90, F far from 1 at its lower end", {92.0f, 96.0f}, 0.55f, true},
        {"clear of 90, F within 5 % of 1", {84.0f, 86.0f}, 0.1f, false},
        {"F 1.046 at its upper end", {70.0f, 76.0f}, 0.55f, false},
        {"F 1.056 at its upper end", {70.0f, 78.6f}, 0.55f, true},
        {"across 180: no pole", {179.5f, 180.5f}, 0.1f, false},
        {"far from 90", {20.0f, 21.0f}, 0.05f, false},
        {"a step that is no number", {20.0f, nan}, 0.05f, true},
        {"no steps", {}, 0.1f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(FIT_NEAR_OMEGA90(r.x.data(), int(r.x.size()), r.delta, ratio), r.near);
    }
}

}  // namespace

namespace {

// Strong doublets across omega 90 and 270 (peaks of 3E6 counts, width 0.12, 2theta 34, 41 and
// 500 steps over eight widths and two alpha2 separations), where a 32-bit position near 90 or 270
// is held only to 0.8 to 3 of its esds. Fitted by FITSCAN from the default start and from its
// mirror; every one is accepted, within 0.1 esd and one 32-bit step of the independent
// least-squares fit in double precision (those here that came to rest at that fit were rejected
// while their width was judged against the solution about the 32-bit position alone).
TEST(Omega90Roads, StrongDoubletsAcrossOmega90AreAcceptedAtTheSolutionWhereThePositionIsCoarserThanItsEsd) {
    struct Row {
        double x0;
        int n;
        unsigned seed;
        bool mirrored;
    };
    const Row rows[] = {{89.93, 500, 286, true}, {269.95, 41, 1438, true}, {269.95, 500, 1581, false},
                        {89.99, 500, 3, false},  {-89.97, 96, 5, true},    {270.05, 41, 8, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "x0 " << r.x0 << ", " << r.n << " steps, seed " << r.seed);
        reset_shared_records();
        const double fwhm = 0.12;
        sm::Scan s;
        s.tth = 34.0;
        s.delta = sm::alpha2_offset(s.tth);
        const double step = double(float((8 * fwhm + 2 * s.delta) / (r.n - 1)));
        const double area = 3.0e6 / (0.5 * 2 / (sm::PI * fwhm) + 0.5 * 0.9394373 / fwhm);
        const sm::Params truth{30.0, fwhm, area, r.x0 + 0.3 * step, 0.5, 0.5};
        std::mt19937 gen(r.seed);
        for (int i = 0; i < r.n; ++i) {
            s.x.push_back(double(float(r.x0 + (i - (r.n - 1) / 2.0) * step)));
            std::poisson_distribution<long> pd(sm::model(s, truth, s.x.back()));
            s.y.push_back(double(pd(gen)));
        }
        sm::load(s);
        auto& P = FITPAR;
        float start[NPAR] = {float(0.5 * (s.y.front() + s.y.back())), float(fwhm * 1.1), 0.0f,
                             float(s.x[std::size_t(REFLN.IMAX - 1)]), 0.5f, 0.5f};
        start[2] = (REFLN.CMAX - start[0]) * start[1];
        if (r.mirrored) {
            start[1] = -start[1];
            start[2] = -start[2];
        }
        const std::array<int, NPAR> refined{1, 1, 1, 1, 0, 0};
        for (int j = 1; j <= NPAR; ++j) {
            P.VALS(j) = start[j - 1];
            P.IREF(j) = refined[std::size_t(j - 1)];
        }
        P.TFLAG(2) = 1;
        P.FITLIM(2, 1) = 0.0f;
        P.FITLIM(2, 2) = 10.0f;
        P.RWPMAX = 1.0f;
        FITOPT.IINT = 2;
        int ierr = -1;
        FITSCAN(0, ierr);
        EXPECT_EQ(std::string(1, REFLN.FLAG(2)) + REFLN.FLAG(3), "F ");
        s.delta = double(REFLN.DOMA2 + REFLN.DOMONO);
        sm::RefFit best = sm::reference_fit(
            s, {start[0], std::fabs(start[1]), std::fabs(start[2]), start[3], 0.5, 0.5}, refined);
        ASSERT_TRUE(best.ok);
        best = sm::reference_fit(s, best.p, refined);  // polished from where it stopped
        ASSERT_TRUE(best.ok);
        for (int j = 0; j < 4; ++j) {
            const float v = P.VALS(j + 1);
            const double step32 = double(std::nextafter(std::fabs(v), INFINITY) - std::fabs(v));
            EXPECT_NEAR(v, best.p[std::size_t(j)], 0.1 * best.esd[std::size_t(j)] + step32) << "parameter " << j + 1;
        }
    }
}

}  // namespace
