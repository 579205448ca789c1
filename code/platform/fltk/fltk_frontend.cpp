// The FLTK front end: shows the model's windows and widgets, replays graphics frames, runs the
// modal boxes and the file chooser, and feeds user actions and timer ticks into the model's
// queue. Nothing here calls the program.
#include "platform/fltk/fltk_frontend.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fltk/boxes.h"
#include "platform/fltk/desk.h"
#include "platform/fltk/fields.h"
#include "platform/fltk/frame_view.h"
#include "platform/fltk/looks.h"
#include "platform/graphics_model.h"
#include "platform/widget_extra.h"
#include "platform/wingui.h"
#include "runtime/fatal.h"
#include "runtime/units.h"
#include "platform/fltk/front_end.h"

// FLTK last: its X11 headers define macros (Expose, ...) that clash with our names.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/filename.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/x.H>

namespace wl::fltk {

bool display_lost = false;

FltkFrontEnd& instance() {
    static FltkFrontEnd fe;
    return fe;
}

namespace {

void frame_update(int id) { instance().frame_changed(id); }

}  // namespace

// ---- boxes and files ----

void FltkFrontEnd::error_box(Model&, const std::string& title, const std::string& text, int kind) {
    if (display_lost) return;
    run_box(title, text, kind == 1 ? 3 : 4, box_buttons(0), kClassError);
}

int FltkFrontEnd::message_box(Model&, const std::string& title, const std::string& text, int icon, int buttons) {
    if (display_lost) return box_buttons(buttons).close_answer();
    return run_box(title, text, icon, box_buttons(buttons), kClassMessage);
}

namespace {

// The chooser's name field completes names and changes directory at every typed "/", which
// scrambles a path typed in full (the cursor lands before the slash). Here the field keeps the
// typed text as it is; Enter (or OK) then opens a directory or takes the file as FLTK does.
struct NameField {
    Fl_Callback* callback = nullptr;
    void* data = nullptr;
    Fl_Widget* ok = nullptr;
};
NameField name_field;

void name_field_cb(Fl_Widget* w, void*) {
    if (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) {
        if (name_field.callback) name_field.callback(w, name_field.data);
        return;
    }
    if (name_field.ok) {
        if (static_cast<Fl_Input_*>(w)->size() > 0)
            name_field.ok->activate();
        else
            name_field.ok->deactivate();
    }
}

template <class T>
T* find_child(Fl_Group* g) {
    for (int i = 0; i < g->children(); ++i) {
        if (auto* t = dynamic_cast<T*>(g->child(i))) return t;
        if (Fl_Group* sub = g->child(i)->as_group())
            if (T* t = find_child<T>(sub)) return t;
    }
    return nullptr;
}

void take_over_name_field() {
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
        if (!w->xclass() || std::string(w->xclass()) != kClassFile) continue;
        Fl_File_Input* in = find_child<Fl_File_Input>(w);
        if (!in || in->callback() == name_field_cb) return;
        name_field.callback = in->callback();
        name_field.data = in->user_data();
        name_field.ok = find_child<Fl_Return_Button>(w);
        in->callback(name_field_cb);
        return;
    }
}

}  // namespace

