// The widget model: creation with the registrations in force, operability, the timer tick, and
// the rules both front ends follow (a toggle clicked, a callback queued, a typed number, a typed
// file name's extension).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/model.h"
#include "platform/widget_extra.h"
#include "platform/wingui.h"

namespace {

class Model : public ::testing::Test {
protected:
    wl::Model& m = wl::model();
    void SetUp() override { wl::reset_model(); }
};

TEST_F(Model, IdsFollowCreationOrderAndRegistrationsStayInForce) {
    EXPECT_EQ(IGETNEXTIDENTIFIER(), 1);
    REGTITLESTRING("Caption", 7);
    REGMINIMUM(20, 19);
    OPENMASTER(5, 5);
    int dlg = 0;
    OPENWINDOW(1, 2, 3, dlg);
    EXPECT_EQ(dlg, 2);
    EXPECT_EQ(IGETNEXTIDENTIFIER(), 3);
    EXPECT_EQ(m.find(dlg)->caption, "Caption");  // the title string is still the registered one
    EXPECT_EQ(m.find(dlg)->reg.min_w, 20);
    EXPECT_EQ(m.find(dlg)->properties[15], wl::KIND_DIALOG);
    EXPECT_EQ(IGETWIDGETTYPE(99), wl::KIND_NONE);
}

TEST_F(Model, OperableNeedsEveryAncestorActiveAndTheWindowShown) {
    OPENMASTER(0, 0);
    const int bar = m.create(wl::KIND_MENUBAR, 1);
    const int title = m.create(wl::KIND_MENUTITLE, bar);
    const int pull = m.create(wl::KIND_PULLDOWN, title);
    const int entry = m.create(wl::KIND_MENUENTRY, pull);
    EXPECT_FALSE(m.operable(entry));  // master not shown yet
    WINDOWDRAW(0, 1);
    EXPECT_TRUE(m.operable(entry));
    int status = 0;
    WIDGETSTATUS(title, 0, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(m.operable(entry));
    EXPECT_EQ(m.window_of(entry), 1);
}

TEST_F(Model, ResetRunsTheHooks) {
    int runs = 0;
    wl::add_reset_hook("model_test", [&] { ++runs; });
    wl::reset_model();
    wl::add_reset_hook("model_test", nullptr);
    wl::reset_model();
    EXPECT_EQ(runs, 1);
}

TEST_F(Model, TraceRecordsEntryCallsWhenSwitchedOn) {
    SETCALLTIME(50, 990);
    EXPECT_TRUE(m.trace.empty());
    m.trace_on = true;
    SETCALLTIME(50, 0);
    REGTITLESTRING("File Browser", 12);
    EXPECT_EQ(m.trace, (std::vector<std::string>{"SETCALLTIME(50, 0)", "REGTITLESTRING(\"File Browser\", 12)"}));
}

TEST_F(Model, AClickNeverSwitchesARadioBoxsChoiceOff) {
    OPENMASTER(0, 0);
    const int radio = m.create(wl::KIND_RADIO, 1);
    const int a = m.create(wl::KIND_TOGGLE, radio);
    const int b = m.create(wl::KIND_TOGGLE, radio);
    const int check = m.create(wl::KIND_TOGGLE, 1);
    m.set_toggle(a, 1);
    EXPECT_EQ(m.click_toggle(a, 0), 1);  // the choice stays on
    EXPECT_EQ(m.click_toggle(b, 0), 0);  // an unchosen one stays off
    EXPECT_EQ(m.find(a)->toggle, 1);
    EXPECT_EQ(m.click_toggle(b, 1), 1);  // choosing another moves the choice
    EXPECT_EQ(m.find(a)->toggle, 0);
    m.set_toggle(check, 1);
    EXPECT_EQ(m.click_toggle(check, 0), 0);  // a check toggle goes off
}

// A front end shows only what changed: each widget once, with what changed in it, and nothing
// for a widget set to what it already holds.
TEST_F(Model, RecordsWhatChangedOnceAndNothingForTheSameValue) {
    OPENMASTER(0, 0);
    int value = 0, text = 0, radio = 0, a = 0, b = 0;
    ADDDOUBLE(1, 2.5, 0, 3, 8, 0, 0, value);
    ADDSTRING(1, 0, "hkl", 0, 0, 1, 20, text, 3);
    ADDRADIOBOX(1, 0, 2, radio);
    ADDRADIO(radio, 0, 0, "Rfine", 0, a, 5);
    ADDRADIO(radio, 0, 1, "Shelx", 0, b, 5);
    EXPECT_EQ(m.find(1)->children, (std::vector<int>{value, text, radio}));
    EXPECT_EQ(m.find(radio)->children, (std::vector<int>{a, b}));
    std::vector<std::pair<int, unsigned>> got;
    m.take_changes(got);
    EXPECT_EQ(got, (std::vector<std::pair<int, unsigned>>{{1, wl::CHANGED_CHILDREN}, {radio, wl::CHANGED_CHILDREN}}));
    SETTOGGLE(a, 1);
    m.take_changes(got);

    // The same again: nothing.
    int status = 0;
    SETDOUBLE(value, 2.5);
    SETNUMBER(value, 2.5f);
    SETSTRING(text, "hkl", 3);
    SETTOGGLE(a, 1);
    WIDGETSTATUS(text, wl::STATE_ACTIVE, status);
    EXPECT_FALSE(m.has_changes());

    // Changes: each widget listed once, in the order it first changed; a radio choice moved
    // switches the other toggle off.
    SETDOUBLE(value, 3.0);
    WIDGETSTATUS(text, wl::STATE_GREYED, status);
    SETDOUBLE(value, 3.5);
    SETTOGGLE(b, 1);
    SETSTRING(text, "1 2 3", 5);
    m.take_changes(got);
    const std::vector<std::pair<int, unsigned>> want = {{value, wl::CHANGED_VALUE | wl::CHANGED_TEXT},
                                                        {text, wl::CHANGED_STATE | wl::CHANGED_TEXT},
                                                        {b, wl::CHANGED_TOGGLE},
                                                        {a, wl::CHANGED_TOGGLE}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(m.find(value)->value, 3.5);
    EXPECT_EQ(m.find(value)->text, wl::value_text(3.5, 8, 3));
    EXPECT_FALSE(m.has_changes());

    // A number typed in full is not the number shown: setting the same number shows it anew.
    ASSERT_TRUE(m.end_edit(value, "3.50", 3.5));
    SETDOUBLE(value, 3.5);
    m.take_changes(got);
    EXPECT_EQ(got, (std::vector<std::pair<int, unsigned>>{{value, wl::CHANGED_VALUE | wl::CHANGED_TEXT}}));
}

TEST_F(Model, ACallbackCarriesItsWidgetAndEventKind) {
    OPENMASTER(0, 0);
    const int button = m.create(wl::KIND_BUTTON, 1);
    const int frame = m.create(wl::KIND_FRAME, 1);
    const int list = m.create(wl::KIND_LISTBOX, 1);
    const int combo = m.create(wl::KIND_COMBO, 1);
    SETCALLBACK(button, 53);
    SETCALLBACK(frame, 77);
    SETCALLBACK(list, 60);
    SETCALLSELECT(list, 61);  // a list's choice queues its select callback before its action one
    SETCALLBACK(combo, 62);
    EXPECT_FALSE(m.post_callback(button, wl::Cb::Select));  // none of that kind: nothing queued
    EXPECT_TRUE(m.post_callback(button, wl::Cb::Action));
    EXPECT_TRUE(m.post_callback(frame, wl::Cb::Action));
    EXPECT_TRUE(m.post_callback(list, m.find(list)->choice_callback()));
    EXPECT_TRUE(m.post_callback(combo, m.find(combo)->choice_callback()));
    const int want[][3] = {{53, button, wl::KIND_BUTTON}, {77, frame, -1}, {61, list, wl::KIND_LISTBOX},
                           {62, combo, wl::KIND_COMBO}};
    for (const auto& w : want) {
        wl::Event e;
        ASSERT_TRUE(m.pop(e));
        EXPECT_EQ(e.callback, w[0]);
        EXPECT_EQ(e.widget, w[1]);
        EXPECT_EQ(e.kind, w[2]) << w[0];
    }
    EXPECT_TRUE(m.queue.empty());
}

// One click, one action: an edit ended by leaving the entry (the click on "Go" that takes the
// focus from the h k l entry) queues nothing of its own; Enter queues the entry's action; a text
// that is no number queues the refusal either way.
TEST_F(Model, LeavingAnEntryQueuesNoActionEnterDoes) {
    OPENMASTER(0, 0);
    const int hkl = m.create(wl::KIND_TEXT, 1);
    const int value = m.create(wl::KIND_VALUE, 1);
    SETCALLBACK(hkl, 106);
    SETCALLBACK(value, 108);
    m.finish_edit(hkl, "1 0 -2", 0.0, true, wl::Model::EditEnd::Left);
    EXPECT_TRUE(m.queue.empty());
    EXPECT_EQ(m.find(hkl)->text, "1 0 -2");
    m.finish_edit(hkl, "1 0 -2", 0.0, true, wl::Model::EditEnd::Enter);
    ASSERT_EQ(m.queue.size(), 1u);
    EXPECT_EQ(m.queue.front().callback, 106);
    m.queue.clear();
    m.finish_edit(value, "abc", 7.0, true, wl::Model::EditEnd::Left);
    EXPECT_EQ(m.find(value)->value, 7.0);
    EXPECT_EQ(m.refused_entry, value);
}

// A text that is no number is told once and leaves the entry marked refused; the click that
// followed the edit is not dropped but delivered, so the program meets the refused value where it
// reads the entry, as it meets a number out of range. The mark lasts until the user types in the
// entry again or the program sets its number, whichever way the edit ended.
TEST_F(Model, ARefusedTextIsToldOnceMarkedAndTheClickKept) {
    OPENMASTER(0, 0);
    const int value = m.create(wl::KIND_VALUE, 1);
    const int other = m.create(wl::KIND_VALUE, 1);
    const int button = m.create(wl::KIND_BUTTON, 1);
    SETCALLBACK(value, 108);
    const auto refused = [](int w) {
        int r = -1;
        GETREFUSED(w, r);
        return r;
    };
    struct Case {
        wl::Model::EditEnd how;
        bool by_typing;  // the mark ends by the user typing a number, else by the program's set
    };
    for (const Case c : {Case{wl::Model::EditEnd::Left, true}, Case{wl::Model::EditEnd::Enter, false},
                         Case{wl::Model::EditEnd::Left, false}}) {
        m.queue.clear();
        const std::size_t boxes = m.boxes.size();
        m.finish_edit(value, "abc", 7.0, true, c.how);
        {  // the click on the button (that ended the edit, or came while the box was up)
            wl::Event e;
            e.callback = 54;
            e.widget = button;
            m.queue.push_back(e);
        }
        int cb = 0, x = 0, y = 0, w = 0, kind = 0, extra = 0;
        // Delivered; after Enter the entry's own action is not queued for a refused text.
        EXPECT_EQ(IWINACTION(cb, x, y, w, kind, extra), 54);
        EXPECT_TRUE(m.queue.empty());
        EXPECT_EQ(m.boxes.size(), boxes + 1);  // told once
        EXPECT_EQ(m.find(value)->value, 7.0);
        EXPECT_EQ(refused(value), 1);
        EXPECT_EQ(refused(other), 0);
        // Reading it leaves the mark; typing in another entry leaves it.
        EXPECT_EQ(refused(value), 1);
        m.finish_edit(other, "2", 1.0, true, wl::Model::EditEnd::Left);
        EXPECT_EQ(refused(value), 1);
        if (c.by_typing)
            m.finish_edit(value, "8", 7.0, true, wl::Model::EditEnd::Left);
        else
            SETDOUBLE(value, 7.0);  // the same number it holds: the mark ends all the same
        EXPECT_EQ(refused(value), 0);
        EXPECT_EQ(m.boxes.size(), boxes + 1);
        m.queue.clear();
    }
}

// What the program writes into an entry the user is typing in (the h k l of each reflection of
// a running pass) waits until the user leaves it; typing replaces it.
TEST_F(Model, TheProgramNeverOverwritesAnEntryBeingTyped) {
    OPENMASTER(0, 0);
    const int hkl = m.create(wl::KIND_TEXT, 1);
    m.set_text(hkl, "  1  0  2");
    m.begin_typing(hkl);
    m.find(hkl)->text = "";  // the user cleared it
    m.set_text(hkl, "  1  1  2");  // the next reflection of the pass
    EXPECT_EQ(m.find(hkl)->text, "");
    m.end_typing(hkl);  // left without typing: the pass's text is shown
    EXPECT_EQ(m.find(hkl)->text, "  1  1  2");
    m.begin_typing(hkl);
    m.set_text(hkl, "  1  2  2");
    m.finish_edit(hkl, "3 0 0", 0.0, true, wl::Model::EditEnd::Left);
    EXPECT_EQ(m.find(hkl)->text, "3 0 0");
    m.set_text(hkl, "  1  3  2");  // no longer typed in: shown at once
    EXPECT_EQ(m.find(hkl)->text, "  1  3  2");
}

// The same for a value entry (the sequence number a pass shows for each reflection): the
// number set while the user types there waits, nothing is marked changed (a front end redraws
// nothing under the cursor), and the enquiry gives what the user typed. Left untyped, or ended
// with Enter on the text as it stood, the entry shows the last number set; a typed edit keeps
// the user's number.
TEST_F(Model, TheProgramNeverOverwritesAValueEntryBeingTyped) {
    OPENMASTER(0, 0);
    int seq = 0;
    ADDDOUBLE(1, 7.0, 0, 0, 6, 0, 0, seq);
    std::vector<std::pair<int, unsigned>> changes;
    m.take_changes(changes);
    m.begin_typing(seq);
    m.find(seq)->text = "50";  // keystrokes reach the model as they come
    m.find(seq)->value = 50.0;
    SETDOUBLE(seq, 1178.0);  // a tick of the pass
    SETDOUBLE(seq, 1179.0);
    m.take_changes(changes);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(m.find(seq)->value, 50.0);
    EXPECT_EQ(m.find(seq)->text, "50");
    m.finish_edit(seq, "50", 7.0, true, wl::Model::EditEnd::Enter);
    EXPECT_EQ(m.find(seq)->value, 50.0);
    EXPECT_EQ(m.find(seq)->text, "50");
    SETDOUBLE(seq, 1180.0);  // no longer typed in: shown at once
    EXPECT_EQ(m.find(seq)->value, 1180.0);
    // Focus taken and left without typing: the last number set meanwhile is shown.
    m.begin_typing(seq);
    SETDOUBLE(seq, 1181.0);
    EXPECT_EQ(m.find(seq)->value, 1180.0);
    m.end_typing(seq);
    EXPECT_EQ(m.find(seq)->value, 1181.0);
    EXPECT_EQ(m.find(seq)->text, wl::value_text(1181.0, 6, 0));
    // Enter on the text as it stood: nothing typed, the number set meanwhile is shown.
    m.begin_typing(seq);
    SETDOUBLE(seq, 1182.0);
    m.finish_edit(seq, m.find(seq)->text, 1181.0, false, wl::Model::EditEnd::Enter);
    EXPECT_EQ(m.find(seq)->value, 1182.0);
    // Typing moves from one entry to another: the first shows what was set meanwhile.
    int other = 0;
    ADDDOUBLE(1, 0.0, 0, 0, 6, 0, 0, other);
    m.begin_typing(seq);
    SETDOUBLE(seq, 1183.0);
    m.begin_typing(other);
    EXPECT_EQ(m.find(seq)->value, 1183.0);
}

// While a pass runs: h k l typed, then a click on "Stop". The click that takes the focus from the
// entry ends its edit; the one action queued is Stop's, so the pass stops and no search is asked
// for while it runs. The pass's own writes meanwhile never reach the typed text.
TEST_F(Model, TypedHklThenStopQueuesStopOnly) {
    OPENMASTER(0, 0);
    const int hkl = m.create(wl::KIND_TEXT, 1);
    const int stop = m.create(wl::KIND_BUTTON, 1);
    SETCALLBACK(hkl, 106);
    SETCALLBACK(stop, 119);
    m.set_text(hkl, "  1  0  2");
    m.begin_typing(hkl);
    m.set_text(hkl, "  1  1  2");  // a tick of the pass
    m.finish_edit(hkl, "0 0 2", 0.0, true, wl::Model::EditEnd::Left);
    EXPECT_TRUE(m.post_callback(stop, wl::Cb::Action));
    ASSERT_EQ(m.queue.size(), 1u);
    EXPECT_EQ(m.queue.front().callback, 119);
    EXPECT_EQ(m.find(hkl)->text, "0 0 2");
}

TEST(TypedNumber, ReadsTheProgramsNumberFormsAndRefusesTheRest) {
    const struct {
        const char* text;
        double value;
    } good[] = {{"1d3", 1000.0}, {"1D-2", 0.01}, {" 12.5 ", 12.5}, {"-.5e1", -5.0}, {"+7.", 7.0},
                {"2.5E+2", 250.0}, {"0", 0.0}};
    for (const auto& c : good) {
        double v = -1.0;
        EXPECT_TRUE(wl::read_typed_number(c.text, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    for (const char* bad : {"", " ", "1.2.3", "0x10", "nan", "inf", "1e", "1d", "e3", ".", "1e999", "12a", "--1"}) {
        double v = 42.0;
        EXPECT_FALSE(wl::read_typed_number(bad, v)) << bad;
        EXPECT_EQ(v, 42.0) << bad;
    }
}

TEST(TypedFileName, TakesTheDefaultExtensionOnlyWhenItHasNoneAndNamesNoFile) {
    const std::filesystem::path dir = std::filesystem::path(KV_BINARY_DIR) / "typed_name.d";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "plain") << "x";
    const std::string d = dir.string() + "/";
    EXPECT_EQ(wl::with_default_extension(d + "outnoext", "int"), d + "outnoext.int");
    EXPECT_EQ(wl::with_default_extension(d + "plain", "int"), d + "plain");  // an existing file
    EXPECT_EQ(wl::with_default_extension(d + "out.hkl", "int"), d + "out.hkl");
    EXPECT_EQ(wl::with_default_extension(d + "out", ""), d + "out");
    EXPECT_EQ(wl::with_default_extension(d, "int"), d);  // no name
    std::filesystem::remove_all(dir);
}

}  // namespace
