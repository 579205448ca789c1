// Numbers that read but make no sense, typed into the program's dialogs as a user does, through
// kelvor-script on the main-road data set: each dialog's table of typed values (inside the range,
// on its bounds, outside it). A number outside is refused with a box saying what is allowed, the
// entry takes back its number (a second "Save" then passes without a box) and the dialog stays
// open; a number inside is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../scan_input/test_files.h"
#include "passes/checked_entries.h"
#include "../script_lines.h"

namespace {

namespace fs = std::filesystem;

const std::string TITLE = "Kelvorantide v3.72";
const std::string BOX = "box " + TITLE + " | ";
const std::vector<std::string> LOAD = {"file mainroad.rfl 1", kvs::press(CB_FORMAT_OK), "file mainroad.par"};
const std::vector<std::string> LEAVE = {kvs::press(CB_EXIT), "answer 2"};

struct Session {
    int status = -1;
    std::vector<std::string> shown;  // the transcript, one line each
    std::string errors;
    fs::path dir;
};

// Runs the program on the main-road data set with the lines after the load and before the exit.
// The example data set of the source tree, in Old Vosket form: its load asks for the step width.
const std::vector<std::string> STEP_LOAD = {"file example.dat", kvs::toggle(GROUP_FIT, FORMAT_VOSKET, 1), kvs::press(CB_FORMAT_OK), "file example.par"};

Session play(const std::vector<std::string>& lines, const std::vector<std::string>& leave = LEAVE,
             const std::vector<std::string>& load = LOAD) {
    Session s;
    s.dir = kvtest::test_dir();
    if (&load == &STEP_LOAD) {
        fs::remove_all(s.dir);
        fs::create_directories(s.dir);
        for (const char* name : {"example.dat", "example.par"})
            fs::copy_file(fs::path(KV_SOURCE_DIR) / "examples" / name, s.dir / name);
    } else {
        // "file <stem>.rfl 1": the generated data set of that stem.
        const std::string first = load.front().substr(5);
        kvtest::copy_data_set(first.substr(0, first.find(".rfl")), s.dir);
    }
    fs::create_directories(s.dir / "module");
    std::vector<std::string> all = load;
    all.insert(all.end(), lines.begin(), lines.end());
    all.insert(all.end(), leave.begin(), leave.end());
    kvtest::write_bytes(s.dir / "go.txt", kvtest::join(all, "\n"));
    s.status = kvtest::run_kelvor_script(s.dir);
    s.errors = kvtest::read_bytes(s.dir / "stderr.txt");
    std::istringstream in(kvtest::read_bytes(s.dir / "shown.txt"));
    for (std::string line; std::getline(in, line);) s.shown.push_back(line);
    return s;
}

// The transcript from the first line equal to `first`, as many lines as `expected` holds.
std::vector<std::string> from(const std::vector<std::string>& shown, const std::string& first, std::size_t n) {
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] == first) return {shown.begin() + i, shown.begin() + std::min(shown.size(), i + n)};
    return {};
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// The transcript without its boxes: what the program did, whatever it told.
std::vector<std::string> without_boxes(const std::vector<std::string>& shown) {
    std::vector<std::string> done;
    for (const auto& l : shown)
        if (l.rfind("box ", 0) != 0) done.push_back(l);
    return done;
}

// One typed value of a modal dialog: the slot typed into (after `before`), the text, and the
// box that refuses it (empty: taken).
struct Typed {
    std::string before;  // a line that prepares the case ("toggle 5 65 1"), or empty
    std::string slot;    // "5 39"
    std::string text;
    std::string refusal;
};

// Plays every case in one session: open the dialog, type, save; a refused number is followed by a
// second save, which the number taken back lets through. Checks the whole exchange.
void check_modal_table(const std::string& open, const std::string& save, const std::string& title,
                       const std::vector<Typed>& cases) {
    std::vector<std::string> lines, expected;
    for (const Typed& c : cases) {
        lines.push_back(open);
        if (!c.before.empty()) lines.push_back(c.before);
        lines.push_back("set " + c.slot + " " + c.text);
        lines.push_back(save);
        expected.push_back("show " + title);
        if (!c.refusal.empty()) {
            lines.push_back(save);
            expected.push_back(BOX + c.refusal);
        }
        expected.push_back("hide " + title);
    }
    const Session s = play(lines);
    ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
    EXPECT_EQ(joined(from(s.shown, expected.front(), expected.size())), joined(expected)) << joined(s.shown);
}

TEST(TypedRanges, PeakParameterDialogTakesOnlyWhatItsQuantitiesAllow) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::string wave1 = "The alpha1 wavelength must be above 0 and at most 10 A; ";
    const std::string a = "The FWHM coefficient a must be at least 0.001 and at most 10 degrees; ";
    check_modal_table(kvs::press(CB_PKVALS), kvs::press(CB_PKVALS_SAVE), TITLE + ": Peak parameter default values",
                      {
                          {"", "5 39", "0", wave1 + "0 is not taken"},
                          {"", "5 39", "-1.5", wave1 + "-1.5 is not taken"},
                          {"", "5 39", "2147483648", wave1 + "2147483648 is not taken"},
                          {"", "5 39", "10.000001", wave1 + "10.000001 is not taken"},
                          // in range, but beyond the alpha2 wavelength in force
                          {"", "5 39", "10", "The alpha2 wavelength must be above the alpha1 wavelength and at most "
                                             "2 % above it (above 10 and at most 10.2 A); 0.71359 is not taken"},
                          {"", "5 39", "0.71073", ""},
                          {"", "5 32", "1d3", a + "1000 is not taken"},
                          {"", "5 32", "1e-50", a + "1e-50 is not taken"},
                          {"", "5 32", "0.0009", a + "0.0009 is not taken"},
                          {"", "5 32", "0.001", ""},
                          {"", "5 32", "10", ""},
                          {"", "5 32", "0.18", ""},
                          {"", "5 33", "-0.01", "The FWHM coefficient b must be at least 0 and at most 10 degrees; "
                                                "-0.01 is not taken"},
                          {"", "5 33", "0", ""},
                          {"", "5 37", "1.01", "Eta must be at least 0 and at most 1; 1.01 is not taken"},
                          {"", "5 37", "1", ""},
                          {"", "5 38", "-0.5", "The alpha2/alpha1 ratio Iratio must be at least 0 and at most 1; "
                                               "-0.5 is not taken"},
                          {"", "5 38", "1", ""},
                          // With an alpha2 peak the second wavelength is judged too.
                          {"", "5 40", "0", "The alpha2 wavelength must be above 0 and at most 10 A; 0 is not taken"},
                          {"", "5 40", "0.71359", ""},
                      });
}

TEST(TypedRanges, BackgroundDialogTakesOnlyWhatItsQuantitiesAllow) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::string steps = "The number of end steps must be a whole number from 1 to 99; ";
    const std::string from_scan = kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 3, 1), exp = kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 2, 1);
    check_modal_table(kvs::press(CB_BACKGROUNDS), kvs::press(CB_BACKGROUND_SAVE), TITLE + ": Fixed Background Options",
                      {
                          {from_scan, "5 73", "99999", steps + "99999 is not taken"},
                          {from_scan, "5 73", "-5", steps + "-5 is not taken"},
                          {from_scan, "5 73", "0", steps + "0 is not taken"},
                          {from_scan, "5 73", "2.7", steps + "2.7 is not taken"},
                          {from_scan, "5 73", "1e9", steps + "1000000000 is not taken"},
                          {from_scan, "5 73", "100", steps + "100 is not taken"},
                          {from_scan, "5 73", "1", ""},
                          {from_scan, "5 73", "99", ""},
                          {exp, "5 70", "-1", "The background coefficient a must be at least 0 and at most 1000000000 "
                                              "counts; -1 is not taken"},
                          {exp, "5 71", "1.5", "The background coefficient b must be at least -1 and at most 1 per "
                                               "degree; 1.5 is not taken"},
                          {exp, "5 71", "-1", ""},
                          {exp, "5 72", "-3", "The background coefficient c must be at least 0 and at most 1000000000 "
                                              "counts; -3 is not taken"},
                          {exp, "5 72", "0", ""},
                      });
}

