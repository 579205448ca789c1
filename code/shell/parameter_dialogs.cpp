// Parameters, "Backgrounds", and the end of "Calc Background": the dialog ": Fixed Background
// Options". Its radio box holds the four fixed-background models (0 none, 1 the one-degree
// table "Spline", 2 the exponential a exp(-b 2theta) + c, 3 the mean of the scan's end steps)
// with the numbers of the last two. Clicking a model takes effect on IBGTYPE at once; the
// numbers typed stay in their entries, shown again when their model is chosen again. "Save +
// Exit" stores the numbers of the model in force, once each number typed lies in its range (the
// end-step count a whole number from 1 to 99); numbers typed for a model not in force are not
// stored, and a box says they are set aside.
#include <climits>
#include <string>
#include <initializer_list>
#include <utility>
#include <cmath>

#include "gui_toolkit/menu_f90.h"
#include "include/box_codes.h"
#include "include/callbacks.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"
#include "shell/parameter_dialogs.h"

namespace {


int widget(int item) { return GRAPHICS.IWID(GROUP_PARAMETERS, item); }

// The toggle of a model code; 0 for a code outside 0..3 (a parameter file may give any
// integer), which has no toggle of its own.
int model_toggle(int model) {
    return (model >= 0 && model < BACKGROUND_MODEL_COUNT) ? widget(BACKGROUND_MODEL_FIRST + model) : 0;
}

// A number typed as an integer count, truncated toward zero; beyond the integer range it is
// held at the nearest end.
int truncated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

void set_status(std::initializer_list<int> items, int status) {
    for (int k : items) gmSetWidgetStatus(widget(k), status);
}

// The model in force on the radio box, with the entries of its numbers shown and the others
// hidden; what the entries hold is not touched.
void show_model() {
    const FIXEDBG_t& bg = FIXEDBG;
    // The radio box switches the other models off. A code without a toggle sets none, so the
    // box keeps its last choice.
    if (const int toggle = model_toggle(bg.IBGTYPE)) gmSetToggleSwitch(toggle, 1);

    switch (bg.IBGTYPE) {
    case 2:
        set_status({70, 71, 72, 74}, STATUS_ACTIVE);
        set_status({73}, STATUS_HIDDEN);
        break;
    case 3:
        set_status({70, 71, 72}, STATUS_HIDDEN);
        set_status({73, 74}, STATUS_ACTIVE);
        break;
    default:
        set_status({70, 71, 72, 73, 74}, STATUS_HIDDEN);
        break;
    }
    gmDrawWindow(widget(BACKGROUND_WINDOW));
}

// The number entries of each model that has some, with their names in the dialog.
struct ModelEntry {
    int model, item;
    const char* name;
};
constexpr ModelEntry MODEL_ENTRIES[] = {{2, BACKGROUND_EXP_FIRST + 1, "a"},
                                        {2, BACKGROUND_EXP_FIRST + 2, "b"},
                                        {2, BACKGROUND_EXP_FIRST + 3, "c"},
                                        {3, BACKGROUND_END_STEPS, "nstep_bg"}};

// "Save + Exit" with numbers typed for a model not in force: they are not stored, and the box
// names each with what was typed.
void tell_set_aside() {
    std::string said;
    for (const ModelEntry& e : MODEL_ENTRIES) {
        if (e.model == FIXEDBG.IBGTYPE || !TYPED_NOT_TAKEN(widget(e.item))) continue;
        said += std::string(said.empty() ? "" : ", ") + e.name + " " + shown_number(gmEnqValueSetting(widget(e.item)));
    }
    if (!said.empty())
        gmDisplayMessageBox(PROGID.PROG_TITLE.view(),
                            "Numbers typed for a background model not in force are set aside, not stored: " + said, MB_ICON_INFORMATION,
                            MB_BUTTONS_ONE);
}

}  // namespace

void WRITE_BGVALS() {
    const FIXEDBG_t& bg = FIXEDBG;
    for (int i = 1; i <= BACKGROUND_EXP_COUNT; ++i) SHOW_CHECKED(widget(BACKGROUND_EXP_FIRST + i), FITPAR.PKVALS(1, i));
    SHOW_CHECKED(widget(BACKGROUND_END_STEPS), bg.NSTEP_BG);
    show_model();
}

void READ_BGVALS() {
    FIXEDBG_t& bg = FIXEDBG;
    for (int model = 0; model <= 3; ++model)
        if (gmEnqToggleSwitch(model_toggle(model)) == 1) bg.IBGTYPE = model;
    if (bg.IBGTYPE == 2) {
        for (int i = 1; i <= BACKGROUND_EXP_COUNT; ++i)
            FITPAR.PKVALS(1, i) = entry_real(gmEnqValueSetting(widget(BACKGROUND_EXP_FIRST + i)));
    } else if (bg.IBGTYPE == 3) {
        bg.NSTEP_BG = truncated(gmEnqValueSetting(widget(BACKGROUND_END_STEPS)));
    }
}

namespace {

// The typed numbers of the model in force that "Save + Exit" would store, judged by their
// quantities: the first one outside its range is refused with its box and nothing is stored.
bool typed_numbers_allowed() {
    double steps = FIXEDBG.NSTEP_BG;
    if (FIXEDBG.IBGTYPE == 3) return TAKE_ENTRY(5, 73, steps);
    if (FIXEDBG.IBGTYPE != 2) return true;
    double abc[3] = {FITPAR.PKVALS(1, 1), FITPAR.PKVALS(1, 2), FITPAR.PKVALS(1, 3)};
    for (const int item : {70, 71, 72})
        if (!TAKE_ENTRY(5, item, abc[item - 70])) return false;
    // The curve as the parameter file's BACKGR line must give it; refused, the three show their
    // numbers in force again.
    const std::string rule = background_curve_rule(abc[0], abc[1], abc[2], "the entries give");
    return TAKE_CROSS_RULE(rule, "; the curve",
                           {{widget(BACKGROUND_EXP_FIRST + 1), FITPAR.PKVALS(1, 1)},
                            {widget(BACKGROUND_EXP_FIRST + 2), FITPAR.PKVALS(1, 2)},
                            {widget(BACKGROUND_EXP_FIRST + 3), FITPAR.PKVALS(1, 3)}});
}

}  // namespace

void RUN_BACKGROUND_INFO() {
    const int dialog = widget(BACKGROUND_WINDOW);
    gmSetWidgetStatus(widget(BACKGROUND_QUIT), STATUS_ACTIVE);
    gmSetWidgetStatus(widget(BACKGROUND_SAVE), STATUS_ACTIVE);
    WRITE_BGVALS();
    gmSetActiveWindow(dialog);
    int icb = 0;
    for (;;) {
        icb = gmAction(icb);
        if (icb == CB_BACKGROUND_QUIT) break;
        if (icb == CB_BACKGROUND_SAVE) {
            if (!typed_numbers_allowed()) {
                gmDrawWindow(dialog);
                continue;
            }
            tell_set_aside();
            READ_BGVALS();
            break;
        }
        if (icb >= CB_BACKGROUND_NONE && icb <= CB_BACKGROUND_FROM_SCAN) {
            FIXEDBG.IBGTYPE = icb - CB_BACKGROUND_NONE;
            show_model();
        }
    }
    gmRemoveWindow(dialog);
    gmSetActiveWindow(GRAPHICS.IMASTER);
}
