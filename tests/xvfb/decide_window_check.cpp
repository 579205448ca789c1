// Keystrokes and clicks that must not decide for the user, in the real windows under Xvfb, driven
// with xdotool. One check per mode:
//   exitenter  the main window's close box asks the exit question; Return answers "No" and the
//              session goes on ("Exit" asks again, and "Yes" there ends the program).
//   doubleaccept  with an output file open, a double click on "Accept" in the manual fit writes
//              the reflection on display once: the second click was aimed at it too, never at
//              the next reflection, which the user has not seen.
//   hklgo      in the automatic fit, h k l typed into the search entry and then a click: each
//              click is one action. Before "Start" a click on "Go" searches once ("Reflection
//              not found", and no second box); while the pass runs the entry can be cleared and
//              typed into, and "Stop" then stops the pass without a box ("Press Stop before
//              searching" would answer a search the user did not ask for); stopped, "Go" asks
//              once whether to go on from the reflection found, and nothing follows the answer.
//   startcancel  in the automatic fit with a new output file, reflection 3 found and "Start": the
//              question whether to go on from it or from the first one is dismissed by Escape, then
//              by its close box; each time nothing is written and the pass waits (its "Exit" is
//              greyed while it runs), and the question names reflection 3 again.
//   questions  a table of questions met on their roads, each road in a program of its own: the
//              exit question (the master window's close box, File > Exit, "Exit"), "Auto profile
//              fit" without an output file, "Open output file" on a file of the user's, "Start"
//              on reflection 3 into a file opened with Overwrite, "Create Exp file" onto a file
//              of the user's, "Accept" on a reflection already written, a tick of the automatic
//              pass and then "Start" on one, a search back in that pass, "Export" of a profile
//              already exported, "Create Cif" onto a CIF of the user's. Each is answered in turn
//              by Escape, its close box and Cancel (Escape, the close box and Enter where it has
//              no Cancel), each of which must change nothing (the files' bytes, no pass, no file
//              asked for, the reflection on display named again by the next question), then by
//              Enter (or a button), which must do what its words say; the program must get the
//              box's code for each answer.
//   seqtype    in the automatic fit, a sequence number typed while the pass runs, its ticks
//              writing each reflection's number meanwhile: the entry keeps what was typed through
//              the ticks and Stop, and "Go" then searches that reflection (one question, whether
//              to go on from it; never a text mixed of the typing and the pass's numbers).
// usage: decide_window_check exitenter|doubleaccept|hklgo|startcancel|questions|seqtype KELVORANTIDE FIXTURE_DIR
// Exit status 0 when the check holds; the reason for a failure on stderr.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app_dir.h"
#include "drive_support.h"
#include "include/box_codes.h"
#include "platform/fltk/boxes.h"

