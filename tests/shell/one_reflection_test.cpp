// However a pass stops, the screen shows one reflection: the h k l, sequence number and angles
// of the main window, the plot, the fitting dialog's Input column and its Refined, Esd, Rwp and
// status columns all belong to the reflection the main window names. Walked over the ways each
// pass can stop (a start value its scan refuses, Stop, the end of the file, a search, a full
// table of stored reflections, the pass left, a refused value, an export, a menu operation that
// reads the whole data set between two passes), each in a fresh session on the data set whose
// scans are wide and narrow in turn. The reference is the named reflection read anew from the
// working data file, given its start values and, where the screen shows a fit, fitted anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../profile_fit/manual_loaded_set.h"
#include "include/passes.h"
#include "include/profile_fit.h"
#include "include/scan_input.h"
#include "include/widget_slots.h"
#include "platform/graphics_model.h"
#include "../script_lines.h"

namespace {

constexpr int MANUAL = 321;
constexpr int AUTO = 322;
constexpr int PREPROCESS = 331;

// The FWHM start 0.5 typed on the first scan (1.2 degrees wide): no narrow scan takes it.
const std::string WIDE_FWHM = kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.5");

struct Road {
    const char* what;
    int pass;
    std::vector<std::string> actions;
    bool fitted;       // the reflection named has a fit to show
    int named;         // its sequence number
    bool full = false;  // on a data set of 1001 copies of the first reflection
    std::string box;   // a box the road must show, or ""
    // A menu operation that reads the whole data set, run between a manual pass left on
    // reflection 3 and the pass of the road (0: none), and the lines that answer its dialog.
    void (*between)() = nullptr;
    std::vector<std::string> between_lines = {};
};

void calc_background() { KEEPING_REFLECTION_ON_DISPLAY(PROCESS_BACKGROUND); }
void write_std() { KEEPING_REFLECTION_ON_DISPLAY(CONVERT_TO_STD); }
const std::vector<std::string> LEFT_ON_3 = {kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_EXIT)};

const std::string NARROW_REFUSED =
    "box " + kvtest::TITLE +
    " | Reflection 2 (0 2 0): the FWHM start value must be at least 0.001 and below 0.3 degrees; 0.5 is not taken";

