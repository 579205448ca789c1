// The integrated data file: Lorentz-polarisation correction of the current reflection and its
// entry in the "Rfine", "Rfine extended" or "Shelx hkl" layout on unit 2.
//
// Angles are degrees, omega relative to theta. The entry carries the profile intensity (IINT = 2)
// or the summation intensity, multiplied by the inverse Lorentz-polarisation factor; the fitted
// peak position replaces the setting omega; chi and phi are brought into (-180, 180]. Shelx
// entries with a valid orientation matrix carry the direction cosines of the reversed incident
// and the diffracted beam on the reciprocal axes, as SHELX expects them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "include/degrees.h"
#include "include/profile_fit.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "runtime/format.h"

namespace {

constexpr int LUN_INT = 2;  // unit of the integrated data file

// Fixed-point descriptor "Fw.d" for a width and decimal count chosen at run time.
std::string fdesc(int w, int d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "F%d.%d", w, d);
    return buf;
}

// True when VALUE written with d decimals (rounded as the record writer rounds, the zero before
// the point dropped when that makes room) takes at most w columns.
bool fits_field(float value, int w, int d) {
    char buf[80];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", d, double(value));
    if (n < 0 || n >= int(sizeof buf)) return false;
    int len = n;
    if (len > w && (std::strncmp(buf, "0.", 2) == 0 || std::strncmp(buf, "-0.", 3) == 0)) len = len - 1;
    return len <= w;
}

// How a value went into its fixed-point field: as the layout states it, with fewer decimals (the
// point written, so that a reader takes the value whatever decimals its layout states), or in
// exponent form (a value too wide for the field with no decimals; also one that is no number).
enum class Shape { AsStated, FewerDecimals, Exponent };

// VALUE in exponent form within W columns, right-aligned: as many mantissa digits as fit, the
// point always written and the exponent without leading zeros ("1.234E+6"), which Fortran-style
// readers of a fixed-point field and the Shelx readers take as the value. A value that is no number
// is written NaN, Inf or -Inf. Empty when even one digit does not fit.
std::string exponent_form(float value, int w) {
    std::string t;
    if (std::isnan(value)) t = "NaN";
    if (std::isinf(value)) t = value < 0.0f ? "-Inf" : "Inf";
    for (int m = w; t.empty() && m >= 0; --m) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%#.*E", m, double(value));
        std::string e(buf);
        const std::size_t at = e.find('E');
        std::size_t digits = at + 2;
        while (digits + 1 < e.size() && e[digits] == '0') ++digits;
        e = e.substr(0, at + 2) + e.substr(digits);
        if (int(e.size()) <= w) t = e;
    }
    if (t.empty() || int(t.size()) > w) return "";
    return std::string(std::size_t(w) - t.size(), ' ') + t;
}

// The one gate by which every value of a fixed-point field of the integrated data file is
// written: VALUE in W columns with D decimals, as the record writer writes Fw.d. A value too wide
// for the field keeps its columns: with fewer decimals where that fits, else in exponent form; so
// no reflection is lost because a value does not fit its field, and no field carries asterisks.
std::string field_text(float value, int w, int d, Shape& shape) {
    shape = Shape::AsStated;
    if (std::isfinite(value)) {
        for (int dd = d; dd >= 0; --dd) {
            const std::string t = rt::fmt_write("(" + fdesc(w, dd) + ")", value);
            if (t.find('*') == std::string::npos) {
                if (dd < d) shape = Shape::FewerDecimals;
                return t;
            }
        }
    }
    shape = Shape::Exponent;
    const std::string t = exponent_form(value, w);
    return t.empty() ? std::string(std::size_t(w), '*') : t;
}

// The file refused the entry: what reached it is cut off, the user and the log are told, and the
// file is closed with the entries written before. A file overwritten whose new entries never
// reached it is left as it was; a file made for this writing that took no entry goes again.
int write_failed(long mark) {
    const std::string reason = rt::write_failure_reason();
    const bool shared = rt::unit_cut_back(LUN_INT, mark) == rt::IOS_SHARED;
    std::string after = "; the file keeps the reflections written before it and is closed.";
    if (shared)
        after = ". Another program or instance is writing the file: it is left as it is and closed.";
    else if (rt::unit_staged(LUN_INT))
        after = ". The file is left as it was.";
    else if (mark == 0 && rt::unit_made_file(LUN_INT))
        after = ". No file was made.";
    const std::string text = "Error writing integrated data file " + FILEINFO.OUT_NAME.str() + ": " + reason +
                             ". Reflection " + std::to_string(REFLN.ISEQ) + " not written" + after;
    LOG_WRITE("(/1X,A)", text);
    CHECK_LOG();
    GUIERR(PROGID.PROG_TITLE.view(), text);
    CLOSE_OUT();
    return INT_WRITE_FAILED;
}