// The fitting dialog is no modal dialog: a limit is judged when its edit ends (its callback), a
// start value at the next fit ("Refit"). A refused number is replaced by the one before, with
// which the fit goes on.
TEST(TypedRanges, FittingDialogJudgesLimitsAndStartValues) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    struct Case {
        std::string slot, text, press, refusal;
    };
    const std::string fwhm_limit = "An FWHM limit must be at least 0 and at most 10 degrees; ";
    const Case cases[] = {
        {"4 82", "2", kvs::press(CB_LOWER_LIMIT_0 + 2), "The lower FWHM limit must be below the upper one; 2 and 1 are not taken"},
        {"4 92", "0.005", kvs::press(CB_UPPER_LIMIT_0 + 2), "The lower FWHM limit must be below the upper one; 0.01 and 0.005 are not taken"},
        {"4 92", "11", kvs::press(CB_UPPER_LIMIT_0 + 2), fwhm_limit + "11 is not taken"},
        {"4 82", "-0.1", kvs::press(CB_LOWER_LIMIT_0 + 2), fwhm_limit + "-0.1 is not taken"},
        {"4 92", "10", kvs::press(CB_UPPER_LIMIT_0 + 2), ""},
        {"4 82", "0", kvs::press(CB_LOWER_LIMIT_0 + 2), ""},
        {"4 86", "0.8", kvs::press(CB_LOWER_LIMIT_0 + 6), "The lower Iratio limit must be below the upper one; 0.8 and 0.7 are not taken"},
        {"4 96", "1.5", kvs::press(CB_UPPER_LIMIT_0 + 6), "An Iratio limit must be at least 0 and at most 1; 1.5 is not taken"},
        {"4 96", "1", kvs::press(CB_UPPER_LIMIT_0 + 6), ""},
        {"4 81", "-1", kvs::press(CB_LOWER_LIMIT_0 + 1), ""},  // a lower background limit below 0 leaves the test open
        {"4 84", "-0.1", kvs::press(CB_LOWER_LIMIT_0 + 4), ""},  // a position window may lie off centre: +0.1 to +0.2
        {"4 84", "-0.5", kvs::press(CB_LOWER_LIMIT_0 + 4),
         "The position limits must leave a window around the calculated position (the lower distance above minus "
         "the upper one); -0.5 and 0.2 are not taken"},
        {"4 83", "-100", kvs::press(CB_LOWER_LIMIT_0 + 3), ""},  // weak reflections may refine negative
        // Start values: a width inside the 51 steps of 0.025 degrees, eta between 0 and 1.
        {"4 22", "0", kvs::press(CB_REFIT), "The FWHM start value must be at least 0.001 and below 1.25 degrees; 0 is not taken"},
        {"4 22", "1e-30", kvs::press(CB_REFIT),
         "The FWHM start value must be at least 0.001 and below 1.25 degrees; 1e-30 is not taken"},
        {"4 22", "1.25", kvs::press(CB_REFIT),
         "The FWHM start value must be at least 0.001 and below 1.25 degrees; 1.25 is not taken"},
        {"4 22", "1,2", kvs::press(CB_REFIT),
         "The FWHM start value must be at least 0.001 and below 1.25 degrees; \"1,2\" is not a number: type digits "
         "with a decimal point, for example 0.025 or 2.5E-2"},
        {"4 22", "1.2", kvs::press(CB_REFIT), ""},
        {"4 25", "1.5", kvs::press(CB_REFIT), "The eta start value must be at least 0 and at most 1; 1.5 is not taken"},
        // The intensity start: above 0 and at most the highest count across the scan's width.
        {"4 23", "-5", kvs::press(CB_REFIT), "The intensity start value must be above 0 and at most 11322.5; -5 is not taken"},
        {"4 23", "0", kvs::press(CB_REFIT), "The intensity start value must be above 0 and at most 11322.5; 0 is not taken"},
        {"4 23", "1e30", kvs::press(CB_REFIT),
         "The intensity start value must be above 0 and at most 11322.5; 1e+30 is not taken"},
        {"4 21", "1e30", kvs::press(CB_REFIT),
         "The background start value must be at least 0 and at most 9058 counts; 1e+30 is not taken"},
    };
    std::vector<std::string> lines = {kvs::press(CB_MANUAL_FIT)};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        lines.push_back("set " + c.slot + " " + c.text);
        lines.push_back(c.press);
        if (!c.refusal.empty()) expected.push_back(BOX + c.refusal);
    }
    // A position outside the scan on display: its own bounds.
    lines.insert(lines.end(), {kvs::set(GROUP_FIT, FIT_START_FIRST + 4, "999"), kvs::press(CB_REFIT)});
    const Session s = play(lines, {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"});  // the pass ends, then the program
    ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
    std::vector<std::string> boxes;  // from the start of the pass on
    bool in_pass = false;
    for (const auto& l : s.shown) {
        in_pass = in_pass || l == "show " + TITLE + ": Fitting Controls & Results";
        if (in_pass && l.rfind(BOX, 0) == 0) boxes.push_back(l);
    }
    ASSERT_EQ(boxes.size(), expected.size() + 1) << joined(s.shown);
    EXPECT_EQ(joined({boxes.begin(), boxes.end() - 1}), joined(expected));
    EXPECT_EQ(boxes.back().rfind(BOX + "The position start value must be at least ", 0), 0u) << boxes.back();
    EXPECT_NE(boxes.back().find(" degrees; 999 is not taken"), std::string::npos) << boxes.back();
}

// Every entry of the fitting dialog, from the program's table of typed entries, with a number it
// refuses and the box that says so (the text before and after a bound that the scan on display
// gives). Every way a user leaves an entry or moves the pass on reads it through the gate: a
// pass's buttons, a tick of the automatic pass, a search, Enter in a limit field. A button that
// meets a refused number does not act (pressed again, with the number in force, it does), except
// Stop; a tick that meets one stops the pass. A move judges the start values it keeps (FWHM, eta,
// Iratio with "D" off) on the scan it brings, which stays on display unfitted.
struct Refusal {
    std::string typed, head, tail;  // the box is BOX + head + (a bound of the scan) + tail
};

const std::map<std::pair<int, int>, Refusal>& fitting_refusals() {
    static const std::map<std::pair<int, int>, Refusal> table = {
        {{4, 21}, {"1e30", "The background start value must be at least 0 and at most ", " counts; 1e+30 is not taken"}},
        {{4, 22}, {"50", "The FWHM start value must be at least 0.001 and below ", " degrees; 50 is not taken"}},
        {{4, 23}, {"0", "The intensity start value must be above 0 and at most ", "; 0 is not taken"}},
        {{4, 24}, {"999", "The position start value must be at least ", " degrees; 999 is not taken"}},
        {{4, 25}, {"1.5", "The eta start value must be at least 0 and at most 1; 1.5 is not taken", ""}},
        {{4, 26}, {"-1", "The Iratio start value must be at least 0 and at most 1; -1 is not taken", ""}},
        {{4, 81}, {"2e6", "The lower background limit must be below the upper one; 2000000 and 1000000 are not taken", ""}},
        {{4, 91}, {"1e30", "A background limit must be at least -1000000000 and at most 1000000000 counts; "
                           "1e+30 is not taken", ""}},
        {{4, 82}, {"11", "An FWHM limit must be at least 0 and at most 10 degrees; 11 is not taken", ""}},
        {{4, 92}, {"-1", "An FWHM limit must be at least 0 and at most 10 degrees; -1 is not taken", ""}},
        {{4, 83}, {"1e30", "An intensity limit must be at least -1000000000 and at most 1000000000; 1e+30 is not taken",
                   ""}},
        {{4, 84}, {"11", "A position limit must be at least -10 and at most 10 degrees; 11 is not taken", ""}},
        {{4, 94}, {"-11", "A position limit must be at least -10 and at most 10 degrees; -11 is not taken", ""}},
        {{4, 85}, {"2", "An eta limit must be at least 0 and at most 1; 2 is not taken", ""}},
        {{4, 95}, {"-2", "An eta limit must be at least 0 and at most 1; -2 is not taken", ""}},
        {{4, 86}, {"2", "An Iratio limit must be at least 0 and at most 1; 2 is not taken", ""}},
        {{4, 96}, {"1.5", "An Iratio limit must be at least 0 and at most 1; 1.5 is not taken", ""}},
        {{4, 97}, {"0", "The Rwp limit must be above 0 and at most 100; 0 is not taken", ""}},
    };
    return table;
}

// The fitting dialog's entries as the program's table lists them.
std::vector<ui::Slot> fitting_entries() {
    std::vector<ui::Slot> slots;
    for (const CheckedEntry& e : checked_entries())
        if (e.slot.group == 4) slots.push_back(e.slot);
    return slots;
}

// One way of leaving an entry: the lines before the first entry (after the pass has begun),
// the lines after each typed number (ENTER: the entry's own callback), the lines that end.
struct Way {
    std::string name;
    std::vector<std::string> begin, after, end;
    bool limits_only = false;  // Enter: the start values deliver no callback of their own
    // Typed while the pass moves on by itself: the start values that each reflection's rules set
    // (background, intensity, position; the "D" toggles are off) take no typing then.
    bool moving_on = false;
};
const std::string ENTER = "ENTER";

// A box without the reflection a refusal names where a start value is judged on a scan brought
// on display after it was typed ("Reflection 7 (2 1 -1): the FWHM ..." becomes "The FWHM ...").
std::string without_reflection(const std::string& box) {
    if (box.rfind(BOX + "Reflection ", 0) != 0) return box;
    const std::size_t colon = box.find("): ");
    if (colon == std::string::npos) return box;
    std::string rest = box.substr(colon + 3);
    rest[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    return BOX + rest;
}

// Plays one pass with every entry typed and left by the way; checks one refusal per entry.
void check_way(const std::vector<std::string>& open_pass, const Way& way, const std::vector<std::string>& leave) {
    SCOPED_TRACE(way.name);
    std::vector<std::string> lines = open_pass;
    lines.push_back(kvs::toggle(GROUP_FIT, FIT_RWP_TEST, 1));  // the Rwp test, off in the parameter file
    lines.insert(lines.end(), way.begin.begin(), way.begin.end());
    std::vector<const Refusal*> expected;
    for (const ui::Slot& slot : fitting_entries()) {
        const auto it = fitting_refusals().find({slot.group, slot.item});
        ASSERT_NE(it, fitting_refusals().end()) << "no refused number for the entry " << slot.group << " " << slot.item;
        if (way.limits_only && slot.item < 80) continue;
        if (way.moving_on && (slot.item == 21 || slot.item == 23 || slot.item == 24)) continue;
        lines.push_back("set " + std::to_string(slot.group) + " " + std::to_string(slot.item) + " " + it->second.typed);
        for (const std::string& l : way.after)
            lines.push_back(l == ENTER ? "press " + std::to_string(400 + slot.item) : l);
        expected.push_back(&it->second);
    }
    lines.insert(lines.end(), way.end.begin(), way.end.end());
    const Session s = play(lines, leave);
    ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
    std::vector<std::string> boxes;
    bool in_pass = false;
    for (const auto& l : s.shown) {
        in_pass = in_pass || l == "show " + TITLE + ": Fitting Controls & Results";
        if (in_pass && l.rfind(BOX, 0) == 0 && l.find("End of File") == std::string::npos &&
            l.find("Reflections stored") == std::string::npos)
            boxes.push_back(without_reflection(l));
    }
    ASSERT_EQ(boxes.size(), expected.size()) << joined(s.shown);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Refusal& r = *expected[i];
        EXPECT_EQ(boxes[i].rfind(BOX + r.head, 0), 0u) << boxes[i] << "\nexpected " << r.head;
        EXPECT_TRUE(boxes[i].size() >= r.tail.size() && boxes[i].compare(boxes[i].size() - r.tail.size(), r.tail.size(), r.tail) == 0)
            << boxes[i] << "\nexpected the end " << r.tail;
    }
}

TEST(TypedRanges, EveryFittingDialogEntryIsJudgedWhicheverWayTheManualFitLeavesIt) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::vector<std::string> open = {kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_NEXT),
                                           kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_NEXT)};
    const std::vector<std::string> leave = {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"};
    const Way ways[] = {
        {"Refit", {}, {kvs::press(CB_REFIT)}, {}},
        // Each move is followed by its way back, so the pass stays inside the data.
        {"Next", {}, {kvs::press(CB_NEXT), kvs::press(CB_NEXT), kvs::press(CB_PREVIOUS)}, {}},
        {"Previous", {}, {kvs::press(CB_PREVIOUS), kvs::press(CB_PREVIOUS), kvs::press(CB_NEXT)}, {}},
        {"a search by h k l", {}, {kvs::press(CB_SEARCH_HKL)}, {}},
        {"a search by sequence number", {}, {kvs::press(CB_SEARCH_SEQ)}, {}},
        {"Enter", {}, {ENTER}, {}, true},
        {"Exit of the pass", {}, {kvs::press(CB_EXIT), kvs::press(CB_EXIT), kvs::press(CB_MANUAL_FIT)}, {}},
        // The close box asks; "No" goes on with the typed number unjudged, judged by the next action.
        {"the close box, then Refit", {}, {"press -1", "answer 3", kvs::press(CB_REFIT)}, {}},
    };
    for (const Way& w : ways) check_way(open, w, leave);
}

