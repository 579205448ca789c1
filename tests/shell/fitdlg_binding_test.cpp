// The fitting dialog bound to the fit-parameter record: what the dialog shows of the record,
// what it gives back, the limit fields that follow their test toggles, and the fit result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/passes.h"
#include "include/profile_fit.h"
#include "params_ui.h"
#include "passes/checked_entries.h"
#include "../script_lines.h"

namespace {

const std::string FITTING = kvtest::TITLE + ": Fitting Controls & Results";

class FittingDialog : public kvtest::BuiltUi {
protected:
    // The callback number of the next user action in the script.
    static int next_action() {
        int cb = 0;
        EXPECT_EQ(exit_status([&] { gmAction(cb); }), -1);
        return cb;
    }
};

TEST_F(FittingDialog, WriteShowsTheRecordAndReadGivesItBack) {
    FITPAR_t& fp = FITPAR;
    const float vals[6] = {35.25f, 0.123456f, 98765.4321f, -0.0123f, 0.4567f, 0.5f};
    const int iref[6] = {1, 2, 1, 0, 1, 0};
    const int idef[6] = {0, 1, 1, 2, 0, 1};
    const int tflag[7] = {1, 0, 2, 1, 0, 0, 1};
    for (int p = 1; p <= 6; ++p) {
        fp.VALS(p) = vals[p - 1];
        fp.IREF(p) = iref[p - 1];
        fp.IDEF(p) = idef[p - 1];
        fp.FITLIM(p, 1) = -1.5f * p;
        fp.FITLIM(p, 2) = 10.25f * p;
    }
    for (int p = 1; p <= 7; ++p) fp.TFLAG(p) = tflag[p - 1];
    fp.FITLIM(4, 1) = 0.3f;  // distances from the calculated position: a window from +0.2 to +0.3
    fp.FITLIM(4, 2) = -0.2f;
    fp.RWPMAX = 25.5f;

    WRITE_FIT_PARAMETERS();
    EXPECT_TRUE(shown(4, 20));
    EXPECT_EQ(transcript(), std::vector<std::string>{"show " + FITTING});
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(value(4, 20 + p), double(vals[p - 1]));  // the full number, not the 1 or 3 decimals shown
        EXPECT_EQ(toggle(4, 30 + p), iref[p - 1] == 1);
        EXPECT_EQ(toggle(4, 60 + p), idef[p - 1] == 1);
        const bool on = tflag[p - 1] != 0;
        EXPECT_EQ(toggle(4, 70 + p), on);
        EXPECT_EQ(state(4, 80 + p), on ? STATUS_ACTIVE : STATUS_HIDDEN);
        // The intensity test has a lower limit only; the fields of a test that is off hold the
        // limits in force, hidden, for the moment it is switched on.
        EXPECT_EQ(state(4, 90 + p), on && p != 3 ? STATUS_ACTIVE : STATUS_HIDDEN);
        EXPECT_EQ(value(4, 80 + p), double(fp.FITLIM(p, 1)));
        EXPECT_EQ(value(4, 90 + p), p == 3 ? 0.0 : double(fp.FITLIM(p, 2)));
    }
    EXPECT_EQ(state(4, 63), STATUS_HIDDEN);  // the intensity row has no visible default toggle
    EXPECT_EQ(toggle(4, 77), 1);
    EXPECT_EQ(state(4, 97), STATUS_ACTIVE);
    EXPECT_EQ(value(4, 97), 25.5);

    // Read back over a record changed meanwhile: flags of 2 come back as 0 (refine, default) or
    // 1 (test); the limits of the tests that are off are not read.
    for (int p = 1; p <= 6; ++p) {
        fp.VALS(p) = 0.0f;
        fp.FITLIM(p, 1) = fp.FITLIM(p, 2) = 777.0f;
    }
    fp.RWPMAX = 0.0f;
    READ_FIT_PARAMETERS();
    const int iref_back[6] = {1, 0, 1, 0, 1, 0};
    const int idef_back[6] = {0, 1, 1, 0, 0, 1};
    const int tflag_back[7] = {1, 0, 1, 1, 0, 0, 1};
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(fp.VALS(p), vals[p - 1]);
        EXPECT_EQ(fp.IREF(p), iref_back[p - 1]);
        EXPECT_EQ(fp.IDEF(p), idef_back[p - 1]);
        EXPECT_EQ(fp.TFLAG(p), tflag_back[p - 1]);
        const bool on = tflag_back[p - 1] == 1;
        EXPECT_EQ(fp.FITLIM(p, 1), on ? (p == 4 ? 0.3f : -1.5f * p) : 777.0f);
        EXPECT_EQ(fp.FITLIM(p, 2), on && p != 3 ? (p == 4 ? -0.2f : 10.25f * p) : 777.0f);
    }
    EXPECT_EQ(fp.TFLAG(7), 1);
    EXPECT_EQ(fp.RWPMAX, 25.5f);
}

