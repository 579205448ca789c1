// The manual fit pass driven through the scripted front end on a generated data set: walking
// with Previous, Next and the searches, every reflection on display fitted and counted, Accept
// and Reject with and without an integrated data file, Refit with what the fitting dialog shows,
// the end of the data, a read error, the exit request, and the scan-profile export.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "include/passes.h"
#include "manual_loaded_set.h"
#include "runtime/format.h"
#include "../script_lines.h"

namespace {

using kvtest::BOX;

const std::string READ_ERROR = BOX + "Read error in standard data file: manual fit ended";
const std::string FITTING_DIALOG = kvtest::TITLE + ": Fitting Controls & Results";

class ManualFit : public kvtest::LoadedSet {
protected:
    static void pass(const std::vector<std::string>& lines) {
        script(lines);
        START_MANUAL_FIT();
    }
    // The window is handed back: fitting dialog off, controls hidden, menu titles active.
    void expect_window_handed_back() {
        EXPECT_EQ(transcript().back(), "hide " + FITTING_DIALOG);
        for (int k = 2; k <= GRAPHICS.NWIDMAIN; ++k) EXPECT_EQ(state_of(1, k), STATUS_HIDDEN) << k;
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(state_of(3, k), STATUS_ACTIVE) << k;
    }
};

TEST_F(ManualFit, EveryReflectionBroughtOnDisplayIsFittedAndCountedWithoutClearing) {
    load();
    TOTALS.IC(1) = 5;  // counts of an earlier pass stay
    // Entry fit of 1; Next 2, Next 3, Previous 2, Refit 2, Previous 1, Previous on the first
    // reflection fits it again.
    pass({kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_PREVIOUS), kvs::press(CB_REFIT), kvs::press(CB_PREVIOUS), kvs::press(CB_PREVIOUS), kvs::press(CB_EXIT)});
    EXPECT_EQ(REFLN.ISEQ, 1);
    EXPECT_EQ(fits_counted(), 5 + 7);
    EXPECT_EQ(FITOPT.IINT, 2);
    EXPECT_EQ(REFLN.FLAG(4), '1');
    expect_window_handed_back();
    EXPECT_EQ(log(), "");  // no summary
}

// A flag changed after a fit, "Reset to Defaults" and a refused limit recompute or keep the start
// values ("Input") only: the "Refined" column, the esds and the record that "Accept" writes keep
// the result of the last fit.
TEST_F(ManualFit, AFlagChangeLeavesTheRefinedColumnWithTheLastFit) {
    load();
    pass({kvs::press(CB_EXIT)});
    float refined[NPAR + 1], esd[NPAR + 1];
    for (int p = 1; p <= NPAR; ++p) {
        refined[p] = FITPAR.VALS(p);
        esd[p] = FITPAR.SIGVAL(p);
        ASSERT_EQ(gmEnqValueSetting(GRAPHICS.IWID(4, 40 + p)), double(refined[p]));
    }
    const float rwp = FITPAR.RWP;
    // The same reflection again (fitted at the start of the pass), then each road: the eta refine
    // flag off and the FWHM default flag on (both recompute the start values), "Reset to
    // Defaults", an FWHM limit the gate refuses.
    const std::vector<std::vector<std::string>> roads = {
        {kvs::toggle(GROUP_FIT, FIT_REFINE_FIRST + 5, 0), kvs::toggle(GROUP_FIT, FIT_DEFAULT_FIRST + 2, 1), kvs::press(CB_EXIT)},
        {kvs::press(CB_RESET_DEFAULTS), kvs::press(CB_EXIT)},
        {kvs::set(GROUP_FIT, FIT_LOWER_FIRST + 2, "11"), kvs::press(CB_LOWER_LIMIT_0 + 2), kvs::press(CB_EXIT)},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.front());
        pass(road);
        // The pass's own first fit starts from the start values the first pass left, so the last
        // digits may differ; the start values recomputed by the flags differ far more.
        for (int p = 1; p <= NPAR; ++p) {
            SCOPED_TRACE(p);
            EXPECT_NEAR(FITPAR.VALS(p), refined[p], 1e-4 * std::fabs(refined[p]) + 1e-6);
            EXPECT_NEAR(FITPAR.SIGVAL(p), esd[p], 1e-3 * std::fabs(esd[p]) + 1e-7);
            EXPECT_EQ(gmEnqValueSetting(GRAPHICS.IWID(4, 40 + p)), double(FITPAR.VALS(p)));
        }
        EXPECT_NE(gmEnqValueSetting(GRAPHICS.IWID(4, 21)), double(FITPAR.VALS(1)));  // the start, not the fit
        EXPECT_NEAR(FITPAR.RWP, rwp, 1e-3 * rwp);
    }
}

