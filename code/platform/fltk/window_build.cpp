// The FLTK front end's building of windows from the model: the grid layout, the FLTK widget made
// for each model widget, the menu bars, and the callbacks through which a user's action changes
// the model and queues its callback number.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fltk/boxes.h"
#include "platform/fltk/fields.h"
#include "platform/fltk/frame_view.h"
#include "platform/fltk/front_end.h"
#include "platform/fltk/looks.h"
#include "platform/graphics_model.h"
#include "platform/placement.h"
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

// ---- layout on the grid ----

Cell cell(const Model& m) {
    Cell c;
    if (m.grid_nx > 0) c.w = std::max(m.screen_w / m.grid_nx, 1);
    if (m.grid_ny > 0) c.h = std::max(m.screen_h / m.grid_ny, 1);
    return c;
}

void cells_of(const Widget& w, int& cw, int& ch, int dw, int dh) {
    cw = w.reg.min_w > 0 ? w.reg.min_w : dw;
    ch = w.reg.min_h > 0 ? w.reg.min_h : dh;
}

std::string menu_label(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '/' || c == '\\' || c == '&' || c == '_') out += '\\';
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string title_label(const std::string& caption, int accelerator) {
    std::string out = menu_label(caption);
    if (accelerator <= 0 || accelerator > 127 || !std::isalnum(accelerator)) return out;
    const int want = std::tolower(accelerator);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\\') {
            ++i;  // an escaped character is not a candidate
            continue;
        }
        if (std::tolower(static_cast<unsigned char>(out[i])) == want) {
            out.insert(i, "&");
            break;
        }
    }
    return out;
}

std::string shown_value_text(const Widget& w) {
    char buf[64];
    const int dec = std::clamp(w.decimals, 0, 15);
    std::snprintf(buf, sizeof buf, "%.*f", dec, w.value);
    return buf;
}

void set_label(Fl_Widget* f, const std::string& text) {
    if (f->label() && text == f->label()) return;
    if (!f->label() && text.empty()) return;
    f->copy_label(text.c_str());
}

namespace {

// The close box queues the exit request -1 and leaves the window shown; the program decides.
void window_cb(Fl_Widget* w, void*) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    Event e;
    e.callback = -1;
    e.widget = static_cast<KvWindow*>(w)->id();
    model().post(e);
}

// ---- widget callbacks: change the model as the user did, queue the callback number ----

// A click that continues a double click made before the program changed what the window shows
// (it flushed its queue meanwhile) was aimed at what the user saw before: it is dropped.
void button_cb(Fl_Widget* b, void*) {
    Model& m = model();
    const bool repeat = Fl::event_clicks() > 0;
    if (m.drop_repeated_click && repeat) return;
    m.drop_repeated_click = false;
    m.post_callback(widget_id(b), Cb::Action);
}

void toggle_cb(Fl_Widget* b, void*) {
    const int id = widget_id(b);
    Model& m = model();
    auto* button = static_cast<Fl_Button*>(b);
    // The button has flipped; the model decides what the click leaves (a radio box keeps one on).
    // The radio siblings it switches off are shown with the model's next changes.
    button->value(m.click_toggle(id, button->value() ? 1 : 0));
    m.post_callback(id, Cb::Action);
}

void choice_cb(Fl_Widget* b, void*) {
    const int id = widget_id(b);
    Widget* w = model().find(id);
    if (!w) return;
    if (auto* list = dynamic_cast<Fl_Hold_Browser*>(b))
        w->selection = list->value();  // from 1; 0 none
    else
        w->selection = static_cast<Fl_Choice*>(b)->value() + 1;
    model().post_callback(id, w->choice_callback());
}

void menu_cb(Fl_Widget*, void* data) { model().post_callback(int(reinterpret_cast<intptr_t>(data)), Cb::Action); }

}  // namespace

// ---- building a window from the model ----

void FltkFrontEnd::build(Model& m, int window_id) {
    const Widget* w = m.find(window_id);
    if (!w) return;
    // The size and own place from the grid (wl::window_area), the bars of a menu and a status
    // line included.
    bool has_menu = false, has_status = false;
    for (const int cid : w->children) {
        const Widget* cp = m.find(cid);
        has_menu = has_menu || (cp && cp->kind == KIND_MENUBAR);
        has_status = has_status || (cp && cp->kind == KIND_STATUSBAR);
    }
    const Area area = window_area(m, window_id, kBarHeight);
    const int pw = area.w, wh = area.h;
    const int top = has_menu ? kBarHeight : 0, bottom = has_status ? kBarHeight : 0;
    const int ph = wh - top - bottom;
    auto win = std::make_unique<KvWindow>(window_id, pw, wh, Rect{0, top, pw, ph}, kBarHeight);
    // Windows and dialogs stand at a column and row of the screen grid, the row counted upward
    // from the bottom of the screen; they are kept on the screen. A dialog moves off the master
    // window's plot and off the dialogs shown where the screen has a better place.
    int px = area.x, py = area.y;
    if (w->kind != KIND_MASTER) clear_of_plot(m, window_id, px, py, pw, wh);
    win->position(px, py);
    if (w->kind == KIND_MASTER) {
        win->xclass(kClassMaster);
    } else {
        const std::string cls = std::string(kClassDialog) + "-" + std::to_string(window_id);
        win->xclass(cls.c_str());  // copied by FLTK
    }
    win->copy_label(trimmed(w->caption).c_str());
    // The window's icon, when it is one of the program's own images (FLTK copies it).
    if (Fl_Pixmap* px = program_pixmap(trimmed(w->icon))) {
        const Fl_RGB_Image rgb(px, FL_BACKGROUND_COLOR);
        win->icon(&rgb);
    }
    win->callback(window_cb);
    win->end();
    KvWindow& ref = *win;
    windows_[window_id] = std::move(win);
    add_children(m, ref, window_id, ref.client);
}

