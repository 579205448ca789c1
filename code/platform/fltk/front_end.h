// The parts of the FLTK front end that its files share: the grid layout, the window and menu-bar
// classes and the front end itself. Private to the front end (fltk_frontend.cpp builds, shows and
// pumps through them; window_build.cpp and window_sync.cpp hold the building and the showing).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/frontend.h"
#include "platform/model.h"

// FLTK last: its X11 headers define macros (Expose, ...) that clash with our names.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>

namespace wl::fltk {

// Set once the display has gone: boxes are no longer shown (a box answers as its close box).
extern bool display_lost;

// ---- layout on the grid ----

struct Cell {
    int w = 40, h = 40;
};

Cell cell(const Model& m);

// Size of a widget in grid cells: its registered minimum size, at least one cell.
void cells_of(const Widget& w, int& cw, int& ch, int dw, int dh);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Escapes a caption for an FLTK menu path.
std::string menu_label(const std::string& s);

// A menu-bar title with a letter or digit accelerator opens with Alt and that key: FLTK marks
// it with "&" before the first character that matches it.
std::string title_label(const std::string& caption, int accelerator);

// The text a value entry shows for its number when the library keeps none.
std::string shown_value_text(const Widget& w);

// Gives a widget or window a new label only when it differs from the one it shows: a shown
// window's label is its title, and every new title is sent to the window manager.
void set_label(Fl_Widget* f, const std::string& text);

// A menu bar whose greyed titles do not open. FLTK opens the bar's menu loop on any press on
// the bar, a greyed title's or an empty stretch's included; that loop holds the program (a
// running pass, its Stop button) until it is closed. Here only a press on a title that can be
// chosen opens it. The titles lie as FLTK draws them: from 6 pixels in, each 16 pixels wider
// than its label.
class MenuBar : public Fl_Menu_Bar {
public:
    MenuBar(int x, int y, int w, int h) : Fl_Menu_Bar(x, y, w, h) {}
    int handle(int event) override {
        if (event == FL_PUSH && !active_title_at(Fl::event_x())) return 1;
        return Fl_Menu_Bar::handle(event);
    }

private:
    bool active_title_at(int px) const {
        if (!menu() || !menu()->text) return false;
        int left = x() + 6;
        for (const Fl_Menu_Item* t = menu()->first(); t && t->text; t = t->next()) {
            if (!t->visible()) continue;
            const int width = t->measure(nullptr, this) + 16;
            if (px >= left && px < left + width) return t->active() != 0;
            left += width;
        }
        return false;
    }
};

class KvWindow;

class FltkFrontEnd : public FrontEnd {
public:
    void pump(Model& m) override;
    void gather_input(Model&) override { Fl::check(); }
    void show_window(Model& m, int id) override;
    void hide_window(Model& m, int id) override;
    void redraw(Model& m, int id) override;
    void error_box(Model& m, const std::string& title, const std::string& text, int kind) override;
    int message_box(Model& m, const std::string& title, const std::string& text, int icon, int buttons) override;
    FileAnswer file_dialog(Model& m, const FileRequest& r) override;
    void console(Model& m, const ConsoleMessage& msg) override;
    void timer_changed(Model& m) override;
    void shutdown(Model& m) override;
    // Desktop services (desk.h).
    bool choose_colour(Model& m, int& r, int& g, int& b) override;
    bool print_begin(Model& m, PrintPage& page) override;
    void print_page(Model& m, const gfx::FrameGraphics& page) override;
    bool print_end(Model& m, bool abandoned) override;
    void copy_frame(Model& m, const gfx::FrameGraphics& f) override;
    void cursor_changed(Model& m) override;
    void restack(Model& m, int window, bool top) override;
    bool show_help(Model& m, const HelpRequest& r) override;

    void frame_changed(int id);
    // Shows what changed in the model since the last call (Model::take_changes).
    void show_changes(Model& m);

private:
    void build(Model& m, int window_id);
    void add_children(Model& m, KvWindow& win, int parent, const Rect& area);
    void add_widget(Model& m, KvWindow& win, const Widget& w, const Rect& area);
    void build_menu(Model& m, Fl_Menu_Bar& bar, int bar_id);
    // Brings the parts `what` (Changed bits) of a widget up to date on the FLTK widget made
    // for it; a changed state also reaches the widgets inside it.
    void sync(Model& m, int id, unsigned what);
    void sync_visibility(Model& m, const Widget& w, Fl_Widget* f);
    void sync_window(Model& m, int window_id);
    // The menu bar a widget belongs to (an entry, a pulldown or a title of it); 0 for none.
    int menubar_of(const Model& m, const Widget& w) const;
    void raise_active(Model& m);
    void clear_of_plot(const Model& m, int id, int& x, int& y, int w, int h) const;

    std::map<int, std::unique_ptr<KvWindow>> windows_;
    std::map<int, Fl_Widget*> widgets_;  // owned by their windows
    std::map<int, int> menubar_of_entry_;
    int raised_ = 0;  // the window last made active and raised
    std::vector<std::pair<int, unsigned>> changes_;  // taken from the model, being shown
};

FltkFrontEnd& instance();

// ---- windows ----

// A window's grid area lies between its menu bar (above) and its status bar (below), as the
// client area of a window with both.
class KvWindow : public Fl_Double_Window {
public:
    KvWindow(int id, int w, int h, const Rect& client, int bar_h)
        : Fl_Double_Window(w, h), client(client), bar_h(bar_h), id_(id) {}
    int id() const { return id_; }
    const Rect client;
    const int bar_h;

private:
    int id_;
};

}  // namespace wl::fltk