TEST_F(ManualFit, WithoutAnOutputFileAcceptAndRejectAreNotOffered) {
    load();
    wl::script::load_lines({kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)});
    EXPECT_EQ(exit_status([] { START_MANUAL_FIT(); }), wl::script::EXIT_SCRIPT_ERROR);
    EXPECT_EQ(REFLN.ISEQ, 2);
    wl::script::load_lines({kvs::press(CB_REJECT)});
    EXPECT_EQ(exit_status([] { START_MANUAL_FIT(); }), wl::script::EXIT_SCRIPT_ERROR);
    wl::script::load_lines({kvs::press(CB_START)});  // nor Start and Stop of the automatic pass
    EXPECT_EQ(exit_status([] { START_MANUAL_FIT(); }), wl::script::EXIT_SCRIPT_ERROR);
}

TEST_F(ManualFit, AcceptWritesTheReflectionAsAcceptedAndRejectWritesNothing) {
    load();
    open_output();
    // Every fit fails its intensity limit, so reflection 1 is rejected with I before Accept
    // forces it in; Reject passes over 2; Accept writes 3 (a standard) and moves to 4.
    pass({kvs::toggle(GROUP_FIT, FIT_TEST_FIRST + 3, 1), kvs::set(GROUP_FIT, FIT_LOWER_FIRST + 3, "1e9"), kvs::press(CB_REFIT), kvs::press(CB_ACCEPT), kvs::press(CB_REJECT), kvs::press(CB_ACCEPT), kvs::press(CB_EXIT)});
    EXPECT_EQ(REFLN.ISEQ, 4);
    // The outcome classes count the entries written: the refit of 1 and the fit of 3.
    EXPECT_EQ(TOTALS.IC(6), 2);
    EXPECT_EQ(TOTALS.IC(1), 0);
    EXPECT_EQ(TOTALS.NWRITTEN, 2);
    // Fitted and not written: the entry fit of 1 (refitted), 2 (rejected) and 4 (left by Exit).
    EXPECT_EQ(TOTALS.NOTWRITTEN(1), 3);
    const std::vector<std::string> lines = written();
    ASSERT_EQ(lines.size(), 2u);
    const std::string seqs[] = {"10.", "31."};  // 10 ISEQ + ISTD, F7.0
    for (std::size_t n = 0; n < lines.size(); ++n) {
        SCOPED_TRACE(lines[n]);
        EXPECT_EQ(lines[n].substr(61, 7).find(seqs[n]), 7 - seqs[n].size());
        // Scan code, then "F" and a blank code whatever the fit said, then the pass mark.
        EXPECT_EQ(lines[n].substr(71, 3), "F 1");
    }
    EXPECT_EQ(lines[0][70], 'N');
    EXPECT_EQ(lines[1][70], 'I');
}

TEST_F(ManualFit, RefitTakesTheDialogAsItStandsAndTheNextMoveComputesAgain) {
    load();
    // Position held and started at a typed value: the refit keeps it; the next reflection
    // starts from its computed value again.
    pass({kvs::toggle(GROUP_FIT, FIT_REFINE_FIRST + 4, 0), kvs::set(GROUP_FIT, FIT_START_FIRST + 4, "0.0375"), kvs::press(CB_REFIT), kvs::press(CB_EXIT)});
    EXPECT_EQ(FITPAR.IREF(4), 0);
    EXPECT_EQ(FITPAR.VALS(4), 0.0375f);
    EXPECT_EQ(FITPAR.SIGVAL(4), 0.0f);
    pass({kvs::set(GROUP_FIT, FIT_START_FIRST + 4, "0.0375"), kvs::press(CB_NEXT), kvs::press(CB_EXIT)});
    EXPECT_EQ(REFLN.ISEQ, 2);
    EXPECT_NE(FITPAR.VALS(4), 0.0375f);
}