TEST_F(FittingDialog, TestSwitchedOffAndOnAgainTakesTheLimitsItsFieldsLastShowed) {
    FITPAR_t& fp = FITPAR;
    fp.TFLAG(2) = 1;
    fp.FITLIM(2, 1) = 0.01f;
    fp.FITLIM(2, 2) = 0.5f;
    WRITE_FIT_PARAMETERS();

    script({kvs::toggle(GROUP_FIT, FIT_TEST_FIRST + 2, 0)});
    EXPECT_EQ(next_action(), 472);
    READ_FIT_PARAMETERS();
    EXPECT_EQ(fp.TFLAG(2), 0);
    EXPECT_EQ(fp.FITLIM(2, 1), 0.01f);

    // New limits reach the record while the test is off (a re-read parameter file): the hidden
    // fields hold them, the limits in force.
    fp.FITLIM(2, 1) = 0.02f;
    fp.FITLIM(2, 2) = 0.4f;
    WRITE_FIT_PARAMETERS();
    EXPECT_EQ(state(4, 82), STATUS_HIDDEN);
    EXPECT_EQ(state(4, 92), STATUS_HIDDEN);
    EXPECT_EQ(value(4, 82), double(0.02f));

    // Switched on again, this test shows and takes the limits in force; the eta and Rwp tests,
    // off since start-up with fields of 0 that make no window of their ranges, show and take
    // limits that reject nothing (eta 0 to 1, Rwp 100), never 0.
    script({kvs::toggle(GROUP_FIT, FIT_TEST_FIRST + 2, 1), kvs::toggle(GROUP_FIT, FIT_TEST_FIRST + 5, 1), kvs::toggle(GROUP_FIT, FIT_RWP_TEST, 1)});
    EXPECT_EQ(next_action(), 472);
    EXPECT_EQ(next_action(), 475);
    EXPECT_EQ(next_action(), 477);
    READ_FIT_PARAMETERS();
    EXPECT_EQ(fp.FITLIM(2, 1), 0.02f);
    EXPECT_EQ(fp.FITLIM(2, 2), 0.4f);
    EXPECT_EQ(fp.FITLIM(5, 1), 0.0f);
    EXPECT_EQ(fp.FITLIM(5, 2), 1.0f);
    EXPECT_EQ(fp.RWPMAX, 100.0f);
    EXPECT_EQ(value(4, 95), 1.0);
    EXPECT_EQ(value(4, 97), 100.0);
    WRITE_FIT_PARAMETERS();
    EXPECT_EQ(state(4, 82), STATUS_ACTIVE);
    EXPECT_EQ(value(4, 92), double(0.4f));
    EXPECT_TRUE(transcript().empty());  // no message
}

