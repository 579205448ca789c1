// Loading a data set into the working standard data file, the scan-code counters, and the menu
// operation "Write Std datafile".
//
// A standard data file (format 1) is used in place, opened read-only on LUNSTD. Every other
// format is converted reflection by reflection, through the header and scan readers of its
// format, into a scratch standard data file on LUNSTD. The new working file is read or written on
// a unit of its own and takes LUNSTD's place only when the load has finished: until then the
// working file of the data set in use stays on LUNSTD, untouched, so that a damaged file, or a
// scratch file that cannot be written (a full disk), leaves that data set to go on with. An
// orientation matrix that an instrument header supplies is in the instrument's frame and is
// mapped onto Busing-Levy axes with the signed axis permutation of the key BLAXES; the matrix of
// a standard data file is already on Busing-Levy axes.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "include/box_codes.h"
#include "include/fwhm_rule.h"
#include "include/geometry.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "runtime/format.h"
#include "runtime/units.h"
#include "scan_input/reader_helpers.h"
#include "scan_input/std_fields.h"

// The readers of each input format; an instrument format enters its two readers here as it is
// added (tests may fill entries of their own).
rt::FArray<InstrumentReader, 7> INSTRUMENT_READERS{{
    {},  // 1 "Standard": used in place, no reader
    {READ_HEADER_HUBER, READ_SCAN_HUBER},  // 2 "Old Vosket"
    {READ_HEADER_XCAL, READ_SCAN_XCAL},      // 3 "Xcalibur Ascii"
    {READ_HEADER_XSCANS, READ_SCAN_XSCANS},  // 4 "Xscans"
    {READ_HEADER_STOE, READ_SCAN_STOE},  // 5 "Stoe"
    {READ_HEADER_FEBO, READ_SCAN_FEBO},  // 6 "Phillips Febo"
    {READ_HEADER_CAD4, READ_SCAN_CAD4},      // 7 "CAD4"
}};

const std::vector<HeaderLineRule>& HEADER_LINE_RULES() {
    static const std::vector<HeaderLineRule> rules = {
        {READ_HEADER_STOE, HDR_STOE_SCAN, "SCAN line", "the step width is", true},
        {READ_HEADER_XCAL, HDR_XCAL_SPEED_WIDTH, "P sc s ... sc w line", "the scan speed and the scan width are",
         true},
        {READ_HEADER_XCAL, HDR_XCAL_STEPS, "P mo s line", "the number of steps of a scan is", true},
        {READ_HEADER_XSCANS, HDR_XSCANS_CHECKR, "CHECKR line", "the number of steps of a scan is", true},
        {READ_HEADER_CAD4, HDR_CAD4_RECORD22, "record 22",
         "the prescan speed index and the longest measuring time are 0, their start values", false},
    };
    return rules;
}

namespace {

constexpr int INPUT_UNIT = 1;
constexpr int LOADING_UNIT = 27;  // the new working file while it is being loaded

rt::OpenSpec working_spec(rt::FileStatus status, rt::FileAction action) {
    rt::OpenSpec spec;
    spec.status = status;
    spec.action = action;
    return spec;
}

// The new working file takes LUNSTD: the data set in use is given up (its scratch file deleted,
// a standard data file used in place only closed).
void take_lunstd() {
    const int lunstd = FILEINFO.LUNSTD;
    rt::unit_close(lunstd);
    rt::unit_move(LOADING_UNIT, lunstd);
}

void notice(std::string_view text) { gmDisplayMessageBox(PROGID.PROG_TITLE.view(), text, MB_ICON_INFORMATION, MB_BUTTONS_ONE); }

// The scratch working file could not be made or written (a full disk, a file size limit, a
// temporary folder that is gone): the load is given up as for a damaged file, and the user hears
// why. `failed` is "made" or "written".
[[noreturn]] void scratch_failed(const char* failed, const std::string& reason) {
    throw rt::WorkingFileError{"WRITE ERROR ON SCRATCH FILE: the working file for " + FILEINFO.IN_NAME.str() +
                               " could not be " + failed + ": " + reason};
}
[[noreturn]] void scratch_write_failed() { scratch_failed("written", rt::write_failure_reason()); }

// A count as written to the standard data file: truncated toward zero. False when the count is
// not a finite number within the integer range, so it cannot be written.
bool whole_count(float count, int& out) {
    if (!(count >= -2147483648.0f && count < 2147483648.0f)) return false;  // also NaN
    out = static_cast<int>(count);
    return true;
}

// Maps UB from the instrument's frame onto Busing-Levy axes: UB = IT x UB, where IT has the one
// non-zero element IT(|IBL(i)|, i) = sign of IBL(i) in each column i. Row i of the instrument's
// matrix becomes row |IBL(i)| of the new one, negated when IBL(i) is negative.
void map_axes() {
    UNITCELL_t& uc = UNITCELL;
    if (!scanin::signed_permutation(uc.IBL)) return;  // no mapping before a parameter file was read
    rt::FArray2<float, 3, 3> it;
    for (int i = 1; i <= 3; ++i) {
        const int axis = uc.IBL(i) < 0 ? -uc.IBL(i) : uc.IBL(i);
        it(axis, i) = uc.IBL(i) > 0 ? 1.0f : -1.0f;
    }
    rt::FArray2<float, 3, 3> mapped;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            float sum = 0.0f;
            for (int k = 1; k <= 3; ++k) sum += it(r, k) * uc.UB(k, c);
            mapped(r, c) = sum;
        }
    uc.UB = mapped;
}