TEST_F(ManualFit, SearchesBringTheFoundReflectionOrTheOneBefore) {
    load();
    pass({kvs::set(GROUP_MAIN, MAIN_HKL, "2 2 0"), kvs::press(CB_SEARCH_HKL),   // found: reflection 9
          kvs::set(GROUP_MAIN, MAIN_HKL, "9 9 9"), kvs::press(CB_SEARCH_HKL),   // not found: 9 comes back
          kvs::set(GROUP_MAIN, MAIN_HKL, "a b c"), kvs::press(CB_SEARCH_HKL),   // not numbers: refused, nothing else happens
          kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "15"), kvs::press(CB_SEARCH_SEQ),
          kvs::press(CB_EXIT)});
    EXPECT_EQ(REFLN.ISEQ, 15);
    EXPECT_EQ(count(BOX + "Reflection not found"), 1);
    EXPECT_EQ(count(BOX + "Type h k l as three whole numbers, for example 1 0 -2"), 1);
    EXPECT_EQ(fits_counted(), 4);  // entry, 9, 9 again, 15
}

TEST_F(ManualFit, NextOnTheLastReflectionEndsThePassAfterEndOfFile) {
    load();
    open_output();
    pass({kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "20"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_ACCEPT)});
    EXPECT_EQ(count(BOX + "End of File"), 1);
    EXPECT_EQ(REFLN.ISEQ, kvtest::MAINROAD_REFLECTIONS);
    expect_window_handed_back();
    EXPECT_EQ(written().size(), 1u);  // the accepted last reflection
}

TEST_F(ManualFit, AReadErrorEndsThePassWithABoxInsteadOfShowingTheOldReflection) {
    write_broken(4, "broken.rfl");
    load("broken.rfl");
    open_output();
    pass({kvs::press(CB_ACCEPT), kvs::press(CB_ACCEPT), kvs::press(CB_ACCEPT)});  // 1 and 2 written, 3 written, then the error
    EXPECT_EQ(count(READ_ERROR), 1);
    EXPECT_EQ(written().size(), 3u);
    EXPECT_EQ(fits_counted(), 3);
    EXPECT_EQ(REFLN.ISEQ, 3);
    expect_window_handed_back();
}

TEST_F(ManualFit, ExitRequestAsksAndNoStaysWithTheReflectionOnDisplay) {
    load();
    const std::string question = "ask " + kvtest::TITLE + " | Are you sure you want to exit the program? -> ";
    wl::script::load_lines({kvs::press(CB_NEXT), "press -1", "answer 3", kvs::press(CB_NEXT), "press -1", "answer 2"});
    EXPECT_EQ(exit_status([] { START_MANUAL_FIT(); }), 0);
    EXPECT_EQ(count(question + "3"), 1);
    EXPECT_EQ(count(question + "2"), 1);
    EXPECT_EQ(REFLN.ISEQ, 3);
}

TEST_F(ManualFit, FitModesRefuseAnEmptyDataSet) {
    load();
    FIRST_SCAN_READ = 0;  // the data set had no reflection to read
    for (void (*mode)() : {START_MANUAL_FIT, START_PREPROCESS}) {
        script({});
        mode();
        EXPECT_EQ(transcript(), std::vector<std::string>{BOX + "No reflection loaded"});
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(state_of(3, k), STATUS_ACTIVE) << k;
    }
    EXPECT_EQ(fits_counted(), 0);
}

TEST_F(ManualFit, ExportOntoADataFileAsksFirstAndEnterKeepsTheFile) {
    load();
    // An input data file of the "Old Vosket" format beside the data set shares the extension.
    const std::string data = "* 12 15 19 22\r\n  1  2  3  45.100  12.000   0.000  1.0\r\n";
    kvtest::write_bytes(dir / "crystal.dat", data);
    pass({kvs::press(CB_EXPORT), "file " + path("crystal"), "answer enter", "file " + path("profile"), kvs::press(CB_EXIT)});
    EXPECT_EQ(kvtest::read_bytes(dir / "crystal.dat"), data);
    EXPECT_EQ(count("ask " + kvtest::TITLE + ": Export scan profile | crystal.dat does not begin as a scan export: "
                    "Append to it (Yes), choose another file (No) or export nothing (Cancel) -> 7"),
              1);
    const std::vector<std::string> lines = lines_of(dir / "profile.dat");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind(" PROFILE FOR REFLECTION HKL =", 0), 0u);
    // A file of exports takes the next one without a question about the file; the same profile a
    // second time is appended only when the user says so.
    pass({kvs::press(CB_EXPORT), "file " + path("profile"), "answer 6", kvs::press(CB_EXIT)});
    EXPECT_EQ(lines_of(dir / "profile.dat").size(), 2 * lines.size());
    EXPECT_EQ(count("ask " + kvtest::TITLE + ": Export scan profile | profile.dat does not begin as a scan export: "
                    "Append to it (Yes), choose another file (No) or export nothing (Cancel) -> 7"),
              0);
}

