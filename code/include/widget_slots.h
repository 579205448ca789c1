// The widget slots that the program reaches by name: a single widget in slot IWID(group, NAME),
// or item k of a row of widgets in slot IWID(group, FIRST + k), k from 1 to the row's count. The window tables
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

// The slot groups, the first index of IWID.
inline constexpr int GROUP_MAIN = 1;        // the main window's controls and file line
inline constexpr int GROUP_MENU = 3;        // the menu bar
inline constexpr int GROUP_FIT = 4;         // the input format chooser and the fitting dialog
inline constexpr int GROUP_PARAMETERS = 5;  // the parameter dialogs
inline constexpr int GROUP_RESULTS = 6;     // the refined cell, the FWHM values, the wait and step boxes
inline constexpr int GROUP_NOTICES = 8;     // the two notices

// ---- The main window, IWID(GROUP_MAIN, ...) ----
inline constexpr int MAIN_HKL = 5;              // the h k l search text
inline constexpr int MAIN_SEQUENCE = 7;         // the sequence-number search
inline constexpr int MAIN_IN_NAME = 40;         // the input file's name
inline constexpr int MAIN_TITLE = 41;           // the data set's title
inline constexpr int MAIN_OUT_CAPTION = 42;     // "Output:", hidden while no output file is open
inline constexpr int MAIN_OUT_NAME = 43;        // the output file's name
inline constexpr int MAIN_FORMAT_CAPTION = 44;  // "Format:", hidden with the output caption
inline constexpr int MAIN_FORMAT_NAME = 45;     // the output format's name
inline constexpr int MAIN_ICON = 99;            // the program's icon
// The four angles of the reflection on display, 13..16.
inline constexpr int MAIN_ANGLE_FIRST = 12;
inline constexpr int MAIN_ANGLE_COUNT = 4;

// ---- The menu items, IWID(GROUP_MENU, ...) ----
inline constexpr int MENU_DELTA_D = 36;        // Utilities > "Delta-d/d"
inline constexpr int MENU_OUTPUT_FORMAT = 44;  // "Output format", usable once an output file is open

// ---- The input format chooser, IWID(GROUP_FIT, ...) ----
inline constexpr int FORMAT_WINDOW = 1;  // the dialog itself
inline constexpr int FORMAT_RADIO = 2;     // the radio box of the seven toggles
inline constexpr int FORMAT_XCALIBUR = 3;  // the toggles, one a format
inline constexpr int FORMAT_VOSKET = 4;    // "Old Vosket"
inline constexpr int FORMAT_CAD4 = 5;      // "Enraf CAD4"
inline constexpr int FORMAT_XSCANS = 6;
inline constexpr int FORMAT_OK = 7;        // "OK"
inline constexpr int FORMAT_STOE = 8;
inline constexpr int FORMAT_FEBO = 9;      // "Phillips Febo"
inline constexpr int FORMAT_STANDARD = 10;

// ---- The fitting dialog, IWID(GROUP_FIT, ...) ----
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

// ---- The parameter dialogs, IWID(GROUP_PARAMETERS, ...) ----
// The preprocessing dialog.
inline constexpr int PREPROCESS_WINDOW = 1;  // the dialog itself
inline constexpr int PREPROCESS_ISIGMA = 2;  // the I/sigma threshold
// The diffractometer constants.
inline constexpr int DIFFRACTOMETER_WINDOW = 10;  // the dialog itself
inline constexpr int DIFFRACTOMETER_OK = 11;
inline constexpr int MONO_CAPTION = 17;           // "Monochromator 2Theta:" or "No Monochromator"
inline constexpr int MONO_TWO_THETA = 18;
inline constexpr int MONO_DIHEDRAL_ANGLE = 20;
inline constexpr int MONO_SENSE_TEXT = 21;        // "Parallel" or "Anti-parallel"
inline constexpr int ATTENUATION_FACTOR = 22;
inline constexpr int GONIO_CONSTANT = 23;
// The peak parameter default values.
inline constexpr int PKVALS_WINDOW = 30;  // the dialog itself
inline constexpr int PKVALS_QUIT = 31;
inline constexpr int PKVALS_FWHM_A = 32;
inline constexpr int PKVALS_FWHM_B = 33;
inline constexpr int PKVALS_ETA = 37;
inline constexpr int PKVALS_IRATIO = 38;
inline constexpr int PKVALS_WAVE1 = 39;
inline constexpr int PKVALS_WAVE2 = 40;
inline constexpr int PKVALS_SAVE = 41;
// The fixed background options.
inline constexpr int BACKGROUND_WINDOW = 60;     // the dialog itself
inline constexpr int BACKGROUND_END_STEPS = 73;  // the steps at each end
inline constexpr int BACKGROUND_QUIT = 78;
inline constexpr int BACKGROUND_SAVE = 79;
// The output format.
inline constexpr int OUTFORMAT_WINDOW = 90;  // the dialog itself
inline constexpr int OUTFORMAT_QUIT = 92;
inline constexpr int OUTFORMAT_SAVE = 93;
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

// ---- The refined cell, IWID(GROUP_RESULTS, ...) ----
// The FWHM values from the data set: FWHM = A + B tan(theta).
inline constexpr int FWHM_WINDOW = 1;  // the dialog itself
inline constexpr int FWHM_DIALOG_A = 2;
inline constexpr int FWHM_DIALOG_B = 3;
// The unit cell refinement.
inline constexpr int CELLREFINE_WINDOW = 20;  // the dialog itself
inline constexpr int CELLREFINE_SYMMETRY = 21;     // "Symmetry constrained"
inline constexpr int CELLREFINE_OFFSETS = 22;      // "Refine crystal offsets"
inline constexpr int CELLREFINE_OMEGA_ZERO = 23;   // "Refine omega zero"
inline constexpr int CELLREFINE_SYSTEMS = 24;      // the crystal systems
inline constexpr int CELLREFINE_QUIT = 25;
inline constexpr int CELLREFINE_REFINE = 26;
// The cell refinement results (the rows below), with omega zero and the reflection count.
inline constexpr int CELLRESULTS_WINDOW = 30;  // the dialog itself
inline constexpr int CELLRESULTS_OK = 31;
inline constexpr int CELLRESULTS_OMEGA_ZERO = 49;
inline constexpr int CELLRESULTS_REFLECTIONS = 50;
// The wait box and the step size dialog.
inline constexpr int WAIT_WINDOW = 60;
inline constexpr int STEPSIZE_WINDOW = 70;  // the dialog itself
inline constexpr int STEPSIZE_WIDTH = 71;
inline constexpr int STEPSIZE_NOTE = 73;    // why the step width is asked for
// The cell's seven rows (a, b, c, alpha, beta, gamma, the volume): the values in 32..38 and their
// esds in 39..45; the three crystal offsets in 46..48.
inline constexpr int CELL_VALUE_FIRST = 31;
inline constexpr int CELL_ESD_FIRST = 38;
inline constexpr int CELL_ROW_COUNT = 7;
inline constexpr int CRYSTAL_OFFSET_FIRST = 45;
inline constexpr int CRYSTAL_OFFSET_COUNT = 3;

// ---- The notices, IWID(GROUP_NOTICES, ...) ----
inline constexpr int NOOUTPUT_WINDOW = 1;   // "No output datafile is open"
inline constexpr int NOPARFILE_WINDOW = 10;  // "No parameter file has been opened."