void log_record(const std::string& rec) { (void)rt::unit_write_record(LOG_UNIT, rec); }

// The notice of a load that left reflections out: the file and the sequence numbers of the
// reflections (the first ten, and how many more).
std::string left_out_notice(const std::vector<int>& left_out) {
    std::string list;
    const std::size_t shown = left_out.size() < 10 ? left_out.size() : 10;
    for (std::size_t k = 0; k < shown; ++k) list += (k == 0 ? "" : ", ") + std::to_string(left_out[k]);
    if (left_out.size() > shown) list += " and " + std::to_string(left_out.size() - shown) + " more";
    return "Error Reading at least 1 reflection in data file " + FILEINFO.IN_NAME.str() + ": reflection" +
           (left_out.size() > 1 ? "s " : " ") + list + " left out";
}

// What the notice of a load adds for the lines the format passed over that were not blank: the
// first of them with its line, and how many ("" when none).
std::string passed_over_notice() {
    const LOADNOTE_t& p = LOADNOTE;
    if (p.PASSED == 0) return "";
    if (p.PASSED == 1) return "; line " + std::to_string(p.PASSED_LINE) + " passed over (no line the format reads)";
    return "; " + std::to_string(p.PASSED) + " lines passed over (no lines the format reads), the first at line " +
           std::to_string(p.PASSED_LINE);
}

// The closing steps of every load. The log gets the title of the data set just loaded and its
// input classification.
void finish_load(int& status, const std::vector<int>& left_out) {
    std::string text = !left_out.empty() ? left_out_notice(left_out) : std::string("Data File read in successfully");
    if (!HEADERLINES.DEFAULTS.empty()) text += "; " + HEADERLINES.DEFAULTS;
    notice(text + passed_over_notice());
    status = 0;
    FILEINFO.LOADED = 1;
    if (FILEINFO.LOGOPEN == 1) {
        std::string title(FILEINFO.TITLE.view());
        for (char& ch : title)
            if (ch == '\0') ch = ' ';  // a title never set
        log_record("");
        log_record("  TITLE " + title);
        WRITE_INPUT(LOG_UNIT);
    }
}

// The reflection of a standard scan is one of the data set's standards: one the header did not
// list (a standard data file lists none) is added, up to the store's ten, so that the reports
// count the standards the scans measure.
void note_standard(const REFLN_t& r) {
    STDREF_t& s = STDREF;
    if (r.SCANCODE(1) != 'I') return;
    for (int j = 1; j <= s.NSTD && j <= MAXSTD; ++j)
        if (s.IHSTD(j, 1) == r.IH(1) && s.IHSTD(j, 2) == r.IH(2) && s.IHSTD(j, 3) == r.IH(3)) return;
    if (s.NSTD >= MAXSTD) return;
    s.NSTD += 1;
    for (int j = 1; j <= 3; ++j) s.IHSTD(s.NSTD, j) = r.IH(j);
}

// The names of the input formats, as the format dialog offers them.
constexpr const char* FORMAT_NAMES[7] = {"Standard", "Old Vosket", "Xcalibur Ascii", "Xscans",
                                         "Stoe",     "Phillips Febo", "CAD4"};

// The first reflection a load left out: its sequence number, the line where it starts and why.
struct LeftOut {
    int seq = 0;
    long line = 0;
    std::string why;
};

