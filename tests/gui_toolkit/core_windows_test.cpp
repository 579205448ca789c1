// Start-up, the grid, windows and dialogs, message boxes and the file browser.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "../private_tmp.h"

namespace {

using Windows = CoreTest;

// With tracing on, start-up must have made both library calls, in either order. The registrations
// must then hold a 0..256 size range and the per-kind defaults below. No routine name may be left
// behind for later error titles.
TEST_F(Windows, StartUpStartsTheLibraryAndRegistersTheDefaults) {
    wl::model().trace_on = true;
    gmInitializeMenu();
    const auto& t = wl::model().trace;
    for (const char* call : {"WININIT()", "DRAWTITLE()"})
        EXPECT_NE(std::find(t.begin(), t.end(), call), t.end()) << call;
    const wl::Registrations& r = wl::model().reg;
    EXPECT_EQ(r.min_w, 0);
    EXPECT_EQ(r.min_h, 0);
    EXPECT_EQ(r.max_w, 256);
    EXPECT_EQ(r.max_h, 256);
    // Keys are registration call names and values their numeric arguments; the whole map is
    // compared, so a missing, extra or changed registration fails.
    const std::map<std::string, std::vector<double>, std::less<>> expected = {
        {"REGTOGGLEATTR", {0, 0, 1}}, {"REGTOGGLESIZE", {100}},         {"REGTOGGLETYPE", {0}},
        {"REGBUTTONATTR", {0, 0, 1}}, {"REGBUTTONSIZE", {100}},         {"REGBUTTONTYPE", {0}},
        {"REGVALUEATTR", {0, 0, 0, -1}}, {"REGVALUETYPE", {0, 0}},      {"REGTEXTATTR", {0, 0, 0, -1}},
        {"REGTEXTTYPE", {0, 0}},      {"REGSLIDERSIZE", {100}},         {"REGPANELTYPE", {1}},
        {"REGICONTYPE", {0}},         {"REGVALUESIZE", {100}},          {"REGTEXTSIZE", {100}},
        {"REGICONSIZE", {100}},
    };
    EXPECT_EQ(r.other, expected);
    EXPECT_EQ(POSITION_MODE(1), 0);
    EXPECT_EQ(CURRENT_ROUTINE, "");
}

// A grid is accepted only when both counts are positive and each cell is at least twelve pixels
// each way. Worked: 640/32 and 480/24 give 20, accepted; 320/32 gives 10, refused; 640x240 fails
// on 240/24 = 10; 384/32 and 288/24 give exactly 12, the boundary that passes.
TEST_F(Windows, GridCellsMustBeAtLeastTwelvePixels) {
    struct Case {
        int w, h, nx, ny;
        bool accepted;
    };
    const Case cases[] = {{640, 480, 32, 24, true}, {320, 240, 32, 24, false}, {640, 240, 32, 24, false},
                          {384, 288, 32, 24, true}, {640, 480, 0, 24, false},  {640, 480, 32, -1, false}};
    for (const Case& c : cases) {
        // Each case starts from a fresh toolkit; grid_nx is preset to 8 so a refusal can be seen
        // to keep the grid that was there.
        reset_toolkit();
        wl::model().screen_w = c.w;
        wl::model().screen_h = c.h;
        wl::model().grid_nx = 8;
        gmDefineGuiGrid(c.nx, c.ny);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " / " + std::to_string(c.nx));
        if (c.accepted) {
            EXPECT_TRUE(console().empty());
            EXPECT_EQ(wl::model().grid_nx, c.nx);
        } else {
            ASSERT_EQ(console().size(), 1u);
            EXPECT_EQ(console()[0].text, "GINOMENU error 45 - Grid size too small");
            EXPECT_EQ(console()[0].title, "gmDefineGuiGrid");
            EXPECT_EQ(wl::model().grid_nx, 8);
        }
    }
}