// With an integrated data file open, Accept and Reject take the typed numbers before the
// reflection on display is written or passed over; what is written is the last fit.
TEST(TypedRanges, EveryFittingDialogEntryIsJudgedWhenTheManualFitAcceptsOrRejects) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::vector<std::string> open = {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", kvs::press(CB_MANUAL_FIT)};
    const std::vector<std::string> leave = {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"};
    const Way ways[] = {
        {"Accept", {}, {kvs::press(CB_ACCEPT), kvs::press(CB_REFIT)}, {}},
        {"Reject", {}, {kvs::press(CB_REJECT), kvs::press(CB_REFIT)}, {}},
    };
    for (const Way& w : ways) check_way(open, w, leave);
}

TEST(TypedRanges, EveryFittingDialogEntryIsJudgedWhicheverWayTheAutomaticFitLeavesIt) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    // No output file: the pass runs without one; "Save + Exit" in the peak-parameter dialog.
    const std::vector<std::string> open = {kvs::press(CB_AUTO_FIT), "answer 7", kvs::press(CB_PKVALS_SAVE)};
    const std::vector<std::string> leave = {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"};
    const Way ways[] = {
        {"a timer tick", {kvs::press(CB_START)}, {"ticks 1", kvs::press(CB_START)}, {kvs::press(CB_STOP)}, false, true},
        {"Start", {}, {kvs::press(CB_START), kvs::press(CB_START), kvs::press(CB_STOP)}, {}},
        {"Stop", {kvs::press(CB_START)}, {kvs::press(CB_STOP), kvs::press(CB_START)}, {kvs::press(CB_STOP)}, false, true},
        {"a search while stopped", {}, {kvs::press(CB_SEARCH_HKL)}, {}},
        {"Exit of the pass", {}, {kvs::press(CB_EXIT), kvs::press(CB_EXIT), kvs::press(CB_AUTO_FIT), "answer 7", kvs::press(CB_PKVALS_SAVE)}, {}},
        {"the close box while the pass runs, then a tick", {kvs::press(CB_START)},
         {"press -1", "answer 3", "ticks 1", kvs::press(CB_START)},
         {kvs::press(CB_STOP)}, false, true},
    };
    for (const Way& w : ways) check_way(open, w, leave);
}

TEST(TypedRanges, EveryFittingDialogEntryIsJudgedWhenThePreprocessingDialogCloses) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::vector<std::string> open = {kvs::press(CB_PREPROCESS)};
    const std::vector<std::string> leave = {kvs::press(CB_EXIT), "answer 2"};
    const Way ways[] = {
        {"Quit", {}, {kvs::press(CB_PREPROCESS_QUIT), kvs::press(CB_PREPROCESS_QUIT), kvs::press(CB_PREPROCESS)}, {kvs::press(CB_PREPROCESS_QUIT)}, false, true},
    };
    for (const Way& w : ways) check_way(open, w, leave);
}