// A load that delivers no reflection is no data set: an empty file, one of another format, or
// one whose every reflection was left out. Named at the first reflection left out, with its
// cause, or else at the end of the file (`end_line`, the line after the last one read).
[[noreturn]] void no_reflection(const LeftOut& first, long end_line) {
    if (!first.why.empty())
        throw rt::InputError{FILEINFO.IN_NAME.str(), first.line > 0 ? first.line : 1,
                             "no reflection the program can use; reflection " + std::to_string(first.seq) +
                                 " is left out: " + first.why};
    const int format = FILEINFO.IFORMAT;
    const char* name = format >= 1 && format <= 7 ? FORMAT_NAMES[format - 1] : "chosen";
    throw rt::InputError{FILEINFO.IN_NAME.str(), end_line > 0 ? end_line : 1,
                         std::string("the file ends without a reflection of the ") + name + " format"};
}

// A value as a refusal shows it.
std::string shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Why the working file cannot take the reflection that its writer refused: the first field whose
// value the file cannot hold so that it reads back.
std::string unwritable_reason(const REFLN_t& r, const rt::FArray<int, MAXSTEP>& icount) {
    using F = scanin::StdField;
    const struct {
        F id;
        double v;
    } fields[] = {{F::Seq, double(r.ISEQ)},    {F::H, double(r.IH(1))}, {F::K, double(r.IH(2))}, {F::L, double(r.IH(3))},
                  {F::TwoTheta, r.ANGL(1)},    {F::Omega, r.ANGL(2)},   {F::Chi, r.ANGL(3)},     {F::Phi, r.ANGL(4)},
                  {F::Step, r.STEP},           {F::Scale, r.SCALE},     {F::Std, double(r.ISTD)}};
    for (const auto& f : fields) {
        if (scanin::std_value_writable(f.id, f.v)) continue;
        if (f.id == F::Step) return "a step width of " + shown(f.v) + ", which the program cannot use";
        return "a " + std::string(scanin::std_field_rule(f.id).name) + " of " + shown(f.v) +
               ", which the working file cannot hold";
    }
    for (int i = 1; i <= r.NSTEP; ++i)
        if (!scanin::std_value_writable(F::Count, icount(i)))
            return "a count of " + std::to_string(icount(i)) + ", above the " +
                   shown(scanin::std_field_rule(F::Count).most) + " the program can hold";
    return "a value the working file cannot hold";
}

// What the file does not say without the rule's line: "the file has no NAME: GIVES".
std::string without_line(const HeaderLineRule& rule) {
    return "the file has no " + std::string(rule.name) + ": " + rule.gives;
}

// The header read against the rules of its format's lines, once the data have been read to
// their end (damage there is named first, by its line): a needed line it lacks refuses the file,
// by name; what the load took from start values instead of a line is noted for the load's
// notice. The same whatever data set was loaded before. A refusal is named at `end_line`, the
// line after the last one read: the header is read whole by then.
void check_header_lines(int format, long end_line) {
    HEADERLINES_t& h = HEADERLINES;
    refuse_without_needed_header_line(format, end_line);
    for (const HeaderLineRule& rule : HEADER_LINE_RULES()) {
        if (rule.reader != INSTRUMENT_READERS(format).header || (h.SEEN & rule.line) != 0) continue;
        h.DEFAULTS += (h.DEFAULTS.empty() ? "" : "; ") + without_line(rule);
    }
}

// Format 1: the user's standard data file becomes the working file, read-only. Every reflection
// is read once, quietly, to count the scan codes.
void load_standard_file(int& status) {
    status = 0;
    rt::unit_close(INPUT_UNIT);
    const int unit = LOADING_UNIT;
    // The file was open a moment ago: one that is gone or refused now is the user's to choose again.
    if (rt::unit_open(unit, FILEINFO.IN_FULLNAME.str(), working_spec(rt::FileStatus::Old, rt::FileAction::Read)) !=
        rt::IOS_OK)
        throw rt::InputError{FILEINFO.IN_NAME.str(), 0, "the file cannot be opened"};
    scanin::check_zero_bytes(unit);

    // A file that cannot be read to its end is the user's damaged file, not a fault of the
    // program's own working file: the user chooses again.
    int hdr = 0;
    READ_HEADER_STDDATA(unit, hdr);
    if (hdr != 0) STDDATA_INPUT_ERROR(unit);
    if (UNITCELL.UBOK == 1) {
        OMTOB();
        RECIP_CELL();
    }

    WAITBOX(1);
    SET_SCANCODES_ZERO();
    REFLN.NSTEP = 0;  // every reflection read, weak ones passed over included, has steps
    STDREF.NSTD = 0;  // the file lists no standards: its standard scans show them
    // Weak reflections are read here also while they are passed over, so that the data set's
    // angles include them; the counts by scan code leave them out then, as the reports say.
    const int skip_weak = FITOPT.SKIP_WEAK;
    struct ReadingEveryReflection {
        int kept;
        ~ReadingEveryReflection() { FITOPT.SKIP_WEAK = kept; }  // also when the file proves damaged
    } every{skip_weak};
    FITOPT.SKIP_WEAK = 0;
    for (;;) {
        int st = -1;  // quiet: no "End of File" notice
        READ_SCAN_STDDATA(unit, STD_NEXT, 0, REFLN.IH, st);
        if (st == 12) {
            if (REFLN.NSTEP == 0) no_reflection({}, rt::unit_record_number(unit) + 1);
            break;
        }
        if (st != 0) STDDATA_INPUT_ERROR(unit);
        NOTE_REFLECTION_ANGLE(REFLN.ANGL(1));
        if (skip_weak == 1 && REFLN.SCANCODE(1) == 'W') continue;
        SUM_SCANTYPES(REFLN.SCANCODE);
        note_standard(REFLN);
    }
    take_lunstd();
    finish_load(status, {});
}

