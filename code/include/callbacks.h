// The callback numbers, each named once. A widget or menu entry delivers its number when it is
// used (the window tables, code/shell/window_tables.cpp, give each row its name); the handlers
// test the same names. A transcript's number leads to its handler by one search for the name
// beside it here. Most follow the slot rule (ui::slot_rule_callback): 100 + K for main-window
// control K, 100 J + K (10 J + K below 10) for slot (J, K) of groups 3 to 8.
#pragma once

// A dialog's close box (delivered by the toolkit, no widget carries it).
inline constexpr int CB_EXIT_REQUEST = -1;

// The main window's controls.
inline constexpr int CB_EXIT = 101;        // "Exit"
inline constexpr int CB_PREVIOUS = 102;    // "Previous"
inline constexpr int CB_NEXT = 103;        // "Next"
inline constexpr int CB_REFIT = 104;       // "Refit"
inline constexpr int CB_SEARCH_HKL = 106;  // the h k l entry and its "Go"
inline constexpr int CB_SEARCH_SEQ = 108;  // the sequence-number entry and its "Go"
inline constexpr int CB_ACCEPT = 111;      // "Accept"
inline constexpr int CB_REJECT = 112;      // "Reject"
inline constexpr int CB_START = 118;       // "Start"
inline constexpr int CB_STOP = 119;        // "Stop"
inline constexpr int CB_EXPORT = 120;      // "Export"

// The plot frame: a mouse action in it.
inline constexpr int CB_PLOT_FRAME = 200;

// The menu bar.
inline constexpr int CB_OPEN_DATA_FILE = 312;       // File > Open data file
inline constexpr int CB_OPEN_PARAMETER_FILE = 313;  // File > Open parameter file
inline constexpr int CB_OPEN_OUTPUT_FILE = 314;     // File > Open output file
inline constexpr int CB_OPEN_LOG_FILE = 315;        // File > Open log file
inline constexpr int CB_EXIT_PROGRAM = 316;         // File > Exit
inline constexpr int CB_CREATE_EXP = 317;           // File > Create Exp file
inline constexpr int CB_CREATE_CIF = 318;           // File > Create Cif
inline constexpr int CB_WRITE_STD = 319;            // File > Write Std datafile
inline constexpr int CB_MANUAL_FIT = 321;           // Integrate > Manual profile fit
inline constexpr int CB_AUTO_FIT = 322;             // Integrate > Auto profile fit
inline constexpr int CB_PREPROCESS = 331;           // Utilities > Preprocess
inline constexpr int CB_CALC_UNIT_CELL = 332;       // Utilities > Calc Unit Cell
inline constexpr int CB_CALC_BACKGROUND = 333;      // Utilities > Calc Background
inline constexpr int CB_CALC_FWHM = 334;            // Utilities > Calc FWHM
inline constexpr int CB_ZREF = 335;                 // Utilities > Zref
inline constexpr int CB_DELTA_D = 336;              // Utilities > Delta-d/d
inline constexpr int CB_PKVALS = 341;               // Parameters > Pkvals
inline constexpr int CB_DIFFRACTOMETER = 342;       // Parameters > Diffractometer
inline constexpr int CB_BACKGROUNDS = 343;          // Parameters > Backgrounds
inline constexpr int CB_OUTPUT_FORMAT = 344;        // Parameters > Output format

// The input format dialog.
inline constexpr int CB_FORMAT_OK = 470;  // "OK"

// The fitting dialog. Parameter p (1 to 6, as in FITPAR) of a column delivers the column's
// first number + p.
inline constexpr int CB_SKIP_WEAK = 428;        // "Skip weak reflns"
inline constexpr int CB_RESET_DEFAULTS = 429;   // "Reset to Defaults"
inline constexpr int CB_REFINE_FLAG_0 = 430;    // the refine toggles, 431..436
inline constexpr int CB_DEFAULT_FLAG_0 = 460;   // the default toggles, 461..466
inline constexpr int CB_TEST_FLAG_0 = 470;      // the test toggles, 471..476
inline constexpr int CB_RWP_TEST = 477;         // the Rwp test toggle
inline constexpr int CB_LOWER_LIMIT_0 = 480;    // the lower limits, 481..486
inline constexpr int CB_UPPER_LIMIT_0 = 490;    // the upper limits, 491..496
inline constexpr int CB_RWP_LIMIT = 497;        // the Rwp limit
// The numbers of the dialog's edits that a pass answers by taking the dialog's state again.
inline constexpr int CB_DIALOG_EDIT_FIRST = 431;
inline constexpr int CB_DIALOG_EDIT_LAST = 499;

// The preprocessing dialog.
inline constexpr int CB_PREPROCESS_GO = 53;    // "Go"
inline constexpr int CB_PREPROCESS_QUIT = 54;  // "Quit"

// The FWHM calibration dialog.
inline constexpr int CB_FWHM_QUIT = 64;         // "Quit"
inline constexpr int CB_FWHM_SAVE_VALUES = 65;  // "Save values"

// The diffractometer dialog.
inline constexpr int CB_DIFFRACTOMETER_OK = 511;  // "OK"

// The peak parameter default values dialog.
inline constexpr int CB_PKVALS_QUIT = 531;  // "Quit"
inline constexpr int CB_PKVALS_SAVE = 541;  // "Save + Exit"

// The fixed background dialog: the four models 0..3.
inline constexpr int CB_BACKGROUND_NONE = 562;       // "None" (model 0)
inline constexpr int CB_BACKGROUND_SPLINE = 563;     // "Spline" (model 1)
inline constexpr int CB_BACKGROUND_EXP = 564;        // "Exp: BG = a exp(-b.2th) + c" (model 2)
inline constexpr int CB_BACKGROUND_FROM_SCAN = 565;  // "From scan using nstep_bg =" (model 3)
inline constexpr int CB_BACKGROUND_QUIT = 578;       // "Quit"
inline constexpr int CB_BACKGROUND_SAVE = 579;       // "Save + Exit"

// The output format dialog.
inline constexpr int CB_INTFORMAT_QUIT = 592;  // "Quit"
inline constexpr int CB_INTFORMAT_SAVE = 593;  // "Save + Exit"
inline constexpr int CB_LAYOUT_TOGGLE_0 = 593;  // the layout toggles 594..596, "Rfine", "Rfine extended", "Shelx hkl"

// The cell refinement dialog and its results.
inline constexpr int CB_SYMMETRY_CONSTRAINED = 621;  // "Symmetry constrained"
inline constexpr int CB_REFINE_OFFSETS = 622;        // "Refine crystal offsets"
inline constexpr int CB_REFINE_OMEGA_ZERO = 623;     // "Refine omega zero"
inline constexpr int CB_REFINEMENT_QUIT = 625;       // "Quit"
inline constexpr int CB_REFINE = 626;                // "Refine"
inline constexpr int CB_RESULTS_OK = 631;            // "Ok" of the refined cell
inline constexpr int CB_STEP_SIZE_OK = 672;           // "Ok" of the omega step size dialog

// "No output data file has been opened."
inline constexpr int CB_NO_OUTPUT_OPEN = 82;      // "Open File"
inline constexpr int CB_NO_OUTPUT_CONTINUE = 83;  // "Continue"
inline constexpr int CB_NO_OUTPUT_EXIT = 84;      // "Exit"
// "No parameter file has been opened."
inline constexpr int CB_NO_PARFILE_OPEN = 811;    // "Open File"
inline constexpr int CB_NO_PARFILE_EXIT = 812;    // "Exit Program"

// The automatic and preprocessing passes' timer.
inline constexpr int CB_TICK = 990;
