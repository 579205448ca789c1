// The fitting dialog ": Fitting Controls & Results" bound to the fit-parameter record.
//
// The dialog lists the six profile parameters (1 background, 2 FWHM, 3 intensity, 4 position,
// 5 eta, 6 Iratio); the widgets of parameter p sit in the slots IWID(4, FIRST + p), each column's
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
#include "include/geometry.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "passes/checked_entries.h"

namespace {

int widget(int item) { return GRAPHICS.IWID(4, item); }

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

// The limits of the tests that are on, through the gate. A test just switched on whose limits
// in force make no window of its range takes the open limits and shows them.
void read_limits() {
    FITPAR_t& fp = FITPAR;
    for (int p = 1; p <= 7; ++p) {
        const int was = fp.TFLAG(p);
        fp.TFLAG(p) = gmEnqToggleSwitch(widget(FIT_TEST_FIRST + p));
        if (fp.TFLAG(p) != 1) continue;
        // Switched on: the fields hold the limits in force while the test was off (shown, hidden,
        // by WRITE_FIT_PARAMETERS); where they make no window of the range, the open limits.
        const double field_low = gmEnqValueSetting(widget(p == 7 ? FIT_RWP_LIMIT : FIT_LOWER_FIRST + p));
        if (p == 7) {
            if (was != 1 && !in_range(Quantity::LimitRwp, field_low)) show_checked(FIT_RWP_LIMIT, OPEN_RWP);
            (void)take_checked(FIT_RWP_LIMIT, range_of(Quantity::LimitRwp), fp.RWPMAX);
            continue;
        }
        const QuantityRange range = range_of(LIMIT[p - 1]);
        if (was != 1) {
            const double field_high = p == 3 ? 0.0 : gmEnqValueSetting(widget(FIT_UPPER_FIRST + p));
            const bool usable = in_range(range, field_low) && (p == 3 || in_range(range, field_high)) &&
                                limits_leave_window(p, field_low, field_high);
            if (!usable) {
                show_checked(FIT_LOWER_FIRST + p, OPEN_LIMIT[p - 1][0]);
                if (p != 3) show_checked(FIT_UPPER_FIRST + p, OPEN_LIMIT[p - 1][1]);
            }
        }
        // Each limit through the gate (a refused one is the limit in force), then the two together.
        float lower = fp.FITLIM(p, 1), upper = fp.FITLIM(p, 2);
        (void)take_checked(FIT_LOWER_FIRST + p, range, lower);
        if (p != 3) (void)take_checked(FIT_UPPER_FIRST + p, range, upper);
        if (!limits_leave_window(p, lower, upper)) {
            GUIERR(PROGID.PROG_TITLE.view(),
                   std::string(p == 4 ? "The position limits must leave a window around the calculated position "
                                        "(the lower distance above minus the upper one)"
                                      : std::string("The lower ") + ORDERED[p - 1] +
                                            " limit must be below the upper one") +
                       "; " + shown_number(lower) + " and " + shown_number(upper) + " are not taken");
            show_checked(FIT_LOWER_FIRST + p, fp.FITLIM(p, 1));
            show_checked(FIT_UPPER_FIRST + p, fp.FITLIM(p, 2));
            continue;
        }
        fp.FITLIM(p, 1) = lower;
        if (p != 3) fp.FITLIM(p, 2) = upper;
        show_checked(FIT_LOWER_FIRST + p, lower);
        if (p != 3) show_checked(FIT_UPPER_FIRST + p, upper);
    }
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
void READ_FIT_PARAMETERS() {
    FITPAR_t& fp = FITPAR;
    READ_FIT_FLAGS();
    for (int p = 1; p <= NPAR; ++p) {
        float v = fp.VALS(p);
        (void)take_checked(FIT_START_FIRST + p, start_range(p), v);
        fp.VALS(p) = v;
        show_checked(FIT_START_FIRST + p, v);  // read by a fit: the program's own from now on
    }
    read_limits();
}

// Every typed number of the dialog through the gate, before an action of a pass moves on or
// rewrites the dialog: the limits of the tests that are on are taken into FITPAR, the start
// values are judged for the scan on display (a refused one shows the number before again) and
// left in their entries for the fit that reads them; the fit results in FITPAR stay.
void TAKE_TYPED_FIT_ENTRIES() {
    for (int p = 1; p <= NPAR; ++p) {
        float v = 0.0f;
        (void)take_checked(FIT_START_FIRST + p, start_range(p), v);
    }
    read_limits();
}

// The start value of parameter p as its entry holds it, through the gate.
float TYPED_START_VALUE(int p) {
    float v = FITPAR.VALS(p);
    (void)take_checked(FIT_START_FIRST + p, start_range(p), v);
    return v;
}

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

// The result of the last fit of the current reflection: refined values, esds, Rwp and the six
// status characters (scan code, F or R, reject code, pass, U, blank).
void WRITE_REFINED_PARAMETERS() {
    const FITPAR_t& fp = FITPAR;
    for (int p = 1; p <= NPAR; ++p) {
        // The value to its esd's last digit, as every place shows a value beside its esd.
        const ShownValueEsd shown = SHOWN_VALUE_ESD(fp.VALS(p), fp.SIGVAL(p));
        gmSetValueSetting(widget(FIT_REFINED_FIRST + p), fp.VALS(p), shown.value);
        gmSetTextSetting(widget(FIT_ESD_FIRST + p), shown.esd);
        gmSetWidgetStatus(widget(FIT_REFINED_FIRST + p), STATUS_ACTIVE);
        gmSetWidgetStatus(widget(FIT_ESD_FIRST + p), STATUS_ACTIVE);
    }
    show_value(47, fp.RWP);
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