// Formats 2..7: header reader, then every reflection of the scan reader into a scratch file.
void convert_instrument_file(int& status) {
    status = 0;
    READ_HEADER(status);
    // The readers raise rt::InputError for what they cannot read; a header that still fails
    // (a format without a reader) is no data file of the format chosen.
    if (status != 0) throw rt::InputError{FILEINFO.IN_NAME.str(), 0, "the file header cannot be read"};

    const ReaderEntry read_scan = INSTRUMENT_READERS(FILEINFO.IFORMAT).scan;
    REFLN.ISEQ = 0;
    const float psi = 0.0f;
    WAITBOX(1);

    const int unit = LOADING_UNIT;
    errno = 0;
    const int ios = rt::unit_open(unit, "", working_spec(rt::FileStatus::Scratch, rt::FileAction::ReadWrite));
    if (ios != rt::IOS_OK)
        scratch_failed("made", errno != 0 ? std::string(std::strerror(errno)) : std::string(rt::iostat_text(ios)));
    // The working file's header is read by no one but its own reader, which steps over it.
    (void)WRITE_HEADER_STDDATA(unit);
    SET_SCANCODES_ZERO();

    std::vector<int> left_out;  // the sequence numbers of the reflections left out
    LeftOut first_out;
    long written = 0;
    long last_line = 0;  // the furthest line read
    rt::FArray<int, MAXSTEP> icount;
    // Notes a reflection left out: the first one's line and cause name a load that keeps none.
    const auto leave_out = [&](const std::string& why) {
        left_out.push_back(REFLN.ISEQ);
        if (left_out.size() > 1) return;
        const LOADNOTE_t& note = LOADNOTE;
        first_out = {REFLN.ISEQ, note.REFL_LINE != 0 ? note.REFL_LINE : rt::unit_record_number(INPUT_UNIT),
                     note.WHY.trulen() != 0 ? note.WHY.str() : why};
    };
    for (;;) {
        LOADNOTE.REFL_LINE = 0;
        LOADNOTE.WHY.blank();
        read_scan(status);
        last_line = std::max(last_line, rt::unit_record_number(INPUT_UNIT));
        if (status == 12) {
            check_header_lines(FILEINFO.IFORMAT, last_line + 1);
            if (written == 0) no_reflection(first_out, last_line + 1);
            WAITBOX(0);
            // Records still buffered must reach the working file before the load is reported.
            if (rt::unit_flush(unit) != rt::IOS_OK) scratch_write_failed();
            take_lunstd();
            finish_load(status, left_out);
            return;
        }
        if (status == 11) rt::input_error(INPUT_UNIT, "a reflection cannot be read");
        if (status == 13) {
            leave_out("the reflection cannot be read");
            continue;
        }

        REFLN_t& r = REFLN;
        // A reflection the standard data file cannot hold (steps outside 1..500, a count that
        // is not a number within the integer range, a field wider than its columns), or whose
        // values no instrument gives (a negative count, an angle beyond its circle's range, no
        // positive step width or scale), is unusable, as if its reader had said so.
        std::string why = scanin::scan_capacity_fault();
        if (why.empty() && !scanin::settable_angles(r.ANGL)) why = "a setting angle beyond the range of its circle";
        if (why.empty() && !(r.STEP > 0.0f)) why = "a step width of " + shown(r.STEP) + ", which the program cannot use";
        if (why.empty() && !(r.SCALE > 0.0f)) why = "a scale factor of " + shown(r.SCALE) + ", which is not positive";
        bool usable = why.empty();
        r.CMAX = 0.0f;
        r.IMAX = 1;
        for (int i = 1; usable && i <= r.NSTEP; ++i) {
            usable = whole_count(r.COUNTS(i), icount(i)) && icount(i) >= 0;
            if (!usable) why = "count " + std::to_string(i) + " is negative or no whole number the program can hold";
            if (r.COUNTS(i) > r.CMAX) {
                r.CMAX = r.COUNTS(i);
                r.IMAX = i;
            }
        }
        if (usable) {
            WRITE_REF_STDDATA(unit, status, r.ISEQ, r.IH, psi, r.ANGL, r.NSTEP, r.STEP, r.SCALE, r.ISTD,
                              r.SCANCODE, icount, MAXSTEP);
            // The header's lines are written unchecked: a failure there stays with the unit
            // and shows here, or at the flush when no reflection was written.
            if (status == 1) scratch_write_failed();
            // A field the working file cannot hold so that it reads back (a scale of 10000 or
            // more or one that rounds to 0 in its columns, an index of -1000, a seven-digit
            // sequence number, a negative standard number): the writer refused the record.
            usable = status == 0;
            if (!usable) why = unwritable_reason(r, icount);
        }
        if (!usable) {
            leave_out(why);
            status = 13;
            continue;
        }
        SUM_SCANTYPES(r.SCANCODE);
        NOTE_REFLECTION_ANGLE(r.ANGL(1));
        ++written;
        note_standard(r);
    }
}

}  // namespace

