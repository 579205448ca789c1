// "Calc Unit Cell" on the program's own dialogs, driven by a script: the choice of strategy, the
// report in the log, the results dialog and the failure paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../shell/main_ui.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/scan_input.h"
#include "shell/config_file.h"
#include "include/toolkit_services.h"
#include "lsq_table.h"
#include "run_log.h"
#include "shell/kelvor_main.h"
#include "../script_lines.h"

namespace {

using kvtest::TITLE;

// A cell with three different lengths and no angle at 90 degrees, so an unconstrained refinement
// has nothing to tie or hold.
const ref::Cell kCell{7.812, 9.433, 11.205, 88.4, 104.3, 93.7};

class CalcUnitCell : public geomtest::WithRunLog<kvtest::ShellTest> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        build_ui();
        WAVES.WAVE(1) = float(lsqtest::kWave);
        for (int i = 1; i <= 4; ++i) GONIO.PARITY(i) = 1;
        GONIO.GONCON1 = 200.0f;
        // Widget (3, 36) starts greyed: a successful refinement leaves it active, while a refusal
        // or failure must leave it greyed.
        gmSetWidgetStatus(GRAPHICS.IWID(3, 36), STATUS_GREYED);
        ub = lsqtest::orientation_matrix(kCell);
        lsqtest::fill_table(ub, lsqtest::spread_reflections());
        // The first reflection measured on the other side: negative 2theta, opposite indices.
        for (int k = 1; k <= 3; ++k) FITVALS.IHFIT(1, k) = -FITVALS.IHFIT(1, k);
        // The first row of the plain log layout, " -1 0 0 -5.3909", comes from this flip.
        FITVALS.ANGLESFIT(1, 1) = -FITVALS.ANGLESFIT(1, 1);
    }
    // Some earlier state of the orientation records, for the tests that change nothing.
    static void earlier_state() {
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                // UB and UBT follow transposed patterns, i + 3j and j + 3i, so each is
                // recognisable and UBT equals the transpose of UB.
                UNITCELL.UB(i, j) = 0.01f * float(i + 3 * j);
                UNITCELL.UBT(i, j) = 0.01f * float(j + 3 * i);
            }
        for (int k = 1; k <= 7; ++k) {
            UNITCELL.CELL(k) = 5.0f + k;
            UNITCELL.ESD(k) = 0.001f * k;
            UNITCELL.RECELL(k) = 0.1f * k;
        }
        UNITCELL.UBOK = 1;
        XTALOFF.DELX(1) = 0.5f;
        XTALOFF.OMZERO = 0.125f;
    }
    // Compared exactly, since a call that changes nothing must leave every bit as it was, and the
    // widget greyed in SetUp must still be greyed.
    static void expect_earlier_state() {
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                EXPECT_EQ(UNITCELL.UB(i, j), 0.01f * float(i + 3 * j));
                EXPECT_EQ(UNITCELL.UBT(i, j), 0.01f * float(j + 3 * i));
            }
        for (int k = 1; k <= 7; ++k) {
            EXPECT_EQ(UNITCELL.CELL(k), 5.0f + k);
            EXPECT_EQ(UNITCELL.ESD(k), 0.001f * k);
            EXPECT_EQ(UNITCELL.RECELL(k), 0.1f * k);
        }
        EXPECT_EQ(UNITCELL.UBOK, 1);
        EXPECT_EQ(XTALOFF.DELX(1), 0.5f);
        EXPECT_EQ(XTALOFF.OMZERO, 0.125f);
        EXPECT_EQ(w(3, 36).state, STATUS_GREYED);
    }
    // The matrix the table was generated from, and so the one an exact refinement must return.
    ref::M3 ub;
};

// Seven numbers of a cell or ESD line, from column 17 of the log line on.
std::vector<float> numbers_after(const std::string& line, std::size_t col) {
    // Reading stops at the first word that is not a number, so a field such as "fixed" ends the
    // list.
    std::vector<float> v;
    std::istringstream in(line.substr(col));
    float x;
    while (in >> x) v.push_back(x);
    return v;
}