FileAnswer FltkFrontEnd::file_dialog(Model&, const FileRequest& r) {
    // FLTK's filter list: "Label (pattern)" entries separated by tabs; "*.*" means every file.
    std::string filter;
    for (const auto& [pattern, label] : r.filters) {
        std::string p = pattern == "*.*" ? "*" : pattern;
        for (char& ch : p)
            if (ch == ';') ch = ',';
        if (p.find(',') != std::string::npos) p = "{" + p + "}";
        // Labels come as "(Parameter File)": FLTK adds the pattern in parentheses itself.
        std::string l = label;
        if (l.size() >= 2 && l.front() == '(' && l.back() == ')') l = l.substr(1, l.size() - 2);
        if (!filter.empty()) filter += '\t';
        filter += (l.empty() ? p : l) + " (" + p + ")";
    }
    if (filter.empty()) filter = "All Files (*)";
    const std::string dir = r.directory.empty() ? "." : r.directory;
    const std::string caption = r.caption.empty() ? "File Browser" : r.caption;
    // The chooser takes a new name in both modes: whether a missing file is an error is for the
    // opener to say (the log, the experiment file and the scan export are created when missing).
    Fl_File_Chooser fc(dir.c_str(), filter.c_str(), Fl_File_Chooser::CREATE, caption.c_str());
    if (r.filter_index >= 1 && r.filter_index <= int(r.filters.size())) fc.filter_value(r.filter_index - 1);
    // FLTK resolves a typed name against the current directory, so the chooser runs in the
    // directory it shows; the caller's directory comes back whatever the answer.
    std::string here;
    if (char* cwd = ::getcwd(nullptr, 0)) {
        here = cwd;
        std::free(cwd);
    }
    const bool moved = !r.directory.empty() && ::chdir(r.directory.c_str()) == 0;
    // The proposed name shows in the name field (a bare name in the directory shown; a path
    // takes the chooser to its directory). Cancel and the close box still clear the field.
    if (!r.name.empty()) {
        std::string proposal = r.name;
        if (proposal[0] != '/' && !r.directory.empty())
            proposal = r.directory + (r.directory.back() == '/' ? "" : "/") + proposal;
        fc.value(proposal.c_str());
    }
    with_class(kClassFile, [&] {
        fc.show();
        take_over_name_field();  // while the chooser's window still answers to its class
    });
    while (fc.shown() && !rt::end_signal_received()) Fl::wait(1.0);
    const bool interrupted = fc.shown();  // an end request from outside cancels the choice
    if (interrupted) fc.hide();
    name_field = NameField{};
    FileAnswer a;
    a.filter_index = fc.filter_value() + 1;
    if (!interrupted && fc.count() > 0 && fc.value()) {
        a.cancelled = false;
        // A relative name is taken in the directory the chooser shows.
        std::string chosen = fc.value();
        if (!chosen.empty() && chosen[0] != '/' && fc.directory() && fc.directory()[0])
            chosen = std::string(fc.directory()) + "/" + chosen;
        char abs[FL_PATH_MAX];
        fl_filename_absolute(abs, sizeof abs, chosen.c_str());
        a.path = abs;
    }
    if (moved && !here.empty() && ::chdir(here.c_str()) != 0) {
        // The old directory is gone; the chosen file's directory becomes current anyway.
    }
    return a;
}

void FltkFrontEnd::console(Model&, const ConsoleMessage& msg) {
    std::fprintf(stderr, "%s: %s\n", msg.title.c_str(), msg.text.c_str());
}

// ---- events and the timer ----

namespace {

// The timer's unit is taken as zero, as the model says: a tick is due as soon as the program has
// taken the last one, so a pass runs as fast as its work allows; the user's own actions are
// handled before every tick, so a press of Stop is queued ahead of the next one.
//
// While the timer ticks, the windows are brought up to date on the screen no more often than
// it can show them: a pass may change its plot and its dialog thousands of times a second, and
// drawing each change would bound the pass. The model keeps every change (Model::take_changes)
// and every display list; a frame drawn shows the latest.
constexpr double kFrameInterval = 1.0 / 60.0;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double last_drawn = 0.0;

// Whether the X server has sent anything not yet handled (a press, a key, an exposure).
bool input_waiting() { return fl_display && XEventsQueued(fl_display, QueuedAfterReading) > 0; }

// Handles what the user did and draws what changed, without waiting.
void handle_and_draw() {
    Fl::check();
    last_drawn = now();
}

// Between ticks: input is handled at once, drawing waits for its frame.
void handle_between_ticks() {
    if (input_waiting() || now() - last_drawn >= kFrameInterval) handle_and_draw();
}

}  // namespace

void FltkFrontEnd::pump(Model& m) {
    raise_active(m);
    if (m.timer_callback != 0)
        handle_between_ticks();
    else
        handle_and_draw();
    // A refused entry returns at once: the library shows the refusal.
    while (m.queue.empty() && m.refused_entry == 0 && !rt::end_signal_received()) {
        if (m.timer_callback != 0) {
            m.post_tick();
            break;
        }
        if (!Fl::first_window()) {
            // Nothing is shown and nothing will tick: the only way on is the exit request.
            Event e;
            e.callback = -1;
            e.widget = 1;
            m.post(e);
            break;
        }
        Fl::wait(1.0);  // a signal cuts the wait short; the second bounds a signal's race with it
    }
}

void FltkFrontEnd::timer_changed(Model&) {}

void FltkFrontEnd::shutdown(Model&) {
    for (auto& [id, w] : windows_) w->hide();
    widgets_.clear();
    menubar_of_entry_.clear();
    windows_.clear();
    raised_ = 0;
    Fl::flush();
}

// ---- desktop services ----

bool FltkFrontEnd::choose_colour(Model&, int& r, int& g, int& b) { return wl::fltk::choose_colour(r, g, b); }
bool FltkFrontEnd::print_begin(Model&, PrintPage& page) { return wl::fltk::print_begin(page); }
void FltkFrontEnd::print_page(Model&, const gfx::FrameGraphics& page) { wl::fltk::print_page(page); }
bool FltkFrontEnd::print_end(Model&, bool abandoned) { return wl::fltk::print_end(abandoned); }
void FltkFrontEnd::copy_frame(Model&, const gfx::FrameGraphics& f) { wl::fltk::copy_frame(f); }
void FltkFrontEnd::cursor_changed(Model& m) { show_busy_cursor(m.busy_cursor); }
bool FltkFrontEnd::show_help(Model&, const HelpRequest& r) { return wl::fltk::show_help(r); }