// A limit typed and then its test switched off is kept, never dropped unsaid: walked over every
// limit entry of the table of judged entries. The test's toggle is clicked off (each pass takes
// the dialog's typed numbers on that click), the dialog is written from the record again (as a
// move or a fit does), and the typed limit is what the record holds and the field shows; switched
// on again, the test takes it. A typed limit its range refuses is told in a box.
TEST_F(FittingDialog, LimitTypedBeforeItsTestIsSwitchedOffIsKept) {
    struct Limit {
        int p;
        float lower, upper;    // in force
        const char* typed_low;  // typed into the lower field, then the upper one
        const char* typed_high;
    };
    const Limit limits[] = {{1, -1.0f, 1.0e9f, "5", "60000"}, {2, 0.0f, 10.0f, "0.05", "2"},
                            {3, 0.0f, 0.0f, "100", ""},      {4, 10.0f, 10.0f, "2", "3"},
                            {5, 0.0f, 1.0f, "0.1", "0.9"},    {6, 0.0f, 1.0f, "0.2", "0.8"},
                            {7, 100.0f, 0.0f, "35", ""}};
    int walked = 0;
    for (const CheckedEntry& e : checked_entries()) {
        const int item = e.slot.item;
        const bool lower = item >= FIT_LOWER_FIRST + 1 && item <= FIT_LOWER_FIRST + NPAR;
        const bool upper = item >= FIT_UPPER_FIRST + 1 && item <= FIT_UPPER_FIRST + NPAR;
        if (e.slot.group != 4 || !(lower || upper || item == FIT_RWP_LIMIT)) continue;
        const int p = item == FIT_RWP_LIMIT ? 7 : item % 10;
        const Limit& l = limits[p - 1];
        const char* typed = upper ? l.typed_high : l.typed_low;
        SCOPED_TRACE(item);
        ++walked;
        FITPAR_t& fp = FITPAR;
        for (int k = 1; k <= 7; ++k) fp.TFLAG(k) = 0;
        fp.TFLAG(p) = 1;
        if (p == 7) {
            fp.RWPMAX = l.lower;
        } else {
            fp.FITLIM(p, 1) = l.lower;
            fp.FITLIM(p, 2) = l.upper;
        }
        WRITE_FIT_PARAMETERS();
        const int toggle = p == 7 ? FIT_RWP_TEST : FIT_TEST_FIRST + p;
        script({kvs::set(GROUP_FIT, item, typed), kvs::toggle(GROUP_FIT, toggle, 0)});
        EXPECT_EQ(next_action(), CB_TEST_FLAG_0 + p);
        TAKE_TYPED_FIT_ENTRIES();
        WRITE_FIT_PARAMETERS();
        const float in_force = p == 7 ? fp.RWPMAX : fp.FITLIM(p, upper ? 2 : 1);
        EXPECT_EQ(fp.TFLAG(p), 0);
        EXPECT_EQ(in_force, std::stof(typed));
        EXPECT_EQ(value(4, item), double(std::stof(typed)));
        script({kvs::toggle(GROUP_FIT, toggle, 1)});
        EXPECT_EQ(next_action(), CB_TEST_FLAG_0 + p);
        READ_FIT_PARAMETERS();
        EXPECT_EQ(fp.TFLAG(p), 1);
        EXPECT_EQ(p == 7 ? fp.RWPMAX : fp.FITLIM(p, upper ? 2 : 1), std::stof(typed));
        EXPECT_TRUE(transcript().empty()) << ::testing::PrintToString(transcript());

        // Refused: the box, and the limit in force stays.
        WRITE_FIT_PARAMETERS();
        script({kvs::set(GROUP_FIT, item, "-1e30"), kvs::toggle(GROUP_FIT, toggle, 0)});
        EXPECT_EQ(next_action(), CB_TEST_FLAG_0 + p);
        TAKE_TYPED_FIT_ENTRIES();
        EXPECT_EQ(p == 7 ? fp.RWPMAX : fp.FITLIM(p, upper ? 2 : 1), std::stof(typed));
        ASSERT_FALSE(transcript().empty());
        EXPECT_EQ(transcript().back().rfind("box ", 0), 0u) << transcript().back();
        EXPECT_NE(transcript().back().find("-1e+30 is not taken"), std::string::npos) << transcript().back();
    }
    EXPECT_EQ(walked, 12);  // six lower limits, five upper ones (the intensity has none), the Rwp limit
}

TEST_F(FittingDialog, TypedNumbersInRangeReachTheRecordInFull) {
    FITPAR.TFLAG(4) = 1;
    WRITE_FIT_PARAMETERS();
    script({kvs::set(GROUP_FIT, FIT_START_FIRST + 3, "123456.789"), kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.12345"), kvs::set(GROUP_FIT, FIT_LOWER_FIRST + 4, "0.3"), kvs::set(GROUP_FIT, FIT_UPPER_FIRST + 4, "-0.2"), kvs::toggle(GROUP_FIT, FIT_SKIP_WEAK, 1),
            kvs::press(CB_RESET_DEFAULTS)});
    EXPECT_EQ(next_action(), 428);  // "Skip weak reflns" reaches the record only when the dialog is read
    EXPECT_EQ(FITOPT.SKIP_WEAK, 0);
    EXPECT_EQ(next_action(), 429);
    READ_FIT_PARAMETERS();
    EXPECT_EQ(FITPAR.VALS(3), 123456.789f);  // the field shows 123456.8 (and a 6-wide field asterisks)
    EXPECT_EQ(FITPAR.VALS(2), 0.12345f);
    EXPECT_EQ(FITPAR.FITLIM(4, 1), 0.3f);
    EXPECT_EQ(FITPAR.FITLIM(4, 2), -0.2f);
    EXPECT_EQ(FITOPT.SKIP_WEAK, 1);
    EXPECT_TRUE(transcript().empty());  // no message
}

// Each typed limit passes the gate on its own: one refused leaves the limit in force (never a
// bound of its range) and the other, typed inside, is taken; two that leave no window are both
// refused.
TEST_F(FittingDialog, ARefusedLimitLeavesTheOneInForceAndTakesTheOther) {
    FITPAR_t& fp = FITPAR;
    fp.TFLAG(2) = 1;
    fp.FITLIM(2, 1) = 0.01f;
    fp.FITLIM(2, 2) = 0.5f;
    WRITE_FIT_PARAMETERS();
    script({kvs::set(GROUP_FIT, FIT_LOWER_FIRST + 2, "0.02"), kvs::set(GROUP_FIT, FIT_UPPER_FIRST + 2, "11"), kvs::press(CB_UPPER_LIMIT_0 + 2)});
    EXPECT_EQ(next_action(), 492);
    READ_FIT_PARAMETERS();
    EXPECT_EQ(fp.FITLIM(2, 1), 0.02f);
    EXPECT_EQ(fp.FITLIM(2, 2), 0.5f);
    EXPECT_EQ(value(4, 92), double(0.5f));
    EXPECT_EQ(transcript().back(),
              "box " + kvtest::TITLE + " | An FWHM limit must be at least 0 and at most 10 degrees; 11 is not taken");
    script({kvs::set(GROUP_FIT, FIT_LOWER_FIRST + 2, "0.6"), kvs::press(CB_LOWER_LIMIT_0 + 2)});
    EXPECT_EQ(next_action(), 482);
    READ_FIT_PARAMETERS();
    EXPECT_EQ(fp.FITLIM(2, 1), 0.02f);
    EXPECT_EQ(value(4, 82), double(0.02f));
    EXPECT_EQ(transcript(), std::vector<std::string>{"box " + kvtest::TITLE +
                                                     " | The lower FWHM limit must be below the upper one; 0.6 and "
                                                     "0.5 are not taken"});
}

