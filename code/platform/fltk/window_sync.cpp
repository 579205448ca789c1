// The FLTK front end's showing of the model: what changed in a widget reaches the FLTK widget
// made for it, and windows are shown, raised, hidden and redrawn as the program asks.
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/placement.h"
#include "platform/fltk/boxes.h"
#include "platform/fltk/fields.h"
#include "platform/fltk/frame_view.h"
#include "platform/fltk/front_end.h"
#include "platform/fltk/looks.h"
#include "platform/graphics_model.h"
#include "platform/widget_extra.h"
#include "platform/wingui.h"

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
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/x.H>

namespace wl::fltk {

// ---- showing the model ----

void FltkFrontEnd::sync(Model& m, int id, unsigned what) {
    auto it = widgets_.find(id);
    const Widget* w = m.find(id);
    if (it == widgets_.end() || !w || what == 0) return;
    Fl_Widget* f = it->second;
    const bool caption = (what & CHANGED_CAPTION) != 0, looks = (what & CHANGED_LOOKS) != 0;
    if (w->kind == KIND_MENUBAR) {
        build_menu(m, *static_cast<Fl_Menu_Bar*>(f), id);
    } else if (w->kind == KIND_FRAME || w->kind == KIND_FRAME3D) {
        // drawn from its list
    } else if (w->kind == KIND_STATUSBAR) {
        if (what & (CHANGED_TEXT | CHANGED_CAPTION)) set_label(f, trimmed(w->text.empty() ? w->caption : w->text));
    } else if (w->kind == KIND_TEXT || w->kind == KIND_VALUE || w->kind == KIND_EDITOR) {
        auto* in = static_cast<Fl_Input_*>(f);
        bool refit = looks;
        // What the user is typing is not overwritten; an entry that merely holds the focus
        // shows what the program wrote.
        if ((what & (CHANGED_TEXT | CHANGED_VALUE)) && !typing_into(in)) {
            // A value entry shows the text the library keeps for its number.
            const std::string t = w->kind == KIND_VALUE && trimmed(w->text).empty() ? shown_value_text(*w) : trimmed(w->text);
            if (!in->value() || t != in->value()) {
                in->value(t.c_str());
                refit = true;
            }
            in->position(0);  // a text longer than the field shows its start, never only its end
        }
        if (looks) {
            // A display-only entry shows its text on the window's face colour and takes no typing.
            const bool display_only = w->mode == 1;
            in->readonly(display_only);
            // A text entry takes no more characters than its length limit, so that nothing typed
            // is cut off unseen when the program reads it. A value entry's width only sets what
            // it shows: a number is kept as typed, in full.
            if (w->kind != KIND_VALUE && !display_only) {
                const WidgetExtra* x = find_extra(w->id);
                int limit = x && x->text_limit != 0 ? x->text_limit : w->field_width;
                limit = limit == INT_MIN ? 0 : std::abs(limit);
                in->maximum_size(limit > 0 ? limit : 32767);
            }
            in->color(display_only ? FL_BACKGROUND_COLOR : FL_BACKGROUND2_COLOR);
            f->align(FL_ALIGN_LEFT);
        }
        if (caption) set_label(f, trimmed(w->caption));
        // The text is measured only when it or its looks changed.
        if (looks)
            apply_looks(f, *w);
        else if (refit)
            fit_text(f, *w);
    } else if (w->kind == KIND_TOGGLE) {
        if (what & CHANGED_TOGGLE) static_cast<Fl_Button*>(f)->value(w->toggle != 0);
        if (caption) set_label(f, trimmed(w->caption));
    } else if (w->kind == KIND_LISTBOX || w->kind == KIND_COMBO) {
        if (what & CHANGED_ITEMS) {
            const bool valid = w->selection >= 1 && w->selection <= int(w->items.size());
            if (auto* list = dynamic_cast<Fl_Hold_Browser*>(f)) {
                list->clear();
                for (const std::string& item : w->items) list->add(trimmed(item).c_str());
                if (valid) list->select(w->selection);
            } else {
                auto* c = static_cast<Fl_Choice*>(f);
                c->clear();
                for (const std::string& item : w->items) c->add(menu_label(item).c_str());
                c->value(valid ? w->selection - 1 : -1);
            }
        }
    } else if (w->kind == KIND_ICON) {
        if (caption) {
            Fl_Pixmap* px = program_pixmap(trimmed(w->icon));
            f->image(px);
            // An image that is not built in shows its name.
            if (px) {
                if (f->label()) f->copy_label(nullptr);
            } else
                set_label(f, trimmed(w->icon));
        }
    } else if (caption) {
        set_label(f, trimmed(w->caption));
    }
    if (looks && !(w->kind == KIND_TEXT || w->kind == KIND_VALUE || w->kind == KIND_EDITOR)) apply_looks(f, *w);
    if (what & CHANGED_STATE) sync_visibility(m, *w, f);
    f->redraw();
}

// A widget inside a hidden or greyed container (a radio box's toggles) follows it, so a changed
// state reaches every widget inside.
void FltkFrontEnd::sync_visibility(Model& m, const Widget& w, Fl_Widget* f) {
    bool hidden = false, greyed = false;
    int depth = 0;
    for (const Widget* a = &w; a && !a->is_window() && depth < 64; a = m.find(a->parent), ++depth) {
        hidden = hidden || a->state == STATE_HIDDEN;
        greyed = greyed || a->state == STATE_GREYED;
    }
    if (hidden)
        f->hide();
    else
        f->show();
    if (greyed)
        f->deactivate();
    else
        f->activate();
    for (const int cid : w.children) {
        const Widget* c = m.find(cid);
        auto it = widgets_.find(cid);
        if (c && !c->is_window() && it != widgets_.end()) {
            sync_visibility(m, *c, it->second);
            it->second->redraw();
        }
    }
}

// Every widget of the window shown in full, as when it is shown.
void FltkFrontEnd::sync_window(Model& m, int window_id) {
    auto it = windows_.find(window_id);
    const Widget* w = m.find(window_id);
    if (it == windows_.end() || !w) return;
    // The title goes to the window manager only when it changed.
    set_label(it->second.get(), trimmed(w->caption));
    // Widgets created since the window was built join it now.
    add_children(m, *it->second, window_id, it->second->client);
    std::vector<int> ids = w->children;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const Widget* c = m.find(ids[k]);
        if (!c || c->is_window()) continue;
        sync(m, ids[k], CHANGED_ALL);
        ids.insert(ids.end(), c->children.begin(), c->children.end());
    }
    it->second->redraw();
}