// The summation intensity and its esd; an esd of 0 or none is that of one count on the scan's
// scale (or of one count where the scale is no positive number).
EntryIntensity summation_entry(EntrySource source) {
    const bool measured = !INTRES.UNSUMMED;
    if (INTRES.SIGISUM > 0.0f && std::isfinite(INTRES.SIGISUM))
        return {INTRES.ISUM, INTRES.SIGISUM, source, false, measured};
    const float one = REFLN.SCALE > 0.0f && std::isfinite(REFLN.SCALE) ? REFLN.SCALE : 1.0f;
    return {INTRES.ISUM, one, source, true, measured};
}

// An esd that its field of ND decimals would show as 0 (the Lorentz-polarisation factor is 0 at
// 2theta 0 and 180) is written as the least that field shows: no entry claims an exact intensity.
void shown_above_zero(float& esd, int nd) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", nd, double(esd));
    if (std::strtod(buf, nullptr) == 0.0) esd = float(std::pow(10.0, -nd));
}

}  // namespace

// Number of decimals that make VALUE fill a field of IW columns exactly (one column for a minus
// sign, at least one digit before the point). IERR = 1, ND untouched, when the value does not fit
// at all. A value that is not a number fits no field.
void DYNAMIC_FT(int IW, float VALUE, int& ND, int& IERR) {
    // 10^k for the limits 10^(IW-1) - 1 and 10^(IW-2) - 1; wider fields than the table holds are
    // refused rather than read past it.
    static const double TEN[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int NTEN = int(sizeof TEN / sizeof TEN[0]);
    IERR = 0;
    if (std::isnan(VALUE)) {
        IERR = 1;
        return;
    }
    float X = VALUE + 0.001f;
    bool negative;
    int k;
    if (X > 0.0f) {
        negative = false;
        k = IW - 1;
    } else {
        negative = true;
        k = IW - 2;
        X = std::fabs(X);
    }
    if (k < 0 || k >= NTEN) {
        IERR = 1;
        return;
    }
    const double LIMIT = TEN[k] - 1.0;
    if (double(X) > LIMIT) {
        IERR = 1;
        return;
    }
    int N = 1;
    do {
        X = X / 10.0f;
        N = N + 1;
    } while (X > 1.0f);
    if (negative) N = N + 1;
    int nd = IW - N;
    // The digit count above can fall one short: once the value is large enough to swallow the
    // 0.001 in 32 bits, an exact power of ten (100000.0) divides down to exactly 1.0. Such a value
    // would then overflow its own field, so take one decimal less when it does not fit.
    if (nd >= 0 && !fits_field(VALUE, IW, nd)) nd = nd - 1;
    if (nd < 0) {
        IERR = 1;
        return;
    }
    ND = nd;
}

// Brings an angle in degrees into (-180, 180]. A value that is not finite stays as it is; a huge
// one is first reduced with fmod, so the stepping below always ends.
void WRAP(float& ANGLE) {
    if (!std::isfinite(ANGLE)) return;
    if (std::fabs(ANGLE) > 1.0e6f) ANGLE = std::fmod(ANGLE, 360.0f);
    while (!(ANGLE > -180.0f)) ANGLE = ANGLE + 360.0f;
    while (ANGLE > 180.0f) ANGLE = ANGLE - 360.0f;
}

// Inverse Lorentz-polarisation factor at 2theta TTH (degrees): the factor by which a measured
// intensity is multiplied. With a monochromator (MONO_TYPE 1) its Bragg angle and the dihedral
// angle between the two diffraction planes enter the polarisation; without one the factor is
// 2 sin 2theta / (1 + cos^2 2theta). Depends on |2theta| only.
float CLORENZ(float TTH) {
    const float R = RAD_PER_DEG;
    if (MONOCH.MONO_TYPE == 1) {
        const float cm = std::cos(MONOCH.MONO_2THETA * R);
        const float M = cm * cm;
        const float sd = std::sin(MONOCH.MONO_DIHEDRAL * R);
        const float S = sd * sd;
        const float c = std::cos(TTH * R);
        const float s = std::fabs(std::sin(TTH * R));
        return (1.0f + M) * s / ((M * (1.0f - S) + S) * (c * c) + S * M + 1.0f - S);
    }
    const float s = std::fabs(std::sin(0.5f * TTH * R));
    const float c = std::sqrt(1.0f - s * s);
    const float p = s * c;
    return 2.0f * s * c / (1.0f - 2.0f * p * p);
}

// Unit vectors of the reversed incident beam (DC 1..3) and of the diffracted beam (DC 4..6) in the
// phi-axis frame of Busing & Levy, for the angles 2theta, omega (relative to theta), chi, phi in
// degrees, all circle senses +1. Their sum is 2 sin(theta) times the unit diffraction vector.
void CALC_DIRNCOSINES(const rt::FArray<float, 4>& ANGLES, rt::FArray<float, 6>& DC) {
    const float R = RAD_PER_DEG;
    const float t = ANGLES(1) / 2.0f;
    const float w = ANGLES(2);
    const float x = ANGLES(3) * R;
    const float f = ANGLES(4) * R;
    const float a = (t + w) * R;
    const float b = (t - w) * R;
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    const float sx = std::sin(x), cx = std::cos(x), sf = std::sin(f), cf = std::cos(f);
    DC(1) = sa * cx * cf + ca * sf;
    DC(2) = sa * cx * sf - ca * cf;
    DC(3) = sa * sx;
    DC(4) = sb * cx * cf - cb * sf;
    DC(5) = sb * cx * sf + cb * cf;
    DC(6) = sb * sx;
}

// Direction cosines of the two beams with a*, b*, c* of the orientation matrix in force:
// DCSHELX = (incident.a*, diffracted.a*, incident.b*, diffracted.b*, incident.c*, diffracted.c*).
void DC_TOSHELX(const rt::FArray<float, 6>& DC, rt::FArray<float, 6>& DCSHELX) {
    if (UNITCELL.UBOK == 0) {
        DCSHELX(1) = 1.0f;
        DCSHELX(2) = 1.0f;
        for (int i = 3; i <= 6; ++i) DCSHELX(i) = 0.0f;
        return;
    }
    rt::FArray<float, 3> DCI, DCD;
    for (int i = 1; i <= 3; ++i) {
        float si = 0.0f, sd = 0.0f;
        for (int j = 1; j <= 3; ++j) {
            si = si + UNITCELL.UBT(i, j) * DC(j);
            sd = sd + UNITCELL.UBT(i, j) * DC(j + 3);
        }
        DCI(i) = si;
        DCD(i) = sd;
    }
    for (int i = 1; i <= 3; ++i) {
        DCSHELX(2 * i - 1) = DCI(i) / UNITCELL.RECELL(i);
        DCSHELX(2 * i) = DCD(i) / UNITCELL.RECELL(i);
    }
}

const std::vector<EntrySourceRow>& ENTRY_SOURCES() {
    static const std::vector<EntrySourceRow> rows = {
        {EntrySource::Profile, "the profile intensity, chosen, with an esd above 0 and a width that makes a peak"},
        {EntrySource::Summation, "the summation intensity, chosen"},
        {EntrySource::NoProfileEsd, "the profile intensity chosen, its esd 0 or none: the summation intensity"},
        {EntrySource::NoPeakWidth,
         "the profile intensity chosen, the fit's width 0 or less or none: the summation intensity"},
    };
    return rows;
}

EntryIntensity ENTRY_INTENSITY() {
    EntryIntensity e = summation_entry(EntrySource::Summation);
    if (FITOPT.IINT == 2) {
        if (!WIDTH_MAKES_A_PEAK(FITPAR.VALS(2)))
            e = summation_entry(EntrySource::NoPeakWidth);
        else if (!(INTRES.SIGPEAK > 0.0f && std::isfinite(INTRES.SIGPEAK)))
            e = summation_entry(EntrySource::NoProfileEsd);
        else
            e = {INTRES.PEAK, INTRES.SIGPEAK, EntrySource::Profile, false, true};
    }
    // An intensity that is no finite number measures nothing either.
    e.measured = e.measured && std::isfinite(e.value);
    return e;
}

// Writes the current reflection as one entry of the integrated data file (nothing while no file
// is open). A value too wide for its field is written within it (field_text); an index too large
// for its field is reported in a box and the entry is left out, and so is, without a box, a Shelx
// entry without a measured intensity. Every entry goes out to the file at once, and the log is
// flushed with it, so a failure loses nothing written before it: a write the file system refuses
// (a full disk, a file-size limit) cuts the part of the entry that reached the file off again,
// names the file and the reason in a box and closes the file with its whole entries.
int WRITE_INT() {
    if (FILEINFO.OUTOPEN == 0) return INT_LEFT_OUT;
    const float SEQCODE = 10.0f * float(REFLN.ISEQ) + float(REFLN.ISTD);
    const int NEXTRA = FILEINFO.OUT_FORMAT == 2 ? 3 : 0;

    const EntryIntensity chosen = ENTRY_INTENSITY();
    float PEAK_OUT = chosen.value, SIGMA_OUT = chosen.esd;
    // The extended layout's SIGMAS line closes with the summation esd, taken as the entry takes it.
    const float SUMMED_ESD = summation_entry(EntrySource::Summation).esd;
    const float L = CLORENZ(REFLN.ANGL(1));
    PEAK_OUT = L * PEAK_OUT;
    SIGMA_OUT = L * SIGMA_OUT;
    // At 2theta = 0 the factor is 0: a negative intensity then gives zero, not a negative zero
    // (which the record writer would show with its sign).
    if (PEAK_OUT == 0.0f) PEAK_OUT = 0.0f;
    if (SIGMA_OUT == 0.0f) SIGMA_OUT = 0.0f;

    WRAP(REFLN.ANGL(3));
    WRAP(REFLN.ANGL(4));
    rt::FArray<float, 4> TANGLE;
    for (int i = 1; i <= 4; ++i) TANGLE(i) = REFLN.ANGL(i);
    // A fitted position too far out for the omega field of the Rfine line (a rejected fit that ran
    // away) is treated as one that is no number: the setting omega stays, and the entry with it.
    const int layout = FILEINFO.OUT_FORMAT;
    const bool rfine = layout == 1 || layout == 2;
    if (std::fabs(FITPAR.VALS(4)) < 999.0f && (!rfine || fits_field(FITPAR.VALS(4), 8, 4)))
        TANGLE(2) = FITPAR.VALS(4);

    // The six status characters; a character no routine has set yet goes out as a blank.
    rt::FText<6> flags = REFLN.FLAG;
    for (int i = 1; i <= 6; ++i)
        if (flags(i) == '\0') flags(i) = ' ';

    // The file's length before the entry: a refused write is cut back to it.
    const long mark = rt::unit_mark(LUN_INT);
    bool failed = mark < 0;
    auto checked = [&failed](int ios) {
        if (ios != rt::IOS_OK) failed = true;
    };
    // The entry goes out to the file, and the log's lines with it: a pass cut short (a signal,
    // a full disk) leaves a log that says what the integrated data file holds.
    auto flushed = [&]() -> int {
        if (!failed) checked(rt::unit_flush(LUN_INT));
        if (failed) return write_failed(mark);
        CHECK_LOG();
        return INT_WRITTEN;
    };

    // A number never goes to the file as asterisks: every fixed-point value keeps its columns
    // (field_text), and the integer fields are checked before anything is written; the first that
    // does not fit is named in the box.
    if (!rfine && layout != 3) {
        GUIERR(PROGID.PROG_TITLE.view(), "No layout is chosen for " + FILEINFO.OUT_NAME.str() +
                                             ": choose one in Parameters, Output format. Reflection " +
                                             std::to_string(REFLN.ISEQ) + " not written; the pass stops.");
        return INT_LAYOUT_OUTGROWN;
    }
    // The Shelx layout carries no status: an entry without a measured intensity is left out of it.
    if (layout == 3 && !chosen.measured) return INT_NOT_MEASURED;
    const std::string line = layout == 1 ? "Rfine line" : layout == 2 ? "Rfine extended line" : "Shelx hkl line";
    std::string misfit;  // the first field that does not fit, as the box names it
    auto check = [&misfit](const std::string& record, const std::string& field, const std::string& desc, auto value) {
        if (!misfit.empty() || rt::fmt_write("(" + desc + ")", value).find('*') == std::string::npos) return;
        std::string width = desc.substr(1, desc.find('.') == std::string::npos ? std::string::npos : desc.find('.') - 1);
        char shown[40];
        if constexpr (std::is_integral_v<decltype(value)>)
            std::snprintf(shown, sizeof shown, "%d", int(value));
        else
            std::snprintf(shown, sizeof shown, "%.7g", double(value));
        misfit = "the " + field + " " + shown + " does not fit its " + width + " columns in the " + record;
    };
    auto overflow_box = [](const std::string& what, const char* after) {
        GUIERR(PROGID.PROG_TITLE.view(), "Output format exceeded, reflection " + std::to_string(REFLN.ISEQ) +
                                             " not written: " + what + after);
    };
    static const char* const HKL[3] = {"index h", "index k", "index l"};

    // Every fixed-point value passes field_text; an entry with a value in exponent form is told to
    // the caller, which counts it.
    bool exponent = false;
    auto text = [&exponent](float value, int w, int d) {
        Shape shape;
        std::string t = field_text(value, w, d, shape);
        exponent = exponent || shape == Shape::Exponent;
        return t;
    };
    auto written_as = [&exponent](int done) { return done == INT_WRITTEN && exponent ? INT_WRITTEN_EXPONENT : done; };

    int ND1 = 0, ND2 = 0, IERR = 0;
    if (rfine) {
        // The sequence code is the field a data set outgrows: from sequence number 100000 on no
        // reflection fits, so the pass stops at the first.
        check(line, "sequence code (10 x sequence number + standard number)", "F7.0", SEQCODE);
        if (!misfit.empty()) {
            overflow_box(misfit, ". A data set of 100000 reflections or more needs the Shelx hkl layout; the pass stops.");
            return INT_LAYOUT_OUTGROWN;
        }
        for (int i = 1; i <= 3; ++i) check(line, HKL[i - 1], "I3", REFLN.IH(i));
        if (misfit.empty()) {
            // The intensity and its esd fill their fields with as many decimals as fit.
            DYNAMIC_FT(11, PEAK_OUT, ND1, IERR);
            if (IERR != 0) ND1 = 0;
            DYNAMIC_FT(7, SIGMA_OUT, ND2, IERR);
            if (IERR != 0) ND2 = 0;
            else shown_above_zero(SIGMA_OUT, ND2);
            std::string angles[4];
            for (int i = 1; i <= 4; ++i) angles[i - 1] = text(TANGLE(i), 8, i <= 2 ? 4 : 3);
            const std::string fmt = "(3I3, 4A8, 1X, A11, 1X, A7, F7.0, 2X, A6, I3)";
            checked(rt::write_unit(LUN_INT, fmt, REFLN.IH, angles[0], angles[1], angles[2], angles[3],
                                   text(PEAK_OUT, 11, ND1), text(SIGMA_OUT, 7, ND2), SEQCODE, flags, NEXTRA));
            if (NEXTRA == 3) {
                // The values of the three extended lines, 1 blank and 9 columns each, 4 decimals.
                auto extra = [&](const char* head, const float* values, int n) {
                    std::string fmt = "('" + std::string(head) + "'";
                    std::vector<std::string> fields;
                    for (int i = 0; i < n; ++i) {
                        fmt += ", 1X, A9";
                        fields.push_back(text(values[i], 9, 4));
                    }
                    std::vector<rt::OutItem> items;
                    for (const std::string& f : fields) items.push_back(rt::out_item(f));
                    checked(rt::write_unit_items(LUN_INT, fmt + ")", items));
                };
                const float factors[4] = {FITPAR.RWP, FITPAR.CHI2, REFLN.SCALE, REFLN.STEP};
                float parameters[6], sigmas[7];
                for (int i = 1; i <= 6; ++i) {
                    parameters[i - 1] = FITPAR.VALS(i);
                    sigmas[i - 1] = FITPAR.SIGVAL(i);
                }
                sigmas[6] = SUMMED_ESD;
                extra("FACTORS   ", factors, 4);
                extra("PARAMETERS", parameters, 6);
                extra("SIGMAS    ", sigmas, 7);
            }
            return written_as(flushed());
        }
    } else {
        for (int i = 1; i <= 3; ++i) check(line, HKL[i - 1], "I4", REFLN.IH(i));
        if (misfit.empty()) {
            DYNAMIC_FT(7, PEAK_OUT, ND1, IERR);
            if (IERR != 0) ND1 = 0;
            DYNAMIC_FT(7, SIGMA_OUT, ND2, IERR);
            if (IERR != 0) ND2 = 0;
            else shown_above_zero(SIGMA_OUT, ND2);
            const std::string head = text(PEAK_OUT, 7, ND1), esd = text(SIGMA_OUT, 7, ND2);
            if (UNITCELL.UBOK == 0) {
                checked(rt::write_unit(LUN_INT, "(3I4, 1X, A7, 1X, A7, '   1')", REFLN.IH, head, esd));
            } else {
                rt::FArray<float, 6> DC, DCSHELX;
                CALC_DIRNCOSINES(TANGLE, DC);
                DC_TOSHELX(DC, DCSHELX);
                std::string c[6];
                for (int i = 1; i <= 6; ++i) c[i - 1] = text(DCSHELX(i), 8, 5);
                checked(rt::write_unit(LUN_INT, "(3I4, 1X, A7, 1X, A7, '   1', 6A8)", REFLN.IH, head, esd, c[0], c[1],
                                       c[2], c[3], c[4], c[5]));
            }
            return written_as(flushed());
        }
    }

    // A field too large for the layout: the reflection is left out, the user is told which one and
    // which field, and the pass goes on.
    overflow_box(misfit, "");
    return INT_LEFT_OUT;
}