TEST_F(ManualFit, ExportAppendsTheProfileOfTheLastFit) {
    load();
    // The 61-step reflection 19 is exported twice into one file; a cancelled export says so.
    pass({kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "19"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXPORT), "file " + path("profile"), kvs::press(CB_EXPORT),
          "file " + path("profile.dat"), "answer 6", kvs::press(CB_EXPORT), "cancel", kvs::press(CB_EXIT)});
    EXPECT_EQ(count(BOX + "Data file not opened"), 1);
    EXPECT_EQ(count("ask " + kvtest::TITLE + " | The profile of reflection 19 is already in profile.dat. Append it "
                    "again (Yes) or leave it out (No)? -> 6"),
              1);
    EXPECT_FALSE(rt::unit_connected(SCANDATA_UNIT()));
    const std::vector<std::string> lines = lines_of(dir / "profile.dat");
    const int nstep = REFLN.NSTEP;
    ASSERT_EQ(nstep, 61);
    ASSERT_EQ(lines.size(), std::size_t(2 * (nstep + 2)));
    for (int block = 0; block < 2; ++block) {
        const int at = block * (nstep + 2);
        EXPECT_EQ(lines[at], " PROFILE FOR REFLECTION HKL =     2    3    1");
        EXPECT_EQ(lines[at + 1], "   OMEGA       OBS   COUNTS    CALC");
        for (int i = 1; i <= nstep; ++i) {
            const std::string expected =
                rt::fmt_write("(F10.3,',',F10.1,',',F10.1)", REFLN.XPOS(i), REFLN.COUNTS(i), REFLN.YC(i));
            EXPECT_EQ(lines[at + 1 + i], expected) << i;
        }
    }
    // The calculated column holds the fit: background plus peak, above the background at the peak.
    EXPECT_GT(REFLN.YC(31), 2.0f * FITPAR.VALS(1));
    EXPECT_EQ(lines[2].size(), 32u);
}

// The searches typed in the main window: a sequence number is one whole number in range, h k l
// are three whole numbers. Anything else is refused with a box and the reflection on display
// stays; what is allowed finds its reflection.

class SearchEntries : public kvtest::LoadedSet {};

TEST_F(SearchEntries, OnlyAWholeSequenceNumberInRangeIsSearched) {
    const std::string rule = kvtest::BOX + "A sequence number must be a whole number from 1 to 999999; ";
    struct Case {
        const char* typed;
        int iseq;            // the reflection on display afterwards
        std::string box;     // empty: none
    };
    const Case cases[] = {
        {"12", 12, ""},
        {"12.9", 12, rule + "12.9 is not taken"},      // not 12 by truncation
        {"7.99999999", 12, rule + "7.99999999 is not taken"},
        {"-5", 12, rule + "-5 is not taken"},          // not reflection 1
        {"0", 12, rule + "0 is not taken"},
        {"1000000", 12, rule + "1000000 is not taken"},
        {"1", 1, ""},
        {"20", 20, ""},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        script({"set " + kvs::slot(GROUP_MAIN, MAIN_SEQUENCE) + " " + std::string(c.typed), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)});
        START_MANUAL_FIT();
        EXPECT_EQ(REFLN.ISEQ, c.iseq);
        std::vector<std::string> boxes;
        for (const std::string& l : transcript())
            if (l.rfind(kvtest::BOX, 0) == 0) boxes.push_back(l);
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
}

