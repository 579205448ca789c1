// The fields of the standard data file's reflection line (R) and count lines (S), each with the
// one rule that its writer and its reader keep: the reader takes a value of a field only within
// the field's range, and the writer writes a value only where the text it puts in the field reads
// back as a value the reader takes. What one writes, the other reads back as it was.
#pragma once

#include <span>
#include <string>

namespace scanin {

enum class StdField { Seq, H, K, L, Psi, TwoTheta, Omega, Chi, Phi, NStep, Step, Scale, Std, Code, Count };

struct StdFieldRule {
    StdField id;
    const char* name;    // as a refusal names it: "the R record's <name> field" ("the S record's" for counts)
    const char* edit;    // the field's edit descriptor: "(I6)", "(F10.4)", "(A1)"
    double least, most;  // the values the reader takes (a scan code: its character code)
    bool above_least;    // least itself is not taken (a step width and a scale are positive)
    const char* damage;  // the reader's words for a value it does not take
};

// Every field, in the order of StdField.
std::span<const StdFieldRule> STD_FIELD_RULES();
const StdFieldRule& std_field_rule(StdField id);

// True when the reader takes v, as read from the field, as a value of it.
bool std_value_taken(StdField id, double v);
// The value v as the reader gets it back from the text the writer puts in the field: false when
// that text is no value the reader takes (too wide for the field, not finite, or out of range).
bool std_value_writable(StdField id, double v, double* back = nullptr);

}  // namespace scanin