namespace {

using namespace drive;

int records(const std::string& text) {
    int n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

// A passed check leaves nothing behind; a failed one keeps its directory and says why.
int report_end(const fs::path& dir) {
    report_app_end(dir);
    return failures ? 1 : 0;
}

// The program started with a transcript, the main road's data set and parameter file loaded.
// The main window's id ("" after a failure, reported).
std::string start_loaded(const fs::path& dir) {
    start_app(dir / "bin/kelvorantide", dir, {"--transcript", (dir / "shown.txt").string()});
    const std::string master = master_window();
    check(!master.empty(), "the main window is shown");
    if (master.empty()) return "";
    check(choose_file((dir / "mainroad.rfl").string()), "the data file is chosen");
    const std::string format = dialog("Input Data file Format");
    check(!format.empty(), "the format dialog is shown");
    if (format.empty()) return "";
    click_cell(format, 4, 1, 2, 1);  // "OK"
    check(wait_gone(format, 10), "OK closes the format dialog");
    check(choose_file((dir / "mainroad.par").string()), "the parameter file is chosen");
    check(answer_box("the data file is read"), "the notice is closed");
    return failures ? "" : master;
}

int run_exit_enter(const fs::path& dir) {
    const std::string master = start_loaded(dir);
    if (master.empty()) return report_end(dir);
    step("the close box of the main window, Return");
    check(press_close_box(master), "the close box is pressed");
    const std::string box = wait_window(20, wl::fltk::kClassMessage);
    check(!box.empty(), "the close box asks the exit question");
    if (!box.empty()) check(return_until_gone(box), "Return closes the question");
    check(app_pid > 0 && waitpid(app_pid, nullptr, WNOHANG) == 0, "the program goes on");
    check(!gone(master), "the main window stays");
    exit_program(master);
    const std::string shown = read_bytes(dir / "shown.txt");
    const std::string q = "Are you sure you want to exit the program? -> ";
    const std::size_t no = shown.find(q + "3\n");
    check(no != std::string::npos, "Return answered No");
    check(no != std::string::npos && shown.find(q + "2\n", no) != std::string::npos, "the later Yes ended the program");
    return report_end(dir);
}

int run_double_accept(const fs::path& dir) {
    const std::string master = start_loaded(dir);
    if (master.empty()) return report_end(dir);
    step("File > Open output file");
    check(choose_menu(master, 1, 3, wl::fltk::kClassFile), "Open output file asks for a file");
    check(choose_file((dir / "out.int").string()), "the output file is named");
    step("Integrate > Manual profile fit");
    check(choose_menu(master, 2, 1, wl::fltk::kClassDialog), "Manual profile fit shows the fitting dialog");
    const std::string fit = dialog("Fitting Controls");
    check(!fit.empty(), "the fitting dialog is shown");
    if (failures) return report_end(dir);
    settle();
    step("a double click on Accept");
    run("xdotool " + cell_point(master, 16, 2, 3, 1, wl::fltk::kBarHeight, wl::fltk::kBarHeight) +
        " click --repeat 2 --delay 80 1");
    // "Exit" of the pass comes after both clicks: when it has closed the fitting dialog, both
    // clicks have been handled.
    step("Exit of the pass");
    click_cell(master, 16, 0, 2, 1, wl::fltk::kBarHeight, wl::fltk::kBarHeight);
    check(wait_gone(fit, 20), "Exit ends the manual fit");
    const std::string out = read_bytes(dir / "out.int");
    check(records(out) == 1, "the double click wrote one reflection, not " + std::to_string(records(out)));
    // 10 ISEQ + ISTD in columns 62-68: the entry is the reflection shown first.
    check(out.size() > 68 && std::atoi(out.substr(61, 6).c_str()) == 10, "the entry is reflection 1: " + out);
    exit_program(master);
    return report_end(dir);
}

// The main road's reflections over and over, renumbered, so that an automatic pass runs for some
// seconds: long enough to type into the window while it runs.
bool lengthen_data_set(const fs::path& file, int repeats) {
    const std::string text = read_bytes(file);
    const std::size_t data = text.find("\nR ");
    if (data == std::string::npos) return false;
    const std::string head = text.substr(0, data + 1), scans = text.substr(data + 1);
    std::string out = head;
    int iseq = 0;
    for (int k = 0; k < repeats; ++k) {
        std::size_t at = 0;
        while (at < scans.size()) {
            std::size_t end = scans.find('\n', at);
            if (end == std::string::npos) end = scans.size();
            std::string line = scans.substr(at, end - at);
            if (line.size() > 7 && line[0] == 'R') {
                char number[16];
                std::snprintf(number, sizeof number, "%6d", ++iseq);
                line.replace(1, 6, number);
            }
            out += line + "\n";
            at = end + 1;
        }
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    std::fwrite(out.data(), 1, out.size(), f);
    return std::fclose(f) == 0;
}

// The boxes the program showed, in order, from its transcript.
std::vector<std::string> boxes_shown(const std::string& shown) {
    std::vector<std::string> boxes;
    std::size_t at = 0;
    while (at < shown.size()) {
        std::size_t end = shown.find('\n', at);
        if (end == std::string::npos) end = shown.size();
        const std::string line = shown.substr(at, end - at);
        const bool box = line.rfind("box ", 0) == 0 || line.rfind("ask ", 0) == 0;
        if (box && line.find("Data File read in") == std::string::npos && line.find("No output datafile") == std::string::npos &&
            line.find("Are you sure") == std::string::npos)
            boxes.push_back(line);
        at = end + 1;
    }
    return boxes;
}

// A message box shown within `seconds` by the clock ("" none): a running pass keeps the program
// busy, so its standing still says nothing.
std::string box_within(double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const std::vector<std::string> ids = windows(wl::fltk::kClassMessage);
        if (!ids.empty()) return ids.front();
        if (Clock::now() >= until) return "";
        pause_ms(50);
    }
}

// Waits for a message box and answers it with Return; then no other box may follow within the
// time a second search would take to show its own.
void one_box_then_none(const std::string& what) {
    const std::string box = box_within(20);
    check(!box.empty(), what + ": a box is shown");
    if (box.empty()) return;
    check(return_until_gone(box), what + ": Return closes the box");
    const std::string second = box_within(3);
    check(second.empty(), what + ": no second box follows");
    if (!second.empty()) return_until_gone(second);
}

// Types into the h k l entry of the main window over whatever it shows.
void type_hkl(const std::string& master, const std::string& hkl, int pause_after_clear_ms = 0) {
    const int bar = wl::fltk::kBarHeight;
    click_cell(master, 5, 1, 3, 1, bar, bar);
    run("xdotool key ctrl+a BackSpace");
    if (pause_after_clear_ms > 0) pause_ms(pause_after_clear_ms);
    run("xdotool type --delay 30 '" + hkl + "'");
}

// A click held as a hand holds it: the press takes the focus from the entry, the release clicks.
void held_click(const std::string& master, int x, int y, int w, int h) {
    const int bar = wl::fltk::kBarHeight;
    run("xdotool " + cell_point(master, x, y, w, h, bar, bar) + " mousedown 1 sleep 0.4 mouseup 1");
}

// The data set lengthened to 2000 reflections, loaded, and the automatic fit opened on a new
// output file with the default peak parameters: the master window, and the fitting dialog ("" and
// the failure noted where a step failed).
std::string auto_fit_on_long_data_set(const fs::path& dir, std::string& master) {
    check(lengthen_data_set(dir / "mainroad.rfl", 2000), "the data set is lengthened");
    master = start_loaded(dir);
    if (master.empty()) return "";
    step("Integrate > Auto profile fit");
    check(choose_menu(master, 2, 2, wl::fltk::kClassMessage), "Auto profile fit asks for an output file");
    check(answer_box("no output file open"), "Yes opens an output file");
    check(choose_file((dir / "out.int").string()), "the output file is named");
    const std::string pk = dialog("Peak parameter default values");
    check(!pk.empty(), "the peak-parameter dialog is shown");
    if (failures) return "";
    click_cell(pk, 6, 0, 4, 1);  // "Save + Exit"
    const std::string fit = dialog("Fitting Controls");
    check(!fit.empty(), "the fitting dialog is shown");
    return failures ? "" : fit;
}

int run_hkl_go(const fs::path& dir) {
    std::string master;
    const std::string fit = auto_fit_on_long_data_set(dir, master);
    if (fit.empty()) return report_end(dir);

    step("before Start: an h k l that is not in the data, then a click on Go");
    type_hkl(master, "9 9 9");
    held_click(master, 8, 1, 1, 1);  // "Go"
    one_box_then_none("a search for 9 9 9");

    step("Start");
    click_cell(master, 16, 2, 2, 1, wl::fltk::kBarHeight, wl::fltk::kBarHeight);  // "Start"
    pause_ms(300);

    step("while the pass runs: the entry cleared, h k l typed, then a click on Stop");
    type_hkl(master, "0 0 2", 500);
    held_click(master, 16, 1, 2, 1);  // "Stop"
    const std::string after_stop = box_within(3);
    check(after_stop.empty(), "Stop stops the pass without a box");
    if (!after_stop.empty()) return_until_gone(after_stop);

    step("stopped: an h k l that is in the data, then a click on Go");
    type_hkl(master, "0 0 2");
    held_click(master, 8, 1, 1, 1);
    one_box_then_none("a search for 0 0 2 after the pass wrote reflections");

    // "Exit" of the pass is selectable only while the pass stands still: it ends the pass only
    // when Stop stopped it.
    step("Exit of the pass");
    click_cell(master, 16, 0, 2, 1, wl::fltk::kBarHeight, wl::fltk::kBarHeight);
    check(wait_gone(fit, 20), "Exit ends the automatic fit");
    exit_program(master);
    const std::string shown = read_bytes(dir / "shown.txt");
    const std::vector<std::string> boxes = boxes_shown(shown);
    // What each action asked, in order: one box for each click on Go, none for Stop.
    const char* expected[] = {"Reflection not found", "Reflection 3 comes before reflection "};
    check(boxes.size() == 2, "two boxes, one for each click on Go:\n" + shown);
    for (std::size_t k = 0; k < 2 && k < boxes.size(); ++k)
        check(boxes[k].find(expected[k]) != std::string::npos, "box " + std::to_string(k + 1) + " says " +
                                                                      expected[k] + ": " + boxes[k]);
    return report_end(dir);
}

int run_seq_type(const fs::path& dir) {
    std::string master;
    const std::string fit = auto_fit_on_long_data_set(dir, master);
    if (fit.empty()) return report_end(dir);

    step("Start");
    const int bar = wl::fltk::kBarHeight;
    click_cell(master, 16, 2, 2, 1, bar, bar);  // "Start"
    pause_ms(300);

    step("while the pass runs: the sequence entry cleared, 5 typed key by key, then a click on Stop");
    click_cell(master, 13, 1, 2, 1, bar, bar);
    run("xdotool key ctrl+a BackSpace");
    pause_ms(500);  // ticks meanwhile: each shows another reflection's number
    run("xdotool type --delay 30 '5'");
    pause_ms(500);
    held_click(master, 16, 1, 2, 1);  // "Stop"
    const std::string after_stop = box_within(3);
    check(after_stop.empty(), "Stop stops the pass without a box");
    if (!after_stop.empty()) return_until_gone(after_stop);

    step("stopped: a click on the sequence number's Go searches what was typed");
    held_click(master, 15, 1, 1, 1);
    one_box_then_none("a search for reflection 5 after the pass wrote reflections");

    step("Exit of the pass");
    click_cell(master, 16, 0, 2, 1, bar, bar);
    check(wait_gone(fit, 20), "Exit ends the automatic fit");
    exit_program(master);
    const std::string shown = read_bytes(dir / "shown.txt");
    const std::vector<std::string> boxes = boxes_shown(shown);
    check(boxes.size() == 1 && boxes[0].find("Reflection 5 comes before reflection ") != std::string::npos,
          "one box, the search for the number typed:\n" + shown);
    check(shown.find("is not a number") == std::string::npos, "no typed text mixed with the pass's numbers:\n" + shown);
    return report_end(dir);
}

}  // namespace

int run_start_cancel(const fs::path& dir) {
    const std::string master = start_loaded(dir);
    if (master.empty()) return report_end(dir);
    const int bar = wl::fltk::kBarHeight;
    step("File > Open output file");
    check(choose_menu(master, 1, 3, wl::fltk::kClassFile), "Open output file asks for a file");
    check(choose_file((dir / "out.int").string()), "the output file is named");
    step("Integrate > Auto profile fit");
    check(choose_menu(master, 2, 2, wl::fltk::kClassDialog), "Auto profile fit shows the peak-parameter dialog");
    const std::string pk = dialog("Peak parameter default values");
    check(!pk.empty(), "the peak-parameter dialog is shown");
    if (failures) return report_end(dir);
    click_cell(pk, 6, 0, 4, 1);  // "Save + Exit"
    check(wait_gone(pk, 10), "Save + Exit closes the peak-parameter dialog");
    const std::string fit = dialog("Fitting Controls");
    check(!fit.empty(), "the fitting dialog is shown");
    settle();
    step("sequence number 3, Return");
    click_cell(master, 13, 1, 2, 1, bar, bar);  // the ISEQ entry
    run("xdotool key ctrl+a BackSpace");
    run("xdotool type --delay 30 '3'");
    run("xdotool key Return");
    settle();
    for (const char* way : {"Escape", "the close box"}) {
        step(std::string("Start, the question dismissed by ") + way);
        click_cell(master, 16, 2, 2, 1, bar, bar);  // "Start"
        const std::string box = wait_window(20, wl::fltk::kClassMessage);
        check(!box.empty(), "Start asks where to go on from");
        if (box.empty()) return report_end(dir);
        if (std::string(way) == "Escape") {
            focus(box);
            run("xdotool key Escape");
        } else {
            check(press_close_box(box), "the close box is pressed");
        }
        check(wait_gone(box, 10), std::string(way) + " closes the question");
        settle();
        check(fs::file_size(dir / "out.int") == 0, std::string(way) + ": nothing is written");
    }
    step("Exit of the pass: it waits, so Exit is there to click");
    click_cell(master, 16, 0, 2, 1, bar, bar);
    check(wait_gone(fit, 20), "Exit ends the waiting pass");
    exit_program(master);
    const std::string shown = read_bytes(dir / "shown.txt");
    const std::string q = "Reflection 3 on display is not the first of the data set";
    int cancelled = 0;
    for (std::size_t at = shown.find(q); at != std::string::npos; at = shown.find(q, at + 1)) {
        const std::size_t end = shown.find('\n', at);
        cancelled += shown.substr(at, end - at).size() > 5 && shown.substr(end - 5, 5) == " -> 1";
    }
    check(cancelled == 2, "both questions named reflection 3 and were answered Cancel: " + shown);
    check(read_bytes(dir / "out.int").empty(), "the output file holds nothing");
    return report_end(dir);
}

// ---- questions answered in the real window ----

namespace {

// One way of answering a message box, and the code the program must get for it.
struct Way {
    enum Kind { Escape, CloseBox, Button, Enter } kind;
    int button;  // for Button: which one, from 1 at the left
    int code;    // what the box returns (box_codes.h)
    const char* name;
};

// Whether a window manager runs on the display (it gives a new window the keyboard).
bool managed() {
    static const bool wm = output_of("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
    return wm;
}

// Answers the box; whether it closed. Under a window manager a key is pressed as a user presses
// it, without first clicking the box: the box has the keyboard once it is shown. Without one
// nothing gives a window the keyboard, and the box is given it first. A key sent the moment a box
// maps can be lost: it is sent again whenever the program stood still with the box still there.
bool answer_with(const std::string& box, const Way& way, int buttons) {
    switch (way.kind) {
        case Way::Escape:
        case Way::Enter:
            for (int attempt = 0; attempt < 5; ++attempt) {
                if (!managed()) focus(box);
                run(std::string("xdotool key ") + (way.kind == Way::Escape ? "Escape" : "Return"));
                if (wait_gone(box, 1.5)) return true;
            }
            return false;
        case Way::CloseBox:
            return press_close_box(box) && wait_gone(box, 10);
        case Way::Button:
            return click_box_button(box, way.button, buttons);
    }
    return false;
}

const Way kEscape{Way::Escape, 0, ANSWER_CANCEL, "Escape"};
const Way kCloseBox{Way::CloseBox, 0, ANSWER_CANCEL, "the close box"};
const Way kCancel{Way::Button, 3, ANSWER_CANCEL, "the Cancel button"};

// A question met on one road: the action that asks it, the answers given in turn (each but the
// last changes nothing, so the action asks again), what must hold after each of those, and what
// follows the last answer up to the end of the program.
struct WindowQuestion {
    const char* name;
    const char* words;   // a part of the question's text
    int buttons;         // how many buttons its box has
    std::vector<std::pair<std::string, std::string>> files;  // written before the program starts
    std::function<void(const std::string& master, const fs::path& dir)> before;
    std::function<void(const std::string& master, const fs::path& dir, int k)> ask;  // k-th time
    std::vector<Way> ways;
    std::function<void(const std::string& master, const fs::path& dir)> unchanged;
    std::function<void(const std::string& master, const fs::path& dir)> after_last;
    std::function<void(const fs::path& dir, const std::string& shown)> judge;
    std::vector<int> later = {};  // the answers to the same question that after_last gives
};

const std::string kUsers = "a file of the user's\r\n";

// The sequence numbers of the reflections in an Rfine integrated data file, in order.
std::vector<int> seqs(const std::string& text) {
    std::vector<int> s;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.size() > 66 && l.compare(0, kUsers.size() - 2, kUsers, 0, kUsers.size() - 2) != 0)
            s.push_back(std::atoi(l.substr(61, 6).c_str()) / 10);
    return s;
}

// The answers the transcript gives the questions whose text holds `words`, in order.
std::vector<int> answers_to(const std::string& shown, const std::string& words) {
    std::vector<int> codes;
    std::istringstream in(shown);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("ask ", 0) == 0 && l.find(words) != std::string::npos)
            codes.push_back(std::atoi(l.c_str() + l.rfind(" -> ") + 4));
    return codes;
}

// How many times the transcript says a window whose title holds `title` was shown.
int times_shown(const std::string& shown, const std::string& title) {
    int n = 0;
    std::istringstream in(shown);
    for (std::string l; std::getline(in, l);) n += l.rfind("show ", 0) == 0 && l.find(title) != std::string::npos;
    return n;
}

int profiles_in(const std::string& text) {
    int n = 0;
    for (std::size_t at = text.find("PROFILE FOR"); at != std::string::npos; at = text.find("PROFILE FOR", at + 1)) ++n;
    return n;
}

bool no_window_of(const char* cls) { return windows(cls).empty(); }

constexpr int kBar = wl::fltk::kBarHeight;

void open_output_file(const std::string& master, const fs::path& file) {
    step("File > Open output file");
    check(choose_menu(master, 1, 3, wl::fltk::kClassFile), "Open output file asks for a file");
    check(choose_file(file.string()), "the output file is named");
}

std::string manual_fit(const std::string& master) {
    step("Integrate > Manual profile fit");
    check(choose_menu(master, 2, 1, wl::fltk::kClassDialog), "Manual profile fit shows the fitting dialog");
    const std::string fit = dialog("Fitting Controls");
    check(!fit.empty(), "the fitting dialog is shown");
    settle();
    return fit;
}

void accept(const std::string& master) {
    step("Accept");
    click_cell(master, 16, 2, 3, 1, kBar, kBar);
}

// "Exit" of the pass: the fitting dialog closes.
void leave_pass(const std::string& master) {
    step("Exit of the pass");
    const std::string fit = dialog("Fitting Controls");
    click_cell(master, 16, 0, 2, 1, kBar, kBar);
    check(!fit.empty() && wait_gone(fit, 20), "Exit ends the pass");
}

// Integrate > Auto profile fit with an output file open: "Save + Exit" in the peak-parameter
// dialog, and the fitting dialog is shown.
void auto_fit(const std::string& master) {
    step("Integrate > Auto profile fit");
    check(choose_menu(master, 2, 2, wl::fltk::kClassDialog), "Auto profile fit shows its dialog");
    const std::string pk = dialog("Peak parameter default values");
    check(!pk.empty(), "the peak-parameter dialog is shown");
    if (pk.empty()) return;
    click_cell(pk, 6, 0, 4, 1);  // "Save + Exit"
    check(wait_gone(pk, 10), "Save + Exit closes the peak-parameter dialog");
    check(!dialog("Fitting Controls").empty(), "the fitting dialog is shown");
    settle();
}

void start(const std::string& master) {
    step("Start");
    click_cell(master, 16, 2, 2, 1, kBar, kBar);
}

// The automatic pass runs to the end of the data: "End of File" is answered, the fitting dialog
// closes, and the program is ended.
void to_the_end(const std::string& master) {
    check(answer_box("the end of the data"), "the pass runs to the end of the data");
    const std::string fit = dialog("Fitting Controls");
    check(fit.empty() || wait_gone(fit, 10), "the fitting dialog closes at the end of the pass");
    exit_program(master);
}

// Reflection 5 written by the manual pass, which is left on reflection 4; then the automatic
// pass, waiting on reflection 4.
void five_then_auto_fit_on_four(const std::string& master, const fs::path& dir) {
    open_output_file(master, dir / "out.int");
    manual_fit(master);
    for (int k = 0; k < 4; ++k) {
        step("Next");
        click_cell(master, 13, 2, 3, 1, kBar, kBar);
        settle();
    }
    accept(master);
    settle();
    for (int k = 0; k < 2; ++k) {
        step("Previous");
        click_cell(master, 5, 2, 3, 1, kBar, kBar);
        settle();
    }
    leave_pass(master);
    auto_fit(master);
}

std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int k = from; k <= to; ++k) r.push_back(k);
    return r;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string other_data_set() {
    std::string t;
    for (int k = 1; k <= 10; ++k) t += "another data set's line " + std::to_string(k) + "\r\n";
    return t;
}

