// What the instrument readers share: the input file on unit 1 read line by line, the reader
// status of a read, the standard a reflection is, and the checks of a reflection and of the
// axis mapping.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "include/shared.h"
#include "include/toolkit_services.h"
#include "runtime/farray.h"
#include "runtime/fatal.h"
#include "runtime/units.h"
#include "scan_input/record_layout.h"

namespace scanin {

// The instrument file is connected to unit 1.
constexpr int IN_UNIT = 1;

// A zero byte anywhere in the user's text file on `unit`: no instrument or editor writes one, and a
// run of them marks a block the file lost. Told with the first line that holds one.
inline void check_zero_bytes(int unit) {
    if (const long line = rt::unit_first_zero_byte_line(unit); line != 0)
        rt::input_error_at(unit, line, "a zero byte in the line: a block of the file is lost");
}

// Marks unit 1 as the user's input file. Every header reader starts with it. A control character
// is damage in what the reader reads (a field, a value of a list, a title, the columns where it
// looks for a line's keyword or type) and nothing in what it does not read (text after the last
// field or value read, the rest of a line passed over): the reader judges.
// A zero byte is damage wherever it stands.
inline void begin_input() {
    rt::unit_mark_instrument_text(IN_UNIT);
    check_zero_bytes(IN_UNIT);
}

// True when the text holds a control character (codes 0-31 other than the tab, 127).
inline bool holds_control(std::string_view text) {
    for (const char c : text)
        if (rt::is_control_char(static_cast<unsigned char>(c))) return true;
    return false;
}
// A text the reader keeps (a title) that holds a control character: the user's damaged file,
// named at the line just read.
inline void check_text(std::string_view text, std::string_view what) {
    if (holds_control(text)) rt::input_error(IN_UNIT, "a control character in " + std::string(what));
}

// A header line passed over because no keyword stands where the format looks for one: a control
// character there is a damaged keyword (its line's values would be lost unseen), not a comment.
inline void check_keyword_field(std::string_view field) {
    if (holds_control(field)) rt::input_error(IN_UNIT, "a control character where the line's keyword belongs");
}

// Reads the next line of unit 1, padded with blanks to at least `width` columns (text beyond them
// stays, for the record layouts to see); `length`, when given, receives the number of characters
// the line held.
inline int read_line(std::string& line, std::size_t width, std::size_t* length = nullptr) {
    const int ios = rt::unit_read_record(IN_UNIT, line);
    if (length) *length = line.size();
    if (ios == rt::IOS_OK && line.size() < width) line.resize(width, ' ');
    return ios;
}

// The number of values of a free-form list (separated by blanks or commas, up to a '/').
inline int list_values(std::string_view text) {
    int n = 0;
    bool in_value = false;
    for (const char c : text) {
        if (c == '/') break;
        const bool sep = c == ' ' || c == ',' || c == '\t';
        if (!sep && !in_value) ++n;
        in_value = !sep;
    }
    return n;
}

// A fixed-column field of a line: its first column (from 1) and its width.
struct Field {
    int first;
    int width;
};
// True when one of the fields is blank in the line (cut or padded to its width): a blank
// numeric field reads as 0, a number the file never held.
template <std::size_t N>
bool blank_field(std::string_view line, const Field (&fields)[N]) {
    for (const Field& f : fields) {
        const std::size_t a = std::size_t(f.first - 1);
        if (a >= line.size()) return true;
        if (line.find_first_not_of(' ', a) >= a + std::size_t(f.width)) return true;
    }
    return false;
}

// True when columns first..first+width-1 (from 1) of the line hold one count: a whole number
// that is not negative, right-aligned or not (digits in one run, blanks around them only).
inline bool count_field(std::string_view line, std::size_t first, std::size_t width) {
    const std::string_view f = line.substr(std::min(first - 1, line.size()), width);
    const std::size_t a = f.find_first_not_of(' ');
    if (a == std::string_view::npos) return false;
    const std::size_t b = f.find_last_not_of(' ');
    for (std::size_t k = a; k <= b; ++k)
        if (f[k] < '0' || f[k] > '9') return false;
    return true;
}

// Reads the format does not check: a failure is the user's damaged file (rt::InputError), named
// with the line and what could not be read.
//
// What cannot be read at the line the last read returned (or the one after it, at_end).
[[noreturn]] inline void damaged(const std::string& what, bool at_end = false) {
    rt::input_error(IN_UNIT, what, at_end);
}
// A fixed-column record that does not hold what its layout states (record_fault): the user's
// damaged file, named at the line just read.
inline void check_record(Record id, std::string_view line, int shift = 0, int used = -1) {
    if (const std::string what = record_fault(id, line, shift, used); !what.empty()) rt::input_error(IN_UNIT, what);
}
// What cannot be read at an earlier line of the file.
[[noreturn]] inline void damaged_at(long line, const std::string& what) { rt::input_error_at(IN_UNIT, line, what); }
//
// Why a line of the file on `unit` could not be read.
inline std::string unreadable_line(int ios, int unit = IN_UNIT) {
    if (ios != rt::IOS_BAD_RECORD) return "the line cannot be read";
    return rt::unit_record_too_long(unit) ? "the line is too long (more than 1 MiB without a line end)"
                                          : "the line holds control characters";
}
// A line of the file: the end of the file inside `part` ("a reflection", "the header"), or a
// line that cannot be read at all.
inline void unchecked_line(int ios, std::string_view part) {
    if (ios == rt::IOS_OK) return;
    if (ios == rt::IOS_END) rt::input_error(IN_UNIT, "end of file inside " + std::string(part), true);
    // A line that cannot be read still counts as read: the number names it.
    rt::input_error(IN_UNIT, unreadable_line(ios));
}
// The values of `item` ("the reflection line", "a Z line"): a value that cannot be read, or a
// free-form list that holds fewer values than asked for.
inline void unchecked_values(int ios, std::string_view item) {
    if (ios == rt::IOS_OK) return;
    if (ios == rt::IOS_BAD_RECORD)
        rt::input_error(IN_UNIT, rt::unit_record_too_long(IN_UNIT)
                                     ? unreadable_line(ios)
                                     : "a control character in or between the values of " + std::string(item));
    if (ios == rt::IOS_END) rt::input_error(IN_UNIT, "too few values in " + std::string(item));
    rt::input_error(IN_UNIT, "unreadable value in " + std::string(item));
}
// A step back by one line that the file refuses.
inline void unchecked_step_back(int ios) {
    if (ios != rt::IOS_OK) rt::input_error(IN_UNIT, "the line cannot be read again");
}

// The reader status of a read: 0 read, 12 end of the data, 11 read error.
inline int read_status(int ios) {
    if (ios == rt::IOS_END) return 12;
    return ios == rt::IOS_OK ? 0 : 11;
}

// True when the setting angles, step and scale of the reflection are all finite numbers.
inline bool all_finite() {
    const REFLN_t& r = REFLN;
    for (int k = 1; k <= 4; ++k)
        if (!std::isfinite(r.ANGL(k))) return false;
    return std::isfinite(r.STEP) && std::isfinite(r.SCALE);
}

// The line just read starts a reflection (LOADNOTE).
inline void reflection_starts() {
    LOADNOTE.REFL_LINE = rt::unit_record_number(IN_UNIT);
    LOADNOTE.WHY.blank();
}
// The reflection being read is left out (reader status 13), for the reason given: the first
// reason met stays.
inline void leave_out(int& IERR, const std::string& why) {
    IERR = 13;
    if (LOADNOTE.WHY.trulen() == 0) LOADNOTE.WHY = why;
}
// The line just read is one the format passes over: the load's notice names the first such line
// that is not blank, and how many there were; a blank one is nothing to tell. A control character
// where the readers look for a line's type (its first two columns) is a damaged line of the data,
// whose reflection or counts would be lost unseen: told as damage.
inline void pass_over(std::string_view line) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) return;
    if (holds_control(line.substr(0, 2))) rt::input_error(IN_UNIT, "a control character where the line's type belongs");
    if (LOADNOTE.PASSED_LINE == 0) LOADNOTE.PASSED_LINE = rt::unit_record_number(IN_UNIT);
    ++LOADNOTE.PASSED;
}