// While the automatic pass runs, a start value that each reflection's rule sets would have no
// effect: its entry takes no typing (the background always, eta once its "D" toggle is on), while
// a start value the pass keeps (the FWHM with "D" off) does; after Stop all take typing again.
TEST(TypedRanges, StartEntriesThatTheRunningPassSetsTakeNoTyping) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::vector<std::string> running = {kvs::press(CB_AUTO_FIT), "answer 7", kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START)};
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{kvs::set(GROUP_FIT, FIT_START_FIRST + 1, "50")}, false},
        {{kvs::set(GROUP_FIT, FIT_START_FIRST + 3, "500")}, false},
        {{kvs::set(GROUP_FIT, FIT_START_FIRST + 4, "0.1")}, false},
        {{kvs::toggle(GROUP_FIT, FIT_DEFAULT_FIRST + 5, 1), kvs::set(GROUP_FIT, FIT_START_FIRST + 5, "0.5")}, false},
        {{kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.2"), kvs::press(CB_STOP), kvs::set(GROUP_FIT, FIT_START_FIRST + 1, "50"), kvs::set(GROUP_FIT, FIT_START_FIRST + 3, "500"), kvs::set(GROUP_FIT, FIT_START_FIRST + 5, "0.5"), kvs::press(CB_START)}, true},
    };
    for (const auto& [lines, taken] : cases) {
        SCOPED_TRACE(lines.back());
        std::vector<std::string> all = running;
        all.insert(all.end(), lines.begin(), lines.end());
        all.push_back(kvs::press(CB_STOP));
        const Session s = play(all, {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"});
        if (taken) {
            EXPECT_EQ(s.status, 0) << s.errors << joined(s.shown);
        } else {
            EXPECT_NE(s.status, 0) << joined(s.shown);
            EXPECT_NE(s.errors.find("the entry is greyed or hidden"), std::string::npos) << s.errors;
        }
    }
}

// Texts that read as no number, typed into every entry of the fitting dialog during the manual
// fit: each refused as it is typed, by a box that names the entry and its bounds; the entry keeps
// the number in force, so the Refit that follows says nothing more.
TEST(TypedRanges, EveryFittingDialogEntryRefusesTextsThatAreNoNumberNamingItself) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const char* texts[] = {"1,5", "NaN", "inf", "2abc", "0.5 0.5"};
    std::vector<std::string> lines = {kvs::press(CB_MANUAL_FIT), kvs::toggle(GROUP_FIT, FIT_RWP_TEST, 1)};
    std::vector<std::pair<std::string, std::string>> expected;  // head, tail of each box
    for (const CheckedEntry& e : checked_entries()) {
        if (e.slot.group != GROUP_FIT) continue;
        std::string name = range_of(e.quantity).name;
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
        for (const char* text : texts) {
            lines.push_back(kvs::set(e.slot.group, e.slot.item, text));
            lines.push_back(kvs::press(CB_REFIT));
            expected.push_back({BOX + name + " must be ",
                                std::string("; \"") + text +
                                    "\" is not a number: type digits with a decimal point, for example 0.025 or 2.5E-2"});
        }
    }
    const Session s = play(lines, {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"});
    ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
    std::vector<std::string> boxes;
    bool in_pass = false;
    for (const auto& l : s.shown) {
        in_pass = in_pass || l == "show " + TITLE + ": Fitting Controls & Results";
        if (in_pass && l.rfind(BOX, 0) == 0) boxes.push_back(l);
    }
    ASSERT_EQ(boxes.size(), expected.size()) << joined(s.shown);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].rfind(expected[i].first, 0), 0u) << boxes[i] << "\nexpected " << expected[i].first;
        const std::string& tail = expected[i].second;
        EXPECT_TRUE(boxes[i].size() > tail.size() && boxes[i].compare(boxes[i].size() - tail.size(), tail.size(), tail) == 0)
            << boxes[i] << "\nexpected the end " << tail;
    }
}

// The entries of the main window and of the modal dialogs, from the program's table: each with
// the lines that bring it up, a number it refuses, the lines that leave it by each of its
// dialog's buttons that use the number (a second press: the number in force before, taken back,
// passes), and the refusal.
TEST(TypedRanges, EveryOtherEntryIsJudgedByEachButtonThatTakesIt) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    struct Case {
        std::vector<std::string> open;   // up to the entry
        std::string typed;
        std::vector<std::string> leave;  // each way, then what closes
        std::string refusal;
    };
    const std::string calc_fwhm_first = "run";  // the preprocessing pass fills the table Calc FWHM reads
    const std::map<std::pair<int, int>, Case> cases = {
        {{1, 7}, {{kvs::press(CB_MANUAL_FIT)}, "0", {kvs::press(CB_SEARCH_SEQ), kvs::press(CB_EXIT)},
                  "A sequence number must be a whole number from 1 to 999999; 0 is not taken"}},
        {{5, 2}, {{kvs::press(CB_PREPROCESS)}, "2.9", {kvs::press(CB_PREPROCESS_GO), kvs::press(CB_PREPROCESS_QUIT)},
                  "The I/sigma threshold must be at least 3 and at most 1000; 2.9 is not taken"}},
        {{5, 32}, {{kvs::press(CB_PKVALS)}, "0", {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_PKVALS_SAVE)},
                   "The FWHM coefficient a must be at least 0.001 and at most 10 degrees; 0 is not taken"}},
        {{5, 33}, {{kvs::press(CB_PKVALS)}, "11", {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_PKVALS_SAVE)},
                   "The FWHM coefficient b must be at least 0 and at most 10 degrees; 11 is not taken"}},
        {{5, 37}, {{kvs::press(CB_PKVALS)}, "2", {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_PKVALS_SAVE)}, "Eta must be at least 0 and at most 1; 2 is not taken"}},
        {{5, 38}, {{kvs::press(CB_PKVALS)}, "2", {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_PKVALS_SAVE)},
                   "The alpha2/alpha1 ratio Iratio must be at least 0 and at most 1; 2 is not taken"}},
        {{5, 39}, {{kvs::press(CB_PKVALS)}, "0", {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_PKVALS_SAVE)},
                   "The alpha1 wavelength must be above 0 and at most 10 A; 0 is not taken"}},
        {{5, 40}, {{kvs::press(CB_PKVALS)}, "11", {kvs::press(CB_PKVALS_SAVE), kvs::press(CB_PKVALS_SAVE)},
                   "The alpha2 wavelength must be above 0 and at most 10 A; 11 is not taken"}},
        {{5, 70}, {{kvs::press(CB_BACKGROUNDS), kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 2, 1)}, "-1", {kvs::press(CB_BACKGROUND_SAVE), kvs::press(CB_BACKGROUND_SAVE)},
                   "The background coefficient a must be at least 0 and at most 1000000000 counts; -1 is not taken"}},
        {{5, 71}, {{kvs::press(CB_BACKGROUNDS), kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 2, 1)}, "2", {kvs::press(CB_BACKGROUND_SAVE), kvs::press(CB_BACKGROUND_SAVE)},
                   "The background coefficient b must be at least -1 and at most 1 per degree; 2 is not taken"}},
        {{5, 72}, {{kvs::press(CB_BACKGROUNDS), kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 2, 1)}, "-1", {kvs::press(CB_BACKGROUND_SAVE), kvs::press(CB_BACKGROUND_SAVE)},
                   "The background coefficient c must be at least 0 and at most 1000000000 counts; -1 is not taken"}},
        {{5, 73}, {{kvs::press(CB_BACKGROUNDS), kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 3, 1)}, "0", {kvs::press(CB_BACKGROUND_SAVE), kvs::press(CB_BACKGROUND_SAVE)},
                   "The number of end steps must be a whole number from 1 to 99; 0 is not taken"}},
        {{6, 2}, {{kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), calc_fwhm_first, kvs::press(CB_CALC_FWHM)}, "0", {kvs::press(CB_FWHM_SAVE_VALUES), kvs::press(CB_FWHM_QUIT)},
                  "The FWHM coefficient a must be at least 0.001 and at most 10 degrees; 0 is not taken"}},
        {{6, 3}, {{kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), calc_fwhm_first, kvs::press(CB_CALC_FWHM)}, "-1", {kvs::press(CB_FWHM_SAVE_VALUES), kvs::press(CB_FWHM_QUIT)},
                  "The FWHM coefficient b must be at least 0 and at most 10 degrees; -1 is not taken"}},
        {{6, 71}, {{}, "2", {kvs::press(CB_STEP_SIZE_OK), kvs::press(CB_STEP_SIZE_OK)},
                   "The omega step width must be at least 0.001 and at most 1 degrees; 2 is not taken"}},
    };
    for (const CheckedEntry& e : checked_entries()) {
        if (e.slot.group == 4) continue;  // the fitting dialog: the tests above
        const std::string slot = std::to_string(e.slot.group) + " " + std::to_string(e.slot.item);
        SCOPED_TRACE(slot);
        const auto it = cases.find({e.slot.group, e.slot.item});
        ASSERT_NE(it, cases.end()) << "no refused number for the entry " << slot;
        const Case& c = it->second;
        std::vector<std::string> lines = c.open;
        lines.push_back("set " + slot + " " + c.typed);
        lines.insert(lines.end(), c.leave.begin(), c.leave.end());
        const bool step = e.slot == ui::Slot{6, 71};
        const Session s = step ? play({"set " + slot + " " + c.typed, kvs::press(CB_STEP_SIZE_OK), kvs::press(CB_STEP_SIZE_OK)}, LEAVE, STEP_LOAD)
                               : play(lines, e.slot == ui::Slot{1, 7} ? std::vector<std::string>{kvs::press(CB_EXIT), "answer 2"}
                                                                      : LEAVE);
        ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
        int refusals = 0;
        for (const auto& l : s.shown) refusals += l == BOX + c.refusal;
        EXPECT_EQ(refusals, 1) << joined(s.shown);

        // Texts that read as no number: refused as they are typed, by a box that names the entry and
        // its bounds; the entry keeps the number in force before.
        const std::string rule = c.refusal.substr(0, c.refusal.find("; "));
        // A number beyond what an entry holds is refused by the entry's own rule, as a number
        // outside its range is; a whole-number entry asks for a whole number.
        const bool whole = range_of(e.quantity).whole;
        for (const std::string text : {"1,5", "NaN", "inf", "2abc", "1e99"}) {
            SCOPED_TRACE(text);
            std::vector<std::string> typed = step ? std::vector<std::string>{} : c.open;
            typed.push_back("set " + slot + " " + text);
            // The button pressed with the refused text in the entry meets it as a refused value and
            // does not act; the second line goes on as after a refused number.
            typed.insert(typed.end(), c.leave.begin(), c.leave.end());
            const Session t = step ? play(typed, LEAVE, STEP_LOAD)
                                   : play(typed, e.slot == ui::Slot{1, 7} ? std::vector<std::string>{kvs::press(CB_EXIT), "answer 2"}
                                                                          : LEAVE);
            ASSERT_EQ(t.status, 0) << t.errors << joined(t.shown);
            const std::string box =
                BOX + rule + "; \"" + text +
                (text == "1e99" ? "\" is not taken"
                 : whole        ? "\" is not a number: type a whole number, for example 12"
                                : "\" is not a number: type digits with a decimal point, for example 0.025 or 2.5E-2");
            int boxes = 0;
            for (const auto& l : t.shown) boxes += l == box;
            EXPECT_EQ(boxes, 1) << box << "\n" << joined(t.shown);
            // What the program did is what it did after the refused number.
            EXPECT_EQ(joined(without_boxes(t.shown)), joined(without_boxes(s.shown)));
        }
    }
}