std::vector<WindowQuestion> window_questions() {
    std::vector<WindowQuestion> q;
    // The exit question, asked by the master window's close box, File > Exit and the main
    // window's Exit; Escape, its close box and Enter answer No and the session goes on.
    q.push_back({"exit", "Are you sure you want to exit the program?", 2, {}, nullptr,
                 [](const std::string& master, const fs::path&, int k) {
                     if (k % 3 == 0) {
                         step("the master window's close box");
                         check(press_close_box(master), "the close box is pressed");
                     } else if (k % 3 == 1) {
                         step("File > Exit");
                         check(choose_menu(master, 1, 8, wl::fltk::kClassMessage), "File > Exit asks");
                     } else {
                         step("Exit of the main window");
                         click_cell(master, 16, 0, 2, 1, kBar, kBar);
                     }
                 },
                 {{Way::Escape, 0, ANSWER_EXIT_NO, "Escape"},
                  {Way::CloseBox, 0, ANSWER_EXIT_NO, "the close box"},
                  {Way::Enter, 0, ANSWER_EXIT_NO, "Enter"},
                  {Way::Button, 1, ANSWER_EXIT_YES, "Yes"}},
                 [](const std::string& master, const fs::path&) {
                     check(app_pid > 0 && waitpid(app_pid, nullptr, WNOHANG) == 0, "the program goes on");
                     check(!gone(master), "the main window stays");
                 },
                 [](const std::string&, const fs::path&) { check(wait_app(20) == 0, "Yes ends the program"); },
                 nullptr});
    // Auto profile fit without an output file: Cancel starts nothing; Enter is Yes and asks for
    // the file, and the pass comes with it.
    q.push_back({"no output file", "No output datafile is open. Do you want to open a file?", 3, {}, nullptr,
                 [](const std::string& master, const fs::path&, int) {
                     step("Integrate > Auto profile fit");
                     check(choose_menu(master, 2, 2, wl::fltk::kClassMessage), "Auto profile fit asks");
                 },
                 {kEscape, kCloseBox, kCancel, {Way::Enter, 0, ANSWER_YES, "Enter"}},
                 [](const std::string& master, const fs::path& dir) {
                     settle();
                     check(no_window_of(wl::fltk::kClassFile), "no file is asked for");
                     check(no_window_of(wl::fltk::kClassDialog), "no dialog of the pass is shown");
                     check(!fs::exists(dir / "out.int"), "no output file is made");
                     check(!gone(master), "the main window stays");
                 },
                 [](const std::string& master, const fs::path& dir) {
                     step("the file browser dismissed by Escape: the question comes again, Enter");
                     const std::string fc = wait_window(20, wl::fltk::kClassFile);
                     check(!fc.empty() && answer_with(fc, kEscape, 0), "Yes asks for the output file; Escape closes it");
                     const std::string again = wait_window(20, wl::fltk::kClassMessage);
                     check(!again.empty() && answer_with(again, {Way::Enter, 0, ANSWER_YES, "Enter"}, 3),
                           "the question comes again while no output file is open");
                     check(choose_file((dir / "out.int").string()), "Yes asks for the output file");
                     const std::string pk = dialog("Peak parameter default values");
                     check(!pk.empty(), "the pass shows the peak-parameter dialog");
                     if (pk.empty()) return;
                     click_cell(pk, 6, 0, 4, 1);  // "Save + Exit"
                     check(wait_gone(pk, 10), "Save + Exit closes the peak-parameter dialog");
                     check(!dialog("Fitting Controls").empty(), "the fitting dialog is shown");
                     settle();
                     leave_pass(master);
                     exit_program(master);
                 },
                 [](const fs::path& dir, const std::string& shown) {
                     check(fs::exists(dir / "out.int"), "the output file chosen after Yes is made");
                     check(times_shown(shown, "Peak parameter default values") == 1, "one pass came, after Yes");
                 },
                 {ANSWER_YES}});
    // Open output file on a file of the user's: Cancel opens nothing (Auto profile fit then asks
    // for an output file, and its Escape starts nothing); Enter is Append, and an Accept of the
    // manual pass then writes after the user's line.
    q.push_back({"overwrite or append", "Output file already exists: Overwrite (YES) or Append (No)", 3,
                 {{"mine.int", kUsers}}, nullptr,
                 [](const std::string& master, const fs::path& dir, int) { open_output_file(master, dir / "mine.int"); },
                 {kEscape, kCloseBox, kCancel, {Way::Enter, 0, ANSWER_NO, "Enter"}},
                 [](const std::string& master, const fs::path& dir) {
                     settle();
                     check(read_bytes(dir / "mine.int") == kUsers, "the file is untouched");
                     step("Integrate > Auto profile fit: no output file is open");
                     check(choose_menu(master, 2, 2, wl::fltk::kClassMessage), "Auto profile fit asks for an output file");
                     const std::string box = wait_window(20, wl::fltk::kClassMessage);
                     check(!box.empty() && answer_with(box, kEscape, 3), "Escape closes that question");
                     settle();
                 },
                 [](const std::string& master, const fs::path&) {
                     manual_fit(master);
                     accept(master);
                     settle();
                     leave_pass(master);
                     exit_program(master);
                 },
                 [](const fs::path& dir, const std::string& shown) {
                     const std::string mine = read_bytes(dir / "mine.int");
                     check(mine.rfind(kUsers, 0) == 0, "Append keeps the user's line first");
                     check(seqs(mine) == std::vector<int>{1}, "the Accept appended reflection 1 once");
                     check(answers_to(shown, "No output datafile is open") == std::vector<int>(3, ANSWER_CANCEL),
                           "after each Cancel the pass asked for an output file");
                 }});
    // Create Exp file onto a file of the user's: Cancel writes nothing and asks for nothing; Enter
    // is No, and the file browser comes again.
    q.push_back({"create exp file", ", choose another file (No) or ", 3, {{"mine.txt", kUsers}}, nullptr,
                 [](const std::string& master, const fs::path& dir, int) {
                     step("File > Create Exp file");
                     check(choose_menu(master, 1, 5, wl::fltk::kClassFile), "Create Exp file asks for a file");
                     check(choose_file((dir / "mine.txt").string()), "the file is named");
                 },
                 {kEscape, kCloseBox, kCancel, {Way::Enter, 0, ANSWER_NO, "Enter"}},
                 [](const std::string&, const fs::path& dir) {
                     settle();
                     check(no_window_of(wl::fltk::kClassFile), "the file browser does not come again");
                     check(read_bytes(dir / "mine.txt") == kUsers, "the file is untouched");
                 },
                 [](const std::string& master, const fs::path& dir) {
                     check(choose_file((dir / "other.exp").string()), "No brings the file browser again");
                     settle();
                     exit_program(master);
                 },
                 [](const fs::path& dir, const std::string&) {
                     check(read_bytes(dir / "mine.txt") == kUsers, "the user's file is kept");
                     check(!read_bytes(dir / "other.exp").empty(), "the other file is written");
                 }});
    // Accept in the manual pass on reflection 1, already written (Accept, then Previous): Cancel
    // writes nothing and keeps reflection 1 on display (the next Accept asks about it again);
    // Enter is No: reflection 2 comes, and the next Accept writes it.
    q.push_back({"accept again", ". Write it again (Yes) or go on without writing it (No)?", 3, {},
                 [](const std::string& master, const fs::path& dir) {
                     open_output_file(master, dir / "out.int");
                     manual_fit(master);
                     accept(master);
                     settle();
                     step("Previous");
                     click_cell(master, 5, 2, 3, 1, kBar, kBar);
                     settle();
                 },
                 [](const std::string& master, const fs::path&, int) { accept(master); },
                 {kEscape, kCloseBox, kCancel, {Way::Enter, 0, ANSWER_NO, "Enter"}},
                 [](const std::string&, const fs::path& dir) {
                     settle();
                     check(seqs(read_bytes(dir / "out.int")) == std::vector<int>{1}, "nothing more is written");
                 },
                 [](const std::string& master, const fs::path&) {
                     settle();
                     accept(master);
                     settle();
                     leave_pass(master);
                     exit_program(master);
                 },
                 [](const fs::path& dir, const std::string& shown) {
                     check(seqs(read_bytes(dir / "out.int")) == (std::vector<int>{1, 2}),
                           "No wrote nothing, and the Accept after it wrote reflection 2");
                     check(answers_to(shown, "Reflection 1 is already in").size() == 4,
                           "each question named reflection 1, still on display");
                 }});
    // An output file of another data set's ten lines opened with Overwrite (Yes), reflection 3
    // found and "Start": Escape, the close box and Cancel start nothing and leave the old file
    // whole; Enter is No: the pass runs from the first reflection and the file holds the new
    // data set alone.
    q.push_back({"start from 3 over a file overwritten", " (Yes) or from the first reflection, 1 (No)?", 3,
                 {{"mine.int", other_data_set()}},
                 [](const std::string& master, const fs::path& dir) {
                     open_output_file(master, dir / "mine.int");
                     const std::string box = wait_window(20, wl::fltk::kClassMessage);
                     check(!box.empty() && click_box_button(box, 1, 3), "Overwrite (Yes) is clicked");
                     auto_fit(master);
                     step("sequence number 3, Return");
                     click_cell(master, 13, 1, 2, 1, kBar, kBar);  // the ISEQ entry
                     run("xdotool key ctrl+a BackSpace");
                     run("xdotool type --delay 30 '3'");
                     run("xdotool key Return");
                     settle();
                 },
                 [](const std::string& master, const fs::path&, int) { start(master); },
                 {kEscape, kCloseBox, kCancel, {Way::Enter, 0, ANSWER_NO, "Enter"}},
                 [](const std::string&, const fs::path& dir) {
                     settle();
                     check(read_bytes(dir / "mine.int") == other_data_set(), "the old file is whole");
                 },
                 [](const std::string& master, const fs::path&) { to_the_end(master); },
                 [](const fs::path& dir, const std::string& shown) {
                     const std::string mine = read_bytes(dir / "mine.int");
                     check(seqs(mine) == range(1, 20), "No ran the pass from reflection 1 to the end");
                     check(mine.find("another data set") == std::string::npos, "the old lines are replaced");
                     check(answers_to(shown, "Output file already exists") == std::vector<int>{ANSWER_YES},
                           "the file was opened with Overwrite");
                     check(answers_to(shown, "Reflection 3 on display is not the first").size() == 4,
                           "each question named reflection 3, still on display");
                 }});
    // A tick of the automatic pass meets reflection 5, written by the manual pass before (which
    // was left on reflection 4): Cancel stops the pass on 5 unwritten, and each Start after it
    // asks about reflection 5 on display; Escape, the close box and Cancel there start nothing;
    // Enter is No: the pass runs from reflection 6 to the end of the data.
    q.push_back({"written again in the automatic pass", "Write it again (Yes) or go on with the next reflection (No)?", 3,
                 {},
                 five_then_auto_fit_on_four,
                 [](const std::string& master, const fs::path&, int) { start(master); },
                 {kEscape, kCloseBox, kCancel, {Way::Enter, 0, ANSWER_NO, "Enter"}},
                 [](const std::string&, const fs::path& dir) {
                     settle();
                     check(seqs(read_bytes(dir / "out.int")) == (std::vector<int>{5, 4}),
                           "the pass stopped on reflection 5 and wrote nothing more");
                 },
                 [](const std::string& master, const fs::path&) { to_the_end(master); },
                 [](const fs::path& dir, const std::string& shown) {
                     check(seqs(read_bytes(dir / "out.int")) == std::vector<int>{5, 4} + range(6, 20), "No went on from reflection 6 to the end");
                     check(answers_to(shown, "Reflection 5 is already in").size() == 1, "the tick asked about 5");
                     check(answers_to(shown, "Reflection 5 on display is already in").size() == 3,
                           "each Start after it asked about reflection 5, still on display");
                 }});
    // The same pass stopped on reflection 5 by Escape, then sequence number 2 searched for, which
    // would write 4 and 5 again: Escape, the close box, Cancel and Enter (No) bring reflection 5
    // back on display (the next search asks to stay on it, the next Start asks about it); No at
    // that Start runs the pass from 6 to the end.
    q.push_back({"search back in the automatic pass", " (Yes) or stay on reflection 5 (No)?", 3, {},
                 [](const std::string& master, const fs::path& dir) {
                     five_then_auto_fit_on_four(master, dir);
                     start(master);
                     const std::string box = wait_window(20, wl::fltk::kClassMessage);
                     check(!box.empty() && answer_with(box, kEscape, 3), "the tick meets 5; Escape stops the pass");
                     settle();
                 },
                 [](const std::string& master, const fs::path&, int) {
                     step("sequence number 2, Return");
                     click_cell(master, 13, 1, 2, 1, kBar, kBar);  // the ISEQ entry
                     run("xdotool key ctrl+a BackSpace");
                     run("xdotool type --delay 30 '2'");
                     run("xdotool key Return");
                 },
                 {kEscape, kCloseBox, kCancel, {Way::Enter, 0, ANSWER_NO, "Enter"}},
                 [](const std::string&, const fs::path& dir) {
                     settle();
                     check(seqs(read_bytes(dir / "out.int")) == (std::vector<int>{5, 4}), "nothing is written");
                 },
                 [](const std::string& master, const fs::path&) {
                     settle();
                     start(master);
                     const std::string box = wait_window(20, wl::fltk::kClassMessage);
                     check(!box.empty() && answer_with(box, {Way::Enter, 0, ANSWER_NO, "Enter"}, 3),
                           "Start asks about the reflection on display; Enter answers No");
                     to_the_end(master);
                 },
                 [](const fs::path& dir, const std::string& shown) {
                     check(seqs(read_bytes(dir / "out.int")) == std::vector<int>{5, 4} + range(6, 20),
                           "the pass went on from reflection 6 to the end");
                     check(answers_to(shown, "Reflection 2 comes before reflection 4, the last one written").size() == 4,
                           "each search asked about reflection 2");
                     check(answers_to(shown, "Reflection 5 on display is already in") == std::vector<int>{ANSWER_NO},
                           "the Start after the searches asked about reflection 5, back on display");
                 }});
    // Create Cif onto a CIF of the user's, named by the program: without Cancel, Escape, the
    // close box and Enter keep it (No); Yes replaces it.
    q.push_back({"create cif", ", or keep it", 2, {{"mainroad_kelvor.cif", kUsers}}, nullptr,
                 [](const std::string& master, const fs::path&, int) {
                     step("File > Create Cif");
                     check(choose_menu(master, 1, 6, wl::fltk::kClassMessage), "Create Cif asks");
                 },
                 {{Way::Escape, 0, ANSWER_EXIT_NO, "Escape"},
                  {Way::CloseBox, 0, ANSWER_EXIT_NO, "the close box"},
                  {Way::Enter, 0, ANSWER_EXIT_NO, "Enter"},
                  {Way::Button, 1, ANSWER_EXIT_YES, "Yes"}},
                 [](const std::string&, const fs::path& dir) {
                     settle();
                     check(read_bytes(dir / "mainroad_kelvor.cif") == kUsers, "the CIF is kept");
                 },
                 [](const std::string& master, const fs::path&) {
                     settle();
                     const std::vector<std::string> notice = windows(wl::fltk::kClassMessage);
                     if (!notice.empty()) return_until_gone(notice.front());
                     exit_program(master);
                 },
                 [](const fs::path& dir, const std::string&) {
                     const std::string cif = read_bytes(dir / "mainroad_kelvor.cif");
                     check(cif != kUsers && !cif.empty(), "Yes replaced the CIF");
                 }});
    // Export in the manual pass of reflection 1, whose profile the file holds: Escape, the close
    // box, Cancel and Enter (No) append nothing and ask again about reflection 1; Yes appends it.
    q.push_back({"export again", ". Append it again (Yes) or leave it out (No)?", 3, {},
                 [](const std::string& master, const fs::path& dir) {
                     manual_fit(master);
                     step("Export");
                     click_cell(master, 14, 0, 2, 1, kBar, kBar);
                     check(choose_file((dir / "prof.dat").string()), "Export asks for a file");
                     settle();
                 },
                 [](const std::string& master, const fs::path& dir, int) {
                     step("Export");
                     click_cell(master, 14, 0, 2, 1, kBar, kBar);
                     check(choose_file((dir / "prof.dat").string()), "Export asks for a file");
                 },
                 {kEscape, kCloseBox, kCancel, {Way::Enter, 0, ANSWER_NO, "Enter"}, {Way::Button, 1, ANSWER_YES, "Yes"}},
                 [](const std::string&, const fs::path& dir) {
                     settle();
                     check(profiles_in(read_bytes(dir / "prof.dat")) == 1, "nothing is appended");
                 },
                 [](const std::string& master, const fs::path&) {
                     settle();
                     leave_pass(master);
                     exit_program(master);
                 },
                 [](const fs::path& dir, const std::string& shown) {
                     check(profiles_in(read_bytes(dir / "prof.dat")) == 2, "Yes appended the profile again");
                     check(answers_to(shown, "The profile of reflection 1 is already in").size() == 5,
                           "each question named reflection 1, still on display");
                 }});
    return q;
}

