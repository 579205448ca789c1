// The fitting dialog ": Fitting Controls & Results" bound to the fit-parameter record.
//
// The dialog lists the six profile parameters (1 background, 2 FWHM, 3 intensity, 4 position,
// 5 eta, 6 Iratio); the widgets of parameter p sit in the slots IWID(GROUP_FIT, FIRST + p), each column's
// first slot named in include/widget_slots.h (FIT_START_FIRST the start values, FIT_REFINE_FIRST
// the "R" toggles, FIT_DEFAULT_FIRST the "D" toggles, FIT_REFINED_FIRST the refined values,
// FIT_ESD_FIRST the esds, FIT_TEST_FIRST the test toggles, FIT_LOWER_FIRST and FIT_UPPER_FIRST
// the limits); the Rwp row holds FIT_RWP, FIT_RWP_TEST and FIT_RWP_LIMIT, FIT_STATUS is the six
// status characters, FIT_SKIP_WEAK "Skip weak reflns". The dialog is not modal: the fit modes own
// the event loop and call these routines at fixed points.
//
// Value entries hold 64-bit numbers and keep the full number they were set to or typed as, not
// the rounded text they show; the records are 32-bit.
#include <initializer_list>
#include <string>
#include <utility>

#include "gui_toolkit/menu_f90.h"
#include "include/FITPASS.h"
#include "include/geometry.h"
#include "include/scan_input.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "passes/checked_entries.h"

