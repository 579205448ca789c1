// Every value the fitting dialog's result columns show belongs to the reflection on display:
// walked over the roads that bring a reflection on display (the moves and searches of the
// passes, the start of each pass, the rewind of a preprocessing pass), each in a fresh session on
// the generated data set. Where the reflection on display has a fit, its refined values, esds
// and Rwp are those of a fit of that reflection made anew; where it has none, the columns are
// empty and hidden, never another reflection's numbers beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../profile_fit/manual_loaded_set.h"
#include "include/passes.h"
#include "../script_lines.h"

namespace {

constexpr int MANUAL = 321;
constexpr int AUTO = 322;
constexpr int PREPROCESS = 331;

struct Road {
    const char* what;
    std::vector<std::pair<int, std::vector<std::string>>> passes;  // menu callback, user actions
    bool fitted;  // the reflection on display at the end has a fit to show
};

const std::vector<Road>& roads() {
    static const std::vector<Road> r = {
        {"start of the manual pass", {{MANUAL, {kvs::press(CB_EXIT)}}}, true},
        {"Next", {{MANUAL, {kvs::press(CB_NEXT), kvs::press(CB_EXIT)}}}, true},
        {"Previous", {{MANUAL, {kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_PREVIOUS), kvs::press(CB_EXIT)}}}, true},
        {"manual search by number", {{MANUAL, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "5"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)}}}, true},
        {"manual search by h k l", {{MANUAL, {kvs::set(GROUP_MAIN, MAIN_HKL, "2 2 0"), kvs::press(CB_SEARCH_HKL), kvs::press(CB_EXIT)}}}, true},
        {"start of the automatic pass on a reflection never fitted", {{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_EXIT)}}}, false},
        {"start of the automatic pass after a manual one",
         {{MANUAL, {kvs::press(CB_NEXT), kvs::press(CB_EXIT)}}, {AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_EXIT)}}},
         true},
        {"automatic search while stopped",
         {{MANUAL, {kvs::press(CB_EXIT)}}, {AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "6"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)}}},
         true},
        {"start of the preprocessing pass on a reflection never fitted", {{PREPROCESS, {kvs::press(CB_PREPROCESS_QUIT)}}}, false},
        {"start of the preprocessing pass after a manual one",
         {{MANUAL, {kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_EXIT)}}, {PREPROCESS, {kvs::press(CB_PREPROCESS_QUIT)}}},
         true},
        // "Go" rewinds the data set: no fit of the last pass stays beside the first reflection.
        {"preprocessing Go after an automatic pass",
         {{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 3", kvs::press(CB_STOP), kvs::press(CB_EXIT)}},
          {PREPROCESS, {kvs::press(CB_PREPROCESS_GO), kvs::press(CB_STOP), kvs::press(CB_EXIT)}}},
         false},
        {"preprocessing pass to its end", {{PREPROCESS, {kvs::press(CB_PREPROCESS_GO), "run"}}}, true},
        {"Previous at the first reflection", {{MANUAL, {kvs::press(CB_PREVIOUS), kvs::press(CB_EXIT)}}}, true},
        {"manual search that finds nothing", {{MANUAL, {kvs::press(CB_NEXT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "999"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)}}}, true},
        {"manual search by h k l that finds nothing",
         {{MANUAL, {kvs::press(CB_NEXT), kvs::set(GROUP_MAIN, MAIN_HKL, "9 9 9"), kvs::press(CB_SEARCH_HKL), kvs::press(CB_EXIT)}}},
         true},
        {"Next past the end of the file",
         {{MANUAL, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "20"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_NEXT), kvs::press(CB_EXIT)}}},
         true},
        {"preprocessing Quit after an automatic pass",
         {{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 3", kvs::press(CB_STOP), kvs::press(CB_EXIT)}}, {PREPROCESS, {kvs::press(CB_PREPROCESS_QUIT)}}},
         true},
        {"the manual pass after an automatic pass",
         {{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 3", kvs::press(CB_STOP), kvs::press(CB_EXIT)}}, {MANUAL, {kvs::press(CB_EXIT)}}},
         true},
        {"automatic search that finds nothing",
         {{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "999"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)}}},
         true},
        {"automatic search by h k l that finds nothing",
         {{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 2", kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_HKL, "9 9 9"), kvs::press(CB_SEARCH_HKL), kvs::press(CB_EXIT)}}},
         true},
        {"the automatic pass to its end, then the manual pass",
         {{AUTO, {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "run"}}, {MANUAL, {kvs::press(CB_EXIT)}}},
         true},
    };
    return r;
}

class ShownReflection : public kvtest::LoadedSet {
protected:
    void run(const std::vector<std::pair<int, std::vector<std::string>>>& passes) {
        for (const auto& [menu, actions] : passes) {
            std::vector<std::string> lines = actions;
            script(lines);
            if (menu == AUTO) START_AUTO_FIT();
            if (menu == MANUAL) START_MANUAL_FIT();
            if (menu == PREPROCESS) START_PREPROCESS();
        }
    }
    static double shown_value(int item) { return gmEnqValueSetting(GRAPHICS.IWID(4, item)); }
};

TEST_F(ShownReflection, ResultColumnsBelongToTheReflectionOnDisplayOnEveryRoad) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.what);
        reset_shared_records();
        reset_toolkit();
        rt::units_close_all();
        PROGID.PROG_TITLE = kvtest::TITLE;
        build_ui();
        std::filesystem::remove(dir / "out.int");
        load();
        open_output();
        FORGET_WRITTEN_REFLECTIONS(rt::unit_file_path(2));
        run(road.passes);

        float refined[NPAR + 1] = {}, rwp = 0.0f;
        std::string esd[NPAR + 1];
        for (int p = 1; p <= NPAR; ++p) {
            refined[p] = static_cast<float>(shown_value(40 + p));
            esd[p] = w(4, 50 + p).text;
            EXPECT_EQ(state_of(4, 40 + p), road.fitted ? STATUS_ACTIVE : STATUS_HIDDEN) << p;
            EXPECT_EQ(state_of(4, 50 + p), road.fitted ? STATUS_ACTIVE : STATUS_HIDDEN) << p;
        }
        rwp = static_cast<float>(shown_value(47));
        EXPECT_EQ(state_of(4, 47), road.fitted ? STATUS_ACTIVE : STATUS_HIDDEN);
        if (!road.fitted) {
            for (int p = 1; p <= NPAR; ++p) EXPECT_EQ(esd[p], "") << p;
            continue;
        }
        // The reflection on display fitted anew from its own start values.
        SET_FIT_PARAMETERS();
        FIT_REFLECTION();
        for (int p = 1; p <= NPAR; ++p) {
            SCOPED_TRACE(p);
            EXPECT_NEAR(refined[p], FITPAR.VALS(p), 1e-3 * std::fabs(FITPAR.VALS(p)) + 1e-5);
            EXPECT_EQ(esd[p], ESD_TEXT(FITPAR.SIGVAL(p)));
        }
        EXPECT_NEAR(rwp, FITPAR.RWP, 1e-3 * FITPAR.RWP + 1e-5);
    }
}

}  // namespace