int run_questions(const fs::path& app, const fs::path& fixtures) {
    for (const WindowQuestion& road : window_questions()) {
        step(std::string("---- ") + road.name);
        const fs::path dir = fresh_app_dir(app, fixtures, "kvquestion");
        if (dir.empty()) return 1;
        shot_dir = dir.string();
        for (const auto& [name, bytes] : road.files) write_bytes(dir / name, bytes);
        const int before = failures;
        const std::string master = start_loaded(dir);
        if (master.empty()) {
            report_app_end(dir);
            return 1;
        }
        if (road.before) road.before(master, dir);
        for (std::size_t k = 0; k < road.ways.size() && failures == before; ++k) {
            const Way& way = road.ways[k];
            road.ask(master, dir, int(k));
            const std::string box = wait_window(20, wl::fltk::kClassMessage);
            check(!box.empty(), std::string(road.name) + ": the question is asked");
            if (box.empty()) break;
            step(std::string("answered by ") + way.name);
            check(answer_with(box, way, road.buttons), std::string(road.name) + ": " + way.name + " closes the question");
            if (k + 1 < road.ways.size())
                road.unchanged(master, dir);
            else
                road.after_last(master, dir);
        }
        const std::string shown = read_bytes(dir / "shown.txt");
        std::vector<int> expected;
        for (const Way& way : road.ways) expected.push_back(way.code);
        expected.insert(expected.end(), road.later.begin(), road.later.end());
        const std::vector<int> got = answers_to(shown, road.words);
        std::string said;
        for (int c : got) said += " " + std::to_string(c);
        check(got == expected, std::string(road.name) + ": the program got the answers given, in turn:" + said);
        if (road.judge) road.judge(dir, shown);
        if (failures != before) {
            std::fprintf(stderr, "FAILED on the road: %s\n", road.name);
            report_app_end(dir);
            return 1;
        }
        report_app_end(dir);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s exitenter|doubleaccept|hklgo|startcancel|questions|seqtype KELVORANTIDE FIXTURE_DIR\n", argv[0]);
        return 2;
    }
    signal(SIGALRM, on_alarm);
    alarm(110);
    const std::string mode = argv[1];
    measure_grid();
    const fs::path dir = fresh_app_dir(argv[2], argv[3], "kvdecide");
    if (dir.empty()) return 1;
    shot_dir = dir.string();
    if (mode == "exitenter") return run_exit_enter(dir);
    if (mode == "doubleaccept") return run_double_accept(dir);
    if (mode == "hklgo") return run_hkl_go(dir);
    if (mode == "startcancel") return run_start_cancel(dir);
    if (mode == "questions") {
        fs::remove_all(dir);
        whole_check_limit();
        return run_questions(argv[2], argv[3]);
    }
    if (mode == "seqtype") return run_seq_type(dir);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