namespace {

int widget(int item) { return GRAPHICS.IWID(GROUP_FIT, item); }

void show_value(int item, float v) { gmSetValueSetting(widget(item), v); }
// The editable entries: start values and limits are judged by their quantity when typed.
void show_checked(int item, float v) { SHOW_CHECKED(widget(item), v); }
// The entry's number through the gate; a refused one leaves v, the number in force, as it is.
bool take_checked(int item, const QuantityRange& range, float& v) {
    double d = v;
    const bool taken = TAKE_CHECKED(widget(item), range, d);
    v = static_cast<float>(d);
    return taken;
}

// The start value of parameter p and its two limits, by quantity.
constexpr Quantity START[NPAR] = {Quantity::StartBackground, Quantity::StartFwhm,     Quantity::StartIntensity,
                                  Quantity::StartPosition,   Quantity::StartEta,      Quantity::StartIratio};
constexpr Quantity LIMIT[NPAR] = {Quantity::LimitBackground, Quantity::LimitFwhm, Quantity::LimitIntensity,
                                  Quantity::LimitPosition,   Quantity::LimitEta,  Quantity::LimitIratio};
// The limits that bound a value from both sides, named for the box. The intensity has a lower
// limit only (its upper field is never shown); the position limits are two distances from the
// calculated position, whose window must not be empty.
constexpr const char* ORDERED[NPAR] = {"background", "FWHM", nullptr, "position", "eta", "Iratio"};
// The limits a test switched on takes when those in force make no window of its range: limits
// that reject no reflection the program can fit, for the user to narrow.
constexpr float OPEN_LIMIT[NPAR][2] = {{-1.0f, 1.0e9f}, {0.0f, 10.0f}, {0.0f, 0.0f},
                                       {10.0f, 10.0f},  {0.0f, 1.0f},  {0.0f, 1.0f}};
constexpr float OPEN_RWP = 100.0f;

// The start value's range for the scan on display: a width inside the scan, a position on it,
// a background and an intensity its counts can hold.
QuantityRange start_range(int p) { return entry_range({{4, FIT_START_FIRST + p}, START[p - 1]}); }

// Whether two limits of parameter p leave a window: the lower below the upper; for the position
// the window from the calculated position minus the lower to plus the upper distance.
bool limits_leave_window(int p, double lower, double upper) {
    if (p == 3) return true;
    if (p == 4) return lower + upper > 0.0;
    return lower < upper;
}

// A flag shown as a toggle: on only for 1.
void show_flag(int item, int flag) { gmSetToggleSwitch(widget(item), flag == 1 ? 1 : 0); }

// A test toggle with its limit fields, which always hold the limits in force: off (and the
// fields hidden) for a flag of 0, on with the fields active for any other flag.
void show_test(int toggle_item, int flag, std::initializer_list<std::pair<int, float>> fields) {
    gmSetToggleSwitch(widget(toggle_item), flag == 0 ? 0 : 1);
    for (const auto& f : fields) {
        show_checked(f.first, f.second);
        gmSetWidgetStatus(widget(f.first), flag == 0 ? STATUS_HIDDEN : STATUS_ACTIVE);
    }
}

// Whether a limit field of parameter p (7: the Rwp) holds a number the user typed that no read
// of the dialog has taken yet.
bool limits_typed(int p) {
    if (p == 7) return TYPED_NOT_TAKEN(widget(FIT_RWP_LIMIT));
    return TYPED_NOT_TAKEN(widget(FIT_LOWER_FIRST + p)) || (p != 3 && TYPED_NOT_TAKEN(widget(FIT_UPPER_FIRST + p)));
}

// The two limits of parameter p through the gate (a refused one is the limit in force), then
// the two together; taken, they are the limits in force. False when a number was refused.
bool take_limits(int p) {
    FITPAR_t& fp = FITPAR;
    if (p == 7) return take_checked(FIT_RWP_LIMIT, range_of(Quantity::LimitRwp), fp.RWPMAX);
    const QuantityRange range = range_of(LIMIT[p - 1]);
    float lower = fp.FITLIM(p, 1), upper = fp.FITLIM(p, 2);
    bool all = take_checked(FIT_LOWER_FIRST + p, range, lower);
    if (p != 3) all = take_checked(FIT_UPPER_FIRST + p, range, upper) && all;
    if (!limits_leave_window(p, lower, upper)) {
        GUIERR(PROGID.PROG_TITLE.view(),
               std::string(p == 4 ? "The position limits must leave a window around the calculated position "
                                    "(the lower distance above minus the upper one)"
                                  : std::string("The lower ") + ORDERED[p - 1] + " limit must be below the upper one") +
                   "; " + shown_number(lower) + " and " + shown_number(upper) + " are not taken");
        show_checked(FIT_LOWER_FIRST + p, fp.FITLIM(p, 1));
        show_checked(FIT_UPPER_FIRST + p, fp.FITLIM(p, 2));
        return false;
    }
    fp.FITLIM(p, 1) = lower;
    if (p != 3) fp.FITLIM(p, 2) = upper;
    show_checked(FIT_LOWER_FIRST + p, lower);
    if (p != 3) show_checked(FIT_UPPER_FIRST + p, upper);
    return all;
}

// The limits of the tests, through the gate. A test just switched on whose limits in force make
// no window of its range takes the open limits and shows them. A test that is off keeps its
// limits for when it is switched on again: limits typed before it was switched off are taken
// (or refused with their box) as those of a test that is on, never dropped unsaid. False when a
// number was refused.
bool read_limits() {
    FITPAR_t& fp = FITPAR;
    bool all = true;
    for (int p = 1; p <= 7; ++p) {
        const int was = fp.TFLAG(p);
        fp.TFLAG(p) = gmEnqToggleSwitch(widget(p == 7 ? FIT_RWP_TEST : FIT_TEST_FIRST + p));
        if (fp.TFLAG(p) != 1) {
            if (limits_typed(p)) all = take_limits(p) && all;
            continue;
        }
        // Switched on: the fields hold the limits in force while the test was off (shown, hidden,
        // by WRITE_FIT_PARAMETERS); where they make no window of the range, the open limits.
        if (was != 1) {
            const double field_low = gmEnqValueSetting(widget(p == 7 ? FIT_RWP_LIMIT : FIT_LOWER_FIRST + p));
            if (p == 7) {
                if (!in_range(Quantity::LimitRwp, field_low)) show_checked(FIT_RWP_LIMIT, OPEN_RWP);
            } else {
                const QuantityRange range = range_of(LIMIT[p - 1]);
                const double field_high = p == 3 ? 0.0 : gmEnqValueSetting(widget(FIT_UPPER_FIRST + p));
                const bool usable = in_range(range, field_low) && (p == 3 || in_range(range, field_high)) &&
                                    limits_leave_window(p, field_low, field_high);
                if (!usable) {
                    show_checked(FIT_LOWER_FIRST + p, OPEN_LIMIT[p - 1][0]);
                    if (p != 3) show_checked(FIT_UPPER_FIRST + p, OPEN_LIMIT[p - 1][1]);
                }
            }
        }
        all = take_limits(p) && all;
    }
    return all;
}

}  // namespace