// The enquiry gives columns, rows and the cell width and height in pixels on a 1024x768 screen:
// 1024/32 and 768/24 give 32, 1024/16 and 768/12 give 64, and 1024/20 = 51.2 comes back as 51.
TEST_F(Windows, GridEnquiriesAndTheRetiredOverlayGrid) {
    wl::model().screen_w = 1024;
    wl::model().screen_h = 768;
    // The grid that was set, in columns and rows of cells of so many pixels.
    const std::array<int, 4> grids[] = {{32, 24, 32, 32}, {16, 12, 64, 64}, {20, 16, 51, 48}};
    for (const auto& g : grids) {
        gmDefineGuiGrid(g[0], g[1]);
        std::array<int, 4> got{};
        gmEnqGuiGrid(got[0], got[1], got[2], got[3]);
        EXPECT_EQ(got, g);
    }
    gmSetGuiGridMode(1);
    int mode = 0;
    gmEnqGuiGridMode(mode);
    EXPECT_EQ(mode, 1);
    // The overlay grid routine can still be called, but it only reports the deprecation under its
    // short title, and the routine name is cleared afterwards.
    GMMENUOVERLAYGRID(1, 1);
    ASSERT_EQ(console().size(), 1u);
    EXPECT_EQ(console()[0].title, "MENGRD");
    EXPECT_EQ(console()[0].text, "GINOMENU error 55 - Routine name is being deprecated");
    EXPECT_EQ(CURRENT_ROUTINE, "");
}

TEST_F(Windows, MasterWindowIsOneAndASecondIsRefused) {
    // start_master makes the master widget 1 and shows it, which is the single transcript line.
    start_master();
    EXPECT_EQ(IGETWIDGETTYPE(1), wl::KIND_MASTER);
    EXPECT_EQ(transcript(), std::vector<std::string>{"show Kelvorantide v3.72"});
    int id = 5;
    // The second master is refused: the id is zeroed rather than left at 5, one duplicate error is
    // reported, and no identifier is used up, so the next is still 2.
    MASTER(1, 1, id);
    EXPECT_EQ(id, 0);
    ASSERT_EQ(console().size(), 1u);
    EXPECT_EQ(console()[0].text, "GINOMENU error 18 - Duplicate master definition");
    EXPECT_EQ(IGETNEXTIDENTIFIER(), 2);
}

// Parents are checked by kind: a text entry and widget 0 give id 0, while a button or an icon give
// a new dialog, which starts hidden. The four errors come from the two refused parents and the two
// out-of-range modes; DRAMOD(-1) is accepted, as the stored draw mode shows.
TEST_F(Windows, DialogParentsAndModes) {
    start_master();
    // A dialogue box hangs from a window, a push button or an icon, not from a text entry.
    const int entry = widget(wl::KIND_TEXT, 1);
    int id = 0;
    DIACMP(entry, 0, 0, id);
    EXPECT_EQ(id, 0);
    for (int parent : {widget(wl::KIND_BUTTON, 1), widget(wl::KIND_ICON, 1)}) {
        DIACMP(parent, 0, 0, id);
        EXPECT_GT(id, 0);
    }
    DIACMP(0, 0, 0, id);
    EXPECT_EQ(id, 0);
    const int dlg = dialog("Box");
    EXPECT_EQ(IGETWIDGETTYPE(dlg), wl::KIND_DIALOG);
    EXPECT_FALSE(wl::model().find(dlg)->shown);
    BUIMOD(2);
    DRAMOD(5);
    DRAMOD(-1);
    ASSERT_EQ(console().size(), 4u);
    EXPECT_EQ(console()[0].code, 1607);
    EXPECT_EQ(console()[1].code, 1626);
    EXPECT_EQ(console()[2].code, 1659);
    EXPECT_EQ(console()[3].code, 1659);
    EXPECT_EQ(wl::model().reg.draw_mode, -1);
}

// The transcript records only changes of visibility, so the repeated draw and the activation add
// no lines. Activating a button is refused as not a window, and -2 as an invalid widget number.
TEST_F(Windows, ModalDialogIsShownActivatedAndRemoved) {
    start_master();
    const int dlg = dialog("Kelvorantide v3.72 Cell Refinement");
    gmDrawWindow(dlg);
    gmSetActiveWindow(dlg);
    EXPECT_EQ(wl::model().active_window, dlg);
    gmDrawWindow(dlg);  // a redraw while shown shows nothing new
    gmRemoveWindow(dlg);
    gmSetActiveWindow(0);  // 0 names the master window
    EXPECT_EQ(wl::model().active_window, 1);
    EXPECT_EQ(transcript(), (std::vector<std::string>{"show Kelvorantide v3.72",
                                                      "show Kelvorantide v3.72 Cell Refinement",
                                                      "hide Kelvorantide v3.72 Cell Refinement"}));
    const int button = widget(wl::KIND_BUTTON, dlg);
    gmSetActiveWindow(button);
    gmSetActiveWindow(-2);
    ASSERT_EQ(console().size(), 2u);
    EXPECT_EQ(console()[0].text, "GINOMENU error 25 - Not a window widget");
    EXPECT_EQ(console()[1].code, 1626);
}