// Why a scan cannot be kept in the current reflection: no steps, more than it holds, or no
// finite angles, step width and scale ("" when it can).
inline std::string scan_capacity_fault() {
    const REFLN_t& r = REFLN;
    if (r.NSTEP < 1) return "a scan of " + std::to_string(r.NSTEP) + " steps";
    if (r.NSTEP > MAXSTEP)
        return "a scan of " + std::to_string(r.NSTEP) + " steps: the program holds " + std::to_string(MAXSTEP) +
               " steps at most";
    for (int k = 1; k <= 4; ++k)
        if (!std::isfinite(r.ANGL(k))) return "a setting angle that is no finite number";
    if (!std::isfinite(r.STEP)) return "a step width that is no finite number, which the program cannot use";
    if (!std::isfinite(r.SCALE)) return "a scale factor that is no finite number";
    return "";
}

// True when the setting angles (2theta, omega relative to theta, chi, phi, in degrees) are
// angles a four-circle instrument can be set to: 2theta within -180..180, omega within
// -450..450 (an absolute omega within -360..360 less half of 2theta), chi and phi within
// -360..360. A value beyond them is a damaged number, never a setting.
inline bool settable_angles(const rt::FArray<float, 4>& angl) {
    const float most[4] = {180.0f, 450.0f, 360.0f, 360.0f};
    for (int k = 1; k <= 4; ++k)
        if (!(std::fabs(angl(k)) <= most[k - 1])) return false;  // also NaN
    return true;
}

// The number of the standard reflection with the indices ih (the first that has them), or 0
// when no standard has them.
inline int standard_number(const rt::FArray<int, 3>& ih) {
    const STDREF_t& sr = STDREF;
    const int nstd = sr.NSTD < MAXSTD ? sr.NSTD : MAXSTD;
    for (int j = 1; j <= nstd; ++j)
        if (sr.IHSTD(j, 1) == ih(1) && sr.IHSTD(j, 2) == ih(2) && sr.IHSTD(j, 3) == ih(3)) return j;
    return 0;
}

// Tells the user that the orientation matrix the file on `unit` gives was refused by the
// orientation-matrix rule, so the data set has none. A matrix of zeros is how a file says that
// no matrix is known: it is refused without a word.
inline void refused_matrix(const rt::FArray2<float, 3, 3>& m, int unit = IN_UNIT) {
    bool zero = true;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) zero = zero && m(i, j) == 0.0f;
    if (zero) return;
    const std::string msg = "The orientation matrix of " + rt::unit_file_name(unit) +
                            " is singular or not finite: the data set has no orientation matrix";
    gmDisplayMessageBox(PROGID.PROG_TITLE.view(), msg.c_str(), 3, 0);
}

// True when IBL holds each of the axes 1, 2, 3 once, each with either sign.
inline bool signed_permutation(const rt::FArray<int, 3>& ibl) {
    bool seen[4] = {false, false, false, false};
    for (int i = 1; i <= 3; ++i) {
        const int a = ibl(i) < 0 ? -ibl(i) : ibl(i);
        if (a < 1 || a > 3 || seen[a]) return false;
        seen[a] = true;
    }
    return true;
}

}  // namespace scanin