// The refine and default flags and the skip-weak option, as the toggles show them.
void READ_FIT_FLAGS() {
    FITPAR_t& fp = FITPAR;
    for (int p = 1; p <= NPAR; ++p) {
        fp.IREF(p) = gmEnqToggleSwitch(widget(FIT_REFINE_FIRST + p));
        fp.IDEF(p) = gmEnqToggleSwitch(widget(FIT_DEFAULT_FIRST + p));
    }
    FITOPT.SKIP_WEAK = gmEnqToggleSwitch(widget(FIT_SKIP_WEAK));
}

// Dialog to records: flags, the skip-weak option, start values, test flags, and the limits of
// the tests that are on (the limits of a test that is off keep their values). Every number
// passes the gate: one typed outside what its quantity allows, or limits that leave no window,
// are refused with a box, and the number in force before stays.
bool READ_FIT_PARAMETERS() {
    FITPAR_t& fp = FITPAR;
    READ_FIT_FLAGS();
    bool all = true;
    for (int p = 1; p <= NPAR; ++p) {
        float v = fp.VALS(p);
        all = take_checked(FIT_START_FIRST + p, start_range(p), v) && all;
        fp.VALS(p) = v;
        show_checked(FIT_START_FIRST + p, v);  // read by a fit: no longer waiting for one
    }
    return read_limits() && all;
}

// Every typed number of the dialog through the gate, before an action of a pass moves on or
// rewrites the dialog: the limits of the tests that are on are taken into FITPAR, the start
// values are judged for the scan on display (a refused one shows the number in force again: the
// last one shown, else the value of the reflection on display) and left in their entries for the
// fit that reads them; the fit results in FITPAR stay. A move judges the start values it keeps
// on the scan it brings (SET_FIT_PARAMETERS), not here.
bool TAKE_TYPED_FIT_ENTRIES(bool moving_on) {
    bool all = true;
    for (int p = 1; p <= NPAR; ++p) {
        const bool kept_by_move = (p == 2 || p == 5 || p == 6) && gmEnqToggleSwitch(widget(FIT_DEFAULT_FIRST + p)) != 1;
        if (moving_on && kept_by_move) continue;
        float v = FITPAR.VALS(p);
        all = take_checked(FIT_START_FIRST + p, start_range(p), v) && all;
    }
    return read_limits() && all;
}

bool TYPED_START_VALUE(int p, float& v) { return take_checked(FIT_START_FIRST + p, start_range(p), v); }

// Whether the start entry of parameter p holds a number the user typed and no fit has read.
bool START_TYPED(int p) { return TYPED_NOT_TAKEN(widget(FIT_START_FIRST + p)); }

// Records to dialog: start values, refine and default flags (the hidden intensity default
// toggle included), the tests with their limits, the Rwp test; then shows or redraws the dialog.
void WRITE_FIT_PARAMETERS() {
    const FITPAR_t& fp = FITPAR;
    for (int p = 1; p <= NPAR; ++p) show_checked(FIT_START_FIRST + p, fp.VALS(p));
    for (int p = 1; p <= NPAR; ++p) {
        show_flag(FIT_REFINE_FIRST + p, fp.IREF(p));
        show_flag(FIT_DEFAULT_FIRST + p, fp.IDEF(p));
    }
    for (int p = 1; p <= NPAR; ++p) {
        if (p == 3)
            show_test(FIT_TEST_FIRST + p, fp.TFLAG(p), {{FIT_LOWER_FIRST + p, fp.FITLIM(p, 1)}});
        else
            show_test(FIT_TEST_FIRST + p, fp.TFLAG(p),
                      {{FIT_LOWER_FIRST + p, fp.FITLIM(p, 1)}, {FIT_UPPER_FIRST + p, fp.FITLIM(p, 2)}});
    }
    show_test(FIT_RWP_TEST, fp.TFLAG(7), {{FIT_RWP_LIMIT, fp.RWPMAX}});
    gmDrawWindow(widget(FIT_DIALOG));
}

