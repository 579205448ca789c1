// The table of every fixed-column record of the input formats, and the gate that checks a line
// against its layout (record_layout.h). Columns are counted from 1.
#include "scan_input/record_layout.h"

#include <string>
#include <string_view>

namespace scanin {

namespace {

using K = FieldKind;
constexpr bool BLANK_OK = true;
// The columns a reader does not read up to the end of any line.
constexpr int REST = 1000;

// ---- Standard data file ----
constexpr LayoutField STD_REFLECTION[] = {
    {1, 1, K::Any, "mark"},          {2, 6, K::Int, "ISEQ"},        {8, 4, K::Int, "h"},
    {12, 4, K::Int, "k"},            {16, 4, K::Int, "l"},          {20, 10, K::Real, "psi"},
    {30, 10, K::Real, "2theta"},     {40, 10, K::Real, "omega"},    {50, 10, K::Real, "chi"},
    {60, 10, K::Real, "phi"},        {70, 4, K::Count, "NSTEP"},    {74, 10, K::Real, "STEP"},
    {84, 10, K::Real, "SCALE"},      {94, 4, K::Count, "ISTD"},     {98, 1, K::Text, "scan code"},
};
constexpr LayoutField STD_COUNTS[] = {
    {1, 1, K::Any, "mark"},         {2, 8, K::Count, "count 1"},  {10, 8, K::Count, "count 2"},
    {18, 8, K::Count, "count 3"},   {26, 8, K::Count, "count 4"}, {34, 8, K::Count, "count 5"},
    {42, 8, K::Count, "count 6"},   {50, 8, K::Count, "count 7"}, {58, 8, K::Count, "count 8"},
    {66, 8, K::Count, "count 9"},   {74, 8, K::Count, "count 10"},
};

// ---- Old Vosket ----
#define KV_COUNTS21(first)                                                                                      \
    {first, 6, K::Count, "count 1"}, {first + 6, 6, K::Count, "count 2"}, {first + 12, 6, K::Count, "count 3"}, \
        {first + 18, 6, K::Count, "count 4"}, {first + 24, 6, K::Count, "count 5"},                              \
        {first + 30, 6, K::Count, "count 6"}, {first + 36, 6, K::Count, "count 7"},                              \
        {first + 42, 6, K::Count, "count 8"}, {first + 48, 6, K::Count, "count 9"},                              \
        {first + 54, 6, K::Count, "count 10"}, {first + 60, 6, K::Count, "count 11"},                            \
        {first + 66, 6, K::Count, "count 12"}, {first + 72, 6, K::Count, "count 13"},                            \
        {first + 78, 6, K::Count, "count 14"}, {first + 84, 6, K::Count, "count 15"},                            \
        {first + 90, 6, K::Count, "count 16"}, {first + 96, 6, K::Count, "count 17"},                            \
        {first + 102, 6, K::Count, "count 18"}, {first + 108, 6, K::Count, "count 19"},                          \
        {first + 114, 6, K::Count, "count 20"}, {first + 120, 6, K::Count, "count 21"}
constexpr LayoutField VOSKET_COUNTS[] = {
    {1, 1, K::Any, "mark"}, {2, 3, K::Count, "NSTEP"}, {5, 2, K::Int, "step time", BLANK_OK}, KV_COUNTS21(7)};
// A continuation line skips its first six columns: a writer may fill them.
constexpr LayoutField VOSKET_CONTINUATION[] = {{1, 6, K::Any, "unread"}, KV_COUNTS21(7)};
#undef KV_COUNTS21
constexpr LayoutField VOSKET_REFLECTION[] = {
    {1, 1, K::Any, "mark"},       {2, 4, K::Int, "ISEQ"},      {6, 1, K::Int, "standard number", BLANK_OK},
    {7, 3, K::Int, "h"},          {10, 3, K::Int, "k"},        {13, 3, K::Int, "l"},
    {16, 8, K::Real, "2theta"},   {24, 8, K::Real, "omega"},   {32, 8, K::Real, "chi"},
    {40, 8, K::Real, "phi"},      {48, 36, K::Any, "unread"},  {84, 10, K::Real, "step time"},
};

// ---- Xcalibur Ascii ----
constexpr LayoutField XCAL_REFLECTION[] = {
    {1, 1, K::Any, "mark"},   {2, 5, K::Int, "ISEQ"},  {10, 5, K::Int, "h"},
    {15, 5, K::Int, "k"},     {20, 5, K::Int, "l"},    {25, 10, K::Real, "psi", BLANK_OK},
    {38, 2, K::Text, "scan code"}, {40, 24, K::Any, "unread"}, {64, 6, K::Real, "scale"},
};
constexpr LayoutField XCAL_OLD_REFERENCE[] = {
    {1, 1, K::Any, "mark"}, {2, 5, K::Int, "ISEQ"}, {10, 5, K::Int, "h"}, {15, 5, K::Int, "k"},
    {20, 5, K::Int, "l"},   {25, 10, K::Real, "psi", BLANK_OK}, {38, 2, K::Text, "scan code"},
};
constexpr LayoutField XCAL_WIDE_REFERENCE[] = {
    {1, 1, K::Any, "mark"}, {2, 6, K::Int, "ISEQ"}, {11, 5, K::Int, "h"}, {16, 5, K::Int, "k"},
    {21, 5, K::Int, "l"},   {26, 10, K::Real, "psi", BLANK_OK}, {39, 2, K::Text, "scan code"},
};
constexpr LayoutField XCAL_ANGLES[] = {
    {1, 1, K::Any, "mark"}, {2, 10, K::Real, "angle 1"}, {12, 10, K::Real, "angle 2"},
    {22, 10, K::Real, "angle 3"}, {32, 10, K::Real, "angle 4"},
};
constexpr LayoutField XCAL_COUNTS[] = {
    {1, 1, K::Any, "mark"},        {2, 9, K::Count, "count 1"},  {11, 9, K::Count, "count 2"},
    {20, 9, K::Count, "count 3"},  {29, 9, K::Count, "count 4"}, {38, 9, K::Count, "count 5"},
    {47, 9, K::Count, "count 6"},  {56, 9, K::Count, "count 7"}, {65, 9, K::Count, "count 8"},
};
constexpr LayoutField XCAL_MATRIX[] = {
    {1, 1, K::Any, "mark"}, {2, 12, K::Real, "UB(i,1)"}, {14, 12, K::Real, "UB(i,2)"}, {26, 12, K::Real, "UB(i,3)"},
};
// Keyword fields, from the column where the keyword stands.
constexpr LayoutField XCAL_STEPS[] = {{1, 4, K::Any, "mo s"}, {9, 5, K::Count, "number of steps"}};
constexpr LayoutField XCAL_SPEED[] = {{1, 4, K::Any, "sc s"}, {5, 9, K::Real, "scan speed"}, {15, REST, K::Any, "sc w"}};
constexpr LayoutField XCAL_WIDTH[] = {
    {1, 4, K::Any, "sc w"}, {6, 7, K::Real, "scan width 1"}, {13, 7, K::Real, "scan width 2"},
    {20, 9, K::Real, "wavelength factor"},
};
constexpr LayoutField XCAL_OLD_STANDARD[] = {
    {1, 32, K::Any, "unread"}, {33, 4, K::Int, "h"}, {37, 4, K::Int, "k"}, {41, 4, K::Int, "l"},
    {50, 6, K::Real, "step time"},
};
constexpr LayoutField XCAL_NEW_STANDARD[] = {
    {1, 27, K::Any, "unread"}, {28, 4, K::Int, "h"}, {32, 4, K::Int, "k"}, {36, 4, K::Int, "l"},
};

// ---- Xscans ----
constexpr LayoutField XSCANS_REFLECTION[] = {
    {2, 6, K::Int, "ISEQ"},       {8, 4, K::Int, "h"},         {12, 4, K::Int, "k"},
    {16, 4, K::Int, "l"},         {20, 8, K::Real, "2theta"},  {28, 8, K::Real, "omega"},
    {36, 8, K::Real, "phi"},      {44, 8, K::Real, "chi"},     {52, 5, K::Real, "scan range"},
    {57, 8, K::Real, "scan rate"},
};
constexpr LayoutField XSCANS_CHECKR[] = {
    {1, 6, K::Any, "CHECKR"}, {7, 4, K::Int, "number of standards"}, {11, 6, K::Int, "interval"},
    {17, 22, K::Any, "unread"}, {39, 3, K::Count, "number of steps"},
};
constexpr LayoutField XSCANS_SOURCE[] = {
    {1, 24, K::Any, "SOURCE"}, {25, 7, K::Real, "alpha1 wavelength"}, {35, 7, K::Real, "alpha2 wavelength"},
};
constexpr LayoutField XSCANS_CHECKN[] = {
    {1, 6, K::Any, "CHECKN"}, {7, 6, K::Int, "standard number"}, {13, 4, K::Int, "h"}, {17, 4, K::Int, "k"},
    {21, 4, K::Int, "l"},
};
constexpr LayoutField XSCANS_DETECT[] = {{1, 46, K::Any, "DETECT"}, {47, 6, K::Real, "attenuator factor"}};

// ---- CAD4 (from the first column after the file's leading columns) ----
constexpr LayoutField CAD4_RECORD1[] = {
    {1, 2, K::Int, "record number", BLANK_OK}, {3, 6, K::Int, "ISEQ"}, {9, 5, K::Int, "h"}, {14, 5, K::Int, "k"},
    {19, 5, K::Int, "l"},  {25, 6, K::Text, "code letters"}, {31, 7, K::Any, "unread"},
    {38, 4, K::Int, "speed index"},
};
constexpr LayoutField CAD4_RECORD2[] = {
    {1, 2, K::Int, "record number", BLANK_OK}, {3, 6, K::Int, "ISEQ"},    {9, 8, K::Real, "theta"},
    {17, 9, K::Real, "phi"},         {26, 9, K::Real, "omega"}, {35, 9, K::Real, "kappa"},
    {44, 7, K::Real, "scan width"},
};
constexpr LayoutField CAD4_COUNTS[] = {
    {1, 2, K::Int, "record number", BLANK_OK}, {3, 6, K::Int, "ISEQ"},
    {10, 4, K::Count, "count 1"},  {14, 4, K::Count, "count 2"},  {18, 4, K::Count, "count 3"},
    {23, 4, K::Count, "count 4"},  {27, 4, K::Count, "count 5"},  {31, 4, K::Count, "count 6"},
    {36, 4, K::Count, "count 7"},  {40, 4, K::Count, "count 8"},  {44, 4, K::Count, "count 9"},
    {49, 4, K::Count, "count 10"}, {53, 4, K::Count, "count 11"}, {57, 4, K::Count, "count 12"},
};
constexpr LayoutField CAD4_RECORD22[] = {
    {1, 2, K::Int, "record number", BLANK_OK}, {3, 46, K::Any, "unread"}, {49, 2, K::Int, "prescan speed index"},
    {51, 4, K::Int, "maximum time"},
};
constexpr LayoutField CAD4_RECORD32[] = {
    {1, 2, K::Int, "record number", BLANK_OK}, {3, 31, K::Any, "unread"}, {34, 9, K::Real, "alpha1 wavelength"},
    {43, 9, K::Real, "alpha2 wavelength"}, {52, 9, K::Real, "attenuator factor"},
};
constexpr LayoutField CAD4_STANDARD[] = {
    {1, 2, K::Int, "record number", BLANK_OK}, {3, 2, K::Any, "unread"}, {5, 3, K::Int, "h"}, {8, 3, K::Int, "k"},
    {11, 3, K::Int, "l"},
};

// ---- Phillips Febo ----
constexpr LayoutField FEBO_CELL[] = {
    {1, 4, K::Any, "unread"}, {5, 8, K::Real, "a"},      {13, 8, K::Real, "b"},    {21, 8, K::Real, "c"},
    {29, 8, K::Real, "alpha"}, {37, 8, K::Real, "beta"}, {45, 8, K::Real, "gamma"},
};
constexpr LayoutField FEBO_MATRIX[] = {
    {1, 3, K::Any, "unread"}, {4, 10, K::Real, "UB(i,1)"}, {14, 10, K::Real, "UB(i,2)"}, {24, 10, K::Real, "UB(i,3)"},
};

// How each format reads its lines: the width at which it cuts them (0: whole lines), and what may
// follow the last field of a record.
struct LineRule {
    int read_width;
    After after;
};
constexpr LineRule STANDARD{0, After::Nothing};  // the program's own file, its layout given whole
constexpr LineRule VOSKET{0, After::Unread};     // fixed-column reads of whole lines
constexpr LineRule XCALIBUR{80, After::Unread};  // 80-character lines, longer ones cut
constexpr LineRule XSCANS{120, After::Unread};   // 120-character header and reflection lines
constexpr LineRule CAD4{80, After::Unread};      // 80-character lines, the leading columns included
constexpr LineRule FEBO{0, After::Unread};       // fixed-column reads of whole header lines

template <std::size_t N>
constexpr RecordLayout layout(Record id, const char* format, const char* record, const LayoutField (&f)[N],
                              LineRule rule, int optional_from = int(N), Beyond beyond = Beyond::Blank) {
    return {id, format, record, std::span<const LayoutField>(f, N), optional_from, beyond, rule.read_width, rule.after};
}

const RecordLayout TABLE[] = {
    // Every field is present, the scan code included.
    layout(Record::StdReflection, "Standard", "the reflection line", STD_REFLECTION, STANDARD),
    layout(Record::StdCounts, "Standard", "a count line", STD_COUNTS, STANDARD, 1),
    // Count fields after the scan's last count are absent, blank or 0.
    layout(Record::VosketCounts, "Old Vosket", "the count line", VOSKET_COUNTS, VOSKET, 3, Beyond::BlankOrZero),
    layout(Record::VosketContinuation, "Old Vosket", "a continuation line", VOSKET_CONTINUATION, VOSKET, 1,
           Beyond::BlankOrZero),
    // The step time may be left out (the count line's then counts).
    layout(Record::VosketReflection, "Old Vosket", "the reflection line", VOSKET_REFLECTION, VOSKET, 10),
    layout(Record::XcalReflection, "Xcalibur Ascii", "the reflection line", XCAL_REFLECTION, XCALIBUR),
    layout(Record::XcalOldReference, "Xcalibur Ascii", "the reflection line", XCAL_OLD_REFERENCE, XCALIBUR),
    layout(Record::XcalWideReference, "Xcalibur Ascii", "the reflection line", XCAL_WIDE_REFERENCE, XCALIBUR),
    layout(Record::XcalAngles, "Xcalibur Ascii", "an angle line", XCAL_ANGLES, XCALIBUR),
    layout(Record::XcalCounts, "Xcalibur Ascii", "a count line", XCAL_COUNTS, XCALIBUR, 1),
    layout(Record::XcalMatrix, "Xcalibur Ascii", "a U line", XCAL_MATRIX, XCALIBUR),
    layout(Record::XcalSteps, "Xcalibur Ascii", "the mo s field", XCAL_STEPS, XCALIBUR),
    layout(Record::XcalSpeed, "Xcalibur Ascii", "the sc s field", XCAL_SPEED, XCALIBUR),
    layout(Record::XcalWidth, "Xcalibur Ascii", "the sc w field", XCAL_WIDTH, XCALIBUR),
    layout(Record::XcalOldStandard, "Xcalibur Ascii", "a standard line", XCAL_OLD_STANDARD, XCALIBUR),
    layout(Record::XcalNewStandard, "Xcalibur Ascii", "a standard line", XCAL_NEW_STANDARD, XCALIBUR),
    layout(Record::XscansReflection, "Xscans", "the reflection line", XSCANS_REFLECTION, XSCANS),
    layout(Record::XscansCheckr, "Xscans", "the CHECKR line", XSCANS_CHECKR, XSCANS),
    layout(Record::XscansSource, "Xscans", "the SOURCE line", XSCANS_SOURCE, XSCANS),
    layout(Record::XscansCheckn, "Xscans", "the CHECKN line", XSCANS_CHECKN, XSCANS),
    layout(Record::XscansDetect, "Xscans", "the DETECT line", XSCANS_DETECT, XSCANS),
    layout(Record::Cad4Record1, "CAD4", "record 1", CAD4_RECORD1, CAD4),
    layout(Record::Cad4Record2, "CAD4", "record 2", CAD4_RECORD2, CAD4),
    layout(Record::Cad4Counts, "CAD4", "a count record", CAD4_COUNTS, CAD4),
    layout(Record::Cad4Record22, "CAD4", "record 22", CAD4_RECORD22, CAD4),
    layout(Record::Cad4Record32, "CAD4", "record 32", CAD4_RECORD32, CAD4),
    layout(Record::Cad4Standard, "CAD4", "a standard line", CAD4_STANDARD, CAD4),
    layout(Record::FeboCell, "Phillips Febo", "the cell line", FEBO_CELL, FEBO),
    layout(Record::FeboMatrix, "Phillips Febo", "a line of the orientation matrix", FEBO_MATRIX, FEBO),
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True when the characters (no blank among them, none before or after) are one number of the
// kind, as a fixed-column writer puts it.
bool number_of_kind(std::string_view s, FieldKind kind) {
    std::size_t i = 0;
    if (kind != FieldKind::Count && i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (is_digit(s[i])) {
            ++digits;
        } else if (s[i] == '.' && kind == FieldKind::Real && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0 && (kind != FieldKind::Real || point);
}

bool numeric(FieldKind kind) { return kind == FieldKind::Count || kind == FieldKind::Int || kind == FieldKind::Real; }

}  // namespace

std::span<const RecordLayout> RECORD_LAYOUTS() { return TABLE; }

const RecordLayout& record_layout(Record id) { return TABLE[static_cast<int>(id)]; }

std::string record_fault(Record id, std::string_view line, int shift, int used) {
    const RecordLayout& L = record_layout(id);
    // The format cuts the line at the width at which it reads it.
    if (L.read_width > 0 && line.size() > std::size_t(L.read_width)) line = line.substr(0, std::size_t(L.read_width));
    const std::size_t last = line.find_last_not_of(' ');
    const std::size_t len = last == std::string_view::npos ? 0 : last + 1;  // trailing blanks are no part of it
    const int nf = int(L.fields.size());
    const int required = used >= 0 ? used : L.optional_from;
    const auto columns = [&](std::size_t a, std::size_t b) {
        return "columns " + std::to_string(a + 1) + "-" + std::to_string(b);
    };
    const auto named = [&](const LayoutField& f, std::size_t a, std::size_t b) {
        return columns(a, b) + " (" + f.name + ") of " + L.record;
    };
    std::size_t pos = std::size_t(shift);  // the next column (from 0) not yet checked
    for (int k = 0; k < nf; ++k) {
        const LayoutField& f = L.fields[std::size_t(k)];
        const std::size_t a = std::size_t(shift + f.first - 1);
        const std::size_t b = a + std::size_t(f.width);
        const bool beyond = used >= 0 && k >= used;
        // Columns between two fields are blank (a tab is a blank there: it is no digit of a
        // field moved out of its columns).
        if (a > pos && pos < len) {
            const std::size_t e = a < len ? a : len;
            if (line.substr(pos, e - pos).find_first_not_of(" \t") != std::string_view::npos)
                return "text in " + columns(pos, a) + " of " + L.record + ", which its layout leaves blank";
        }
        pos = b;
        if (len <= a) {
            // The line ends before the field: it is absent, and so is every field after it.
            // A text field is absent where the layout lets it be (an instrument's code or
            // title may end early); a layout given whole holds every field.
            const bool held = numeric(f.kind) || (f.kind == FieldKind::Text && L.after == After::Nothing);
            if (held && !f.blank_ok && k < required) return "the line ends before " + named(f, a, b);
            continue;
        }
        if (f.kind == FieldKind::Text) {
            // A text the reader reads holds no control character (a tab is a blank).
            for (std::size_t i = a; i < b && i < len; ++i) {
                const unsigned char c = static_cast<unsigned char>(line[i]);
                if ((c < 32 && c != '\t') || c == 127) return named(f, a, b) + " hold a control character";
            }
        }
        if (!numeric(f.kind)) continue;
        if (len < b) return "the line ends inside " + named(f, a, b);
        const std::string_view text = line.substr(a, b - a);
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            if (!f.blank_ok && k < required) return named(f, a, b) + " are blank";
            continue;
        }
        const std::string_view value = text.substr(start);
        if (text.back() == ' ' || !number_of_kind(value, f.kind))
            return named(f, a, b) + " hold no number as the layout writes it";
        if (beyond && (L.beyond == Beyond::Blank || value.find_first_not_of('0') != std::string_view::npos))
            return named(f, a, b) + " hold a value the record has no place for";
    }
    // After the last field: nothing where the layout is given whole; elsewhere what the format
    // does not read (an instrument's further values or text).
    if (L.after == After::Nothing && len > pos)
        return L.record + std::string(" is longer than its layout: text after column ") + std::to_string(pos);
    return "";
}

}  // namespace scanin