const std::vector<Road>& roads() {
    static const std::vector<Road> r = {
        // A start value its scan refuses.
        {"manual: Next onto a scan that refuses the typed width", MANUAL,
         {WIDE_FWHM, kvs::press(CB_REFIT), kvs::press(CB_NEXT)}, false, 2, false, NARROW_REFUSED},
        {"manual: a search onto a scan that refuses the typed width", MANUAL,
         {WIDE_FWHM, kvs::press(CB_REFIT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "4"), kvs::press(CB_SEARCH_SEQ)}, false, 4, false, ""},
        {"automatic: a tick onto a scan that refuses the typed width", AUTO,
         {kvs::press(CB_PKVALS_SAVE), WIDE_FWHM, kvs::press(CB_START), "ticks 1"}, false, 2, false, NARROW_REFUSED},
        {"automatic: Start on a scan that refuses the typed width", AUTO,
         {kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), WIDE_FWHM, kvs::press(CB_START)}, true, 2, false, ""},
        {"preprocessing: a tick onto a scan that refuses the typed width", PREPROCESS,
         {WIDE_FWHM, kvs::press(CB_PREPROCESS_GO), "ticks 2"}, false, 2, false, NARROW_REFUSED},
        {"preprocessing: a tick onto a scan that refuses the typed width, then Start", PREPROCESS,
         {WIDE_FWHM, kvs::press(CB_PREPROCESS_GO), "ticks 2", kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.1"), kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP)}, true, 2,
         false, ""},
        // Stop.
        {"automatic: Stop", AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP)}, true, 3, false, ""},
        {"preprocessing: Stop", PREPROCESS, {kvs::press(CB_PREPROCESS_GO), "ticks 3", kvs::press(CB_STOP)}, true, 3, false, ""},
        // The end of the file.
        {"manual: Next past the end of the file", MANUAL, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "8"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_NEXT)}, true, 8, false, ""},
        {"automatic: the end of the file", AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"}, true, 8, false, ""},
        {"preprocessing: the end of the file", PREPROCESS, {kvs::press(CB_PREPROCESS_GO), "run"}, true, 8, false, ""},
        // A search.
        {"manual: a search by number", MANUAL, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "5"), kvs::press(CB_SEARCH_SEQ)}, true, 5, false, ""},
        {"manual: a search by h k l", MANUAL, {kvs::set(GROUP_MAIN, MAIN_HKL, "2 0 0"), kvs::press(CB_SEARCH_HKL)}, true, 4, false, ""},
        {"manual: a search that finds nothing", MANUAL, {kvs::press(CB_NEXT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "99"), kvs::press(CB_SEARCH_SEQ)}, true, 2, false, ""},
        {"automatic: a search while stopped", AUTO,
         {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "6"), kvs::press(CB_SEARCH_SEQ), "answer 6"}, true, 6, false, ""},
        {"automatic: a search by h k l that finds nothing", AUTO,
         {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_HKL, "9 9 9"), kvs::press(CB_SEARCH_HKL)}, true, 2, false, ""},
        // A full table of stored reflections.
        {"preprocessing: too many reflections", PREPROCESS, {kvs::press(CB_PREPROCESS_GO), "run"}, true, 1, true,
         "box " + kvtest::TITLE + " | Too many reflections: Increase I/sig"},
        // A refused value: the action does not act, the reflection stays as it was.
        {"manual: Refit with a width its scan refuses", MANUAL,
         {kvs::press(CB_NEXT), kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "2"), kvs::press(CB_REFIT)}, true, 2, false,
         "box " + kvtest::TITLE + " | The FWHM start value must be at least 0.001 and below 0.3 degrees; 2 is not taken"},
        {"manual: Next with a text the width entry refuses", MANUAL,
         {kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "abc"), kvs::press(CB_NEXT)}, false, 2, false, ""},
        // Export writes the profile and stays (the manual pass; the automatic one has no Export).
        {"manual: Export", MANUAL, {kvs::press(CB_NEXT), kvs::press(CB_EXPORT), "file profile.dat"}, true, 2, false, ""},
        // Calc Background and Write Std datafile read the whole data set between two passes: the
        // next pass goes on from the reflection the screen showed.
        {"Calc Background between passes, then the manual pass", MANUAL, {}, true, 3, false, "", calc_background,
         {kvs::press(CB_BACKGROUND_QUIT)}},
        {"Write Std datafile between passes, then the manual pass", MANUAL, {}, true, 3, false, "", write_std,
         {"file copy1.rfl"}},
        {"Calc Background between passes, then the automatic pass", AUTO, {kvs::press(CB_PKVALS_SAVE)}, true, 3, false, "",
         calc_background, {kvs::press(CB_BACKGROUND_QUIT)}},
        {"Write Std datafile between passes, then Start and Stop", AUTO,
         {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "answer 6", "ticks 1", kvs::press(CB_STOP)}, true, 4, false, "", write_std,
         {"file copy2.rfl"}},
        // The pass waiting for its start.
        {"preprocessing: the dialog open", PREPROCESS, {}, false, 1, false, ""},
        {"automatic: before Start", AUTO, {kvs::press(CB_PKVALS_SAVE)}, false, 1, false, ""},
    };
    return r;
}

class OneReflection : public kvtest::LoadedSet {
protected:
    void load_mixed(bool full) {
        if (!std::filesystem::exists(dir / "mixed_widths.rfl")) kvtest::copy_data_set("mixed_widths", dir);
        std::string rfl = "mixed_widths.rfl";
        if (full) {
            // 1001 copies of the first reflection, each strong enough to be stored.
            const std::string text = kvtest::read_bytes(dir / rfl);
            const std::size_t first = text.find("\r\nR") + 2;
            const std::size_t second = text.find("\r\nR", first) + 2;
            std::string big = text.substr(0, first);
            for (int n = 0; n < 1001; ++n) big += text.substr(first, second - first);
            kvtest::write_bytes(dir / "full.rfl", big);
            rfl = "full.rfl";
        }
        ASSERT_EQ(kvtest::open_read(3, dir / "mixed_widths.par"), rt::IOS_OK);
        READ_PARAMETERS(0);
        FILEINFO.LUNSTD = 25;
        FILEINFO.IN_NAME = rfl;
        ASSERT_EQ(kvtest::open_read(25, dir / rfl), rt::IOS_OK);
        int status = 0;
        READ_HEADER_STDDATA(25, status);
        ASSERT_EQ(status, 0);
        read(STD_NEXT, 0);
        FIRST_SCAN_READ = 1;
    }