int FltkFrontEnd::menubar_of(const Model& m, const Widget& w) const {
    if (w.kind == KIND_MENUBAR) return w.id;
    if (auto mb = menubar_of_entry_.find(w.id); mb != menubar_of_entry_.end()) return mb->second;
    const Widget* p = m.find(w.parent);
    return p && p->kind == KIND_MENUBAR ? p->id : 0;
}

void FltkFrontEnd::show_changes(Model& m) {
    if (!m.has_changes()) return;
    m.take_changes(changes_);
    std::vector<int> bars;
    for (const auto& [id, what] : changes_) {
        const Widget* w = m.find(id);
        if (!w) continue;
        if (w->is_window()) {
            auto it = windows_.find(id);
            if (it == windows_.end()) continue;  // built, in full, when it is first shown
            if (what & CHANGED_CAPTION) set_label(it->second.get(), trimmed(w->caption));
            // Widgets created since the window was built join it now.
            if (what & CHANGED_CHILDREN) add_children(m, *it->second, id, it->second->client);
            continue;
        }
        // A menu is built again once, whatever in it changed.
        if (const int bar = menubar_of(m, *w); bar != 0) {
            if (std::find(bars.begin(), bars.end(), bar) == bars.end()) bars.push_back(bar);
            continue;
        }
        sync(m, id, what);
    }
    for (const int bar : bars) sync(m, bar, CHANGED_ALL);
}

