// Report blocks shared by the log and the experiment file. Every record is empty or starts
// with a blank, so on the carriage-control log each shows one column further left.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "include/geometry.h"
#include "include/passes.h"
#include "include/shared.h"
#include "runtime/farray.h"
#include "include/shell_services.h"
#include "runtime/format.h"
#include "runtime/units.h"
#include "shell/report_records.h"

namespace {

// text padded with blanks (or cut) to width columns.
std::string pad(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

// A count in its five columns; a count too large for them (a data set of 100,000 reflections
// or more) takes the columns it needs, never asterisks.
std::string count_field(long long count) {
    std::string digits = std::to_string(count);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), ' ');
    return digits;
}

std::string count_line(std::string_view label, std::size_t label_width, long long count) {
    return std::string(8, ' ') + pad(label, label_width) + count_field(count);
}

void put(int unit, const std::string& rec) { put_record(unit, rec); }

// A number of a treatment text in its field (Fw.d); one too large for it keeps its decimals and
// takes the columns it needs, never asterisks.
std::string number(const char* desc, float value, int decimals) {
    if (!std::isfinite(value)) return std::string(rt::report_word(value));
    const std::string fixed = rt::fmt_write(desc, value);
    if (fixed.find('*') == std::string::npos) return fixed;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(value));
    return buf;
}

}  // namespace

// Input classification summary: how the reflections of the loaded data set are classified by
// scan code. A data set of unclassified normal (N) reflections and standards gets the short
// form; one with classified scans the class lines, and one mixing both the class lines with the
// normal reflections among them, so that the lines always add up to the total.
void WRITE_INPUT(int unit) {
    const TOTALS_t& t = TOTALS;
    long long sum = 0;
    for (int k = 1; k <= 7; ++k) sum += t.INUM(k);
    const long long total = sum;
    bool classified = false;
    for (int k = 1; k <= 5; ++k) classified = classified || t.INUM(k) != 0;

    put(unit, "");
    put(unit, "");
    put(unit, "       REFLECTIONS AS CLASSIFIED IN INPUT FILE: " + FILEINFO.IN_NAME.str());
    if (t.INUM(7) != 0 && !classified) {
        put(unit, count_line("NORMAL REFLECTIONS:", 29, t.INUM(7)));
        put(unit, count_line("STANDARDS:", 29, t.INUM(6)));
        put(unit, "");
        put(unit, count_line("TOTAL NUMBER OF REFLECTIONS:", 29, total));
        return;
    }
    static const char* const LABELS[5] = {
        "WEAK REFLECTIONS NOT RESCANNED:", "WEAK REFLECTIONS RESCANNED, MIN SPEED:",
        "NORMAL REFLECTIONS RESCANNED:",   "STRONG REFLECTIONS NOT RESCANNED:",
        "FILTERED REFLECTIONS:",
    };
    for (int k = 1; k <= 5; ++k) put(unit, count_line(LABELS[k - 1], 40, t.INUM(k)));
    if (t.INUM(7) != 0) put(unit, count_line("NORMAL REFLECTIONS:", 40, t.INUM(7)));
    put(unit, count_line("STANDARDS:", 40, t.INUM(6)));
    put(unit, "");
    put(unit, count_line("TOTAL NUMBER OF REFLECTIONS:", 40, total));
}

namespace {

// Treatment of each profile parameter in a fit, in the order of PARNAME.
void fit_labels(rt::FArray<std::string, 6>& label) {
    const FITPAR_t& p = FITPAR;
    for (int i = 1; i <= 6; ++i) label(i) = "REFINED";
    if (p.IREF(1) == 0) {
        const int type = FIXEDBG.IBGTYPE;
        if (p.IDEF(1) == 1 && type == 1)
            label(1) = "FIXED TO AVERAGE VALUE FOR 2THETA";
        else if (p.IDEF(1) == 1 && type == 2)
            label(1) = "FIXED AT " + number("(F4.2)", p.PKVALS(1, 1), 2) + "EXP(-" + number("(F4.2)", p.PKVALS(1, 2), 2) +
                       "*TTH) + " + number("(F4.2)", p.PKVALS(1, 3), 2);
        else if (p.IDEF(1) == 1 && type == 3)
            label(1) = "FIXED TO AVERAGE OF " +
                       (FIXEDBG.NSTEP_BG > 999 || FIXEDBG.NSTEP_BG < -99 ? std::to_string(FIXEDBG.NSTEP_BG)
                                                                          : rt::report_write("(I3)", FIXEDBG.NSTEP_BG)) +
                       " END STEPS";
        else  // no model, a model number outside 0..3, or a start value not from the default rule
            label(1) = "FIXED TO AVERAGE OF END STEPS";
    }
    if (p.IREF(2) == 0) {
        if (p.IDEF(2) == 1)
            label(2) = "FIXED AT " + number("(F5.3)", p.PKVALS(2, 1), 3) + "+" + number("(F5.3)", p.PKVALS(2, 2), 3) +
                       "TAN(THETA)";
        else
            label(2) = "FIXED AT VALUE DETERMINED FROM PROFILE";
    }
    if (p.IREF(3) == 0) label(3) = "FIXED";
    if (p.IDEF(4) == 1 && p.IREF(4) == 1)
        label(4) = "REFINED, BUT FIXED FROM UB IF FAIL ON PASS 1";
    else if (p.IDEF(4) == 1)
        label(4) = "FIXED TO POSITION CALCULATED FROM UB";
    else if (p.IREF(4) == 0)
        label(4) = "FIXED AT PEAK MAXIMUM";
    if (p.IREF(5) == 0) label(5) = "FIXED AT " + number("(F4.2)", p.VALS(5), 2);
    if (p.IREF(6) == 0) label(6) = "FIXED AT " + number("(F4.2)", p.VALS(6), 2);
}

}  // namespace

