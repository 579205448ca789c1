// Dialogs the program shows at once never lie on each other: for each pair of the program's table,
// on the screens people use, the first is placed as the front end places it (its own place from
// the window tables, moved off the master window's plot), then the second beside the plot and the
// first. Their windows, title bars included, do not meet, and both stay on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../scan_input/test_files.h"
#include "gui_toolkit/f77gui.h"
#include "include/shared.h"
#include "include/shell_services.h"
#include "include/toolkit_services.h"
#include "platform/model.h"
#include "platform/placement.h"
#include "platform/script.h"
#include "shell/window_tables.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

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

// The table of dialogs shown together holds every pair a session shows at once: a scripted session
// opens every dialog of the program (each menu operation, each pass with its Start and Stop),
// and each dialog shown while another is still shown must be a pair of the table. The windows
// titled as the program itself (the main window, the wait box) hold no entries and are left out.
TEST(DialogPlaces, EveryPairOfDialogsASessionShowsAtOnceIsInTheTable) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const fs::path dir = kvtest::test_dir();
    kvtest::copy_data_set("mainroad", dir);
    fs::create_directories(dir / "module");
    const std::vector<std::string> lines = {
        "file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par",
        kvs::press(CB_CALC_BACKGROUND), kvs::press(CB_BACKGROUND_QUIT),
        kvs::press(CB_PREPROCESS), kvs::set(GROUP_PARAMETERS, PREPROCESS_ISIGMA, "3"), kvs::press(CB_PREPROCESS_GO), "run",
        kvs::press(CB_CALC_FWHM), kvs::press(CB_FWHM_QUIT),
        kvs::press(CB_CALC_UNIT_CELL), kvs::press(CB_REFINE), kvs::press(CB_RESULTS_OK),
        kvs::press(CB_DIFFRACTOMETER), kvs::press(CB_DIFFRACTOMETER_OK),
        kvs::press(CB_BACKGROUNDS), kvs::press(CB_BACKGROUND_QUIT),
        kvs::press(CB_PKVALS), kvs::press(CB_PKVALS_QUIT),
        kvs::press(CB_OPEN_OUTPUT_FILE), "file q.int",
        kvs::press(CB_OUTPUT_FORMAT), kvs::press(CB_INTFORMAT_QUIT),
        kvs::press(CB_MANUAL_FIT), kvs::press(CB_EXIT),
        kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer 7", "ticks 2", kvs::press(CB_STOP), kvs::press(CB_EXIT),
        kvs::press(CB_ZREF), kvs::press(CB_DELTA_D),
        kvs::press(CB_WRITE_STD), "file c.rfl",
        kvs::press(CB_EXIT_PROGRAM), "answer 2"};
    std::string script;
    for (const std::string& l : lines) script += l + "\n";
    kvtest::write_bytes(dir / "go.txt", script);
    ASSERT_EQ(kvtest::run_kelvor_script(dir), 0) << kvtest::read_bytes(dir / "stderr.txt");

    reset_shared_records();
    reset_toolkit();
    wl::script::load_lines({});
    GRAPHICS_SETUP();
    // A window's title as the transcript gives it, to the dialog's name in the window tables.
    const auto name_of = [](const std::string& title) {
        for (const ui::DialogDef& d : ui::dialogs())
            if (!d.title.empty() && title.size() >= d.title.size() &&
                title.compare(title.size() - d.title.size(), d.title.size(), d.title) == 0)
                return std::string(d.name);
        return title;
    };
    const std::string program = "Kelvorantide v3.72";
    std::vector<std::string> shown;
    std::set<std::pair<std::string, std::string>> together;
    std::set<std::string> seen;
    std::istringstream in(kvtest::read_bytes(dir / "shown.txt"));
    for (std::string line; std::getline(in, line);) {
        const bool show = line.rfind("show ", 0) == 0, hide = line.rfind("hide ", 0) == 0;
        if ((!show && !hide) || line.substr(5) == program) continue;
        const std::string name = name_of(line.substr(5));
        if (hide) {
            shown.erase(std::remove(shown.begin(), shown.end(), name), shown.end());
            continue;
        }
        seen.insert(name);
        for (const std::string& other : shown) together.insert({other, name});
        shown.push_back(name);
    }
    // The session reached the dialogs it meant to.
    for (const char* name : {"FITTING_DIALOG", "PREPROCESS_DIALOG"}) EXPECT_TRUE(seen.count(name)) << name;
    EXPECT_GE(seen.size(), 10u);
    for (const auto& [first, second] : together) {
        bool listed = false;
        for (const ui::ShownTogether& pair : ui::dialogs_shown_together())
            listed = listed || (pair.first == first && pair.second == second) || (pair.first == second && pair.second == first);
        EXPECT_TRUE(listed) << first << " and " << second << " are shown together";
    }
    EXPECT_FALSE(together.empty());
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
