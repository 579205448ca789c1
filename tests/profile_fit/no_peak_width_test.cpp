// A fit at a width of 0 or less with an intensity of 0 or more has found no peak. Such a fit is
// never accepted, on any road through the fit of one reflection: it is rejected with the width's
// letter "W", with the width test on or off, weak or strong, held position or not, whatever other
// test would judge its values. The model takes (FWHM, I) and (-FWHM, -I) alike: a fit on the mirror
// side (both below 0) is the fit it mirrors, and goes on from the physical side. The scans are weak
// peaks on a high background (where a free fit can cross to the mirror side) and peaks started
// from a width rule that is negative for them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "include/fwhm_rule.h"
#include "include/profile_fit.h"
#include "include/shared.h"
#include "scan_model.h"

namespace sm = scan_model;

namespace {

// The program's start values for the scan on display, with the width from the rule a + b tan|theta|.
void start_from_rule(float a, float b) {
    auto& P = FITPAR;
    const auto& R = REFLN;
    P.VALS(1) = 0.5f * (R.COUNTS(1) + R.COUNTS(R.NSTEP));
    P.VALS(2) = FWHM_RULE_AT(a, b, FWHM_RULE_TAN(R.ANGL(1)));
    P.VALS(3) = (R.CMAX - P.VALS(1)) * P.VALS(2);
    P.VALS(4) = R.XPOS(R.IMAX);
    P.VALS(5) = 0.5f;
    P.VALS(6) = 0.5f;
}

void prepare(const sm::Params& truth, unsigned seed, double tth) {
    reset_shared_records();
    sm::load(sm::make(truth, 41, 0.04, tth, seed));
    for (int j = 1; j <= 4; ++j) FITPAR.IREF(j) = 1;
    FITPAR.RWPMAX = 1.0f;
}

std::string fit(int ifix = 0) {
    int ierr = -1;
    FITSCAN(ifix, ierr);
    return std::string(1, REFLN.FLAG(2)) + REFLN.FLAG(3);
}

// Every road through the fit of one reflection with a start from a negative width rule: its start
// intensity, from the width, is negative too, the mirror of the start from the positive rule. Each
// ends as that fit does, bit for bit: the same outcome, values and esds, the width above 0.
TEST(NoPeakWidth, EveryRoadFitsAStartOnTheMirrorSideAsItsPositiveStart) {
    const sm::Params strong{50.0, 0.20, 2000.0, 0.0, 0.5, 0.5};
    const sm::Params weak{2000.0, 0.20, 30.0, 0.0, 0.5, 0.5};
    struct Road {
        const char* what;
        sm::Params truth;
        std::function<void()> set;
        int ifix;
    };
    const std::vector<Road> roads = {
        {"no test on", strong, [] {}, 0},
        {"a weak peak on a high background", weak, [] {}, 0},
        {"width test on with a lower limit below 0", strong,
         [] {
             FITPAR.TFLAG(2) = 1;
             FITPAR.FITLIM(2, 1) = -1.0f;
             FITPAR.FITLIM(2, 2) = 1.0f;
         },
         0},
        {"Iratio test on (the constrained refit runs)", strong,
         [] {
             FITPAR.TFLAG(6) = 1;
             FITPAR.FITLIM(6, 1) = -10.0f;
             FITPAR.FITLIM(6, 2) = 10.0f;
         },
         0},
        {"intensity test on, its limit far below", strong,
         [] {
             FITPAR.TFLAG(3) = 1;
             FITPAR.FITLIM(3, 1) = -1.0e6f;
         },
         0},
        {"intensity test on, the intensity below its limit: no peak is named first", strong,
         [] {
             FITPAR.TFLAG(3) = 1;
             FITPAR.FITLIM(3, 1) = 0.0f;
         },
         0},
        {"Rwp and background tests on", strong,
         [] {
             FITPAR.TFLAG(7) = 1;
             FITPAR.RWPMAX = 1.0f;
             FITPAR.TFLAG(1) = 1;
             FITPAR.FITLIM(1, 1) = -1.0e6f;
             FITPAR.FITLIM(1, 2) = 1.0e6f;
         },
         0},
        {"second pass: the position held", strong, [] { FITPAR.VALS(4) = 0.0f; }, 1},
        {"every test on, limits wide", strong,
         [] {
             for (int k = 1; k <= 7; ++k) FITPAR.TFLAG(k) = 1;
             for (int k = 1; k <= 6; ++k) {
                 FITPAR.FITLIM(k, 1) = k == 4 ? 1.0f : -1.0e6f;
                 FITPAR.FITLIM(k, 2) = k == 4 ? 1.0f : 1.0e6f;
             }
             FITPAR.RWPMAX = 1.0f;
         },
         0},
    };
    for (const Road& road : roads) {
        for (unsigned seed : {3u, 11u, 29u}) {
            SCOPED_TRACE(testing::Message() << road.what << ", seed " << seed);
            prepare(road.truth, seed, 40.0);
            start_from_rule(0.20f, 0.0f);
            road.set();
            const std::string positive = fit(road.ifix);
            const rt::FArray<float, NPAR> vals = FITPAR.VALS, sig = FITPAR.SIGVAL;
            prepare(road.truth, seed, 40.0);
            start_from_rule(-0.20f, 0.0f);
            ASSERT_LT(FITPAR.VALS(3), 0.0f);
            road.set();
            EXPECT_EQ(fit(road.ifix), positive);
            EXPECT_GT(FITPAR.VALS(2), 0.0f);
            for (int j = 1; j <= NPAR; ++j) {
                EXPECT_EQ(FITPAR.VALS(j), vals(j)) << j;
                EXPECT_EQ(FITPAR.SIGVAL(j), sig(j)) << j;
            }
        }
    }
}

// A width held below 0 with an intensity held above 0 draws a dip, no peak: whatever the fit of
// the other parameters, it is rejected "W". Held both below 0, it is the peak of their absolute
// values, fitted and judged as that.
TEST(NoPeakWidth, AHeldWidthBelowZeroIsAPeakOnlyWithItsIntensityBelowZero) {
    const sm::Params truth{50.0, 0.20, 2000.0, 0.0, 0.5, 0.5};
    auto held = [&](float width, float intensity) {
        prepare(truth, 5, 40.0);
        start_from_rule(0.20f, 0.0f);
        FITPAR.VALS(2) = width;
        FITPAR.VALS(3) = intensity;
        FITPAR.IREF(2) = 0;
        FITPAR.IREF(3) = 0;
        return fit();
    };
    EXPECT_EQ(held(-0.2f, 2000.0f), "RW");
    EXPECT_LE(FITPAR.VALS(2), 0.0f);
    const std::string positive = held(0.2f, 2000.0f);
    const rt::FArray<float, NPAR> vals = FITPAR.VALS;
    EXPECT_EQ(held(-0.2f, -2000.0f), positive);
    for (int j = 1; j <= NPAR; ++j) EXPECT_EQ(FITPAR.VALS(j), vals(j)) << j;
}

// Weak peaks on a high background, fitted from the program's own start values: some free fits
// cross to the mirror side, and go on from the physical side. No fit ends there (width and
// intensity both below 0); every fit that is accepted has a width above 0, and every one that
// ends at 0 or below is rejected "RW".
TEST(NoPeakWidth, WeakPeaksOnAHighBackgroundThatEndAtANegativeWidthAreRejected) {
    int accepted = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const double tth = 20.0 + double(seed % 7) * 15.0;
        const double background = seed % 3 == 0 ? 200.0 : seed % 3 == 1 ? 2000.0 : 20000.0;
        // Peak areas of 0.05 to 0.35 times the square root of the background: I/sigma about 0.5 to 4.
        const double area = (0.05 + 0.1 * double(seed % 4)) * std::sqrt(background);
        const sm::Params truth{background, 0.2, area, 0.0, 0.5, 0.5};
        prepare(truth, seed, tth);
        start_from_rule(0.18f, 0.06f);
        const std::string outcome = fit();
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << outcome << ", FWHM " << FITPAR.VALS(2)
                                        << ", intensity " << FITPAR.VALS(3));
        if (outcome == "F ") {
            ++accepted;
            EXPECT_GT(FITPAR.VALS(2), 0.0f);
        }
        EXPECT_FALSE(FITPAR.VALS(2) < 0.0f && FITPAR.VALS(3) < 0.0f);
        if (!(FITPAR.VALS(2) > 0.0f) && outcome[1] != 'E' && outcome[1] != 'C' && outcome[1] != 'D') {
            EXPECT_EQ(outcome, "RW");
        }
    }
    EXPECT_GT(accepted, 0);
}

TEST(NoPeakWidth, OnlyAFiniteWidthAboveZeroMakesAPeak) {
    EXPECT_TRUE(WIDTH_MAKES_A_PEAK(0.2f));
    EXPECT_TRUE(WIDTH_MAKES_A_PEAK(1e-30f));
    for (float w : {0.0f, -0.0f, -1e-30f, -0.2f, NAN, INFINITY, -INFINITY}) EXPECT_FALSE(WIDTH_MAKES_A_PEAK(w)) << w;
}

}  // namespace