// gmDrawWidget shows a dialog as gmDrawWindow would. Holding a button moves focus to it. Holding a
// separator leaves focus on the button and reports nothing.
TEST_F(Windows, DrawWidgetDrawsWindowsAsWindowsAndActivatesHeldControls) {
    start_master();
    const int dlg = dialog("Box");
    const int button = widget(wl::KIND_BUTTON, dlg);
    const int sep = widget(wl::KIND_SEPARATOR, 1);
    gmDrawWidget(dlg);
    EXPECT_TRUE(wl::model().find(dlg)->shown);
    gmDrawWidgetHold(button, 1);
    EXPECT_EQ(wl::model().focus, button);
    gmDrawWidgetHold(sep, 1);
    EXPECT_EQ(wl::model().focus, button);
    EXPECT_TRUE(console().empty());
}

// Scripted answers are taken in order and only by questions: the middle box is informational and
// takes none, so "answer 6" reaches the third call. A question returns the scripted code, which
// also ends its transcript line.
TEST_F(Windows, MessageBoxesAnswerWithTheButtonCode) {
    script({"answer 3", "answer 6"});
    start_master();
    EXPECT_EQ(gmDisplayMessageBox("Kelvorantide v3.72", "Are you sure you want to exit the program?", 1, 3), 3);
    gmDisplayMessageBox("Kelvorantide v3.72", "Data File read in successfully", 3, 0);
    EXPECT_EQ(gmDisplayMessageBox("Kelvorantide v3.72",
                                  "Output file already exists: Overwrite (YES) or Append (No)", 1, 4),
              6);
    const std::vector<std::string> expected = {
        "show Kelvorantide v3.72",
        "ask Kelvorantide v3.72 | Are you sure you want to exit the program? -> 3",
        "box Kelvorantide v3.72 | Data File read in successfully",
        "ask Kelvorantide v3.72 | Output file already exists: Overwrite (YES) or Append (No) -> 6"};
    EXPECT_EQ(transcript(), expected);
    EXPECT_EQ(CURRENT_ROUTINE, "");
}

TEST_F(Windows, UnansweredQuestionEndsTheRunWithStatusThree) {
    start_master();
    // No scripted answer is left for this question, so the run ends; exit_status returns that
    // status, and the script reports itself exhausted.
    EXPECT_EQ(exit_status([] { gmDisplayMessageBox("T", "Q?", 2, 4); }), wl::script::EXIT_EXHAUSTED);
    EXPECT_TRUE(wl::script::exhausted());
}

// Each test gets its own folder holding sub/inst.par. Several tests change the working directory,
// so it is saved here and TearDown puts it back for later tests.
class Browser : public CoreTest {
protected:
    std::filesystem::path start, dir;
    void SetUp() override {
        CoreTest::SetUp();
        start = std::filesystem::current_path();
        dir = std::filesystem::path(KV_BINARY_DIR) / "core_browser_dir" / std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());  // one folder per test: tests run in parallel
        std::filesystem::create_directories(dir / "sub");
        std::ofstream(dir / "sub" / "inst.par") << "PKPAR\n";
    }
    void TearDown() override { std::filesystem::current_path(start); }
};

// The browser hands back only the bare name, inst.par, and moves the working directory to the
// chosen file's folder, while the transcript logs the canonical full path. The title set by WIDSTR
// names the dialog. The trace shows mode -1 reaching the library as 1, with the filter unchanged.
TEST_F(Browser, ChosenFileComesBackBareAndBecomesTheCurrentDirectory) {
    start_master();
    std::filesystem::current_path(dir);
    script({"file sub/inst.par"});
    rt::FText<30> name("old");
    WIDSTR("Open Parameter File");
    wl::model().trace_on = true;
    BROWSE(-1, 0, 0, 0, name, "", "*.par|(Parameter File)|*.*|(All Files)");
    EXPECT_EQ(name, "inst.par");
    EXPECT_EQ(std::filesystem::current_path(), dir / "sub");
    EXPECT_EQ(wl::model().trace.front(), "OPENBROWSE(1, \"\", \"*.par|(Parameter File)|*.*|(All Files)\")");
    EXPECT_EQ(transcript().back(), "file Open Parameter File -> " + (std::filesystem::canonical(dir) / "sub/inst.par").string());
}

