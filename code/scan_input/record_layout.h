// Fixed-column records of the input formats: every record that a reader reads by columns is in
// one table, with its fields (columns, kind), and one gate checks a line against its layout.
//
// The rule of the gate, for every record of every format:
//   - a numeric field holds one number written as the layout writes it: right-aligned in its
//     columns, no blank between its characters, an integer of digits (a sign where the field
//     may be negative), a real with its decimal point;
//   - columns between two fields, which the layout leaves blank, are blank (blanks or tabs);
//   - the line does not end inside a field, except where the layout lets its trailing fields be
//     absent (then they are absent whole);
//   - what follows the last field is no part of the record, as the format reads it: an
//     instrument may write further values or text there, and a format that reads its lines at a
//     fixed width cuts what lies beyond it. Only a record whose layout is given whole (the
//     program's own standard data file) holds nothing after its last field;
//   - trailing blanks are no part of the record (a line padded with blanks is the same line).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace scanin {

enum class FieldKind {
    Count,  // a whole number that is not negative
    Int,    // a whole number, with a sign when negative
    Real,   // a fixed-point number with its decimal point, a sign when negative
    Text,   // characters of any kind (a code, a title); may end early
    Any,    // columns the reader does not read (another program's data); anything, or nothing
};

struct LayoutField {
    int first;           // first column, from 1 (shifted where the record starts further right)
    int width;
    FieldKind kind;
    const char* name;    // what the field holds, as the user's message names it
    bool blank_ok = false;  // an all-blank field is valid (reads as 0 or as "none")
};

// Fields beyond those a record has to hold (a last count line holds fewer counts than a full
// one): absent or blank, or else also holding 0.
enum class Beyond { Blank, BlankOrZero };

// What may follow the last field of a record.
enum class After {
    Nothing,  // the layout is given whole: only blanks follow
    Unread,   // the format reads no further: further values or text are no part of the record
};

// Every fixed-column record of every format.
enum class Record {
    StdReflection, StdCounts,
    VosketCounts, VosketContinuation, VosketReflection,
    XcalReflection, XcalOldReference, XcalWideReference, XcalAngles, XcalCounts, XcalMatrix, XcalSteps,
    XcalSpeed, XcalWidth, XcalOldStandard, XcalNewStandard,
    XscansReflection, XscansCheckr, XscansSource, XscansCheckn, XscansDetect,
    Cad4Record1, Cad4Record2, Cad4Counts, Cad4Record22, Cad4Record32, Cad4Standard,
    FeboCell, FeboMatrix,
};

struct RecordLayout {
    Record id;
    const char* format;  // the program's name of the format
    const char* record;  // the record, as the user's message names it
    std::span<const LayoutField> fields;
    // Index of the first field that may be absent, with every field after it, when the line
    // ends before it (the number of fields when none may).
    int optional_from;
    Beyond beyond;
    // The columns at which the format reads the line: what lies beyond them is cut before the
    // record is read (0: the whole line is read).
    int read_width;
    // What follows the last field: nothing (the layout is given whole), or anything, unread.
    After after;
};

// The table of every fixed-column record, in the order of Record.
std::span<const RecordLayout> RECORD_LAYOUTS();
const RecordLayout& record_layout(Record id);

// What is wrong with `line` as a record of the layout `id`, "" when nothing. The record starts
// `shift` columns further right than its layout says (CAD4 lines after their leading columns,
// keyword fields found where the keyword stands). `used` is the number of fields the record
// must hold (-1: all up to the optional ones); the fields after them follow the layout's Beyond.
std::string record_fault(Record id, std::string_view line, int shift = 0, int used = -1);

}  // namespace scanin