// A dialog of w x h pixels at (x, y) on the screen goes where it lies on no other dialog shown
// and covers less of the shown master window's graphics frames: beside, above or below them or
// the dialogs, or at a screen edge (wl::place_dialog). A place that covers more of the master's
// other widgets (shown now or not: they come and go with the program's modes) than the dialog's
// own place is taken only to leave another dialog's widgets free; where no place is better, the
// dialog keeps its own.
void FltkFrontEnd::clear_of_plot(const Model& m, int id, int& x, int& y, int w, int h) const {
    PlaceScene scene;
    scene.screen_w = m.screen_w;
    scene.screen_h = m.screen_h;
    const auto master = windows_.find(1);
    if (master != windows_.end() && master->second->shown()) {
        const Fl_Window& mw = *master->second;
        for (const auto& [wid, f] : widgets_) {
            if (f->window() != &mw) continue;
            const Widget* wd = m.find(wid);
            if (!wd || wd->kind == KIND_MENUBAR || wd->kind == KIND_STATUSBAR) continue;
            const Area r{mw.x() + f->x(), mw.y() + f->y(), f->w(), f->h()};
            (dynamic_cast<FrameView*>(f) ? scene.plots : scene.controls).push_back(r);
        }
    }
    for (const auto& [wid, win] : windows_)
        if (wid != 1 && wid != id && win->shown()) scene.dialogs.push_back({win->x(), win->y(), win->w(), win->h()});
    place_dialog(scene, x, y, w, h);
}

void FltkFrontEnd::add_children(Model& m, KvWindow& win, int parent, const Rect& area) {
    const Widget* p = m.find(parent);
    if (!p) return;
    const std::vector<int> ids = p->children;  // the model does not change here; a copy all the same
    for (int id : ids) {
        const Widget* w = m.find(id);
        if (w && !w->is_window() && !widgets_.count(id)) add_widget(m, win, *w, area);
    }
}