// A blank name and a cancel leave all ten characters blank; a title of one blank gives the dialog
// its default title.
TEST_F(Browser, CancelLeavesTheNameBlank) {
    start_master();
    script({"cancel"});
    char name[10];
    std::memset(name, ' ', sizeof name);  // no name proposed
    std::string filter = "*.par|(Parameter File)";
    gmFileBrowser(name, 10, " ", filter);
    EXPECT_EQ(std::string(name, 10), std::string(10, ' '));
    EXPECT_EQ(transcript().back(), "file File Browser -> cancel");
}

// inst.par has eight characters and the buffer holds five, so the choice is refused: the name is
// blanked, the working directory stays, and the error comes as a message box titled ERROR.
TEST_F(Browser, NameLongerThanTheCallerHoldsIsRefused) {
    start_master();
    std::filesystem::current_path(dir);
    script({"file sub/inst.par"});
    rt::FText<5> name;
    BROWSE(0, 0, 0, 0, name, "", "*.*|(All Files)");
    EXPECT_EQ(name.view(), "     ");
    EXPECT_EQ(std::filesystem::current_path(), dir);
    ASSERT_FALSE(wl::model().boxes.empty());
    EXPECT_EQ(wl::model().boxes.back().title, "ERROR");
}

// Without a master window nothing opens: the given name is kept and one error is reported under
// the gmFileBrowser title.
TEST_F(Browser, WithoutMasterNothingOpens) {
    rt::FText<30> name("keep");
    BROWSE(0, 0, 0, 0, name, "", "*.*|(All Files)");
    EXPECT_EQ(name, "keep");
    ASSERT_EQ(console().size(), 1u);
    EXPECT_EQ(console()[0].title, "gmFileBrowser");
}

// Closing the menu hides every window; the master is hidden last, so its line ends the transcript.
TEST_F(Windows, CloseMenuRemovesEveryWindow) {
    start_master();
    const int dlg = dialog("Box");
    gmDrawWindow(dlg);
    gmCloseMenu();
    EXPECT_FALSE(wl::model().find(1)->shown);
    EXPECT_FALSE(wl::model().find(dlg)->shown);
    EXPECT_EQ(transcript().back(), "hide Kelvorantide v3.72");
}

// The help window: the procedure goes through its plain body to the library, without a master
// check, with one blank for an absent topic.
TEST_F(Windows, HelpWindowNeedsNoMasterAndPassesTheTopicOrOneBlank) {
    const std::string help = kvtest::private_tmp("kelvor.hlp");
    std::ofstream(help) << "Fitting\nCell\n";
    wl::model().trace_on = true;
    const std::string_view topic = "Fitting";
    // With an existing file both calls return 0; the traced third argument is empty without a
    // topic and the topic text with one.
    EXPECT_EQ(GMDISPLAYHELP(help, "contents"), 0);
    EXPECT_EQ(GMDISPLAYHELP(help, "index", &topic), 0);
    // result is preset to 7 so the write of 1 for a file not found here can be seen; the call
    // still reaches the library, as the third trace line shows, and no console error is reported.
    int result = 7;
    GUIHLP("kelvor.hlp", result, "key", "Cell");  // no such file here: nothing is shown
    EXPECT_EQ(result, 1);
    EXPECT_EQ(wl::model().trace, (std::vector<std::string>{"DISPLAYHELP(\"" + help + "\", \"contents\", \"\")",
                                                           "DISPLAYHELP(\"" + help + "\", \"index\", \"Fitting\")",
                                                           "DISPLAYHELP(\"kelvor.hlp\", \"key\", \"Cell\")"}));
    EXPECT_TRUE(console().empty());
    EXPECT_EQ(CURRENT_ROUTINE, "");
}

}  // namespace