// The blank-separated words of a text.
std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// The first three lines of every report: two blank lines, then the title.
const std::vector<std::string> kHeading = {"", "", "RESULTS OF LEAST SQUARES REFINEMENT OF CELL PARAMETERS"};

TEST_F(CalcUnitCell, PlainRefinementReportsTheFitAndShowsTheResults) {
    open_the_log();
    // Nonzero offsets and omega zero before a refinement that refines neither, so their reset to 0
    // below is seen.
    for (int k = 1; k <= 3; ++k) XTALOFF.DELX(k) = 0.3f;
    XTALOFF.OMZERO = 0.2f;
    script({kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OFFSETS, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OMEGA_ZERO, 0), kvs::press(CB_REFINE), kvs::press(CB_RESULTS_OK)});
    UB_FIT();

    // The refinement dialog, then the wait box while it runs, then the results dialog.
    const std::vector<std::string> shown = {
        "show " + TITLE + ": Unit Cell Refinement", "hide " + TITLE + ": Unit Cell Refinement",
        "show " + TITLE,  // the wait box
        "hide " + TITLE,  "show " + TITLE + ": Cell Refinement Results",
        "hide " + TITLE + ": Cell Refinement Results"};
    EXPECT_EQ(transcript(), shown);
    EXPECT_EQ(UNITCELL.UBOK, 1);
    // Exact data, so the refined matrix matches the generating one to float precision.
    lsqtest::expect_ub(ub, 2e-6);
    lsqtest::expect_cell(kCell, 2e-4, 2e-3);
    // UBT is kept as the transpose of UB, element for element.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(UNITCELL.UBT(i, j), UNITCELL.UB(j, i));
    const ref::Recip r = ref::reciprocal(kCell);
    EXPECT_NEAR(UNITCELL.RECELL(1), r.as, 1e-6);
    EXPECT_NEAR(UNITCELL.RECELL(5), r.betas, 2e-3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(XTALOFF.DELX(k), 0.0f);
    EXPECT_EQ(XTALOFF.OMZERO, 0.0f);
    EXPECT_EQ(w(3, 36).state, STATUS_ACTIVE);
    EXPECT_DOUBLE_EQ(w(6, 50).value, 20.0);  // the results dialog got the reflection count

    const auto log = log_lines();
    // 48 lines: the 9-line head ending with the first of 20 reflection rows at index 8, rows to
    // index 27, the matrix heading at 28 to 32 and its rows at 33 to 35, two blanks, CELL and ESDs
    // at 38 and 39, then the 8-line tail.
    ASSERT_EQ(log.size(), 48u);
    const std::vector<std::string> head(log.begin(), log.begin() + 9);
    const std::vector<std::string> expected_head = {
        "", "", "RESULTS OF LEAST SQUARES REFINEMENT OF CELL PARAMETERS", "", " UNCONSTRAINED REFINEMENT ", "",
        "  H   K   L  2TH(det)  2TH(cal) OM(FIT)     CHI     PHI   OM(UB)   DEL-OM", "",
        // a negative observed 2theta gives a negative calculated one
        " -1   0   0  -5.3909  -5.3909    0.000   42.217   20.275    0.000    0.000"};
    EXPECT_EQ(head, expected_head);
    EXPECT_EQ(log[9].size(), 74u);  // the plain layout ends with DEL-OM
    const std::vector<std::string> matrix_head = {"", "", " Unconstrained Orientation Matrix ",
                                                  "    (For Busing Levy axes and circle parities)", ""};
    EXPECT_EQ(std::vector<std::string>(log.begin() + 28, log.begin() + 33), matrix_head);
    for (int i = 1; i <= 3; ++i) {
        const auto row = numbers_after(log[32 + i], 0);
        ASSERT_EQ(row.size(), 3u);
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(row[j - 1], ub[i - 1][j - 1], 6e-6);
        EXPECT_EQ(log[32 + i].size(), 35u);  // 3F12.5 less the carriage-control column
    }
    EXPECT_EQ(log[36], "");
    EXPECT_EQ(log[37], "");
    ASSERT_EQ(log[38].substr(0, 16), "CELL            ");
    ASSERT_EQ(log[39].substr(0, 16), "ESDs            ");
    // Each esd under its value (the two lines' fields end in the same column), rounded up to its
    // first significant digit (never 0.000 for an angle esd of a few ten-thousandths), or "fixed".
    ASSERT_EQ(log[38].size(), log[39].size());
    // Each esd field runs from the end of the previous one to the next blank after its first
    // non-blank, so fields keep their leading spaces; the matching CELL field must end in the same
    // column.
    std::size_t at = 16;
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const std::size_t begin = log[39].find_first_not_of(' ', at);
        ASSERT_NE(begin, std::string::npos);
        const std::size_t end = std::min(log[39].find(' ', begin), log[39].size());
        const std::string field = log[39].substr(at, end - at);
        EXPECT_EQ(log[38][end - 1] != ' ' && (end == log[38].size() || log[38][end] == ' '), true) << log[38];
        at = end;
        const float esd = UNITCELL.ESD(k);
        // An esd of at most 1.0e-7 counts as held and must print as "fixed".
        if (esd <= 1.0e-7f) {
            EXPECT_EQ(field.substr(field.find_first_not_of(' ')), "fixed");
            continue;
        }
        // Rounding up to one significant digit can nearly double a value: 0.00011 shows as 0.0002,
        // about 1.8 times as much.
        const double shown = std::stod(field);
        EXPECT_GE(shown, double(esd) * 0.9);
        EXPECT_LE(shown, double(esd) * 2.0 + 1e-12);
    }
    const auto cell = numbers_after(log[38], 16);
    ASSERT_EQ(cell.size(), 7u);
    for (int k = 1; k <= 7; ++k) EXPECT_NEAR(cell[k - 1], UNITCELL.CELL(k), 1e-4 * std::max(1.0f, UNITCELL.CELL(k)));
    const std::vector<std::string> tail = {"",
                                           "       20 REFLECTIONS USED",
                                           "AVERAGE DELTA-OMEGA =  0.0000",
                                           "    MAX OMEGA ERROR =  0.0000",
                                           "         OMEGA-ZERO =  0.0000",
                                           "",
                                           "    CRYSTAL OFFSETS =     0.0000    0.0000    0.0000",
                                           ""};
    // All zero: exact data fit with no residual, and neither offsets nor omega zero were refined.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 40, log.end()), tail);
}

