// The widget tables of the main window, the menu bar and the fourteen dialogs. Each row gives a
// widget exactly as it is passed to the toolkit; GRAPHICS_SETUP walks the rows in order.
#include "shell/window_tables.h"

#include <array>

#include "include/callbacks.h"
#include "include/widget_slots.h"

namespace ui {
namespace {

// ---- row builders ----

constexpr WidgetDef button(Slot s, std::string_view caption, int x, int y, int w, int h, int cb,
                           After after = After::Nothing) {
    // Only the slot, kind, caption, box, callback and after-step are set; every other field keeps
    // the value WidgetDef gives it.
    WidgetDef d;
    d.slot = s;
    d.kind = Kind::PushButton;
    d.text = caption;
    d.x = x, d.y = y, d.w = w, d.h = h;
    d.callback = cb;
    d.after = after;
    return d;
}

// A text entry (a caption when its slot is not kept).
constexpr WidgetDef text(Slot s, std::string_view content, int x, int y, int w, int h, int limit, int mode,
                         int colour = NOT_PASSED, int fourth = NOT_PASSED, int cb = 0, After after = After::Nothing) {
    // colour and fourth default to NOT_PASSED, so a row that omits them marks them as not handed
    // to the toolkit rather than as zero.
    WidgetDef d;
    d.slot = s;
    d.kind = Kind::TextEntry;
    d.text = content;
    d.x = x, d.y = y, d.w = w, d.h = h;
    d.limit = limit;
    d.mode = mode;
    d.colour = colour;
    d.fourth = fourth;
    d.callback = cb;
    d.after = after;
    return d;
}

// A display-only text entry whose id nobody keeps.
constexpr WidgetDef caption(std::string_view content, int x, int y, int w, int h, int limit, int colour,
                            int fourth = NOT_PASSED) {
    // Passes an empty Slot, mode 19 and no callback; the colour is required here, unlike in
    // text().
    return text({}, content, x, y, w, h, limit, 19, colour, fourth);
}

// The field width goes into limit and the decimal count into decimals; value entries carry no text
// and no after-step.
constexpr WidgetDef value(Slot s, float v, int x, int y, int w, int h, int width, int dec, int mode, int cb = 0) {
    WidgetDef d;
    d.slot = s;
    d.kind = Kind::ValueEntry;
    d.value = v;
    d.x = x, d.y = y, d.w = w, d.h = h;
    d.limit = width;
    d.decimals = dec;
    d.mode = mode;
    d.callback = cb;
    return d;
}

// A toggle with its own type 7 on the window, or (radio = the box's slot) a choice of a radio box.
constexpr WidgetDef toggle(Slot s, std::string_view label, int x, int y, int w, int h, int state, int cb,
                           Slot radio = {}, After after = After::Nothing) {
    WidgetDef d;
    d.slot = s;
    d.kind = Kind::Toggle;
    d.text = label;
    d.x = x, d.y = y, d.w = w, d.h = h;
    d.state = state;
    // A standalone toggle gets type 7; inside a radio box the type is left NOT_PASSED and the
    // box's slot becomes the parent.
    d.toggle_type = radio.kept() ? NOT_PASSED : 7;
    d.callback = cb;
    d.parent = radio;
    d.after = after;
    return d;
}

// A radio box has only a slot and a box; its choices name it through their radio argument.
constexpr WidgetDef radio_box(Slot s, int x, int y, int w, int h) {
    WidgetDef d;
    d.slot = s;
    d.kind = Kind::RadioBox;
    d.x = x, d.y = y, d.w = w, d.h = h;
    return d;
}

// A list box carries only its slot, box and the step to run after creation.
constexpr WidgetDef list_box(Slot s, int x, int y, int w, int h, After after) {
    WidgetDef d;
    d.slot = s;
    d.kind = Kind::ListBox;
    d.x = x, d.y = y, d.w = w, d.h = h;
    d.after = after;
    return d;
}

// ---- main window ----

constexpr WidgetDef kMainControls[] = {
    button({GROUP_MAIN, 1}, "Exit", 16, 0, 2, 1, CB_EXIT),
    button({GROUP_MAIN, 2}, "Previous", 5, 2, 3, 1, CB_PREVIOUS),
    button({GROUP_MAIN, 3}, "Next", 13, 2, 3, 1, CB_NEXT),
    button({GROUP_MAIN, 4}, "Refit", 9, 2, 3, 1, CB_REFIT),
    text({GROUP_MAIN, 9}, "HKL = ", 3, 1, 2, 1, 6, 19),
    text({GROUP_MAIN, MAIN_HKL}, "", 5, 1, 3, 1, 20, 0, NOT_PASSED, NOT_PASSED, CB_SEARCH_HKL),
    button({GROUP_MAIN, 6}, "Go", 8, 1, 1, 1, CB_SEARCH_HKL, After::GoFont),
    text({GROUP_MAIN, 10}, "ISEQ = ", 11, 1, 2, 1, 7, 19),
    value({GROUP_MAIN, MAIN_SEQUENCE}, 0.0f, 13, 1, 2, 1, 5, 0, 0, CB_SEARCH_SEQ),
    button({GROUP_MAIN, 8}, "Go", 15, 1, 1, 1, CB_SEARCH_SEQ, After::GoFont),
    button({GROUP_MAIN, 11}, "Accept", 16, 2, 3, 1, CB_ACCEPT),
    button({GROUP_MAIN, 12}, "Reject", 16, 1, 3, 1, CB_REJECT),
    value({GROUP_MAIN, 13}, 0.0f, 6, 0, 2, 1, 7, 2, 19),
    value({GROUP_MAIN, 14}, 0.0f, 8, 0, 2, 1, 7, 2, 19),
    value({GROUP_MAIN, 15}, 0.0f, 10, 0, 2, 1, 7, 2, 19),
    value({GROUP_MAIN, 16}, 0.0f, 12, 0, 2, 1, 7, 2, 19),
    text({GROUP_MAIN, 17}, "ANGLES:", 3, 0, 3, 1, 7, 19),
    button({GROUP_MAIN, 18}, "Start", 16, 2, 2, 1, CB_START),
    button({GROUP_MAIN, 19}, "Stop", 16, 1, 2, 1, CB_STOP),
    button({GROUP_MAIN, 20}, "Export", 14, 0, 2, 1, CB_EXPORT),
};

// Two lines at y 17 and 16: the unkept "Data from" caption, then the input name, title, output and
// format fields, each text field in mode 19.
constexpr WidgetDef kFileLine[] = {
    caption("Data from", 1, 17, 3, 1, 10, 7),
    text({GROUP_MAIN, MAIN_IN_NAME}, "", 4, 17, 6, 1, 30, 19, 2),
    // The title's field ends where "Format:" begins, so a new title never overdraws the format.
    text({GROUP_MAIN, MAIN_TITLE}, "", 1, 16, 10, 1, 60, 19, 2),
    text({GROUP_MAIN, MAIN_OUT_CAPTION}, "Output:", 11, 17, 2, 1, 7, 19, 7, NOT_PASSED, 0, After::Hide),
    text({GROUP_MAIN, MAIN_OUT_NAME}, "", 13, 17, 6, 1, 30, 19, 2),
    text({GROUP_MAIN, MAIN_FORMAT_CAPTION}, "Format:", 11, 16, 2, 1, 7, 19, 7, NOT_PASSED, 0, After::Hide),
    text({GROUP_MAIN, MAIN_FORMAT_NAME}, "", 13, 16, 6, 1, 30, 19, 2),
};

// ---- menus ----

constexpr MenuEntryDef kSeparator{};

// Slot items need not follow the order of the menu: "Exit" (item 16) comes last, after items 17 to
// 19, and the kSeparator rows are default-constructed entries.
constexpr MenuEntryDef kFileMenu[] = {
    {{GROUP_MENU, 11}, "Open data file", CB_OPEN_DATA_FILE},
    {{GROUP_MENU, 12}, "Open parameter file", CB_OPEN_PARAMETER_FILE},
    {{GROUP_MENU, 13}, "Open output file", CB_OPEN_OUTPUT_FILE},
    {{GROUP_MENU, 14}, "Open log file", CB_OPEN_LOG_FILE},
    kSeparator,
    {{GROUP_MENU, 17}, "Create Exp file", CB_CREATE_EXP},
    {{GROUP_MENU, 18}, "Create Cif", CB_CREATE_CIF},
    {{GROUP_MENU, 19}, "Write Std datafile", CB_WRITE_STD},
    kSeparator,
    {{GROUP_MENU, 16}, "Exit", CB_EXIT_PROGRAM},
};
constexpr MenuEntryDef kIntegrateMenu[] = {
    {{GROUP_MENU, 21}, "Manual profile fit", CB_MANUAL_FIT},
    {{GROUP_MENU, 22}, "Auto profile fit", CB_AUTO_FIT},
};
// "Zref" has item 35 but stands second, so the menu order is that of the rows, not of the items.
constexpr MenuEntryDef kUtilitiesMenu[] = {
    {{GROUP_MENU, 31}, "Preprocess", CB_PREPROCESS},
    {{GROUP_MENU, 35}, "Zref", CB_ZREF},
    {{GROUP_MENU, 32}, "Calc Unit Cell", CB_CALC_UNIT_CELL},
    {{GROUP_MENU, 33}, "Calc Background", CB_CALC_BACKGROUND},
    {{GROUP_MENU, 34}, "Calc FWHM", CB_CALC_FWHM},
    {{GROUP_MENU, MENU_DELTA_D}, "Delta-d/d", CB_DELTA_D},
};
constexpr MenuEntryDef kParametersMenu[] = {
    {{GROUP_MENU, 41}, "Pkvals", CB_PKVALS},
    {{GROUP_MENU, 42}, "Diffractometer", CB_DIFFRACTOMETER},
    {{GROUP_MENU, 43}, "Backgrounds", CB_BACKGROUNDS},
    {{GROUP_MENU, MENU_OUTPUT_FORMAT}, "Output format", CB_OUTPUT_FORMAT, true},  // usable once an integrated data file is open
};

// Each menu gives its own slot, title, a key character ('F' for File, 0 for the others), a second
// slot whose item is ten times the menu's own, and its entries.
constexpr MenuDef kMenus[] = {
    {{GROUP_MENU, 1}, "File", 'F', {GROUP_MENU, 10}, kFileMenu},
    {{GROUP_MENU, 2}, "Integrate", 0, {GROUP_MENU, 20}, kIntegrateMenu},
    {{GROUP_MENU, 3}, "Utilities", 0, {GROUP_MENU, 30}, kUtilitiesMenu},
    {{GROUP_MENU, 4}, "Parameters", 0, {GROUP_MENU, 40}, kParametersMenu},
};

// ---- dialogs ----

constexpr Slot kFormatRadio{GROUP_FIT, FORMAT_RADIO};
// All choices share kFormatRadio; "Xcalibur" starts switched on (state 1), the others off, and
// none has a callback.
constexpr WidgetDef kFormatDialog[] = {
    radio_box(kFormatRadio, 1, 2, 7, 3),
    toggle({GROUP_FIT, FORMAT_XCALIBUR}, "Xcalibur", 1, 6, 6, 1, 1, 0, kFormatRadio),
    toggle({GROUP_FIT, FORMAT_VOSKET}, "Old Vosket", 1, 5, 6, 1, 0, 0, kFormatRadio),
    toggle({GROUP_FIT, FORMAT_CAD4}, "Enraf CAD4", 1, 4, 6, 1, 0, 0, kFormatRadio),
    toggle({GROUP_FIT, FORMAT_XSCANS}, "Xscans", 1, 3, 6, 1, 0, 0, kFormatRadio),
    toggle({GROUP_FIT, FORMAT_STOE}, "Stoe", 1, 2, 6, 1, 0, 0, kFormatRadio),
    toggle({GROUP_FIT, FORMAT_FEBO}, "Phillips Febo", 1, 1, 6, 1, 0, 0, kFormatRadio),
    toggle({GROUP_FIT, FORMAT_STANDARD}, "Standard", 1, 0, 6, 1, 0, 0, kFormatRadio),
    button({GROUP_FIT, FORMAT_OK}, "OK", 4, 1, 2, 1, CB_FORMAT_OK),
};

// The fitting dialog: a table of the six profile parameters (p as in FITPAR: 1 background,
// 2 FWHM, 3 intensity, 4 position, 5 eta, 6 Iratio) under a heading row, an Rwp row, a flags
// row and a bottom row. Its creation order runs column by column.
constexpr int kFitRows = FIT_PARAMETER_COUNT;
// Row r sits at y 8 - r and holds parameter kFitRowParam[r]: row 0 is p 3 at y 8, row 3 is p 1 at
// y 5, row 5 is p 6 at y 3, matching the order of the row names below.
constexpr int kFitRowParam[kFitRows] = {3, 2, 4, 1, 5, 6};  // rows y 8 down to 3
constexpr int fit_row_y(int row) { return 8 - row; }
// p 3 gets one decimal and every other parameter three, in the start, refined and limit columns
// alike.
constexpr int fit_decimals(int p) { return p == 3 ? 1 : 3; }  // intensities carry one decimal

// One column of the table: base + p gives each cell's slot item and cb_base + p its callback, for
// p 1 to 6.
struct FitColumn {
    // For example, FIT_REFINE_FIRST + 3 is the refine toggle of the intensity.
    int base;        // slot item of p = base + p
    Kind kind;
    int x, w;
    int mode;        // value entries
    int cb_base;     // callback base + p, 0 none
};
// The x positions 6, 7, 8, 10, 12, 13 and 15 follow the heading cells R, D, Refined, Esd and
// Limits; the two-wide columns are the value and text ones.
constexpr FitColumn kRefineColumn{FIT_REFINE_FIRST, Kind::Toggle, 6, 1, 0, CB_REFINE_FLAG_0};
constexpr FitColumn kDefaultColumn{FIT_DEFAULT_FIRST, Kind::Toggle, 7, 1, 0, CB_DEFAULT_FLAG_0};
constexpr FitColumn kRefinedColumn{FIT_REFINED_FIRST, Kind::ValueEntry, 8, 2, 19, 0};
// The esds are display-only texts, each as the program's esd rule rounds it ("0.0004", "fixed").
constexpr FitColumn kEsdColumn{FIT_ESD_FIRST, Kind::TextEntry, 10, 2, 19, 0};
constexpr FitColumn kTestColumn{FIT_TEST_FIRST, Kind::Toggle, 12, 1, 0, CB_TEST_FLAG_0};
constexpr FitColumn kLowerColumn{FIT_LOWER_FIRST, Kind::ValueEntry, 13, 2, 0, CB_LOWER_LIMIT_0};
// The limit entries, the refine, default and test toggles all call back per parameter; the refined
// and esd columns, with cb_base 0, do not.
constexpr FitColumn kUpperColumn{FIT_UPPER_FIRST, Kind::ValueEntry, 15, 2, 0, CB_UPPER_LIMIT_0};

// Builds the cell of one column for table row r; the kind of the column picks the builder.
constexpr WidgetDef fit_cell(const FitColumn& c, int row) {
    const int p = kFitRowParam[row];
    const Slot s{GROUP_FIT, c.base + p};
    // cb_base 0 means no callback, so adding p is skipped; otherwise refine at row 0 gives
    // CB_REFINE_FLAG_0 + 3.
    const int cb = c.cb_base ? c.cb_base + p : 0;
    if (c.kind == Kind::Toggle)
        return toggle(s, "", c.x, fit_row_y(row), c.w, 1, 0, cb, {},
                      // no default for the intensity
                      c.base == FIT_DEFAULT_FIRST && p == 3 ? After::Hide : After::Nothing);
    // Esd texts have room for ten characters and use the column's mode 19.
    if (c.kind == Kind::TextEntry) return text(s, "", c.x, fit_row_y(row), c.w, 1, 10, c.mode);
    // The intensity test has a lower limit only: its upper field is display only and never shown.
    if (c.base == FIT_UPPER_FIRST && p == 3) {
        // Built in mode 19 with no callback and hidden after creation.
        WidgetDef d = value(s, 0.0f, c.x, fit_row_y(row), c.w, 1, 6, fit_decimals(p), 19);
        d.after = After::Hide;
        return d;
    }
    // Every other value cell is six wide with fit_decimals(p) decimals and the column's mode and
    // callback.
    return value(s, 0.0f, c.x, fit_row_y(row), c.w, 1, 6, fit_decimals(p), c.mode, cb);
}

// 7 headings + 8 row names + 6 start values + 2 bottom widgets + 7 columns of 6 + 4 Rwp and status
// widgets = 69.
constexpr int kFittingCount = 69;
constexpr std::array<WidgetDef, kFittingCount> make_fitting_dialog() {
    std::array<WidgetDef, kFittingCount> t{};
    int n = 0;
    auto add = [&](const WidgetDef& d) {
        // Reaching a throw while a constexpr variable is being initialised makes that
        // initialisation ill-formed, so a table that does not hold exactly 69 rows fails to
        // compile.
        if (n >= kFittingCount) throw "fitting dialog table too long";
        t[std::size_t(n++)] = d;
    };
    auto column = [&](const FitColumn& c) {
        for (int row = 0; row < kFitRows; ++row) add(fit_cell(c, row));
    };
    // Headings, left to right.
    add(text({}, "Parameter", 1, 9, 3, 1, 10, 19, 7));
    add(text({}, "Input", 4, 9, 2, 1, 10, 19, 7));
    add(text({}, "R", 6, 9, 1, 1, 10, 19, 7));
    add(text({}, "D", 7, 9, 1, 1, 10, 19, 7));
    add(text({}, "Refined", 8, 9, 2, 1, 10, 19, 7));
    add(text({}, "Esd", 10, 9, 2, 1, 4, 19, 7));
    add(text({}, "Limits", 14, 9, 2, 1, 4, 19, 7));
    // Row names, from the top.
    constexpr std::string_view names[] = {"Intensity", "FWHM", "Position", "Background",
                                          "Eta",       "Iratio", "Rwp",    "Flags"};
    // The names run from y 8 down to y 1; "Rwp" (y 2) and "Flags" (y 1) sit below the six
    // parameter rows.
    for (int k = 0; k < 8; ++k) add(text({}, names[k], 1, 8 - k, 3, 1, 10, 19, 2));
    // Start values ("Input"), from the top; they deliver nothing.
    for (int row = 0; row < kFitRows; ++row) {
        const int p = kFitRowParam[row];
        // Mode 0 with no callback: editable, but it signals nothing.
        add(value({GROUP_FIT, FIT_START_FIRST + p}, 0.0f, 4, fit_row_y(row), 2, 1, 6, fit_decimals(p), 0));
    }
    // Both bottom widgets sit on y 0, at x 1 and x 12.
    add(toggle({GROUP_FIT, FIT_SKIP_WEAK}, "Skip weak reflns", 1, 0, 5, 1, 0, CB_SKIP_WEAK));
    add(button({GROUP_FIT, 29}, "Reset to Defaults", 12, 0, 5, 1, CB_RESET_DEFAULTS));
    // The order of these calls is the creation order, column by column, which the count check
    // above holds at 69.
    column(kRefineColumn);
    column(kDefaultColumn);
    column(kRefinedColumn);
    // The Rwp value and the status text fill the Refined column's rows at y 2 and y 1, under the
    // six parameter rows.
    add(value({GROUP_FIT, FIT_RWP}, 0.0f, 8, 2, 2, 1, 6, 3, 19));            // refined Rwp
    add(text({GROUP_FIT, FIT_STATUS}, "", 8, 1, 3, 1, 6, 19));                   // the six status characters
    column(kEsdColumn);
    column(kTestColumn);
    // The Rwp test switch takes the test column's cell at y 2.
    add(toggle({GROUP_FIT, FIT_RWP_TEST}, "", 12, 2, 1, 1, 0, CB_RWP_TEST));               // Rwp test switch
    column(kLowerColumn);
    column(kUpperColumn);
    // The Rwp limit sits in the upper-limit column at y 2, with its own callback.
    add(value({GROUP_FIT, FIT_RWP_LIMIT}, 0.0f, 15, 2, 2, 1, 6, 3, 0, CB_RWP_LIMIT));        // Rwp limit
    // Checks the short case; the lambda above catches the long one.
    if (n != kFittingCount) throw "fitting dialog table too short";
    return t;
}
// Evaluated at compile time, so both count checks hold before the program ever runs.
constexpr std::array<WidgetDef, kFittingCount> kFittingDialog = make_fitting_dialog();

// The I/sigma threshold starts at 10.0 with one decimal and is editable (mode 0).
constexpr WidgetDef kPreprocessDialog[] = {
    caption("Set the profile parameters and refinement flags", 0, 4, 12, 1, 50, 2, 0),
    caption("Use params when I/sigma >", 0, 3, 8, 1, 45, 7, 1),
    value({GROUP_PARAMETERS, PREPROCESS_ISIGMA}, 10.0f, 8, 3, 2, 1, 5, 1, 0),
    caption("Then select GO button", 0, 2, 12, 1, 30, 2, 0),
    button({GROUP_PARAMETERS, 3}, "Go", 6, 1, 2, 1, CB_PREPROCESS_GO),
    button({GROUP_PARAMETERS, 4}, "Quit", 3, 1, 2, 1, CB_PREPROCESS_QUIT),
};

// Every value here is in mode 19, so the dialog only displays; the four parities start at 1 and
// the constant field at 200.
constexpr WidgetDef kDiffractometerDialog[] = {
    caption("Parities", 1, 7, 3, 1, 10, 2),
    value({GROUP_PARAMETERS, 13}, 1.0f, 4, 7, 1, 1, 2, 0, 19),
    value({GROUP_PARAMETERS, 14}, 1.0f, 5, 7, 1, 1, 2, 0, 19),
    value({GROUP_PARAMETERS, 15}, 1.0f, 6, 7, 1, 1, 2, 0, 19),
    value({GROUP_PARAMETERS, 16}, 1.0f, 7, 7, 1, 1, 2, 0, 19),
    text({GROUP_PARAMETERS, MONO_CAPTION}, "Monochromator 2Theta:", 1, 6, 6, 1, 30, 19, 2),
    value({GROUP_PARAMETERS, MONO_TWO_THETA}, 0.0f, 7, 6, 2, 1, 4, 1, 19),
    text({GROUP_PARAMETERS, 19}, "Dihedral angle = ", 1, 5, 4, 1, 20, 19, 2),
    value({GROUP_PARAMETERS, MONO_DIHEDRAL_ANGLE}, 0.0f, 7, 5, 2, 1, 4, 1, 19),
    text({GROUP_PARAMETERS, MONO_SENSE_TEXT}, "Parallel", 9, 5, 3, 1, 15, 19),
    caption("Attenuator", 1, 3, 3, 1, 10, 2),
    value({GROUP_PARAMETERS, ATTENUATION_FACTOR}, 1.0f, 7, 3, 1, 1, 4, 2, 19),
    caption("RS", 1, 2, 2, 1, 2, 2),
    value({GROUP_PARAMETERS, GONIO_CONSTANT}, 200.0f, 7, 2, 1, 1, 5, 1, 19),
    button({GROUP_PARAMETERS, DIFFRACTOMETER_OK}, "OK", 5, 1, 2, 1, CB_DIFFRACTOMETER_OK),
};

// The two wavelength fields hold 8 characters with 6 decimals, and the other four hold 6 with 3;
// all are editable in mode 0.
constexpr WidgetDef kPkvalsDialog[] = {
    caption("FWHM = a + b.tan(|theta|)", 1, 5, 6, 1, 35, 2),
    caption("Eta", 1, 4, 6, 1, 10, 2),
    caption("Iratio", 1, 3, 6, 1, 10, 2),
    caption("Wavelengths", 1, 2, 6, 1, 10, 2),
    caption("a", 8, 6, 1, 1, 1, 7),
    caption("b", 10, 6, 1, 1, 1, 7),
    caption("c", 12, 6, 1, 1, 1, 7),
    value({GROUP_PARAMETERS, PKVALS_FWHM_A}, 0.0f, 7, 5, 2, 1, 6, 3, 0),
    value({GROUP_PARAMETERS, PKVALS_FWHM_B}, 0.0f, 9, 5, 2, 1, 6, 3, 0),
    value({GROUP_PARAMETERS, PKVALS_ETA}, 0.0f, 7, 4, 2, 1, 6, 3, 0),
    value({GROUP_PARAMETERS, PKVALS_IRATIO}, 0.0f, 7, 3, 2, 1, 6, 3, 0),
    value({GROUP_PARAMETERS, PKVALS_WAVE1}, 0.0f, 7, 2, 2, 1, 8, 6, 0),
    value({GROUP_PARAMETERS, PKVALS_WAVE2}, 0.0f, 9, 2, 2, 1, 8, 6, 0),
    button({GROUP_PARAMETERS, PKVALS_QUIT}, "Quit", 3, 0, 2, 1, CB_PKVALS_QUIT),
    button({GROUP_PARAMETERS, PKVALS_SAVE}, "Save + Exit", 6, 0, 4, 1, CB_PKVALS_SAVE),
};

// The background choices all belong to this box, item 61, and each has its own callback.
constexpr Slot kBackgroundRadio{GROUP_PARAMETERS, 61};
// "None" starts switched on; the three exp coefficients sit side by side at y 2 and x 3, 5 and 7.
constexpr WidgetDef kBackgroundDialog[] = {
    radio_box(kBackgroundRadio, 1, 3, 9, 3),
    toggle({GROUP_PARAMETERS, 62}, "None", 1, 6, 7, 1, 1, CB_BACKGROUND_NONE, kBackgroundRadio),
    toggle({GROUP_PARAMETERS, 63}, "Spline", 1, 5, 7, 1, 0, CB_BACKGROUND_SPLINE, kBackgroundRadio),
    toggle({GROUP_PARAMETERS, 64}, "Exp: BG = a exp(-b.2th) + c", 1, 4, 7, 1, 0, CB_BACKGROUND_EXP, kBackgroundRadio),
    toggle({GROUP_PARAMETERS, 65}, "From scan using nstep_bg =", 1, 1, 7, 1, 0, CB_BACKGROUND_FROM_SCAN, kBackgroundRadio),
    value({GROUP_PARAMETERS, BACKGROUND_EXP_FIRST + 1}, 0.0f, 3, 2, 2, 1, 6, 3, 0),
    value({GROUP_PARAMETERS, BACKGROUND_EXP_FIRST + 2}, 0.0f, 5, 2, 2, 1, 6, 3, 0),
    value({GROUP_PARAMETERS, BACKGROUND_EXP_FIRST + 3}, 0.0f, 7, 2, 2, 1, 6, 3, 0),
    // Shares the cell of the coefficient c (BACKGROUND_EXP_FIRST + 3): one of them is shown.
    value({GROUP_PARAMETERS, BACKGROUND_END_STEPS}, 0.0f, 7, 2, 2, 1, 2, 0, 0),
    text({GROUP_PARAMETERS, 74}, "Parameters:", 0, 2, 3, 1, 12, 19, 7),
    button({GROUP_PARAMETERS, BACKGROUND_QUIT}, "Quit", 1, 0, 2, 1, CB_BACKGROUND_QUIT),
    button({GROUP_PARAMETERS, BACKGROUND_SAVE}, "Save + Exit", 4, 0, 4, 1, CB_BACKGROUND_SAVE),
};

// The a and b fields are editable; their esd texts sit under them at y 2.
constexpr WidgetDef kFwhmDialog[] = {
    caption("FWHM=", 1, 3, 2, 1, 5, 2),
    caption("+", 5, 3, 1, 1, 1, 2, 0),
    caption("tan(theta)", 8, 3, 3, 1, 7, 2),
    caption("ESDs:", 1, 2, 2, 1, 5, 2),
    value({GROUP_RESULTS, FWHM_DIALOG_A}, 0.0f, 3, 3, 2, 1, 6, 3, 0),
    value({GROUP_RESULTS, FWHM_DIALOG_B}, 0.0f, 6, 3, 2, 1, 6, 3, 0),
    // The esds are display-only texts, each as the program's esd rule rounds it.
    text({GROUP_RESULTS, 6}, "", 3, 2, 2, 1, 10, 19),
    text({GROUP_RESULTS, 7}, "", 6, 2, 2, 1, 10, 19),
    button({GROUP_RESULTS, 4}, "Quit", 2, 1, 2, 1, CB_FWHM_QUIT),
    button({GROUP_RESULTS, 5}, "Save values", 5, 1, 4, 1, CB_FWHM_SAVE_VALUES),
};

// The callback of each choice is CB_LAYOUT_TOGGLE_0 plus its format code 1 to 3, in the same order
// as format_name's names.
constexpr Slot kOutFormatRadio{GROUP_PARAMETERS, 91};
constexpr WidgetDef kOutFormatDialog[] = {
    radio_box(kOutFormatRadio, 1, 1, 6, 4),
    toggle({GROUP_PARAMETERS, 94}, "Rfine", 0, 3, 5, 1, 1, CB_LAYOUT_TOGGLE_0 + 1, kOutFormatRadio),
    toggle({GROUP_PARAMETERS, 95}, "Rfine extended", 0, 2, 5, 1, 0, CB_LAYOUT_TOGGLE_0 + 2, kOutFormatRadio),
    toggle({GROUP_PARAMETERS, 96}, "Shelx hkl", 0, 1, 5, 1, 0, CB_LAYOUT_TOGGLE_0 + 3, kOutFormatRadio),
    button({GROUP_PARAMETERS, OUTFORMAT_QUIT}, "Quit", 1, 0, 2, 1, CB_INTFORMAT_QUIT),
    button({GROUP_PARAMETERS, OUTFORMAT_SAVE}, "Save + Exit", 4, 0, 4, 1, CB_INTFORMAT_SAVE),
};

// Six names, in the order of crystal_systems(); a list position 1 to 6 names the system at that
// index minus one.
constexpr std::string_view kCrystalSystems[] = {"Monoclinic-b", "Monoclinic-c", "Orthorhombic",
                                                "Tetragonal",   "Hexagonal",    "Cubic"};

// All three toggles start off; the list of systems is built with After::Crystals.
constexpr WidgetDef kCellRefineDialog[] = {
    toggle({GROUP_RESULTS, CELLREFINE_SYMMETRY}, "Symmetry constrained", 1, 4, 6, 1, 0, CB_SYMMETRY_CONSTRAINED),
    toggle({GROUP_RESULTS, CELLREFINE_OFFSETS}, "Refine crystal offsets", 1, 3, 9, 1, 0, CB_REFINE_OFFSETS),
    toggle({GROUP_RESULTS, CELLREFINE_OMEGA_ZERO}, "Refine omega zero", 1, 2, 9, 1, 0, CB_REFINE_OMEGA_ZERO),
    list_box({GROUP_RESULTS, CELLREFINE_SYSTEMS}, 7, 4, 5, 1, After::Crystals),
    button({GROUP_RESULTS, CELLREFINE_QUIT}, "Quit", 1, 0, 2, 1, CB_REFINEMENT_QUIT),
    button({GROUP_RESULTS, CELLREFINE_REFINE}, "Refine", 4, 0, 4, 1, CB_REFINE),
};

// The headings sit at y 11 and the row captions run from y 10 down to y 1.
constexpr WidgetDef kCellResultsDialog[] = {
    button({GROUP_RESULTS, CELLRESULTS_OK}, "Ok", 4, 0, 2, 1, CB_RESULTS_OK),
    caption("Value", 3, 11, 2, 1, 5, 2),
    caption("Esd", 7, 11, 2, 1, 3, 2),
    caption("a", 1, 10, 2, 1, 1, 2),
    caption("b", 1, 9, 2, 1, 1, 2),
    caption("c", 1, 8, 2, 1, 1, 2),
    caption("alpha", 1, 7, 2, 1, 5, 2),
    caption("beta ", 1, 6, 2, 1, 5, 2),
    caption("gamma", 1, 5, 2, 1, 5, 2),
    caption("Vol  ", 1, 4, 2, 1, 5, 2),
    caption("Xtal offsets", 1, 3, 3, 1, 12, 2),
    caption("Omega zero  ", 1, 2, 3, 1, 12, 2),
    caption("Nreflections", 1, 1, 3, 1, 12, 2),
    // a, b, c, alpha, beta, gamma, volume, then their esds. The values are texts too: each to
    // its esd's last digit.
    text({GROUP_RESULTS, 32}, "", 3, 10, 3, 1, 12, 19),
    text({GROUP_RESULTS, 33}, "", 3, 9, 3, 1, 12, 19),
    text({GROUP_RESULTS, 34}, "", 3, 8, 3, 1, 12, 19),
    text({GROUP_RESULTS, 35}, "", 3, 7, 3, 1, 12, 19),
    text({GROUP_RESULTS, 36}, "", 3, 6, 3, 1, 12, 19),
    text({GROUP_RESULTS, 37}, "", 3, 5, 3, 1, 12, 19),
    text({GROUP_RESULTS, 38}, "", 3, 4, 3, 1, 12, 19),
    // The esds are texts: each by its first significant digit, or "fixed".
    text({GROUP_RESULTS, 39}, "", 7, 10, 3, 1, 12, 19),
    text({GROUP_RESULTS, 40}, "", 7, 9, 3, 1, 12, 19),
    text({GROUP_RESULTS, 41}, "", 7, 8, 3, 1, 12, 19),
    text({GROUP_RESULTS, 42}, "", 7, 7, 3, 1, 12, 19),
    text({GROUP_RESULTS, 43}, "", 7, 6, 3, 1, 12, 19),
    text({GROUP_RESULTS, 44}, "", 7, 5, 3, 1, 12, 19),
    text({GROUP_RESULTS, 45}, "", 7, 4, 3, 1, 12, 19),
    value({GROUP_RESULTS, 46}, 0.0f, 4, 3, 2, 1, 7, 4, 19),  // crystal offsets
    value({GROUP_RESULTS, 47}, 0.0f, 6, 3, 2, 1, 7, 4, 19),
    value({GROUP_RESULTS, 48}, 0.0f, 8, 3, 2, 1, 7, 4, 19),
    // Omega zero and the reflection count are values, not esds: under "Value".
    value({GROUP_RESULTS, CELLRESULTS_OMEGA_ZERO}, 0.0f, 4, 2, 2, 1, 7, 4, 19),
    value({GROUP_RESULTS, CELLRESULTS_REFLECTIONS}, 0.0f, 4, 1, 2, 1, 5, 0, 19),
};

// A single caption with no slot and no button: nothing in it calls back.
constexpr WidgetDef kWaitDialog[] = {
    caption("Working; Please wait...", 1, 1, 8, 1, 25, 7),
};

// The width field starts at 0.02 with four decimals, the same start value as the step-size state
// kept while no dialog is built.
constexpr WidgetDef kStepSizeDialog[] = {
    // What the file lacks: GET_STEP_SIZE names the format in (6,73).
    text({GROUP_RESULTS, STEPSIZE_NOTE}, "", 1, 2, 9, 1, 45, 19, 7),
    caption("Omega step size, degrees:", 1, 1, 6, 1, 25, 7),
    value({GROUP_RESULTS, STEPSIZE_WIDTH}, 0.02f, 7, 1, 2, 1, 6, 4, 0),
    button({GROUP_RESULTS, 72}, "Ok", 4, 0, 2, 1, CB_STEP_SIZE_OK),
};

// Item numbers 2 to 4 in the notices group, separate from the 11 and 12 of the parameter-file
// notice.
constexpr WidgetDef kNoOutputDialog[] = {
    caption("No output data file has been opened.", 0, 4, 10, 1, 50, 2, 0),
    caption("Select action!", 0, 3, 10, 1, 50, 2, 0),
    button({GROUP_NOTICES, 2}, "Open File", 0, 1, 3, 1, CB_NO_OUTPUT_OPEN),
    button({GROUP_NOTICES, 3}, "Continue", 4, 1, 3, 1, CB_NO_OUTPUT_CONTINUE),
    button({GROUP_NOTICES, 4}, "Exit", 8, 1, 2, 1, CB_NO_OUTPUT_EXIT),
};

// Two buttons, so the only ways out are a file or an exit.
constexpr WidgetDef kNoParFileDialog[] = {
    caption("No parameter file has been opened.", 0, 4, 10, 1, 50, 2, 0),
    caption("Select action!", 0, 3, 10, 1, 50, 2, 0),
    button({GROUP_NOTICES, 11}, "Open File", 1, 1, 3, 1, CB_NO_PARFILE_OPEN),
    button({GROUP_NOTICES, 12}, "Exit Program", 5, 1, 4, 1, CB_NO_PARFILE_EXIT),
};

// Each row gives a name, the window's slot, four numbers passed as they stand, a title kind, a
// title and the widget table; the Title::Program rows carry empty titles.
constexpr DialogDef kDialogs[] = {
    {"FORMAT_DIALOG", {GROUP_FIT, FORMAT_WINDOW}, 10, 12, 10, 11, Title::Own, "Input Data file Format", kFormatDialog},
    // The dialogs with column headings hold their widgets with a cell to spare at the right and
    // at the top, so that no heading or field ends at the window's edge.
    {"FITTING_DIALOG", {GROUP_FIT, FIT_DIALOG}, 24, 10, 18, 11, Title::ProgramPrefix, ": Fitting Controls & Results",
     kFittingDialog},
    {"PREPROCESS_DIALOG", {GROUP_PARAMETERS, PREPROCESS_WINDOW}, 10, 12, 10, 6, Title::ProgramPrefix, ": Preprocessing Control",
     kPreprocessDialog},
    {"DIFFRACTOMETER_DIALOG", {GROUP_PARAMETERS, DIFFRACTOMETER_WINDOW}, 5, 10, 12, 9, Title::ProgramPrefix,
     ": Diffractometer constants", kDiffractometerDialog},
    {"PKVALS_DIALOG", {GROUP_PARAMETERS, PKVALS_WINDOW}, 5, 7, 14, 8, Title::ProgramPrefix, ": Peak parameter default values",
     kPkvalsDialog},
    {"BACKGROUND_DIALOG", {GROUP_PARAMETERS, BACKGROUND_WINDOW}, 10, 10, 10, 10, Title::ProgramPrefix, ": Fixed Background Options",
     kBackgroundDialog},
    {"FWHM_DIALOG", {GROUP_RESULTS, FWHM_WINDOW}, 5, 10, 10, 5, Title::ProgramPrefix, ": FWHM values from dataset", kFwhmDialog},
    {"OUTFORMAT_DIALOG", {GROUP_PARAMETERS, OUTFORMAT_WINDOW}, 10, 10, 9, 6, Title::ProgramPrefix, ": Output Format",
     kOutFormatDialog},
    {"CELLREFINE_DIALOG", {GROUP_RESULTS, CELLREFINE_WINDOW}, 20, 10, 10, 5, Title::ProgramPrefix, ": Unit Cell Refinement",
     kCellRefineDialog},
    {"CELLRESULTS_DIALOG", {GROUP_RESULTS, CELLRESULTS_WINDOW}, 10, 10, 11, 13, Title::ProgramPrefix, ": Cell Refinement Results",
     kCellResultsDialog},
    {"WAIT_DIALOG", {GROUP_RESULTS, WAIT_WINDOW}, 10, 10, 10, 2, Title::Program, "", kWaitDialog},
    {"STEPSIZE_DIALOG", {GROUP_RESULTS, STEPSIZE_WINDOW}, 10, 10, 10, 3, Title::Program, "", kStepSizeDialog},
    {"NOOUTPUT_DIALOG", {GROUP_NOTICES, NOOUTPUT_WINDOW}, 10, 12, 10, 6, Title::Program, "", kNoOutputDialog},
    {"NOPARFILE_DIALOG", {GROUP_NOTICES, NOPARFILE_WINDOW}, 10, 12, 10, 6, Title::Program, "", kNoParFileDialog},
};

// ---- images ----

#include "shell/images/kelvor_icon.xpm"
#include "shell/images/kelvor_logo.xpm"

}  // namespace

// Each span views a constexpr array with static storage, so it stays valid for the whole run.
std::span<const WidgetDef> main_controls() { return kMainControls; }
std::span<const WidgetDef> file_line() { return kFileLine; }
std::span<const MenuDef> menus() { return kMenus; }
std::span<const DialogDef> dialogs() { return kDialogs; }

// "Preprocess" shows its control dialog over the fitting dialog of the reflection on display.
constexpr ShownTogether kShownTogether[] = {
    {"FITTING_DIALOG", "PREPROCESS_DIALOG"},
};
// Names the pairs of dialogs shown at once, by their kDialogs names.
std::span<const ShownTogether> dialogs_shown_together() { return kShownTogether; }
std::span<const std::string_view> crystal_systems() { return kCrystalSystems; }

// Group 1 gives 100 + item; groups 3 to 8 give 100 * group + item for items from 10 and 10 * group
// + item below 10; any other group gives 0.
int slot_rule_callback(Slot s) {
    // For example, group 1 item 3 gives 103, group 4 item 41 gives 441, and group 4 item 5 gives
    // 45.
    if (s.group == 1) return 100 + s.item;
    if (s.group >= 3 && s.group <= 8) return s.item >= 10 ? 100 * s.group + s.item : 10 * s.group + s.item;
    return 0;
}

// Only the two resource names below are known; any other name gets an empty span.
std::span<const char* const> program_image(std::string_view resource) {
    if (resource == "#101") return kelvor_icon_xpm;
    if (resource == "#102") return kelvor_logo_xpm;
    return {};
}

}  // namespace ui