void refuse_without_needed_header_line(int format, long line) {
    for (const HeaderLineRule& rule : HEADER_LINE_RULES()) {
        if (rule.reader != INSTRUMENT_READERS(format).header || !rule.needed || (HEADERLINES.SEEN & rule.line) != 0)
            continue;
        rt::input_error_at(INPUT_UNIT, line, without_line(rule) + " unknown");
    }
}

void CONVERT_FILE(int& status) {
    // The state of the data set as its load begins, for a load that fails on a damaged file or a
    // full disk: such a load leaves nothing of its own behind (no title, matrix, standards or
    // counts of it reach the next data set).
    const KeptState before;
    // Nothing of the failed load stays in use (its scratch file goes with its unit); the working
    // file of the data set in use is still on LUNSTD. The log, which already holds the file's
    // banner, says that the file was not taken, and why.
    const auto give_up = [&](const char* what, const std::string& why) {
        WAITBOX(0);
        if (FILEINFO.LOGOPEN == 1) {
            log_record("");
            log_record("  INPUT DATA FILE " + std::string(what) + ": " + FILEINFO.IN_NAME.str());
            log_record("  " + why);
            log_record("");
        }
        rt::unit_close(INPUT_UNIT);
        rt::unit_close(LOADING_UNIT);
        before.put_back();
        FILEINFO.LOADED = 0;
    };
    // A data set's title is its own: one whose file gives none has none.
    FILEINFO.TITLE.blank();
    LOADNOTE = {};
    try {
        if (FILEINFO.IFORMAT == 1)
            load_standard_file(status);
        else
            convert_instrument_file(status);
    } catch (const rt::InputError& e) {
        // A file whose first line is already not of the format it was read in is likely of
        // another: the format (proposed from its extension or its filter) is named.
        constexpr const char* DIALOG_NAMES[7] = {"Standard", "Old Vosket",    "Xcalibur",  "Xscans",
                                                 "Stoe",     "Phillips Febo", "Enraf CAD4"};
        const int format = FILEINFO.IFORMAT;
        rt::InputError named = e;
        if (format >= 1 && format <= 7 && e.line == 1 && e.what.find(" format") == std::string::npos)
            named.what += std::string(" (read in the ") + DIALOG_NAMES[format - 1] +
                          " format: if the file is of another format, choose that one in the format dialog)";
        give_up("REFUSED", named.message());
        throw named;
    } catch (const rt::WorkingFileError& e) {
        give_up("NOT LOADED", e.message());
        throw;
    }
}