// The rules across values that the parameter file holds its lines to hold for the same numbers
// typed into the dialogs that store them: the first "Save + Exit" is refused with one box naming
// the entry and its bounds, the entry shows its number in force again and the second one stores.
TEST(TypedRanges, TheParameterFileRulesAcrossValuesHoldForTheDialogs) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    struct Case {
        std::vector<std::string> lines;
        std::string refusal;
    };
    const std::string alpha2 = "The alpha2 wavelength must be above the alpha1 wavelength and at most 2 % above it ";
    const std::vector<Case> cases = {
        {{kvs::press(CB_PKVALS), kvs::set(GROUP_PARAMETERS, PKVALS_WAVE2, "0.7"), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_PKVALS_SAVE)}, alpha2 + "(above 0.7093 and at most 0.723486 A); 0.7 is not taken"},
        {{kvs::press(CB_PKVALS), kvs::set(GROUP_PARAMETERS, PKVALS_WAVE2, "0.75"), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_PKVALS_SAVE)}, alpha2 + "(above 0.7093 and at most 0.723486 A); 0.75 is not taken"},
        // alpha1 typed beyond the alpha2 in force, whose entry the dialog then reads
        {{kvs::press(CB_PKVALS), kvs::set(GROUP_PARAMETERS, PKVALS_WAVE1, "0.72"), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_PKVALS_SAVE)},
         alpha2 + "(above 0.72 and at most 0.7344 A); 0.71359 is not taken"},
        {{kvs::press(CB_BACKGROUNDS), kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 2, 1), kvs::set(GROUP_PARAMETERS, BACKGROUND_EXP_FIRST + 1, "1e9"), kvs::set(GROUP_PARAMETERS, BACKGROUND_EXP_FIRST + 2, "0"), kvs::set(GROUP_PARAMETERS, BACKGROUND_EXP_FIRST + 3, "1e9"), kvs::press(CB_BACKGROUND_SAVE), kvs::press(CB_BACKGROUND_SAVE)},
         "The background a exp(-b 2theta) + c must stay at most 1000000000 counts for 2theta from 0 to 180 degrees "
         "(the entries give 2000000000 at 0 degrees); the curve is not taken"},
        {{kvs::press(CB_BACKGROUNDS), kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 2, 1), kvs::set(GROUP_PARAMETERS, BACKGROUND_EXP_FIRST + 1, "100"), kvs::set(GROUP_PARAMETERS, BACKGROUND_EXP_FIRST + 2, "-1"), kvs::set(GROUP_PARAMETERS, BACKGROUND_EXP_FIRST + 3, "0"), kvs::press(CB_BACKGROUND_SAVE), kvs::press(CB_BACKGROUND_SAVE)},
         "The background a exp(-b 2theta) + c must stay at most 1000000000 counts for 2theta from 0 to 180 degrees "
         "(the entries give 1.48938e+80 at 180 degrees); the curve is not taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        const Session s = play(c.lines);
        ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
        int refusals = 0;
        for (const auto& l : s.shown) refusals += l == BOX + c.refusal;
        EXPECT_EQ(refusals, 1) << joined(s.shown);
    }
}

// A data set whose scans are 1.2 and 0.3 degrees wide in turn (odd and even sequence numbers).
const std::vector<std::string> MIXED_LOAD = {"file mixed_widths.rfl 1", kvs::press(CB_FORMAT_OK), "file mixed_widths.par"};
const std::vector<std::string> MANUAL_TO_FILE = {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", kvs::press(CB_MANUAL_FIT)};
const std::vector<std::string> AUTO_TO_FILE = {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE)};
const std::string NARROW_FWHM =
    BOX + "Reflection 2 (0 2 0): the FWHM start value must be at least 0.001 and below 0.3 degrees; 0.5 is not taken";

// The h k l of the lines of the integrated data file (its first three fields), one each.
std::vector<std::string> written_hkl(const fs::path& file) {
    std::vector<std::string> hkl;
    std::istringstream in(fs::exists(file) ? kvtest::read_bytes(file) : std::string());
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string h, k, l;
        if (words >> h >> k >> l) hkl.push_back(h + " " + k + " " + l);
    }
    return hkl;
}

