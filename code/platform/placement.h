// Where windows stand on the screen: the size and the own place of a window from the model's
// grid, and the place a dialog takes beside the master window's plot and the other dialogs shown.
// Pure arithmetic on pixel areas, so that a front end places its windows by it and a test can
// check the layout the program's tables give on screens of any size.
#pragma once
#include <vector>

#include "platform/model.h"

namespace wl {

// A rectangle of pixels, y counted downward from the top of the screen.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

// The space a window manager takes above a window for its title bar: two dialogs less than this
// apart vertically would lie one's title bar on the other's widgets.
inline constexpr int kTitleSpace = 32;

// Pixels each cell of the model's grid takes on the screen.
void grid_cell(const Model& m, int& cell_w, int& cell_h);

// A window of the model at its own place: as large as its registered size and the cells its
// widgets take (bar_h added for a menu bar and for a status bar), at its column and row of the
// screen grid (the row counted upward from the bottom) and kept on the screen.
Area window_area(const Model& m, int id, int bar_h);

// What a dialog's place is judged against.
struct PlaceScene {
    int screen_w = 0, screen_h = 0;
    std::vector<Area> plots;     // the master window's graphics frames
    std::vector<Area> controls;  // the master window's other widgets, shown now or not
    std::vector<Area> dialogs;   // the dialogs shown now
};

// Whether two windows lie on each other, the title bar above each counted as its own.
bool windows_overlap(const Area& a, const Area& b);

// The place of a dialog of w x h pixels whose own place is (x, y): where it lies on no dialog
// shown, covers as little of the plot as it can, and covers no more of the master's other widgets
// than at its own place; of equal places the nearest to its own. A dialog that lies on nothing
// keeps its own place.
void place_dialog(const PlaceScene& s, int& x, int& y, int w, int h);

}  // namespace wl