    // What the screen shows of the reflection on display.
    struct Screen {
        std::string hkl;
        double iseq = 0;
        double angles[MAIN_ANGLE_COUNT + 1] = {};
        double input[NPAR + 1] = {};
        double refined[NPAR + 1] = {};
        std::string esd[NPAR + 1];
        int result_state = 0, status_state = 0;
        double rwp = 0;
        std::string status;
        std::vector<gfx::DrawOp> plot;
    };
    static double value(int g, int k) { return gmEnqValueSetting(GRAPHICS.IWID(g, k)); }
    static Screen screen() {
        Screen s;
        s.hkl = w(1, MAIN_HKL).text;
        s.iseq = value(1, MAIN_SEQUENCE);
        for (int k = 1; k <= MAIN_ANGLE_COUNT; ++k) s.angles[k] = value(1, MAIN_ANGLE_FIRST + k);
        for (int p = 1; p <= NPAR; ++p) {
            s.input[p] = value(4, FIT_START_FIRST + p);
            s.refined[p] = value(4, FIT_REFINED_FIRST + p);
            s.esd[p] = w(4, FIT_ESD_FIRST + p).text;
        }
        s.result_state = state_of(4, FIT_REFINED_FIRST + 1);
        s.status_state = state_of(4, FIT_STATUS);
        s.rwp = value(4, FIT_RWP);
        s.status = w(4, FIT_STATUS).text;
        s.plot = gfx::frame(GRAPHICS.IFRAME)->list;
        return s;
    }
};

// Two plots are the same drawing: the same operations, colours, points and texts.
bool same_plot(const std::vector<gfx::DrawOp>& a, const std::vector<gfx::DrawOp>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || !(a[i].colour == b[i].colour) || a[i].points != b[i].points ||
            a[i].text != b[i].text)
            return false;
    return true;
}

TEST_F(OneReflection, TheScreenShowsTheReflectionItNamesHoweverAPassStops) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.what);
        reset_shared_records();
        reset_toolkit();
        rt::units_close_all();
        PROGID.PROG_TITLE = kvtest::TITLE;
        build_ui();
        // Files a road writes are new to it.
        for (const char* written : {"out.int", "copy1.rfl", "copy2.rfl", "profile.dat"}) std::filesystem::remove(dir / written);
        load_mixed(road.full);
        open_output();
        FORGET_WRITTEN_REFLECTIONS(rt::unit_file_path(2));
        std::vector<std::string> lines;
        if (road.between) {
            lines = LEFT_ON_3;
            lines.insert(lines.end(), road.between_lines.begin(), road.between_lines.end());
        }
        lines.insert(lines.end(), road.actions.begin(), road.actions.end());
        // A file a road names is written in the session's folder.
        for (std::string& l : lines)
            if (l.rfind("file ", 0) == 0) l = "file " + (dir / l.substr(5)).string();
        script(lines);
        // A road that leaves the pass waiting ends with the script: the screen is seen as the
        // user sees it then.
        const int status = exit_status([&] {
            if (road.between) {
                START_MANUAL_FIT();
                road.between();
            }
            if (road.pass == MANUAL) START_MANUAL_FIT();
            if (road.pass == AUTO) START_AUTO_FIT();
            if (road.pass == PREPROCESS) START_PREPROCESS();
        });
        EXPECT_TRUE(status == -1 || status == wl::script::EXIT_EXHAUSTED) << status;
        if (!road.box.empty()) {
            EXPECT_EQ(count(road.box), 1) << road.box;
        }

        const Screen shown = screen();
        EXPECT_EQ(shown.iseq, road.named);
        EXPECT_EQ(shown.result_state, road.fitted ? STATUS_ACTIVE : STATUS_HIDDEN);
        EXPECT_EQ(shown.status_state, road.fitted ? STATUS_ACTIVE : STATUS_HIDDEN);

        // The named reflection read anew, with its start values and, where shown, its fit.
        // (The end of the script ends the program, which closes its files: the data file is
        // opened anew.)
        rt::unit_close(25);
        ASSERT_EQ(kvtest::open_read(25, dir / FILEINFO.IN_NAME.trimmed()), rt::IOS_OK);
        int header = 0;
        READ_HEADER_STDDATA(25, header);
        read(STD_BY_NUMBER, road.named);
        ASSERT_EQ(REFLN.ISEQ, road.named);
        char hkl[10];
        std::snprintf(hkl, sizeof hkl, "%3d%3d%3d", REFLN.IH(1), REFLN.IH(2), REFLN.IH(3));
        EXPECT_EQ(shown.hkl, hkl);
        for (int k = 1; k <= MAIN_ANGLE_COUNT; ++k) EXPECT_EQ(shown.angles[k], double(REFLN.ANGL(k))) << k;
        ASSERT_TRUE(SET_FIT_PARAMETERS());
        for (int p = 1; p <= NPAR; ++p) EXPECT_EQ(shown.input[p], double(FITPAR.VALS(p))) << "Input " << p;
        if (road.fitted) {
            if (road.pass == PREPROCESS) {
                // Preprocessing fits once, at the start values.
                READ_FIT_PARAMETERS();
                int ierr = 0;
                FITSCAN(0, ierr);
            } else {
                FIT_REFLECTION();
            }
            for (int p = 1; p <= NPAR; ++p) {
                EXPECT_NEAR(shown.refined[p], FITPAR.VALS(p), 1e-5 * std::fabs(FITPAR.VALS(p)) + 1e-7) << p;
                EXPECT_EQ(shown.esd[p], ESD_TEXT(FITPAR.SIGVAL(p))) << p;
            }
            EXPECT_NEAR(shown.rwp, FITPAR.RWP, 1e-5 * FITPAR.RWP + 1e-7);
            std::string flags(&REFLN.FLAG(1), 6);
            while (!flags.empty() && flags.back() == ' ') flags.pop_back();
            EXPECT_EQ(shown.status, flags);
        } else {
            for (int p = 1; p <= NPAR; ++p) EXPECT_EQ(shown.esd[p], "") << p;
            EXPECT_EQ(shown.status, "");
        }
        // A pass that has ended has cleared the plot; its fields keep the last reflection.
        if (shown.plot.empty() && status == -1) continue;
        PLOTSCAN();
        EXPECT_TRUE(same_plot(shown.plot, gfx::frame(GRAPHICS.IFRAME)->list)) << "the plot";
    }
}