// Every road that uses a typed start value: an FWHM start of 0.5 typed (and fitted, where the road
// allows) on a scan 1.2 degrees wide, then used on one 0.3 degrees wide. Each road refuses it
// with a box naming the entry, the bounds of the narrow scan and the number; the narrow
// reflection is neither fitted with it nor written; the pass stops there.
TEST(TypedRanges, AStartValueIsJudgedOnTheScanEachRoadUsesItOn) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    struct Road {
        std::string name;
        std::vector<std::string> open, lines, leave;
        int refusals;                      // boxes NARROW_FWHM
        std::vector<std::string> written;  // what the integrated data file holds at the end
        std::string also;                  // a further box the road must show, or ""
    };
    const std::string typed = kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.5");
    const std::vector<std::string> manual_leave = {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"};
    const std::string unfitted = BOX + "Not accepted: reflection 2 has no fit; type start values that fit its scan "
                                       "and refit it, or move on";
    // The FWHM rule 0.5 + 0 tan(theta) typed in "Pkvals", then the lines of a pass.
    const auto pkvals_then = [](std::vector<std::string> lines) {
        lines.insert(lines.begin(), {kvs::press(CB_PKVALS), kvs::set(GROUP_PARAMETERS, PKVALS_FWHM_A, "0.5"), kvs::set(GROUP_PARAMETERS, PKVALS_FWHM_B, "0"), kvs::press(CB_PKVALS_SAVE)});
        return lines;
    };
    const std::vector<Road> roads = {
        // The manual pass: each move brings reflection 2 (0 2 0, narrow); Accept then finds no fit.
        {"Next", MANUAL_TO_FILE, {typed, kvs::press(CB_REFIT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)}, manual_leave, 1, {}, unfitted},
        {"Previous", MANUAL_TO_FILE, {kvs::press(CB_NEXT), kvs::press(CB_NEXT), typed, kvs::press(CB_REFIT), kvs::press(CB_PREVIOUS), kvs::press(CB_ACCEPT)},
         manual_leave, 1, {}, unfitted},
        {"Accept", MANUAL_TO_FILE, {typed, kvs::press(CB_REFIT), kvs::press(CB_ACCEPT), kvs::press(CB_ACCEPT)}, manual_leave, 1, {"1 1 0"}, unfitted},
        {"Reject", MANUAL_TO_FILE, {typed, kvs::press(CB_REFIT), kvs::press(CB_REJECT), kvs::press(CB_ACCEPT)}, manual_leave, 1, {}, unfitted},
        // Export: the unfitted reflection has no profile to export; no file is asked for.
        {"Export", MANUAL_TO_FILE, {typed, kvs::press(CB_REFIT), kvs::press(CB_NEXT), kvs::press(CB_EXPORT)}, manual_leave, 1, {},
         BOX + "Not exported: reflection 2 has no fit; type start values that fit its scan and refit it, or move on"},
        {"a search by sequence number", MANUAL_TO_FILE, {typed, kvs::press(CB_REFIT), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_ACCEPT)},
         manual_leave, 1, {}, unfitted},
        {"a search by h k l", MANUAL_TO_FILE, {typed, kvs::press(CB_REFIT), kvs::set(GROUP_MAIN, MAIN_HKL, "0 2 0"), kvs::press(CB_SEARCH_HKL), kvs::press(CB_ACCEPT)},
         manual_leave, 1, {}, unfitted},
        // Refit: typed again on the narrow scan, where the move left the number in force.
        {"Refit", MANUAL_TO_FILE, {typed, kvs::press(CB_REFIT), kvs::press(CB_NEXT), typed, kvs::press(CB_REFIT), kvs::press(CB_ACCEPT)}, manual_leave, 2,
         {}, unfitted},
        // The automatic pass: Start writes reflection 1 (wide); the tick that reads reflection 2
        // stops the pass there; Exit is open again.
        {"a tick", AUTO_TO_FILE, {typed, kvs::press(CB_START), "ticks 1"}, manual_leave, 1, {"1 1 0"}, ""},
        // Start and Stop: reflection 1 is fitted with the number and written; the search then
        // brings reflection 2.
        {"a search by sequence number while stopped", AUTO_TO_FILE,
         {typed, kvs::press(CB_START), kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ)}, manual_leave, 1, {"1 1 0"}, ""},
        {"a search by h k l while stopped", AUTO_TO_FILE,
         {typed, kvs::press(CB_START), kvs::press(CB_STOP), kvs::set(GROUP_MAIN, MAIN_HKL, "0 2 0"), kvs::press(CB_SEARCH_HKL)}, manual_leave, 1, {"1 1 0"}, ""},
        // Start on the narrow reflection a search brought: not started, nothing written.
        {"Start", AUTO_TO_FILE, {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), typed, kvs::press(CB_START)}, manual_leave, 1, {}, ""},
        // Preprocessing: the first tick fits reflection 1, the second reads reflection 2 and stops;
        // Exit ends the pass with nothing stored from reflection 2.
        {"a preprocessing tick", {kvs::press(CB_PREPROCESS)}, {typed, kvs::press(CB_PREPROCESS_GO), "ticks 2"}, {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"},
         1, {}, BOX + "    0 Reflections stored for fitting"},
        // Typed in one pass and left unread: the next pass (on the data set opened again, too)
        // takes it up and judges it on each scan it is used on.
        {"typed, the pass left and the manual pass begun again", {kvs::press(CB_MANUAL_FIT)},
         {typed, kvs::press(CB_EXIT), kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)}, manual_leave, 1, {},
         unfitted},
        {"typed, the pass left and the data set opened again", {kvs::press(CB_MANUAL_FIT)},
         {typed, kvs::press(CB_EXIT), kvs::press(CB_OPEN_DATA_FILE), "file mixed_widths.rfl 1", kvs::press(CB_FORMAT_OK), "file mixed_widths.par",
          kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)},
         manual_leave, 1, {}, unfitted},
        {"typed in the manual pass, then a tick of the automatic pass", {kvs::press(CB_MANUAL_FIT)},
         {typed, kvs::press(CB_EXIT), kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", kvs::press(CB_AUTO_FIT), kvs::press(CB_PKVALS_SAVE), kvs::press(CB_START), "ticks 1"},
         manual_leave, 1, {"1 1 0"}, ""},
        // A width the FWHM rule gives from coefficients typed before the pass (0.5 + 0 tan theta):
        // judged on each scan as a typed one is, whether "D" takes the rule or the move keeps the
        // number shown. Refit on the narrow scan is refused too.
        {"the Pkvals rule, then Next and Refit", pkvals_then(MANUAL_TO_FILE), {kvs::press(CB_NEXT), kvs::press(CB_REFIT), kvs::press(CB_ACCEPT)},
         manual_leave, 2, {}, unfitted},
        {"the Pkvals rule with D on, then Next", pkvals_then(MANUAL_TO_FILE), {kvs::toggle(GROUP_FIT, FIT_DEFAULT_FIRST + 2, 1), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)},
         manual_leave, 1, {}, unfitted},
        {"the rule typed in the automatic pass's Pkvals, a tick",
         {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", kvs::press(CB_AUTO_FIT), kvs::set(GROUP_PARAMETERS, PKVALS_FWHM_A, "0.5"), kvs::set(GROUP_PARAMETERS, PKVALS_FWHM_B, "0"), kvs::press(CB_PKVALS_SAVE)},
         {kvs::press(CB_START), "ticks 1"}, manual_leave, 1, {"1 1 0"}, ""},
        {"the Pkvals rule, Start on the narrow scan a search brought",
         {kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", kvs::press(CB_AUTO_FIT), kvs::set(GROUP_PARAMETERS, PKVALS_FWHM_A, "0.5"), kvs::set(GROUP_PARAMETERS, PKVALS_FWHM_B, "0"), kvs::press(CB_PKVALS_SAVE)},
         {kvs::set(GROUP_MAIN, MAIN_SEQUENCE, "2"), kvs::press(CB_SEARCH_SEQ), kvs::press(CB_START), "answer 6"}, manual_leave, 2, {}, ""},
        {"the Pkvals rule, a preprocessing tick", pkvals_then({kvs::press(CB_PREPROCESS)}), {kvs::press(CB_PREPROCESS_GO), "ticks 2"},
         {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"}, 1, {}, BOX + "    0 Reflections stored for fitting"},
        // The rule saved from "Calc FWHM" after a preprocessing pass that stored reflection 1.
        {"the Calc FWHM rule, then Next",
         {kvs::press(CB_PREPROCESS), kvs::set(GROUP_PARAMETERS, PREPROCESS_ISIGMA, "3"), kvs::press(CB_PREPROCESS_GO), "ticks 1", kvs::press(CB_STOP), kvs::press(CB_EXIT), kvs::press(CB_CALC_FWHM), kvs::set(GROUP_RESULTS, FWHM_DIALOG_A, "0.5"),
          kvs::set(GROUP_RESULTS, FWHM_DIALOG_B, "0"), kvs::press(CB_FWHM_SAVE_VALUES), kvs::press(CB_OPEN_OUTPUT_FILE), "file out.int", kvs::press(CB_MANUAL_FIT)},
         {kvs::toggle(GROUP_FIT, FIT_DEFAULT_FIRST + 2, 1), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)}, manual_leave, 1, {}, unfitted},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> lines = r.open;
        lines.insert(lines.end(), r.lines.begin(), r.lines.end());
        const Session s = play(lines, r.leave, MIXED_LOAD);
        ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
        int refusals = 0, also = 0;
        for (const auto& l : s.shown) {
            // Judged on the narrow scan a move brought (named) or typed again there.
            refusals += without_reflection(l) == without_reflection(NARROW_FWHM);
            also += !r.also.empty() && l == r.also;
        }
        EXPECT_EQ(refusals, r.refusals) << joined(s.shown);
        if (!r.also.empty()) EXPECT_EQ(also, 1) << r.also << "\n" << joined(s.shown);
        EXPECT_EQ(written_hkl(s.dir / "out.int"), r.written) << joined(s.shown);
    }
}

// Stop stops the pass whatever an entry holds: a text that is no number and a number out of range,
// typed while the automatic pass and the preprocessing pass run. The refusal is told, the entry
// keeps the number in force, and the pass stops (its Exit is open; nothing more is written).
TEST(TypedRanges, StopStopsWhateverAnEntryHolds) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    const std::string limit = "An FWHM limit must be at least 0 and at most 10 degrees; ";
    const std::string not_number =
        "\" is not a number: type digits with a decimal point, for example 0.025 or 2.5E-2";
    struct Case {
        std::string entry, text, refusal;  // refusal: the box (empty: the entry is not one Stop reads)
    };
    const Case cases[] = {
        {"4 82", "abc", limit + "\"abc" + not_number},
        {"4 82", "-5", limit + "-5 is not taken"},
        {"4 22", "x1", "The FWHM start value must be at least 0.001 and below 1.2 degrees; \"x1" + not_number},
        {"4 22", "5", "The FWHM start value must be at least 0.001 and below 1.2 degrees; 5 is not taken"},
        {"4 96", "2", "An Iratio limit must be at least 0 and at most 1; 2 is not taken"},
        {"4 96", "y", "An Iratio limit must be at least 0 and at most 1; \"y" + not_number},
        {"4 85", "e", "An eta limit must be at least 0 and at most 1; \"e" + not_number},
        {"4 85", "2", "An eta limit must be at least 0 and at most 1; 2 is not taken"},
        {"4 25", "1.5", "The eta start value must be at least 0 and at most 1; 1.5 is not taken"},
        {"4 25", "1,5", "The eta start value must be at least 0 and at most 1; \"1,5" + not_number},
        {"4 26", "x", "The Iratio start value must be at least 0 and at most 1; \"x" + not_number},
        {"4 26", "2", "The Iratio start value must be at least 0 and at most 1; 2 is not taken"},
        {"1 7", "abc", "A sequence number must be a whole number from 1 to 999999; \"abc\" is not a number: type a "
                       "whole number, for example 12"},
        {"1 7", "0", ""},
    };
    // What each road did, by entry and kind (0 a number, 1 a text), without its boxes.
    std::map<std::string, std::vector<std::string>> done[2][2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry + " " + c.text);
        char* end = nullptr;
        std::strtod(c.text.c_str(), &end);
        const int kind = *end == '\0' ? 0 : 1;  // a number, or a text that is none
        const auto told = [&](const Session& s) {
            if (c.refusal.empty()) {
                for (const auto& l : s.shown) EXPECT_NE(l.rfind(BOX, 0) == 0 && l.find(" is not taken") != std::string::npos, true) << l;
            } else {
                EXPECT_EQ(std::count(s.shown.begin(), s.shown.end(), BOX + c.refusal), 1) << joined(s.shown);
            }
        };
        {  // The automatic pass: Start writes reflection 1; Stop with the entry typed.
            std::vector<std::string> lines = AUTO_TO_FILE;
            lines.insert(lines.end(), {kvs::press(CB_START), "set " + c.entry + " " + c.text, kvs::press(CB_STOP)});
            const Session s = play(lines, {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"}, MIXED_LOAD);
            ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
            told(s);
            EXPECT_EQ(written_hkl(s.dir / "out.int"), std::vector<std::string>{"1 1 0"});
            done[0][kind][c.entry] = without_boxes(s.shown);
        }
        {  // Preprocessing: one tick, then Stop with the entry typed; Exit ends the pass.
            const Session s = play({kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), "ticks 1", "set " + c.entry + " " + c.text, kvs::press(CB_STOP)},
                                   {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"}, MIXED_LOAD);
            ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
            told(s);
            int stored = 0;
            for (const auto& l : s.shown) stored += l.find("Reflections stored for fitting") != std::string::npos;
            EXPECT_EQ(stored, 1) << joined(s.shown);
            done[1][kind][c.entry] = without_boxes(s.shown);
        }
    }
    // A text and a number out of range in the same entry: the same stop.
    for (int road = 0; road < 2; ++road) {
        ASSERT_EQ(done[road][0].size(), done[road][1].size());
        for (const auto& [entry, shown] : done[road][0]) {
            ASSERT_TRUE(done[road][1].count(entry)) << entry;
            EXPECT_EQ(joined(done[road][1][entry]), joined(shown)) << road << " " << entry;
        }
    }
}

// Any button that meets a refused value does the same whether the value is a text that is no
// number or a number out of range: one that reads the entry does not act (its box, or the box the
// text met as it was typed, says so; the entry keeps the number in force; pressed again, it acts),
// and one that does not read it acts. Every road of each pass, tried with each kind of value in
// each entry: what is written and what is shown are the same.
TEST(TypedRanges, AButtonMeetingARefusedValueDoesNotActWhateverItsKind) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    struct Road {
        std::string name;
        std::vector<std::string> before, after;  // up to the typing; the buttons pressed after it
        int ends_pass;  // the pass runs to its end (its dialog closes): 0 never, 1 unless the entry stops it, 2 always
    };
    const std::vector<std::string> leave = {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"};
    std::vector<Road> roads;
    {
        std::vector<std::string> manual = MANUAL_TO_FILE;
        std::vector<std::string> automatic = AUTO_TO_FILE;
        roads = {
            {"manual Next", manual, {kvs::press(CB_NEXT), kvs::press(CB_ACCEPT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)}, 0},
            {"manual Accept", manual, {kvs::press(CB_ACCEPT), kvs::press(CB_ACCEPT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)}, 0},
            {"manual Reject", manual, {kvs::press(CB_REJECT), kvs::press(CB_REJECT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)}, 0},
            // A pass that starts runs to its end; Start reads the fitting dialog's entries.
            {"automatic Start", automatic, {kvs::press(CB_START), "run"}, 1},
            {"automatic Start twice", automatic, {kvs::press(CB_START), kvs::press(CB_START), "run"}, 2},
        };
    }
    // Entries with a number each refuses; the fitting dialog's kinds and the main window's search.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"4 82", "-5"}, {"4 22", "5"}, {"4 25", "1.5"}, {"4 26", "2"}, {"4 96", "2"}, {"4 85", "2"}, {"1 7", "0"},
    };
    for (const Road& r : roads) {
        for (const auto& [entry, number] : entries) {
            // A second Start: only where the first met the fitting dialog's entry (after a pass
            // started, Start is greyed).
            if (r.ends_pass == 2 && entry.rfind("4 ", 0) != 0) continue;
            SCOPED_TRACE(r.name + ": " + entry);
            std::vector<std::string> written[2];
            std::vector<std::string> done[2];
            int k = 0;
            for (const std::string& text : {number, std::string("abc")}) {
                std::vector<std::string> lines = r.before;
                lines.push_back("set " + entry + " " + text);
                lines.insert(lines.end(), r.after.begin(), r.after.end());
                const bool open = r.ends_pass == 0 || (r.ends_pass == 1 && entry.rfind("4 ", 0) == 0);
                const Session s = play(lines, open ? leave : LEAVE, MIXED_LOAD);
                ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
                if (text == "abc") {
                    int told = 0;
                    for (const auto& l : s.shown) told += l.rfind(BOX, 0) == 0 && l.find("\"abc\" is not a number") != std::string::npos;
                    EXPECT_EQ(told, 1) << joined(s.shown);
                }
                written[k] = written_hkl(s.dir / "out.int");
                done[k++] = without_boxes(s.shown);
            }
            EXPECT_EQ(written[1], written[0]);
            EXPECT_EQ(joined(done[1]), joined(done[0]));
        }
    }
    // The manual pass: Next with a refused FWHM limit does not move; Accept then writes reflection 1.
    for (const std::string text : {"abc", "-5"}) {
        std::vector<std::string> lines = MANUAL_TO_FILE;
        lines.insert(lines.end(), {"set " + kvs::slot(GROUP_FIT, FIT_LOWER_FIRST + 2) + " " + text, kvs::press(CB_NEXT), kvs::press(CB_ACCEPT), kvs::press(CB_NEXT), kvs::press(CB_ACCEPT)});
        const Session s = play(lines, leave, MIXED_LOAD);
        ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
        EXPECT_EQ(written_hkl(s.dir / "out.int"), (std::vector<std::string>{"1 1 0", "1 1 1"})) << joined(s.shown);
    }
    // The automatic pass: Start with a refused FWHM limit does not start, nothing is written.
    for (const std::string text : {"abc", "-5"}) {
        std::vector<std::string> lines = AUTO_TO_FILE;
        lines.insert(lines.end(), {"set " + kvs::slot(GROUP_FIT, FIT_LOWER_FIRST + 2) + " " + text, kvs::press(CB_START)});
        const Session s = play(lines, leave, MIXED_LOAD);
        ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
        EXPECT_TRUE(written_hkl(s.dir / "out.int").empty()) << joined(s.shown);
    }
}

// "Quit" of a modal dialog takes no typed number: it closes the dialog at once whatever an entry
// holds, a text that is no number (told in its box first) as a number out of range (stored by
// nothing, so not told), and nothing typed is stored: the two do the same. Each dialog's entries
// from the program's table, each with both kinds.
TEST(TypedRanges, QuitClosesAModalDialogWhateverItsEntriesHold) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    struct Dialog {
        std::vector<std::string> open;
        std::string quit, title;
        std::map<int, std::string> out_of_range;  // entry item: a number its range refuses
    };
    const std::vector<std::pair<int, Dialog>> dialogs = {
        {5, {{kvs::press(CB_PREPROCESS)}, kvs::press(CB_PREPROCESS_QUIT), TITLE + ": Preprocessing Control", {{2, "2.9"}}}},
        {5, {{kvs::press(CB_PKVALS)}, kvs::press(CB_PKVALS_QUIT), TITLE + ": Peak parameter default values",
             {{32, "0"}, {33, "11"}, {37, "2"}, {38, "2"}, {39, "0"}, {40, "11"}}}},
        {5, {{kvs::press(CB_BACKGROUNDS), kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 2, 1)}, kvs::press(CB_BACKGROUND_QUIT), TITLE + ": Fixed Background Options",
             {{70, "-1"}, {71, "2"}, {72, "-1"}}}},
        {5, {{kvs::press(CB_BACKGROUNDS), kvs::toggle(GROUP_PARAMETERS, BACKGROUND_MODEL_FIRST + 3, 1)}, kvs::press(CB_BACKGROUND_QUIT), TITLE + ": Fixed Background Options", {{73, "0"}}}},
        {6, {{kvs::press(CB_PREPROCESS), kvs::press(CB_PREPROCESS_GO), "run", kvs::press(CB_CALC_FWHM)}, kvs::press(CB_FWHM_QUIT), TITLE + ": FWHM values from dataset", {{2, "0"}, {3, "-1"}}}},
    };
    int walked = 0;
    for (const auto& [group, d] : dialogs) {
        for (const auto& [item, number] : d.out_of_range) {
            ASSERT_NE(checked_entry({group, item}), nullptr) << group << " " << item;
            ++walked;
            std::vector<std::string> done[2];  // what the number and the text led to, without boxes
            for (const std::string& text : {number, std::string("abc")}) {
                const std::string slot = std::to_string(group) + " " + std::to_string(item);
                SCOPED_TRACE(slot + " " + text);
                std::vector<std::string> lines = d.open;
                lines.insert(lines.end(), {"set " + slot + " " + text, d.quit});
                const Session s = play(lines);
                ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
                std::vector<std::string> after;  // from the dialog's last showing on
                for (const auto& l : s.shown) {
                    if (l.rfind("show " + d.title, 0) == 0) after.clear();
                    after.push_back(l);
                }
                ASSERT_GE(after.size(), 2u) << joined(s.shown);
                const bool told = after[1].rfind(BOX, 0) == 0 && after[1].find("\"abc\" is not a number") != std::string::npos;
                EXPECT_EQ(told, text == "abc") << joined(s.shown);
                EXPECT_EQ(after[told ? 2 : 1].rfind("hide " + d.title, 0), 0u) << joined(s.shown);
                done[text == "abc"] = without_boxes(s.shown);
            }
            EXPECT_EQ(joined(done[1]), joined(done[0]));
        }
    }
    // Every entry of these dialogs in the program's table is walked.
    int entries = 0;
    for (const CheckedEntry& e : checked_entries())
        entries += (e.slot.group == 5 && (e.slot.item >= 32 || e.slot.item == 2)) || (e.slot.group == 6 && e.slot.item <= 3);
    EXPECT_EQ(walked, entries);
}

