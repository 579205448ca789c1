// What every layer may do to the master window: put the "Working; Please wait..." box over it,
// make its plot frame ready for a new plot (the scan plot and the delta-d/d plot both start
// there), and set the preprocessed flag IPREPROC with the "Utilities" entries that need the
// fitted-reflection table: "Calc Unit Cell", "Calc Background", "Calc FWHM", "Zref" and
// "Delta-d/d". The wait box works on its dialog built once at start-up (IWID(GROUP_RESULTS, WAIT_WINDOW)); before the
// dialog exists (a handle of 0) it keeps only its state.
#include "gui_toolkit/frames.h"
#include "gui_toolkit/menu_f90.h"
#include "include/services.h"
#include "include/shared.h"
#include "include/toolkit_services.h"
#include "include/widget_slots.h"

namespace {

bool wait_box_up = false;  // the wait box is up

// A "Utilities" entry in the menu bar.
void set_entry(int item, int status) { gmSetWidgetStatus(GRAPHICS.IWID(GROUP_MENU, item), status); }

}  // namespace

// ---- the wait box ----

bool waitbox_shown() { return wait_box_up; }

// 1 shows "Working; Please wait..." and makes it the active window; any other value removes it
// (also when it is not shown) and makes the master window active again.
void WAITBOX(int flag) {
    wait_box_up = flag == 1;
    const int box = GRAPHICS.IWID(GROUP_RESULTS, WAIT_WINDOW);
    if (box == 0) return;
    if (flag == 1) {
        gmDrawWindow(box);
        gmSetActiveWindow(box);
    } else {
        gmRemoveWindow(box);
        gmSetActiveWindow(GRAPHICS.IMASTER);
    }
}

// ---- the plot frame ----

void PLOT_START() {
    PLOTFRAME_t& pf = PLOTFRAME;
    FRAACT(GRAPHICS.IFRAME);
    FRACLE(GRAPHICS.IFRAME);
    FRAENQ(GRAPHICS.IFRAME, pf.XMIN, pf.YMIN, pf.XMAX, pf.YMAX);
}

// ---- the entries that need the fitted-reflection table ----

// ISET 0 marks the table as not filled (a new data file) and greys its users; "Calc Background"
// keeps its state and the rows themselves stay. Any other ISET marks it filled and makes its
// users selectable, "Delta-d/d" only while a valid orientation matrix exists. NOZREF 1 then
// greys "Zref", so the centring cannot be run on its own output.
void SET_PREPROCESS(int ISET, int NOZREF) {
    if (ISET == 0) {
        FITVALS.IPREPROC = 0;
        for (int item : {32, 34, 35, 36}) set_entry(item, STATUS_GREYED);
    } else {
        FITVALS.IPREPROC = 1;
        for (int item : {32, 33, 34, 35}) set_entry(item, STATUS_ACTIVE);
        if (UNITCELL.UBOK != 0) set_entry(36, STATUS_ACTIVE);
    }
    if (NOZREF == 1) set_entry(35, STATUS_GREYED);
}