void READ_HEADER(int& status) {
    MATRIX_READ = 0;
    HEADERLINES = HEADERLINES_t{};
    const int format = FILEINFO.IFORMAT;
    // A format code outside 2..7, or a format whose reader is not there, has no readable header.
    const bool known = format >= 2 && format <= 7;
    const InstrumentReader reader = known ? INSTRUMENT_READERS(format) : InstrumentReader{};
    if (reader.header == nullptr || reader.scan == nullptr) {
        if (status == 0) status = 1;
    } else {
        reader.header(status);
    }
    if (status != 0) {
        notice("Error Reading File Header");
        FILEINFO.LOADED = 0;
        return;
    }
    // Only a matrix that this header has just read is mapped: a matrix kept from the previous
    // data set is already on Busing-Levy axes.
    if (UNITCELL.UBOK == 1 && MATRIX_READ == 1) {
        map_axes();
        OMTOB();
        RECIP_CELL();
    }
}

void SET_SCANCODES_ZERO() {
    TOTALS.INUM.fill(0);
    TOTALS.NREFL = 0;
    TOTALS.TANLOW = 0.0f;
    TOTALS.TANHIGH = 0.0f;
}

void NOTE_REFLECTION_ANGLE(float TTH) {
    TOTALS_t& t = TOTALS;
    const float tan_theta = FWHM_RULE_TAN(TTH);
    if (t.NREFL == 0 || tan_theta < t.TANLOW) t.TANLOW = tan_theta;
    if (t.NREFL == 0 || tan_theta > t.TANHIGH) t.TANHIGH = tan_theta;
    ++t.NREFL;
}

void SUM_SCANTYPES(const rt::FText<1>& code) {
    static constexpr std::string_view CODES = "WMRSFIN";
    const std::size_t k = CODES.find(code(1));
    if (k != std::string_view::npos) TOTALS.INUM(static_cast<int>(k) + 1) += 1;
}

// "Write Std datafile": the working standard data file, header and reflections, into a new file
// the user names. The header is written from the records in force, so a matrix and cell refined
// since the load are what the copy holds. Weak reflections are left out while they are skipped.
void CONVERT_TO_STD() {
    int IERR = 0;
    const int IUNIT = 26;
    OPEN_NEWSTD(IERR, IUNIT);
    if (IERR != 0) {
        // Also the answer when the user named the working file itself: it is never truncated.
        const std::string refusal = NEWSTD_REFUSAL();
        GUIERR(PROGID.PROG_TITLE.view(),
               refusal.empty() ? "Error opening file: Try again" : "Error opening file: Try again (" + refusal + ")");
        return;
    }
    WAITBOX(1);
    const int lunstd = FILEINFO.LUNSTD;
    SKIP_HEADER_STDDATA(lunstd, IERR);
    const std::string header_refused = WRITE_HEADER_STDDATA(IUNIT);
    if (!header_refused.empty()) {
        WAITBOX(0);
        DROP_WRITTEN(IUNIT, "the value of " + header_refused + " cannot be written in its columns");
        return;
    }

    rt::FArray<int, 3> hkl;
    rt::FArray<int, MAXSTEP> icount;
    for (;;) {
        READ_SCAN_STDDATA(lunstd, STD_NEXT, 0, hkl, IERR);
        if (IERR == 11) {
            DROP_WRITTEN(IUNIT, "");  // an old file of that name stays as it was
            WAITBOX(0);
            notice("Error reading scratch file");
            return;
        }
        if (IERR == 12) {
            // The new file takes the old one's place only now, complete; otherwise the box has
            // named it and the reason, and the old file is whole.
            WAITBOX(0);
            if (FINISH_WRITTEN(IUNIT)) notice("Standard data file written successfully");
            return;
        }
        const REFLN_t& r = REFLN;
        bool ok = r.NSTEP >= 1 && r.NSTEP <= MAXSTEP;
        for (int i = 1; ok && i <= r.NSTEP; ++i) ok = whole_count(r.COUNTS(i), icount(i));
        std::string refused = "the S record's counts";
        if (ok)
            WRITE_REF_STDDATA(IUNIT, IERR, r.ISEQ, r.IH, 0.0f, r.ANGL, r.NSTEP, r.STEP, r.SCALE, r.ISTD,
                              r.SCANCODE, icount, MAXSTEP, &refused);
        if (!ok || IERR != 0) {
            // A record the file did not take, or a reflection its layout cannot hold.
            const std::string reason = rt::unit_flush(IUNIT) != rt::IOS_OK
                                           ? rt::write_failure_reason()
                                           : "reflection " + std::to_string(r.ISEQ) + " holds a value " + refused +
                                                 " cannot hold";
            WAITBOX(0);
            DROP_WRITTEN(IUNIT, reason);
            return;
        }
    }
}