namespace {

// Waits until a window just shown is on the screen and has had its first exposure, then draws
// it, so that a window the program shows right before it works for a while (the wait box of a
// load) shows its texts, not an empty frame. Bounded, should a window manager never map it.
void draw_once_mapped(Fl_Window& win) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        XSync(fl_display, False);
        XWindowAttributes a;
        if (XGetWindowAttributes(fl_display, fl_xid(&win), &a) && a.map_state == IsViewable) break;
        if (std::chrono::steady_clock::now() >= until) break;
        Fl::wait(0.01);
    }
    Fl::check();  // the exposure of the mapping
    win.redraw();
    Fl::flush();
    XSync(fl_display, False);
}

}  // namespace

void FltkFrontEnd::show_window(Model& m, int id) {
    if (!windows_.count(id)) build(m, id);
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    sync_window(m, id);
    KvWindow& win = *it->second;
    // A dialog stays above the master window (a window manager keeps it on top).
    if (win.id() != 1 && !win.shown()) win.set_non_modal();
    // A window already on the screen is redrawn, not shown again: show() would map and raise it
    // once more through the window manager.
    if (!win.shown() || !win.visible()) {
        // A dialog shown again where another dialog shown now stands moves off it.
        if (win.id() != 1) {
            bool on_dialog = false;
            for (const auto& [wid, other] : windows_)
                on_dialog = on_dialog || (wid != 1 && wid != win.id() && other->shown() &&
                                          windows_overlap({win.x(), win.y(), win.w(), win.h()},
                                                          {other->x(), other->y(), other->w(), other->h()}));
            if (on_dialog) {
                int x = win.x(), y = win.y();
                clear_of_plot(m, win.id(), x, y, win.w(), win.h());
                win.position(x, y);
            }
        }
        win.show();
        // FLTK makes a dialog transient for the window it showed last, so that under a window
        // manager a dialog would stay above every dialog shown before it and could never be
        // raised over them; it belongs to the master window.
        auto master = windows_.find(1);
        if (win.id() != 1 && master != windows_.end() && master->second->shown())
            XSetTransientForHint(fl_display, fl_xid(&win), fl_xid(master->second.get()));
        draw_once_mapped(win);
        return;
    }
    Fl::flush();
}

// The dialog the program has made active comes to the front, so that a modal dialog is never
// hidden behind another dialog shown after it. The master window is not raised over its dialogs.
void FltkFrontEnd::raise_active(Model& m) {
    if (m.active_window == raised_) return;
    raised_ = m.active_window;
    auto it = windows_.find(raised_);
    const Widget* w = m.find(raised_);
    if (it == windows_.end() || !w || w->kind == KIND_MASTER || !w->shown || !it->second->shown()) return;
    it->second->show();  // raises a window that is shown
}

void FltkFrontEnd::hide_window(Model&, int id) {
    auto it = windows_.find(id);
    if (it != windows_.end()) it->second->hide();
    Fl::flush();
}

// A redraw the program asks for is shown with the model's next changes: of a window its title
// and the widgets made in it since it was built (what changed in its widgets is recorded on
// them), of any other widget all it shows.
void FltkFrontEnd::redraw(Model& m, int id) {
    const Widget* w = m.find(id);
    if (w) m.mark(id, w->is_window() ? CHANGED_CAPTION | CHANGED_CHILDREN : CHANGED_ALL);
}

void FltkFrontEnd::frame_changed(int id) {
    if (id == 0) {
        for (auto& [fid, fw] : widgets_)
            if (dynamic_cast<FrameView*>(fw)) fw->redraw();
    } else if (auto it = widgets_.find(id); it != widgets_.end()) {
        it->second->redraw();
    }
}

}  // namespace wl::fltk
