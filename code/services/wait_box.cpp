// The "Working; Please wait..." box that long operations of every layer show. It works on its
// dialog built once at start-up (IWID(6, 60)); before the dialog exists (a handle of 0) it keeps
// only its state.
#include "include/services.h"
#include "include/shared.h"
#include "include/toolkit_services.h"
#include "gui_toolkit/menu_f90.h"

namespace {
bool wait_box_up = false;
}  // namespace

bool waitbox_shown() { return wait_box_up; }

// 1 shows "Working; Please wait..." and makes it the active window; any other value removes it
// (also when it is not shown) and makes the master window active again.
void WAITBOX(int flag) {
    wait_box_up = flag == 1;
    const int box = GRAPHICS.IWID(6, 60);
    if (box == 0) return;
    if (flag == 1) {
        gmDrawWindow(box);
        gmSetActiveWindow(box);
    } else {
        gmRemoveWindow(box);
        gmSetActiveWindow(GRAPHICS.IMASTER);
    }
}