TEST_F(CalcUnitCell, TooFewReflectionsOrQuitChangeNothing) {
    earlier_state();
    // Two reflections refuse the refinement before any dialog opens.
    FITVALS.NFIT = 2;
    script({});
    UB_FIT();
    EXPECT_EQ(transcript(), std::vector<std::string>{"box " + TITLE + " | Too Few Reflections for Least Squares"});
    expect_earlier_state();

    FITVALS.NFIT = 20;
    // With 20 reflections the dialog opens, but quitting it refines nothing, whatever is toggled.
    wl::script::load_lines({kvs::toggle(GROUP_RESULTS, CELLREFINE_OFFSETS, 1), kvs::press(CB_REFINEMENT_QUIT)});
    UB_FIT();
    EXPECT_EQ(transcript(), (std::vector<std::string>{"show " + TITLE + ": Unit Cell Refinement",
                                                      "hide " + TITLE + ": Unit Cell Refinement"}));
    expect_earlier_state();
}

TEST_F(CalcUnitCell, SymmetryWithOffsetsWarnsAndUsesTheOffsetsLayout) {
    const ref::Cell cubic{8.3, 8.3, 8.3, 90, 90, 90};
    ub = lsqtest::orientation_matrix(cubic);
    lsqtest::fill_table(ub, lsqtest::spread_reflections());
    open_the_log();
    // System 6, which the log names Cubic, with offsets and omega zero both asked for.
    script({kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 1), kvs::select(GROUP_RESULTS, CELLREFINE_SYSTEMS, 6), kvs::toggle(GROUP_RESULTS, CELLREFINE_OFFSETS, 1), kvs::toggle(GROUP_RESULTS, CELLREFINE_OMEGA_ZERO, 1), kvs::press(CB_REFINE), kvs::press(CB_RESULTS_OK)});
    UB_FIT();
    const std::vector<std::string> shown = {
        "show " + TITLE + ": Unit Cell Refinement",
        "hide " + TITLE + ": Unit Cell Refinement",
        "show " + TITLE,
        "box " + TITLE + " | Warning: Crystal offsets not refined with symmetry-constrained cell",
        "hide " + TITLE,
        "show " + TITLE + ": Cell Refinement Results",
        "hide " + TITLE + ": Cell Refinement Results"};
    // The warning appears while the wait box is shown, and the offsets are then left out.
    EXPECT_EQ(transcript(), shown);
    EXPECT_EQ(UNITCELL.CELL(4), 90.0f);
    EXPECT_NEAR(UNITCELL.CELL(1), 8.3, 2e-4);
    // Exact equality: the constraint makes a and c one refined value.
    EXPECT_EQ(UNITCELL.CELL(1), UNITCELL.CELL(3));
    // Omega zero stays 0 even though it was toggled on.
    EXPECT_EQ(XTALOFF.OMZERO, 0.0f);
    EXPECT_EQ(UNITCELL.UBOK, 1);

    const auto log = log_lines();
    ASSERT_GE(log.size(), 9u);
    const std::vector<std::string> expected_head = {
        "", "", "RESULTS OF LEAST SQUARES REFINEMENT OF CELL PARAMETERS", "",
        " SYMMETRY-CONSTRAINED TO Cubic                     NO XTAL OFFSETS",
        "  H   K   L  2TH(DET)  2TH(cal) OM(FIT)     CHI     PHI   OM(UB) + OM(OFF) = OM(CALC)   DEL-OM", ""};
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 7), expected_head);
    // Offsets layout: OM(OFF) of zeros, the calculated omega and DEL-OM.
    const std::string& row = log[7];
    // The offsets layout is wider than the plain row's 74 characters; columns 65 to 73 hold
    // OM(OFF), all zero since no offsets were refined.
    ASSERT_EQ(row.size(), 92u);
    EXPECT_EQ(row.substr(65, 9), "    0.000");
}