TEST_F(SearchEntries, OnlyThreeWholeIndicesAreSearched) {
    const std::string refused = kvtest::BOX + "Type h k l as three whole numbers, for example 1 0 -2";
    struct Case {
        const char* typed;
        int iseq;
        bool box;
    };
    const Case cases[] = {
        {"0 2 0", 2, false}, {"1 1", 2, true},     {"1 1 1 1", 2, true}, {"abc", 2, true},
        {"1.5 0 0", 2, true}, {"1,1,1", 4, false}, {"+1 -1 x", 4, true}, {"99999 0 0", 4, true},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        script({"set " + kvs::slot(GROUP_MAIN, MAIN_HKL) + " " + std::string(c.typed), kvs::press(CB_SEARCH_HKL), kvs::press(CB_EXIT)});
        START_MANUAL_FIT();
        EXPECT_EQ(REFLN.ISEQ, c.iseq);
        int boxes = 0;
        for (const std::string& l : transcript()) {
            if (l.rfind(kvtest::BOX, 0) != 0) continue;
            ++boxes;
            EXPECT_EQ(l, refused);
        }
        EXPECT_EQ(boxes, c.box ? 1 : 0);
    }
}


class SearchWhilePassRuns : public kvtest::LoadedSet {};

// While the automatic pass runs, a search typed into the h k l entry is refused; the entry then
// shows the h k l of the reflection on display, not the typed text mixed with it.
TEST_F(SearchWhilePassRuns, TheRefusedTextIsNotLeftInTheEntry) {
    load();
    open_output();
    script({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::set(GROUP_MAIN, MAIN_HKL, "3 3 3"), kvs::press(CB_SEARCH_HKL), kvs::press(CB_STOP), kvs::press(CB_EXIT)});
    START_AUTO_FIT();
    EXPECT_EQ(count(kvtest::BOX + "Press Stop before searching for a reflection"), 1);
    char hkl[16];
    std::snprintf(hkl, sizeof hkl, "%3d%3d%3d", REFLN.IH(1), REFLN.IH(2), REFLN.IH(3));
    EXPECT_EQ(w(1, 5).text.substr(0, 9), hkl);
    EXPECT_FALSE(written().empty());
}

class AutoFit : public kvtest::LoadedSet {};

// The automatic fit pass writes what FIT_REFLECTION leaves: a reflection rejected at its first
// fit and accepted at the second pass, with the position held at the predicted omega, goes to
// the integrated data file with the accepted status characters and the pass mark 2.
TEST_F(AutoFit, ASecondPassThatRecoversTheReflectionIsWrittenAsAccepted) {
    load();
    open_output();
    // Reflection 7 was measured 0.35 degrees above its peak: the refined position leaves its
    // window. With an omega zero of 0.07 the predicted position lies inside it. Only the
    // position test is on, and the position starts from its default rule.
    XTALOFF.OMZERO = 0.07f;
    std::vector<std::string> lines = {kvs::press(CB_PKVALS_SAVE), kvs::toggle(GROUP_FIT, FIT_DEFAULT_FIRST + 4, 1)};
    for (int p : {1, 2, 3, 5, 6, 7}) lines.push_back(kvs::toggle(GROUP_FIT, FIT_TEST_FIRST + p, 0));
    lines.push_back(kvs::toggle(GROUP_FIT, FIT_TEST_FIRST + 4, 1));
    lines.push_back(kvs::set(GROUP_FIT, FIT_LOWER_FIRST + 4, "0.3"));
    lines.push_back(kvs::press(CB_LOWER_LIMIT_0 + 4));  // the edit of the limit reaches the record
    // Found by its sequence number (fitted, not written), then written by "Start", told to go on
    // from it though the file holds none of the reflections before it.
    for (const char* l : {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "7"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_START), "answer 6", kvs::press(CB_STOP), kvs::press(CB_EXIT)})
        lines.push_back(l);
    script(lines);
    START_AUTO_FIT();

    // The classes count the entry Start wrote; the search's fit is counted as fitted, not written.
    EXPECT_EQ(TOTALS.NPASS2, 1);
    EXPECT_EQ(TOTALS.NPASS2OK, 1);
    EXPECT_EQ(TOTALS.IC(7), 1);  // counted under the first pass's reject code P
    EXPECT_EQ(TOTALS.NOTWRITTEN(1), 1);
    EXPECT_EQ(TOTALS.IC(1), 0);
    const std::vector<std::string> entries = written();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].substr(61, 7), "    70.");  // 10 ISEQ + ISTD, F7.0
    // Scan code, then accepted with a blank reject code and the pass mark of the second pass.
    EXPECT_EQ(entries[0].substr(71, 3), "F 2");
}

}  // namespace
