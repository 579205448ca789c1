// The widget slots that the program reaches by a first slot and a count: item k of a row of
// widgets sits in slot IWID(group, FIRST + k), k from 1 to the row's count. The window tables
// (code/shell/window_tables.cpp) create the widgets in these slots; the dialogs and passes read
// and set them through the same names.
#pragma once

namespace ui {

// A slot IWID(group, item) of the widget-handle table; {0, 0}: the id is not kept.
struct Slot {
    int group = 0, item = 0;
    constexpr bool kept() const { return group != 0; }
    friend constexpr bool operator==(Slot, Slot) = default;
};

}  // namespace ui

// ---- The main window, IWID(1, ...) ----
// The four angles of the reflection on display, 13..16.
inline constexpr int MAIN_ANGLE_FIRST = 12;
inline constexpr int MAIN_ANGLE_COUNT = 4;

// ---- The fitting dialog, IWID(4, ...) ----
// Parameter p of a column (1 to FIT_PARAMETER_COUNT, as in FITPAR: 1 background, 2 FWHM,
// 3 intensity, 4 position, 5 eta, 6 Iratio) sits in the column's first slot + p; the tests and
// their lower limits have a seventh row, the Rwp (FIT_RWP_TEST, FIT_RWP_LIMIT).
inline constexpr int FIT_PARAMETER_COUNT = 6;
inline constexpr int FIT_DIALOG = 20;          // the dialog itself
inline constexpr int FIT_START_FIRST = 20;     // the start values ("Input"), 21..26
inline constexpr int FIT_SKIP_WEAK = 28;       // "Skip weak reflns"
inline constexpr int FIT_REFINE_FIRST = 30;    // the "R" toggles, 31..36
inline constexpr int FIT_REFINED_FIRST = 40;   // the refined values, 41..46
inline constexpr int FIT_RWP = 47;             // the refined Rwp
inline constexpr int FIT_STATUS = 48;          // the six status characters
inline constexpr int FIT_ESD_FIRST = 50;       // the esds, 51..56
inline constexpr int FIT_DEFAULT_FIRST = 60;   // the "D" toggles, 61..66
inline constexpr int FIT_TEST_FIRST = 70;      // the test toggles, 71..76, and 77 the Rwp's
inline constexpr int FIT_RWP_TEST = 77;
inline constexpr int FIT_LOWER_FIRST = 80;     // the lower limits, 81..86
inline constexpr int FIT_UPPER_FIRST = 90;     // the upper limits, 91..96
inline constexpr int FIT_RWP_LIMIT = 97;

// ---- The parameter dialogs, IWID(5, ...) ----
// The diffractometer's four parities, 13..16.
inline constexpr int PARITY_FIRST = 12;
inline constexpr int PARITY_COUNT = 4;
// The fixed background's four model toggles: model m (0 to 3) in BACKGROUND_MODEL_FIRST + m, 62..65.
inline constexpr int BACKGROUND_MODEL_FIRST = 62;
inline constexpr int BACKGROUND_MODEL_COUNT = 4;
// The exponential model's three coefficients a, b, c, 70..72.
inline constexpr int BACKGROUND_EXP_FIRST = 69;
inline constexpr int BACKGROUND_EXP_COUNT = 3;
// The output format toggles, 94..96 for the codes 1 to 3.
inline constexpr int FORMAT_TOGGLE_FIRST = 93;
inline constexpr int FORMAT_TOGGLE_COUNT = 3;

// ---- The refined cell, IWID(6, ...) ----
// The cell's seven rows (a, b, c, alpha, beta, gamma, the volume): the values in 32..38 and their
// esds in 39..45; the three crystal offsets in 46..48.
inline constexpr int CELL_VALUE_FIRST = 31;
inline constexpr int CELL_ESD_FIRST = 38;
inline constexpr int CELL_ROW_COUNT = 7;
inline constexpr int CRYSTAL_OFFSET_FIRST = 45;
inline constexpr int CRYSTAL_OFFSET_COUNT = 3;