void FltkFrontEnd::add_widget(Model& m, KvWindow& win, const Widget& w, const Rect& area) {
    if (!kind_built(w.kind)) return;  // kept in the model, not shown
    const Cell c = cell(m);
    int cw, ch;
    cells_of(w, cw, ch, 4, 1);
    // Column x from the parent's left edge, row y counted upward from its bottom edge.
    Rect r{area.x + w.x * c.w, area.y + area.h - (w.y + ch) * c.h, cw * c.w, ch * c.h};
    void* ud = reinterpret_cast<void*>(intptr_t(w.id));
    Fl_Widget* made = nullptr;
    win.begin();
    switch (w.kind) {
        case KIND_FRAME:
        case KIND_FRAME3D: {
            const gfx::FrameGraphics* f = gfx::frame(w.id);
            if (f) {
                r.w = f->width;
                r.h = f->height;
                r.y = area.y + area.h - w.y * c.h - r.h;
            }
            made = new FrameView(w.id, r.x, r.y, r.w, r.h);
            break;
        }
        case KIND_BUTTON: {
            auto* b = new Fl_Button(r.x, r.y, r.w, r.h);
            b->callback(button_cb);
            made = b;
            break;
        }
        case KIND_TOGGLE: {
            const Widget* p = m.find(w.parent);
            Fl_Button* b = p && p->kind == KIND_RADIO ? static_cast<Fl_Button*>(new Fl_Round_Button(r.x, r.y, r.w, r.h))
                                                      : static_cast<Fl_Button*>(new Fl_Check_Button(r.x, r.y, r.w, r.h));
            b->callback(toggle_cb);
            made = b;
            break;
        }
        case KIND_TEXT:
        case KIND_VALUE:
            made = make_entry(false, r.x, r.y, r.w, r.h);
            break;
        case KIND_EDITOR:
            made = make_entry(true, r.x, r.y, r.w, r.h);
            break;
        case KIND_LISTBOX:
        case KIND_COMBO: {
            // A list more than one cell high shows its entries; a lower one drops them down.
            if (w.kind == KIND_LISTBOX && ch > 1) {
                auto* list = new Fl_Hold_Browser(r.x, r.y, r.w, r.h);
                list->callback(choice_cb);
                made = list;
            } else {
                auto* ch_ = new Fl_Choice(r.x, r.y, r.w, std::min(r.h, c.h));
                ch_->callback(choice_cb);
                made = ch_;
            }
            break;
        }
        case KIND_MENUBAR: {
            auto* bar = new MenuBar(0, 0, win.w(), win.bar_h);
            made = bar;
            break;
        }
        case KIND_STATUSBAR: {
            auto* b = new Fl_Box(0, win.h() - win.bar_h, win.w(), win.bar_h);
            b->box(FL_THIN_DOWN_BOX);
            b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
            made = b;
            break;
        }
        case KIND_RADIO: {
            auto* b = new Fl_Box(r.x, r.y, r.w, r.h);
            b->box(FL_ENGRAVED_FRAME);
            b->align(FL_ALIGN_TOP_LEFT);
            made = b;
            break;
        }
        case KIND_ICON: {
            made = make_icon(r.x, r.y, r.w, r.h);
            break;
        }
        default:
            break;  // menu parts belong to their bar; other kinds are not shown yet
    }
    win.end();
    if (!made) return;
    made->user_data(ud);
    widgets_[w.id] = made;
    if (w.kind == KIND_RADIO) {
        add_children(m, win, w.id, r);
        // The box's frame encloses all of its toggles.
        int x0 = made->x(), y0 = made->y(), x1 = x0 + made->w(), y1 = y0 + made->h();
        for (const int cid : w.children) {
            auto it = widgets_.find(cid);
            if (it == widgets_.end()) continue;
            const Fl_Widget* t = it->second;
            x0 = std::min(x0, t->x());
            y0 = std::min(y0, t->y());
            x1 = std::max(x1, t->x() + t->w());
            y1 = std::max(y1, t->y() + t->h());
        }
        made->resize(x0, y0, x1 - x0, y1 - y0);
    }
    if (w.kind == KIND_MENUBAR) build_menu(m, *static_cast<Fl_Menu_Bar*>(made), w.id);
    sync(m, w.id, CHANGED_ALL);
}

void FltkFrontEnd::build_menu(Model& m, Fl_Menu_Bar& bar, int bar_id) {
    bar.clear();
    auto children = [&](int parent) {
        const Widget* p = m.find(parent);
        return p ? p->children : std::vector<int>();
    };
    for (int tid : children(bar_id)) {
        const Widget* t = m.find(tid);
        if (!t || (t->kind != KIND_MENUTITLE && t->kind != KIND_PULLDOWN)) continue;
        if (t->state == STATE_HIDDEN) continue;
        const std::string title = title_label(t->caption, t->accelerator);
        int tflags = FL_SUBMENU;
        if (t->state == STATE_GREYED) tflags |= FL_MENU_INACTIVE;
        bar.add(title.c_str(), 0, nullptr, nullptr, tflags);
        // The entries hang from the title, from its pulldown menus (the id after the title, or
        // one made on the title later) or from pulldowns within those.
        std::vector<int> entries, menus = {tid};
        if (const Widget* pd = m.find(tid + 1); pd && pd->kind == KIND_PULLDOWN && pd->parent != tid)
            menus.push_back(tid + 1);
        for (std::size_t k = 0; k < menus.size() && k < 64; ++k)
            for (int cid : children(menus[k])) {
                const Widget* cw_ = m.find(cid);
                if (cw_ && cw_->kind == KIND_PULLDOWN)
                    menus.push_back(cid);
                else
                    entries.push_back(cid);
            }
        std::sort(entries.begin(), entries.end());
        int last_index = -1;
        for (int eid : entries) {
            const Widget* e = m.find(eid);
            if (!e || e->kind == KIND_PULLDOWN) continue;
            if (e->kind == KIND_SEPARATOR) {
                if (last_index >= 0) {
                    Fl_Menu_Item* items = const_cast<Fl_Menu_Item*>(bar.menu());
                    items[last_index].flags |= FL_MENU_DIVIDER;
                }
                continue;
            }
            int flags = 0;
            if (e->state == STATE_GREYED) flags |= FL_MENU_INACTIVE;
            if (e->state == STATE_HIDDEN) flags |= FL_MENU_INVISIBLE;
            const std::string path = title + "/" + menu_label(e->caption);
            last_index = bar.add(path.c_str(), 0, menu_cb, reinterpret_cast<void*>(intptr_t(eid)), flags);
            menubar_of_entry_[eid] = bar_id;
        }
        for (int mid : menus) menubar_of_entry_[mid] = bar_id;
    }
    bar.redraw();
}

}  // namespace wl::fltk