void FltkFrontEnd::restack(Model&, int window, bool top) {
    if (auto it = windows_.find(window); it != windows_.end()) wl::fltk::restack(*it->second, top);
}

// The connection to the display is gone: nothing can be shown any more. The program ends
// without its windows (Xlib ends the process if this returns).
int display_gone(Display*) {
    display_lost = true;
    wl::end_without_display();
    std::_Exit(0);
}

// The toolkit's options (visible focus, tooltips, text drag and drop, ...) are kept in memory
// only. Asked for the first time, the toolkit would read them from its settings files and write
// those files back: the system-wide one under /etc, which the superuser then makes (and changes
// the modes of /etc/fltk), and a user's one that the program has no reason to make. The program
// writes nothing outside the folders the user chose: the options take the toolkit's defaults
// (the program's own file chooser, never GTK's), and the user's own settings where that file
// exists, read and never written. The table is private to the toolkit: it is reached through an
// explicit instantiation, where the language does not check access.
unsigned char* toolkit_options();
unsigned char* toolkit_options_read();
template <unsigned char* Options, unsigned char* Read>
struct ToolkitOptions {
    friend unsigned char* toolkit_options() { return Options; }
    friend unsigned char* toolkit_options_read() { return Read; }
};
template struct ToolkitOptions<Fl::options_, &Fl::options_read_>;

void keep_toolkit_options_in_memory() {
    unsigned char* options = toolkit_options();
    options[Fl::OPTION_ARROW_FOCUS] = 0;
    options[Fl::OPTION_VISIBLE_FOCUS] = 1;
    options[Fl::OPTION_DND_TEXT] = 1;
    options[Fl::OPTION_SHOW_TOOLTIPS] = 1;
    options[Fl::OPTION_FNFC_USES_GTK] = 0;
    const char* home = std::getenv("HOME");
    const std::string user = home && *home ? std::string(home) + "/.fltk/fltk.org/fltk.prefs" : std::string();
    // A file the session reads is none of its other files: the transcript named as it gives way
    // before it is read (and the old settings stay as they were).
    if (!user.empty() && ::access(user.c_str(), R_OK) == 0 && rt::unit_claim(user) == rt::IOS_OK) {
        Fl_Preferences prefs(Fl_Preferences::USER, "fltk.org", "fltk");
        if (prefs.groupExists("options")) {
            Fl_Preferences read(prefs, "options");
            const struct {
                Fl::Fl_Option option;
                const char* key;
            } keys[] = {{Fl::OPTION_ARROW_FOCUS, "ArrowFocus"},
                        {Fl::OPTION_VISIBLE_FOCUS, "VisibleFocus"},
                        {Fl::OPTION_DND_TEXT, "DNDText"},
                        {Fl::OPTION_SHOW_TOOLTIPS, "ShowTooltips"}};
            for (const auto& k : keys) {
                int value = -1;
                read.get(k.key, value, -1);
                if (value >= 0) options[k.option] = value != 0;
            }
        }
    }
    *toolkit_options_read() = 1;
}

FrontEnd& install() {
    static bool done = false;
    FltkFrontEnd& fe = instance();
    if (!done) {
        done = true;
        keep_toolkit_options_in_memory();
        fl_open_display();
        // The display closing under the program is an end request it cannot answer in a window.
        XSetIOErrorHandler(display_gone);
        Fl_Window::default_xclass(kClassMaster);
        // Windows and controls in the desktop's face colour (system colour 11), so that a
        // graphics frame's own grey stands apart from the window around it.
        int r = 0, g = 0, b = 0;
        GETSYSCOLOUR(11, r, g, b);
        Fl::background(uchar(r), uchar(g), uchar(b));
        auto size_screen = [] {
            Model& m = model();
            if (Fl::w() > 0 && Fl::h() > 0) {
                m.screen_w = Fl::w();
                m.screen_h = Fl::h();
            }
        };
        size_screen();
        add_reset_hook("fltk-screen", size_screen);
        gfx::set_update_hook(frame_update);
        // What changed in the model is shown whenever FLTK is about to draw: once a frame while
        // a pass runs (pump), at once while the program waits for the user or a box.
        Fl::add_check([](void*) { instance().show_changes(model()); });
        install_desk();
    }
    set_frontend(&fe);
    return fe;
}

}  // namespace wl::fltk