// A search typed into the main window while the automatic pass runs is not written over by the
// ticks: the entry keeps it through the ticks and Stop, and the search then finds what was typed.
// Asked for while the pass runs, the search is refused and the entry shows the reflection on
// display again.
TEST_F(OneReflection, ASearchTypedWhileThePassRunsOutlivesItsTicks) {
    const struct {
        const char* what;
        std::vector<std::string> actions;
        int found;  // the reflection on display at the end
    } cases[] = {
        {"a sequence number", {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "5"), "ticks 2", kvs::press(CB_STOP), kvs::press(CB_SEARCH_SEQ)}, 5},
        {"h k l", {kvs::set(GROUP_MAIN, MAIN_HKL, "2 0 0"), "ticks 2", kvs::press(CB_STOP), kvs::press(CB_SEARCH_HKL)}, 4},
        {"a sequence number asked for while running", {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "5"), kvs::press(CB_SEARCH_SEQ), "ticks 1", kvs::press(CB_STOP), kvs::press(CB_SEARCH_SEQ)}, 3},
        {"h k l asked for while running", {kvs::set(GROUP_MAIN, MAIN_HKL, "2 0 0"), kvs::press(CB_SEARCH_HKL), "ticks 1", kvs::press(CB_STOP), kvs::press(CB_SEARCH_HKL)}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_shared_records();
        reset_toolkit();
        rt::units_close_all();
        PROGID.PROG_TITLE = kvtest::TITLE;
        build_ui();
        std::filesystem::remove(dir / "out.int");
        load_mixed(false);
        open_output();
        FORGET_WRITTEN_REFLECTIONS(rt::unit_file_path(2));
        std::vector<std::string> lines = {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1"};
        lines.insert(lines.end(), c.actions.begin(), c.actions.end());
        script(lines);
        (void)exit_status([] { START_AUTO_FIT(); });
        EXPECT_EQ(REFLN.ISEQ, c.found);
        EXPECT_EQ(value(1, MAIN_SEQUENCE), c.found);
    }
    // While the ticks run, the typed number stays in the entry; the other fields follow the pass.
    reset_shared_records();
    reset_toolkit();
    rt::units_close_all();
    PROGID.PROG_TITLE = kvtest::TITLE;
    build_ui();
    load_mixed(false);
    open_output();
    FORGET_WRITTEN_REFLECTIONS(rt::unit_file_path(2));
    script({kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "5"), kvs::set(GROUP_MAIN, MAIN_HKL, "7 7 7"), "ticks 2"});
    (void)exit_status([] { START_AUTO_FIT(); });
    EXPECT_EQ(REFLN.ISEQ, 3);
    EXPECT_EQ(value(1, MAIN_SEQUENCE), 5.0);
    EXPECT_EQ(w(1, MAIN_HKL).text, "7 7 7");
    EXPECT_EQ(value(1, MAIN_ANGLE_FIRST + 1), double(REFLN.ANGL(1)));
}

}  // namespace