// Each crystal system refined from exact data of a lower symmetry (and, for comparison, from
// data of its own): the values the system makes equal are one value with one esd, in the box and
// in the log, the angles it fixes are "fixed", and the residuals in the log are those of the
// constrained cell: none for data of the system's own symmetry, some for the lower symmetry (the
// stored free matrix fits both exactly).
TEST_F(CalcUnitCell, EachConstrainedSystemObeysItsConstraintOnDataOfALowerSymmetry) {
    // isys is the position in the systems list; the lower cell breaks the system's rules slightly,
    // with lengths differing by a few hundredths or angles off by a few tenths of a degree, while
    // the own cell obeys them.
    struct Case {
        int isys;
        ref::Cell lower, own;
        std::vector<std::pair<int, int>> tied;  // cell quantities the system makes equal
        std::vector<int> fixed;                 // angles it holds
    };
    const Case cases[] = {
        {1, {7.1, 9.3, 11.4, 90.4, 103.5, 89.7}, {7.1, 9.3, 11.4, 90, 103.5, 90}, {}, {4, 6}},
        {2, {6.2, 8.8, 10.1, 90.4, 89.7, 112.0}, {6.2, 8.8, 10.1, 90, 90, 112.0}, {}, {4, 5}},
        {3, {5.4, 7.9, 12.3, 90, 90.5, 90}, {5.4, 7.9, 12.3, 90, 90, 90}, {}, {4, 5, 6}},
        {4, {6.6, 6.65, 9.8, 90, 90, 90}, {6.6, 6.6, 9.8, 90, 90, 90}, {{1, 2}}, {4, 5, 6}},
        {5, {4.9, 4.93, 5.4, 90, 90, 120.3}, {4.9, 4.9, 5.4, 90, 90, 120}, {{1, 2}}, {4, 5, 6}},
        {6, {8.3, 8.34, 8.27, 90, 90.3, 90}, {8.3, 8.3, 8.3, 90, 90, 90}, {{1, 2}, {1, 3}}, {4, 5, 6}},
    };
    // The latest line starting with head, or an empty string when none does.
    const auto last_line = [](const std::vector<std::string>& log, const std::string& head) {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->rfind(head, 0) == 0) return *it;
        return std::string();
    };
    for (const Case& c : cases) {
        for (const bool lower : {true, false}) {
            SCOPED_TRACE(std::to_string(c.isys) + (lower ? " lower symmetry" : " own symmetry"));
            // Each pass fills the table from the chosen cell and opens the log afresh before
            // refining.
            lsqtest::fill_table(lsqtest::orientation_matrix(lower ? c.lower : c.own), lsqtest::spread_reflections());
            open_the_log();
            script({kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 1), "select " + kvs::slot(GROUP_RESULTS, CELLREFINE_SYSTEMS) + " " + std::to_string(c.isys), kvs::toggle(GROUP_RESULTS, CELLREFINE_OFFSETS, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OMEGA_ZERO, 0),
                    kvs::press(CB_REFINE), kvs::press(CB_RESULTS_OK)});
            UB_FIT();
            const auto log = log_lines();
            // Dropping "ESDs" leaves the seven esd words, "fixed" included.
            const std::vector<std::string> esds = words_of(last_line(log, "ESDs").substr(4));
            ASSERT_EQ(esds.size(), 7u) << last_line(log, "ESDs");
            for (const auto& [i, j] : c.tied) {
                EXPECT_EQ(UNITCELL.CELL(i), UNITCELL.CELL(j));
                EXPECT_EQ(UNITCELL.ESD(i), UNITCELL.ESD(j));
                // Fields 31 + i and 38 + i of the results dialog hold the value and esd texts of
                // cell quantity i.
                EXPECT_EQ(w(6, 31 + i).text, w(6, 31 + j).text);
                EXPECT_EQ(w(6, 38 + i).text, w(6, 38 + j).text);
                EXPECT_EQ(esds[std::size_t(i - 1)], esds[std::size_t(j - 1)]);
            }
            for (int k : c.fixed) {
                EXPECT_EQ(esds[std::size_t(k - 1)], "fixed") << k;
                EXPECT_EQ(w(6, 38 + k).text, "fixed") << k;
            }
            const std::string average = last_line(log, "AVERAGE DELTA-OMEGA =");
            ASSERT_FALSE(average.empty());
            // "AVERAGE DELTA-OMEGA =" is 21 characters, so the number starts after them.
            const double mean = std::stod(average.substr(21));
            // The constrained cell cannot fit data of lower symmetry, leaving a mean residual
            // above 0.0005; on data of its own symmetry the residual is exactly zero.
            if (lower)
                EXPECT_GT(mean, 0.0005) << average;
            else
                EXPECT_EQ(mean, 0.0) << average;
        }
    }
}