// After a tick stopped the pass on a reflection whose scan refused the typed start value, Start
// with a number that fits goes on from that reflection: it is fitted (and written), not passed over.
TEST(TypedRanges, StartGoesOnFromTheReflectionARefusedStartValueStoppedOn) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    {  // The automatic pass writes every reflection, the one it stopped on included.
        std::vector<std::string> lines = AUTO_TO_FILE;
        lines.insert(lines.end(), {kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.5"), kvs::press(CB_START), "ticks 1", kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.1"), kvs::press(CB_START), "run"});
        const Session s = play(lines, {kvs::press(CB_EXIT), "answer 2"}, MIXED_LOAD);
        ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
        EXPECT_EQ(std::count(s.shown.begin(), s.shown.end(), NARROW_FWHM), 1) << joined(s.shown);
        EXPECT_EQ(written_hkl(s.dir / "out.int"),
                  (std::vector<std::string>{"1 1 0", "0 2 0", "1 1 1", "2 0 0", "1 2 1", "3 1 0", "2 0 2", "0 3 1"}));
    }
    // Preprocessing stores as many reflections as when the pass is stopped by hand before the
    // narrow scan: reflection 2 is fitted after Start.
    const auto stored = [](const std::vector<std::string>& lines) {
        const Session s = play(lines, {kvs::press(CB_EXIT), "answer 2"}, MIXED_LOAD);
        EXPECT_EQ(s.status, 0) << s.errors << joined(s.shown);
        for (const auto& l : s.shown)
            if (l.find("Reflections stored for fitting") != std::string::npos) return l;
        return std::string("none");
    };
    EXPECT_EQ(stored({kvs::press(CB_PREPROCESS), kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.5"), kvs::press(CB_PREPROCESS_GO), "ticks 2", kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.1"), kvs::press(CB_START), "run"}),
              stored({kvs::press(CB_PREPROCESS), kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.5"), kvs::press(CB_PREPROCESS_GO), "ticks 1", kvs::press(CB_STOP), kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.1"), kvs::press(CB_START),
                      "run"}));
}