namespace {
// The last fit's results on display are FITPASS.FIT_OF_DISPLAY.

// Refined values, esds, Rwp and the six status characters (scan code, F or R, reject code, pass,
// U, blank).
void show_result(const rt::FArray<float, NPAR>& vals, const rt::FArray<float, NPAR>& sigval, float rwp) {
    for (int p = 1; p <= NPAR; ++p) {
        // The value to its esd's last digit, as every place shows a value beside its esd.
        const ShownValueEsd shown = SHOWN_VALUE_ESD(vals(p), sigval(p));
        gmSetValueSetting(widget(FIT_REFINED_FIRST + p), vals(p), shown.value);
        gmSetTextSetting(widget(FIT_ESD_FIRST + p), shown.esd);
        gmSetWidgetStatus(widget(FIT_REFINED_FIRST + p), STATUS_ACTIVE);
        gmSetWidgetStatus(widget(FIT_ESD_FIRST + p), STATUS_ACTIVE);
    }
    show_value(FIT_RWP, rwp);
    gmSetWidgetStatus(widget(FIT_RWP), STATUS_ACTIVE);
    gmSetWidgetStatus(widget(FIT_STATUS), STATUS_ACTIVE);

    // Always six characters: a status character no routine has set yet shows as a blank.
    char flags[6];
    for (int i = 1; i <= 6; ++i) {
        const char c = REFLN.FLAG(i);
        flags[i - 1] = (c < ' ' || c > '~') ? ' ' : c;
    }
    gmSetTextSetting(widget(FIT_STATUS), std::string_view(flags, 6));
    gmDrawWindow(widget(FIT_DIALOG));
}

// The result columns emptied and hidden: no value of another reflection stands beside the one
// on display.
void clear_refined_parameters() {
    for (int p = 1; p <= NPAR; ++p) {
        show_value(FIT_REFINED_FIRST + p, 0.0f);
        gmSetTextSetting(widget(FIT_ESD_FIRST + p), "");
        gmSetWidgetStatus(widget(FIT_REFINED_FIRST + p), STATUS_HIDDEN);
        gmSetWidgetStatus(widget(FIT_ESD_FIRST + p), STATUS_HIDDEN);
    }
    show_value(FIT_RWP, 0.0f);
    gmSetTextSetting(widget(FIT_STATUS), "");
    gmSetWidgetStatus(widget(FIT_RWP), STATUS_HIDDEN);
    gmSetWidgetStatus(widget(FIT_STATUS), STATUS_HIDDEN);
    gmDrawWindow(widget(FIT_DIALOG));
}
}  // namespace

void NOTE_FIT_OF_DISPLAY() {
    const FITPAR_t& fp = FITPAR;
    FITPASS.FIT_OF_DISPLAY = {SCANS_TAKEN(), fp.VALS, fp.SIGVAL, fp.RWP};
}
void FORGET_FIT_OF_DISPLAY() { FITPASS.FIT_OF_DISPLAY.scan = -1; }
bool DISPLAY_HAS_FIT() { return FITPASS.FIT_OF_DISPLAY.scan >= 0 && FITPASS.FIT_OF_DISPLAY.scan == SCANS_TAKEN(); }
void DISPLAY_READ_AGAIN(bool fitted) {
    if (fitted) FITPASS.FIT_OF_DISPLAY.scan = SCANS_TAKEN();
}

// The one gate of the result columns in a pass: the fit of the reflection on display, or
// nothing where that reflection has no fit yet (read by a search, a move or a pass that has not
// fitted it, or the data set read anew).
void SHOW_FIT_OF_DISPLAY() {
    if (DISPLAY_HAS_FIT())
        show_result(FITPASS.FIT_OF_DISPLAY.vals, FITPASS.FIT_OF_DISPLAY.sigval, FITPASS.FIT_OF_DISPLAY.rwp);
    else
        clear_refined_parameters();
}

void SHOW_REFLECTION_ON_DISPLAY() {
    FITPAR_t& fp = FITPAR;
    const auto in_force = fp.VALS;
    if (DISPLAY_HAS_FIT()) fp.VALS = FITPASS.FIT_OF_DISPLAY.vals;
    PLOTSCAN();
    fp.VALS = in_force;
    SHOW_FIT_OF_DISPLAY();
}

// The result of the last fit of the current reflection as FITPAR holds it.
void WRITE_REFINED_PARAMETERS() {
    const FITPAR_t& fp = FITPAR;
    show_result(fp.VALS, fp.SIGVAL, fp.RWP);
}
