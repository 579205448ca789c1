// A mirror fit is the fit it mirrors. The model takes (FWHM, I) and (-FWHM, -I) alike, since both
// peak shapes are odd in their width: a fit that stands on the mirror side (width and intensity
// both below 0) goes on from the physical side, and is reported, judged and written as the fit of
// the absolute values. Scans of 41, 96 and 500 steps, fits that start on the mirror side and fits
// that reach it at their first update, each against the same fit started on the positive side and
// against an independent double-precision least-squares fit of the model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "include/profile_fit.h"
#include "include/shared.h"
#include "scan_model.h"

namespace sm = scan_model;

namespace {

struct Outcome {
    std::string flags;
    rt::FArray<float, NPAR> vals, sig;
    float peak = 0, sigpeak = 0;
};

// The scan of n steps over 2 degrees about a peak of FWHM 0.2 at 2theta 40, fitted and judged by
// FITSCAN from the given start width and intensity (the width held when `hold_width`, Iratio held);
// width and intensity tests on, with limits that a width or intensity below 0 fails.
Outcome fit_from(int n, unsigned seed, float width, float intensity, bool hold_width = false) {
    reset_shared_records();
    const sm::Params truth{50.0, 0.2, 2000.0, 0.01, 0.5, 0.5};
    sm::load(sm::make(truth, n, 2.0 / (n - 1), 40.0, seed));
    auto& P = FITPAR;
    const float start[NPAR] = {45.0f, width, intensity, 0.0f, 0.45f, 0.5f};
    for (int j = 1; j <= NPAR; ++j) {
        P.VALS(j) = start[j - 1];
        P.IREF(j) = j == 6 || (j == 2 && hold_width) ? 0 : 1;
    }
    P.TFLAG(2) = 1;
    P.FITLIM(2, 1) = 0.05f;
    P.FITLIM(2, 2) = 1.0f;
    P.TFLAG(3) = 1;
    P.FITLIM(3, 1) = 0.0f;
    P.RWPMAX = 1.0f;
    FITOPT.IINT = 2;
    int ierr = -1;
    FITSCAN(0, ierr);
    Outcome o;
    o.flags = std::string(1, REFLN.FLAG(2)) + REFLN.FLAG(3);
    o.vals = P.VALS;
    o.sig = P.SIGVAL;
    o.peak = INTRES.PEAK;
    o.sigpeak = INTRES.SIGPEAK;
    return o;
}

// Within one 32-bit step of each other.
bool within_one_step(float a, float b) {
    return a == b || std::nextafter(a, b) == b;
}

TEST(MirrorFit, EndsAcceptedWithThePositiveValuesOfTheFitStartedOnThePositiveSide) {
    struct Start {
        const char* what;
        float width, intensity;  // the mirrored start; the positive start is their absolute values
    };
    const Start starts[] = {
        {"started on the mirror side", -0.22f, -1800.0f},
        {"started on the mirror side, wider and weaker", -0.3f, -1200.0f},
    };
    for (int n : {41, 96, 500}) {
        for (unsigned seed : {1u, 7u}) {
            for (const Start& s : starts) {
                SCOPED_TRACE(testing::Message() << n << " steps, seed " << seed << ", " << s.what);
                const Outcome positive = fit_from(n, seed, std::fabs(s.width), std::fabs(s.intensity));
                ASSERT_EQ(positive.flags, "F ");
                const Outcome mirrored = fit_from(n, seed, s.width, s.intensity);
                EXPECT_EQ(mirrored.flags, "F ");
                for (int j = 1; j <= NPAR; ++j) {
                    EXPECT_TRUE(within_one_step(mirrored.vals(j), positive.vals(j)))
                        << j << ": " << mirrored.vals(j) << " against " << positive.vals(j);
                    EXPECT_TRUE(within_one_step(mirrored.sig(j), positive.sig(j))) << j;
                }
                EXPECT_GT(mirrored.vals(2), 0.0f);
                EXPECT_GT(mirrored.vals(3), 0.0f);
                EXPECT_TRUE(within_one_step(mirrored.peak, positive.peak));
                EXPECT_TRUE(within_one_step(mirrored.sigpeak, positive.sigpeak));
                // The positive values are the least-squares solution of the model in double
                // precision, within 0.1 esd.
                const sm::Params truth{50.0, 0.2, 2000.0, 0.01, 0.5, 0.5};
                const sm::RefFit ref = sm::reference_fit(sm::make(truth, n, 2.0 / (n - 1), 40.0, seed),
                                                         {45.0, 0.22, 1800.0, 0.0, 0.45, 0.5}, {1, 1, 1, 1, 1, 0});
                ASSERT_TRUE(ref.ok);
                for (int j = 1; j <= 5; ++j)
                    EXPECT_NEAR(mirrored.vals(j), ref.p[std::size_t(j - 1)], 0.1 * ref.esd[std::size_t(j - 1)]) << j;
            }
        }
    }
}

// A fit that reaches the mirror side on its way: the width held at -0.2 and the intensity started
// at +10 draw a dip, and the first update takes the intensity, on which the model depends
// linearly, below 0. The fit goes on from the physical side (the width held at +0.2) and ends
// where the fit with the width held at +0.2 ends: within 0.01 esd, or one 32-bit step; and both
// lie within 0.1 esd of the least-squares solution in double precision.
TEST(MirrorFit, AFitThatReachesTheMirrorSideOnItsWayEndsAtThePositiveFit) {
    for (int n : {41, 96, 500}) {
        for (unsigned seed : {3u, 11u, 19u}) {
            SCOPED_TRACE(testing::Message() << n << " steps, seed " << seed);
            const Outcome positive = fit_from(n, seed, 0.2f, 10.0f, true);
            ASSERT_EQ(positive.flags, "F ");
            const Outcome crossing = fit_from(n, seed, -0.2f, 10.0f, true);
            EXPECT_EQ(crossing.flags, "F ");
            EXPECT_EQ(crossing.vals(2), 0.2f);
            for (int j = 1; j <= 5; ++j) {
                const float v = std::fabs(positive.vals(j));
                const float tol = std::max(0.01f * positive.sig(j), std::nextafter(v, INFINITY) - v);
                EXPECT_NEAR(crossing.vals(j), positive.vals(j), tol) << j;
            }
            const sm::Params truth{50.0, 0.2, 2000.0, 0.01, 0.5, 0.5};
            const sm::Scan scan = sm::make(truth, n, 2.0 / (n - 1), 40.0, seed);
            const sm::RefFit ref =
                sm::reference_fit(scan, {45.0, double(0.2f), 1800.0, 0.0, 0.45, 0.5}, {1, 0, 1, 1, 1, 0});
            ASSERT_TRUE(ref.ok);
            for (int j : {1, 3, 4, 5})
                EXPECT_NEAR(crossing.vals(j), ref.p[std::size_t(j - 1)], 0.1 * ref.esd[std::size_t(j - 1)]) << j;
        }
    }
}

}  // namespace