// A start value is not judged on a scan it is not used on: typed while a narrow reflection is on
// display, a "Start" that goes on after it and the "Go" of preprocessing, which both begin on a
// wide scan, take it; the next narrow scan refuses it.
TEST(TypedRanges, AStartValueIsNotJudgedOnAScanItIsNotUsedOn) {
    if (!fs::exists(kvtest::kelvor_script_path())) GTEST_SKIP() << "kelvor-script is not built";
    {  // Reflections 1 and 2 written, the pass stopped on 2; Start goes on with 3 (wide), then 4.
        std::vector<std::string> lines = AUTO_TO_FILE;
        lines.insert(lines.end(), {kvs::press(CB_START), "ticks 1", kvs::press(CB_STOP), kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.5"), kvs::press(CB_START), "ticks 2"});
        const Session s = play(lines, {kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"}, MIXED_LOAD);
        ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
        // The box names the narrow reflection that stopped the pass.
        const std::string named = BOX + "Reflection 4 (2 0 0): the FWHM start value must be at least 0.001 and below "
                                        "0.3 degrees; 0.5 is not taken";
        EXPECT_EQ(std::count(s.shown.begin(), s.shown.end(), named), 1) << joined(s.shown);
        EXPECT_EQ(written_hkl(s.dir / "out.int"), (std::vector<std::string>{"1 1 0", "0 2 0", "1 1 1"}));
    }
    {  // Reflection 2 left on display by the manual pass; preprocessing begins with reflection 1.
        const Session s = play({kvs::press(CB_MANUAL_FIT), kvs::press(CB_NEXT), kvs::press(CB_EXIT), kvs::press(CB_PREPROCESS), kvs::set(GROUP_FIT, FIT_START_FIRST + 2, "0.5"), kvs::press(CB_PREPROCESS_GO),
                                "ticks 1"},
                               {kvs::press(CB_STOP), kvs::press(CB_EXIT), kvs::press(CB_EXIT), "answer 2"}, MIXED_LOAD);
        ASSERT_EQ(s.status, 0) << s.errors << joined(s.shown);
        EXPECT_EQ(std::count(s.shown.begin(), s.shown.end(), NARROW_FWHM), 0) << joined(s.shown);
    }
}

}  // namespace