TEST_F(CalcUnitCell, FailedRefinementDumpsTheInputAndRestoresTheRecords) {
    // Four reflections, all along (1, 1, 1), leave the cell undetermined, so the least squares
    // fails.
    lsqtest::fill_table(ub, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {-1, -1, -1}});
    earlier_state();
    open_the_log();
    // No results-OK press: the failure ends the run with a message box instead of the results
    // dialog.
    script({kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OFFSETS, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OMEGA_ZERO, 1), kvs::press(CB_REFINE)});
    UB_FIT();
    const std::vector<std::string> shown = {
        "show " + TITLE + ": Unit Cell Refinement", "hide " + TITLE + ": Unit Cell Refinement", "show " + TITLE,
        "hide " + TITLE, "box " + TITLE + " | Problem with least squares procedure for unit-cell"};
    EXPECT_EQ(transcript(), shown);
    // The failure restores every record and leaves the widget greyed.
    expect_earlier_state();

    const auto log = log_lines();
    std::vector<std::string> expected = kHeading;
    expected.insert(expected.end(), {"", " UNCONSTRAINED REFINEMENT WITH OMEGA ZERO", "",
                                     " FAILURE IN LEAST-SQUARES PROCEDURE, INPUT DATA WERE:", "",
                                     "  H   K   L  2THETA   OM(FIT)    CHI      PHI   ", ""});
    // The heading, the failure text, the input header and one row per reflection, four in all.
    ASSERT_EQ(log.size(), expected.size() + 4);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + expected.size()), expected);
    char want[80];
    // Three 4-wide indices and four angles in 9.3 fields; the first character is dropped, like the
    // carriage-control column of the log lines.
    std::snprintf(want, sizeof want, "   1   1   1%9.3f%9.3f%9.3f%9.3f", FITVALS.ANGLESFIT(1, 1),
                  FITVALS.ANGLESFIT(1, 2), FITVALS.ANGLESFIT(1, 3), FITVALS.ANGLESFIT(1, 4));
    EXPECT_EQ(log[expected.size()], std::string(want).substr(1));
}

