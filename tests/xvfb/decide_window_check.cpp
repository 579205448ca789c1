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
//   seqtype    in the automatic fit, a sequence number typed while the pass runs, its ticks
//              writing each reflection's number meanwhile: the entry keeps what was typed through
//              the ticks and Stop, and "Go" then searches that reflection (one question, whether
//              to go on from it; never a text mixed of the typing and the pass's numbers).
// usage: decide_window_check exitenter|doubleaccept|hklgo|seqtype KELVORANTIDE FIXTURE_DIR
// Exit status 0 when the check holds; the reason for a failure on stderr.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app_dir.h"
#include "drive_support.h"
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

int run_hkl_go(const fs::path& dir) {
    check(lengthen_data_set(dir / "mainroad.rfl", 2000), "the data set is lengthened");
    const std::string master = start_loaded(dir);
    if (master.empty()) return report_end(dir);
    step("Integrate > Auto profile fit");
    check(choose_menu(master, 2, 2, wl::fltk::kClassMessage), "Auto profile fit asks for an output file");
    check(answer_box("no output file open"), "Yes opens an output file");
    check(choose_file((dir / "out.int").string()), "the output file is named");
    const std::string pk = dialog("Peak parameter default values");
    check(!pk.empty(), "the peak-parameter dialog is shown");
    if (failures) return report_end(dir);
    click_cell(pk, 6, 0, 4, 1);  // "Save + Exit"
    const std::string fit = dialog("Fitting Controls");
    check(!fit.empty(), "the fitting dialog is shown");
    if (failures) return report_end(dir);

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
    check(lengthen_data_set(dir / "mainroad.rfl", 2000), "the data set is lengthened");
    const std::string master = start_loaded(dir);
    if (master.empty()) return report_end(dir);
    step("Integrate > Auto profile fit");
    check(choose_menu(master, 2, 2, wl::fltk::kClassMessage), "Auto profile fit asks for an output file");
    check(answer_box("no output file open"), "Yes opens an output file");
    check(choose_file((dir / "out.int").string()), "the output file is named");
    const std::string pk = dialog("Peak parameter default values");
    check(!pk.empty(), "the peak-parameter dialog is shown");
    if (failures) return report_end(dir);
    click_cell(pk, 6, 0, 4, 1);  // "Save + Exit"
    const std::string fit = dialog("Fitting Controls");
    check(!fit.empty(), "the fitting dialog is shown");
    if (failures) return report_end(dir);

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

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s exitenter|doubleaccept|hklgo|seqtype KELVORANTIDE FIXTURE_DIR\n", argv[0]);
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
    if (mode == "seqtype") return run_seq_type(dir);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
