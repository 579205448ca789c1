// Reader of "Old Vosket" scan data files (.dat): no header; per reflection a count line
//   ('*' I3 I2 21I6)   '*', NSTEP, step time ITPST (0 or blank: none), 21 counts
// then (NSTEP - 1) / 21 continuation lines (TR6 21I6), then a reflection line
//   (A1 I4 I1 3I3 4F8.3 TR36 F10.3)   ISEQ, standard number, h k l, 2theta, omega, chi, phi,
//                                     step time
// whose first character is not '*'. Angles in degrees, stored as written (omega is already
// relative to theta). The file gives no step width: the user gives it once per load. Counts
// are normalised to the step time of the first reflection of the file.
#include <algorithm>
#include <string>

#include "include/scan_input.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "runtime/format.h"
#include "runtime/units.h"
#include "scan_input/reader_helpers.h"

namespace {

constexpr int UNIT = 1;
constexpr int PER_LINE = 21;

// The fields of the reflection line (first column from 1, width): sequence number, h k l and
// the four angles. A blank one (a line cut short) would read as 0.
constexpr scanin::Field REFLECTION_FIELDS[] = {{2, 4},   {7, 3},   {10, 3},  {13, 3},
                                              {16, 8},  {24, 8},  {32, 8},  {40, 8}};

// True when the counts first..last (from 1) of a count line, whose counts start in column
// `column`, are each a whole number that is not negative.
bool whole_counts(const std::string& line, int first, int last, std::size_t column) {
    for (int k = first; k <= last; ++k)
        if (!scanin::count_field(line, column + std::size_t(6 * (k - first)), 6)) return false;
    return true;
}

// The line after a count line: end of file there, or a line that cannot be read, is the user's
// damaged (cut) file.
void next_line(std::string& line) { scanin::unchecked_line(rt::unit_read_record(UNIT, line), "a reflection"); }

}  // namespace

void READ_HEADER_HUBER(int& IERR) {
    IERR = 0;
    // The step width is asked first, as for every file of the format; the file is judged after.
    GET_STEP_SIZE(REFLN.STEP);
    scanin::begin_input();
    FILEINFO.TITLE = "Data from " + FILEINFO.IN_NAME.str();
    STDREF.NSTD = 0;  // the file lists no standards, and codes none of its scans as one
    HUBERHDR.T0_SET = 0;  // a new file: its first reflection sets the reference step time
}

void READ_SCAN_HUBER(int& IERR) {
    IERR = 0;
    REFLN_t& r = REFLN;

    // Blank lines where a count line belongs (after the last reflection, as many files end) hold
    // no reflection and are passed over.
    std::string line;
    int ios = rt::IOS_OK;
    do {
        ios = rt::unit_read_record(UNIT, line);
    } while (ios == rt::IOS_OK && line.find_first_not_of(' ') == std::string::npos);
    if (ios == rt::IOS_END) {
        IERR = 12;
        rt::unit_rewind(UNIT);
        return;
    }
    scanin::unchecked_line(ios, "a reflection");
    rt::FText<1> mark;
    int itpst = 0;
    rt::FArray<int, PER_LINE> icounts;
    scanin::unchecked_values(rt::fmt_read(line, "(A1,I3,I2,21I6)", mark, r.NSTEP, itpst, icounts), "the count line");
    if (mark(1) != '*') scanin::damaged("a count line starting with \"*\" expected");
    scanin::reflection_starts();
    // The step count, and every count the scan uses, is a whole number that is not negative,
    // and the line reaches the last one's column: a blank field (a line cut short) would read
    // as 0, a count cut in its field as another number.
    if (!scanin::count_field(line, 2, 3)) scanin::damaged("no step count in the count line");
    if (r.NSTEP >= 1 && (line.size() < std::size_t(6 + 6 * std::min(r.NSTEP, PER_LINE)) ||
                         !whole_counts(line, 1, std::min(r.NSTEP, PER_LINE), 7)))
        scanin::damaged("a blank or negative count in the count line");
    // Every field as its layout writes it, and no count after the scan's last one.
    scanin::check_record(scanin::Record::VosketCounts, line, 0, 3 + std::clamp(r.NSTEP, 0, PER_LINE));
    for (int k = 1; k <= PER_LINE; ++k) r.COUNTS(k) = float(icounts(k));

    // Whole continuation lines are stored, but nothing beyond the capacity of a scan: a scan
    // longer than that is read to its end and then left out.
    const int nlines = (r.NSTEP - 1) / PER_LINE;
    for (int l = 1; l <= nlines; ++l) {
        next_line(line);
        // Columns 1-6 of a continuation line are not read, and a writer may fill them. A count
        // line here means a line was lost or doubled; so does a reflection line, whose angles
        // are no counts.
        if (line.size() < 6 || line[0] == '*') scanin::damaged("a continuation line expected");
        const int used = std::min(r.NSTEP - PER_LINE * l, PER_LINE);
        if (line.size() < std::size_t(6 + 6 * used) || !whole_counts(line, 1, used, 7))
            scanin::damaged("a blank or negative count in a continuation line");
        scanin::unchecked_values(rt::fmt_read(line, "(TR6,21I6)", icounts), "a continuation line");
        scanin::check_record(scanin::Record::VosketContinuation, line, 0, 1 + used);  // the unread columns, then the counts
        for (int k = 1; k <= PER_LINE && PER_LINE * l + k <= MAXSTEP; ++k)
            r.COUNTS(PER_LINE * l + k) = float(icounts(k));
    }

    // The reflection line. A count line in its place means this reflection's line was lost,
    // and the next reflection's line would be taken for it. A line that ends inside a field (the
    // last line of a cut file among them) lost the digits of that field: damage, named by its
    // line. One that ends before the step time has none (the count line's counts then).
    next_line(line);
    if (!line.empty() && line[0] == '*') scanin::damaged("a count line where the reflection line belongs");
    scanin::unchecked_values(
        rt::fmt_read(line, "(A1,I4,I1,3I3,4F8.3,TR36,F10.3)", mark, r.ISEQ, r.ISTD, r.IH, r.ANGL, r.TSTEP),
        "the reflection line");
    if (scanin::blank_field(line, REFLECTION_FIELDS)) scanin::damaged("a blank field in the reflection line");
    scanin::check_record(scanin::Record::VosketReflection, line);
    if (itpst != 0) r.TSTEP = float(itpst);
    // Only a positive step time can serve as the reference of the file.
    if (HUBERHDR.T0_SET == 0 && r.TSTEP > 0.0f) {
        HUBERHDR.T0 = r.TSTEP;
        HUBERHDR.T0_SET = 1;
    }
    r.SCALE = r.TSTEP > 0.0f ? HUBERHDR.T0 / r.TSTEP : 0.0f;
    r.SCANCODE = "N";

    // Steps outside 1..500, or a step time that cannot normalise the counts: left out.
    if (const std::string why = scanin::scan_capacity_fault(); !why.empty())
        scanin::leave_out(IERR, why);
    else if (!(r.TSTEP > 0.0f))
        scanin::leave_out(IERR, "a step time that is not positive");
}