TEST_F(FittingDialog, RefinedResultShowsValuesEsdsRwpAndSixStatusCharacters) {
    struct Case {
        const char* flag;  // nullptr: never set (NUL characters)
        std::string shown;
    };
    const Case cases[] = {{nullptr, "      "}, {"NF 1U ", "NF 1U "}, {"WRE2", "WRE2  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.flag)
            REFLN.FLAG = c.flag;
        else
            REFLN.FLAG.clear();
        // Esds as the program's esd rule shows them: a refined FWHM's 0.00034 is 0.0004, an
        // intensity's 25 is 30, a parameter not refined has esd 0.
        const float esd[6] = {0.5f, 0.00034f, 25.0f, 0.0012f, 0.0f, 0.1f};
        const char* esd_text[6] = {"0.5", "0.0004", "30", "0.0012", "fixed", "0.10"};
        for (int p = 1; p <= 6; ++p) {
            FITPAR.VALS(p) = 1.125f * p;
            FITPAR.SIGVAL(p) = esd[p - 1];
            for (int k : {40 + p, 50 + p}) gmSetWidgetStatus(GRAPHICS.IWID(4, k), STATUS_GREYED);
        }
        gmSetValueSetting(GRAPHICS.IWID(4, 21), 7.0f);
        FITPAR.RWP = 12.75f;
        WRITE_REFINED_PARAMETERS();
        for (int p = 1; p <= 6; ++p) {
            EXPECT_EQ(value(4, 40 + p), double(1.125f * p));
            EXPECT_EQ(w(4, 50 + p).text, esd_text[p - 1]);
            EXPECT_EQ(state(4, 40 + p), STATUS_ACTIVE);
            EXPECT_EQ(state(4, 50 + p), STATUS_ACTIVE);
        }
        EXPECT_EQ(value(4, 47), 12.75);
        rt::FText<6> flags;
        gmEnqTextSetting(GRAPHICS.IWID(4, 48), flags);
        EXPECT_EQ(flags.view(), c.shown);
        EXPECT_EQ(value(4, 21), 7.0);  // the start values are not touched
        EXPECT_TRUE(shown(4, 20));
    }
}

TEST_F(FittingDialog, FlagChangeRecomputesStartValuesAndKeepsTypedWidthsWithDefaultsOff) {
    REFLN_t& r = REFLN;
    const float counts[7] = {30, 40, 200, 90, 300, 120, 50};
    r.NSTEP = 7;
    r.ANGL(1) = 20.0f;
    for (int i = 1; i <= 7; ++i) {
        r.COUNTS(i) = counts[i - 1];
        r.XPOS(i) = 0.02f * float(i - 4);
    }
    r.CMAX = 300.0f;
    r.IMAX = 5;
    WRITE_FIT_PARAMETERS();
    SET_FIT_PARAMETERS();

    // What a fit mode does on a refine toggle (431 to 499): read the dialog, then the start
    // values for the current scan. The typed background is replaced, the typed FWHM kept.
    script({kvs::set(GROUP_FIT, FIT_START_FIRST + 1, "555"), kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.1"), kvs::toggle(GROUP_FIT, FIT_REFINE_FIRST + 1, 1)});
    const int cb = next_action();
    ASSERT_EQ(cb, 431);
    READ_FIT_PARAMETERS();
    SET_FIT_PARAMETERS();
    EXPECT_EQ(FITPAR.IREF(1), 1);
    EXPECT_EQ(FITPAR.VALS(1), 40.0f);  // mean of the two end counts
    EXPECT_EQ(value(4, 21), 40.0);
    EXPECT_EQ(FITPAR.VALS(2), 0.1f);
    EXPECT_EQ(FITPAR.VALS(3), (300.0f - 40.0f) * 0.1f);
    EXPECT_EQ(value(4, 23), double((300.0f - 40.0f) * 0.1f));
}

}  // namespace