// Fit summary: how each profile parameter was treated, the cell and orientation matrix when one
// is defined, the counts of the fit outcomes and where the reflections went.
void WRITE_FIT_SUMMARY(int unit) {
    static const char* const OUTCOMES[11] = {
        "PASSED",
        "ERROR IN LEAST SQUARES",
        "NO CONVERGENCE IN LEAST-SQUARES",
        "DATA ERROR",
        "BACKGROUND OUT OF BOUNDS",
        "INTENSITY REFINED < 0",
        "POSITION OUT OF RANGE",
        "WIDTH OUT OF RANGE",
        "ALPHA1/2 RATIO OUT OF RANGE",
        "RWP EXCEEDS SET LIMIT",
        "ETA PARAMETER OUT OF RANGE",
    };
    const std::string in8(8, ' ');
    const std::string in11(11, ' ');
    rt::FArray<std::string, 6> label;
    fit_labels(label);

    put(unit, "");
    put(unit, in8 + "PROFILE PARAMETER REFINEMENT SETTINGS:");
    put(unit, "");
    for (int i = 1; i <= 6; ++i)
        put(unit, in8 + std::string(FITPAR.PARNAME(i).view()) + " " + pad(label(i), 50));
    if (UNITCELL.UBOK == 1) {
        const UNITCELL_t& u = UNITCELL;
        put(unit, "");
        put(unit, in8 + "CELL  " + CELL_LINE_VALUES(u.CELL, u.ESD));
        for (int i = 1; i <= 3; ++i)
            put(unit, in8 + "UB    " + rt::report_write("(3F10.6)", u.UB(i, 1), u.UB(i, 2), u.UB(i, 3)));
    }
    put(unit, "");
    put(unit, in8 + "REFLECTIONS AS CLASSIFIED BY INTEGRATION");
    put(unit, in8 + "FILE: " + FILEINFO.IN_NAME.str());
    put(unit, "");
    for (int k = 1; k <= 11; ++k) put(unit, count_line(OUTCOMES[k - 1], 31, TOTALS.IC(k)));
    // While an integrated data file took the pass's reflections, the classes above count the
    // entries that reached it; every fit that did not reach it is counted here, by why, so that
    // all the classes add up to the fits made.
    // Reflections without a measured intensity left out of a Shelx file are counted only where
    // there are any.
    static const char* const NOT_WRITTEN[5] = {
        "FITTED, NOT WRITTEN",
        "ALREADY IN FILE, NOT WRITTEN",
        "FIELD OVERFLOW, NOT WRITTEN",
        "WRITE FAILED, NOT WRITTEN",
        "NOT MEASURED, NOT WRITTEN",
    };
    long long refused = 0;
    for (int k = 1; k <= 5; ++k) refused += TOTALS.NOTWRITTEN(k);
    if (TOTALS.NWRITTEN > 0 || refused > 0)
        for (int k = 1; k <= 5; ++k)
            if (k <= 4 || TOTALS.NOTWRITTEN(k) > 0) put(unit, count_line(NOT_WRITTEN[k - 1], 31, TOTALS.NOTWRITTEN(k)));
    put(unit, "");
    put(unit, in8 + (FITOPT.SKIP_WEAK == 1 ? "WEAK REFLECTIONS EXCLUDED FROM THESE TOTALS"
                                           : "WEAK REFLECTIONS INCLUDED IN THESE TOTALS"));
    put(unit, "");
    put(unit, in11 + count_field(TOTALS.NPASS2) + " REFLECTIONS REFITTED, " + count_field(TOTALS.NPASS2OK) +
                  " RECOVERED");
    put(unit, in11 + count_field(static_cast<long long>(TOTALS.IC(1)) + TOTALS.NPASS2OK) +
                  " TOTAL REFLECTIONS PASSED");
    // Only reflections that reached the integrated data file are said to be written to it.
    if (TOTALS.NWRITTEN > 0) {
        put(unit, "");
        put(unit, in11 + count_field(TOTALS.NWRITTEN) + " REFLECTIONS WRITTEN TO: " + COUNTED_OUTPUT_NAME());
        if (TOTALS.NEXPONENT > 0)
            put(unit, in11 + count_field(TOTALS.NEXPONENT) + " OF THEM WITH A VALUE TOO WIDE FOR ITS FIELD, IN EXPONENT FORM");
    }
    put(unit, "");
    put(unit, " " + std::string(60, '*'));
    put(unit, "");
    put(unit, "");
}