TEST_F(CalcUnitCell, WithTheLogClosedTheRefinementStillHappens) {
    // The first three shifts come back below as the crystal offsets; the fourth is 0.
    lsqtest::shift_omegas(0.04f, -0.03f, 0.02f, 0.0f);
    script({kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OFFSETS, 1), kvs::toggle(GROUP_RESULTS, CELLREFINE_OMEGA_ZERO, 0), kvs::press(CB_REFINE), kvs::press(CB_RESULTS_OK)});
    UB_FIT();
    EXPECT_EQ(UNITCELL.UBOK, 1);
    EXPECT_NEAR(XTALOFF.DELX(1), 0.04f, 2e-3f);
    EXPECT_NEAR(XTALOFF.DELX(2), -0.03f, 2e-3f);
    EXPECT_NEAR(XTALOFF.DELX(3), 0.02f, 2e-3f);
    EXPECT_EQ(XTALOFF.OMZERO, 0.0f);
    EXPECT_NEAR(w(6, 46).value, XTALOFF.DELX(1), 1e-7);  // shown in the results dialog
    EXPECT_EQ(w(3, 36).state, STATUS_ACTIVE);
    // No log was opened, so none is written.
    EXPECT_FALSE(std::filesystem::exists(dir / "run.log"));
}

TEST_F(CalcUnitCell, OmegaZeroShowsInTheResidualsOfThePlainLayout) {
    // Only the fourth shift is set, and the refinement finds a negative omega zero.
    lsqtest::shift_omegas(0, 0, 0, -0.5f);
    open_the_log();
    script({kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OFFSETS, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OMEGA_ZERO, 1), kvs::press(CB_REFINE), kvs::press(CB_RESULTS_OK)});
    UB_FIT();
    EXPECT_EQ(UNITCELL.UBOK, 1);
    EXPECT_LT(XTALOFF.OMZERO, -0.2f);
    const auto log = log_lines();
    ASSERT_EQ(log.size(), 48u);
    EXPECT_EQ(log[4], " UNCONSTRAINED REFINEMENT WITH OMEGA ZERO");
    EXPECT_EQ(log[6], "  H   K   L  2TH(det)  2TH(cal) OM(FIT)     CHI     PHI   OM(UB)   DEL-OM");
    // Every residual is negative, carrying the zero that the plain layout does not apply; the
    // largest error is the largest magnitude among them.
    float largest = 0.0f, sum = 0.0f;
    for (int i = 0; i < 20; ++i) {
        const auto v = numbers_after(log[8 + i], 0);
        ASSERT_EQ(v.size(), 10u);
        // The residual is the tenth number of each row.
        EXPECT_LT(v[9], 0.0f) << log[8 + i];
        largest = std::max(largest, -v[9]);
        sum += -v[9];
    }
    const auto max_line = numbers_after(log[43], 22);
    const auto zero_line = numbers_after(log[44], 22);
    const auto avg_line = numbers_after(log[42], 22);
    ASSERT_EQ(max_line.size(), 1u);
    EXPECT_NEAR(max_line[0], largest, 6e-4);
    EXPECT_NEAR(avg_line[0], sum / 20, 6e-4);
    EXPECT_NEAR(zero_line[0], XTALOFF.OMZERO, 5e-5);
    // The omega-zero refinement reports no convergence after ten cycles, as the fourth transcript
    // entry.
    EXPECT_EQ(transcript().at(3), "box " + TITLE + " | WARNING: NO CONVERGENCE AFTER 10 CYCLES IN LSQ_OFFSETS");
}

