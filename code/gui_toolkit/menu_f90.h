// The widget module: the gm procedures through which the program creates its widgets and sets
// and reads them. Each procedure supplies the defaults of its optional arguments, converts
// types, recodes a few values and forwards to the plain layer (f77gui.h, f77gui_widgets.h),
// which checks every request. The procedures validate nothing themselves and keep no state
// beyond scratch texts and the saved icon values of the window procedures.
//
// Optional arguments are gathered in one options struct per procedure; a member left empty is
// an absent argument (which is not the same as any value), e.g.
//   gmCreateValueEntry(dlg, 3, 2, 4, 1, 0.0f, 10, 3, 19, {.callback = 106});
// Optional results of enquiries are pointers (nullptr: absent). The numbers in the comments of
// the options structs are the argument positions (text lengths counted) the defaults refer to.
//
// The declarations are grouped in three headers; this one gathers them.
#pragma once
#include "gui_toolkit/menu_f90_create.h"
#include "gui_toolkit/menu_f90_access.h"
#include "gui_toolkit/menu_f90_more.h"
