// Dialogs the program shows at once never lie on each other: for each pair of the program's table,
// on the screens people use, the first is placed as the front end places it (its own place from
// the window tables, moved off the master window's plot), then the second beside the plot and the
// first. Their windows, title bars included, do not meet, and both stay on the screen.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "gui_toolkit/f77gui.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "platform/model.h"
#include "platform/placement.h"
#include "platform/script.h"
#include "shell/window_tables.h"

namespace {

constexpr int BAR = 28;  // the height of a menu bar or a status line in the window

int dialog_id(std::string_view name) {
    for (const ui::DialogDef& d : ui::dialogs())
        if (d.name == name) return GRAPHICS.IWID(d.slot.group, d.slot.item);
    return 0;
}

TEST(DialogPlaces, DialogsShownTogetherLieApartAndOffThePlot) {
    ASSERT_FALSE(ui::dialogs_shown_together().empty());
    for (const auto& [sw, sh] : {std::pair{1280, 1024}, std::pair{1366, 768}, std::pair{1920, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh));
        reset_shared_records();
        reset_toolkit();
        wl::script::load_lines({});
        GRAPHICS_SETUP();
        wl::Model& m = wl::model();
        m.screen_w = sw;
        m.screen_h = sh;
        int cw = 0, ch = 0;
        wl::grid_cell(m, cw, ch);
        // The master window and its plot, as its table and the frame's cells give them.
        const wl::Area master = wl::window_area(m, GRAPHICS.IMASTER, BAR);
        const wl::Widget* frame = m.find(GRAPHICS.IFRAME);
        ASSERT_NE(frame, nullptr);
        const wl::Area plot{master.x + frame->x * cw, master.y + master.h - BAR - (frame->y + frame->reg.min_h) * ch,
                            frame->reg.min_w * cw, frame->reg.min_h * ch};
        for (const ui::ShownTogether& pair : ui::dialogs_shown_together()) {
            SCOPED_TRACE(std::string(pair.first) + " then " + std::string(pair.second));
            wl::PlaceScene scene;
            scene.screen_w = sw;
            scene.screen_h = sh;
            scene.plots = {plot};
            wl::Area first = wl::window_area(m, dialog_id(pair.first), BAR);
            wl::place_dialog(scene, first.x, first.y, first.w, first.h);
            scene.dialogs = {first};
            wl::Area second = wl::window_area(m, dialog_id(pair.second), BAR);
            wl::place_dialog(scene, second.x, second.y, second.w, second.h);
            EXPECT_FALSE(wl::windows_overlap(first, second))
                << first.x << "," << first.y << " " << first.w << "x" << first.h << " / " << second.x << "," << second.y
                << " " << second.w << "x" << second.h;
            for (const wl::Area& d : {first, second}) {
                EXPECT_GE(d.x, 0);
                EXPECT_GE(d.y, 0);
                EXPECT_LE(d.x + d.w, sw);
                EXPECT_LE(d.y + d.h, sh);
            }
        }
    }
}

// The placement itself: a dialog on nothing keeps its own place; one on a dialog shown moves off
// it, title bar included, even where that covers more of the plot.
TEST(DialogPlaces, ADialogOnAnotherMovesOffIt) {
    wl::PlaceScene s;
    s.screen_w = 1000;
    s.screen_h = 800;
    int x = 100, y = 100;
    wl::place_dialog(s, x, y, 200, 150);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    s.dialogs = {{50, 80, 300, 200}};
    wl::place_dialog(s, x, y, 200, 150);
    EXPECT_FALSE(wl::windows_overlap({x, y, 200, 150}, s.dialogs[0])) << x << "," << y;
    // Just below a dialog, closer than a title bar: they meet.
    EXPECT_TRUE(wl::windows_overlap({0, 0, 100, 100}, {0, 100 + wl::kTitleSpace - 1, 100, 100}));
    EXPECT_FALSE(wl::windows_overlap({0, 0, 100, 100}, {0, 100 + wl::kTitleSpace, 100, 100}));
}

}  // namespace