// The generated monoclinic main-road data set (fixture "mainroad") loaded, preprocessed,
// and its cell refined from the fitted peak positions.
class CalcUnitCellOnADataSet : public kvtest::DataSetTest {
protected:
    CalcUnitCellOnADataSet() : DataSetTest({"mainroad"}, true) {}
};

TEST_F(CalcUnitCellOnADataSet, RefinesTheGeneratingCellFromThePreprocessedPeaks) {
    // The data set is opened as the program does: parameters on unit 3, the reflection file on
    // unit 25, its header, then its first scan.
    ASSERT_EQ(kvtest::open_read(3, dir / "mainroad.par"), rt::IOS_OK);
    READ_PARAMETERS(0);
    FILEINFO.LUNSTD = 25;
    FILEINFO.IN_NAME = "mainroad.rfl";
    ASSERT_EQ(kvtest::open_read(25, dir / "mainroad.rfl"), rt::IOS_OK);
    int status = 0;
    READ_HEADER_STDDATA(25, status);
    ASSERT_EQ(status, 0);
    const rt::FArray<int, 3> none;
    READ_SCAN_STDDATA(25, STD_NEXT, 0, none, status);
    ASSERT_EQ(status, 0);
    FIRST_SCAN_READ = 1;
    // The matrix of the file is not what is refined: start from a wrong one.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) UNITCELL.UB(i, j) *= 1.01f;

    script({kvs::press(CB_PREPROCESS_GO), "run"});
    START_PREPROCESS();
    // At least ten fitted peaks are needed before refining.
    ASSERT_GE(FITVALS.NFIT, 10);
    script({kvs::toggle(GROUP_RESULTS, CELLREFINE_SYMMETRY, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OFFSETS, 0), kvs::toggle(GROUP_RESULTS, CELLREFINE_OMEGA_ZERO, 0), kvs::press(CB_REFINE), kvs::press(CB_RESULTS_OK)});
    UB_FIT();
    ASSERT_EQ(UNITCELL.UBOK, 1);
    // Peak positions fitted to noisy counts: within a thousandth of an Angstrom and a hundredth
    // of a degree, with small but non-zero uncertainties.
    const ref::Cell truth{7.11, 9.23, 11.45, 90, 97.25, 90};
    lsqtest::expect_cell(truth, 0.001, 0.01);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_GT(UNITCELL.ESD(k), 0.0f) << k;
        EXPECT_LT(UNITCELL.ESD(k), k <= 3 ? 0.002f : 0.02f) << k;
    }
    EXPECT_EQ(w(3, 36).state, STATUS_ACTIVE);
}

}  // namespace
