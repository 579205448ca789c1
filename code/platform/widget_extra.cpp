// The table of what a widget holds beyond the model's Widget, and the entries of our widget
// library for menus, lists and combo boxes, icons and buttons, acting on the model and on that
// table. The entries of the other kinds: widget_entries.cpp and widget_toggles.cpp.
#include "platform/widget_extra.h"

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/widget_entry.h"
#include "platform/wingui.h"

namespace wl {
namespace {

// The table lives in a function-local static, so it exists on first call whatever the order of
// static initialisation; it is keyed by widget id, and std::map keeps references to its records
// valid while other ids are added, until the reset hook clears it.
std::map<int, WidgetExtra>& extras() {
    static std::map<int, WidgetExtra> t;
    return t;
}

// Adds the names in the current directory that match pattern (files, or directories).
void add_listing(Widget& w, const std::string& pattern, bool directories) {
    namespace fs = std::filesystem;
    // Names are collected first and sorted, so one call appends its matches in name order after
    // whatever items the list already holds; nothing is merged or deduplicated.
    std::vector<std::string> names;
    std::error_code ec;
    // Any error from current_path or from stepping the iterator ends the walk quietly, keeping the
    // names found so far.
    for (fs::directory_iterator it(fs::current_path(ec), ec), end; !ec && it != end; it.increment(ec)) {
        // If is_directory fails it yields false, so an entry whose type cannot be read is treated
        // as a file.
        const bool dir = it->is_directory(ec);
        if (dir != directories) continue;
        const std::string name = it->path().filename().string();
        // Flags 0 leave a leading dot unprotected, so "*" also matches hidden names.
        if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    w.items.insert(w.items.end(), names.begin(), names.end());
}

}  // namespace

namespace {

// Constructing the constant below at static initialisation registers the hook, so every model
// reset also empties the extras table.
struct Init {
    Init() { add_reset_hook("widget_extra", [] { extras().clear(); }); }
};
const Init init;

}  // namespace

// operator[] default-constructs a record for an unknown id, so even reading through extra()
// creates one; queries that must not create use find_extra.
WidgetExtra& extra(int id) { return extras()[id]; }

const WidgetExtra* find_extra(int id) {
    auto it = extras().find(id);
    return it == extras().end() ? nullptr : &it->second;
}

std::string value_text(double value, int field_width, int decimals) {
    char buf[512];
    // The clamps keep the fixed form within buf: at most about 309 integer digits of a double plus
    // 30 decimals and padding up to 100 fit in 512.
    const int d = std::clamp(decimals, 0, 30);
    const int w = std::clamp(field_width, -100, 100);
    std::snprintf(buf, sizeof buf, "%*.*f", w, d, value);
    // A number whose fixed form is wider than the entry can show would be seen cut to its
    // leading digits: it shows in E form instead, with as many digits as fit (at least one).
    const int room = std::max(std::abs(w), MIN_ENTRY_CHARACTERS);
    if (!std::isfinite(value) || int(std::strlen(buf)) <= room) return buf;
    char e[64];
    // Precision falls from 15 until the E form fits: 1e30 with width 10 gives "1.0000E+30" at p =
    // 4; if even p = 0 is too wide, the p = 0 form is kept.
    for (int p = 15; p >= 0; --p) {
        std::snprintf(e, sizeof e, "%.*E", p, value);
        if (int(std::strlen(e)) <= room) break;
    }
    // Padding again honours the sign of w, so a negative width left-aligns the E form as it does
    // the fixed form.
    std::snprintf(buf, sizeof buf, "%*s", w, e);
    return buf;
}

}  // namespace wl

using wl::model;
using wl::trace_call;
using wl::entry::create;
using wl::entry::find;
using wl::entry::head_s;

// ---- menus ----

void ADDMENUBAR(int window, int& id) {
    trace_call("ADDMENUBAR", window);
    id = create(wl::KIND_MENUBAR, window);
}

// The answer is whatever title type is held in the model's registration state.
void GETTITLETYPE(int& type) { type = model().reg.title_type; }

void ADDMENUPOP(int parent, int p1, int p2, int& id) {
    trace_call("ADDMENUPOP", parent, p1, p2);
    id = create(wl::KIND_POPUP, parent, p1, p2);
    // The popup's caption is the title held in the model's registration state when it is created,
    // so that title must be registered before this call.
    find(id)->caption = model().reg.title;
}

void ADDMENUFLOAT(int parent, int& id) {
    trace_call("ADDMENUFLOAT", parent);
    id = create(wl::KIND_POPUP, parent);
}

void ADDMENUCASCADE(int parent, int& id) {
    trace_call("ADDMENUCASCADE", parent);
    id = create(wl::KIND_PULLDOWN, parent);
}

void ADDMENUSTRING(int parent, std::string_view text, int& id, int n) {
    trace_call("ADDMENUSTRING", parent, head_s(text, n), n);
    id = create(wl::KIND_MENUENTRY, parent);
    // A negative n gives an empty caption, and n beyond the text keeps the whole text.
    find(id)->caption = std::string(head_s(text, n));
}

void REGACCEL(int id, int accelerator) {
    trace_call("REGACCEL", id, accelerator);
    // An unknown id is ignored.
    if (wl::Widget* w = find(id)) w->accelerator = accelerator;
}

void ADDMENUENTRY(int parent, std::string_view text, int accelerator, int& id) {
    trace_call("ADDMENUENTRY", parent, wl::rtrim(text), accelerator);
    id = create(wl::KIND_MENUENTRY, parent);
    find(id)->caption = wl::rtrim(text);
}

void ADDMENUPULL(int menubar, std::string_view text, int accelerator, int& id) {
    trace_call("ADDMENUPULL", menubar, wl::rtrim(text), accelerator);
    // The title is created first and the pulldown hangs from it, so the caller gets the pulldown's
    // id and reaches the title through its parent.
    const int title = create(wl::KIND_MENUTITLE, menubar);
    find(title)->caption = wl::rtrim(text);
    find(title)->accelerator = accelerator;
    id = create(wl::KIND_PULLDOWN, title);
}

void ADDMENUSEPARATOR(int menu, int mode, int& id) {
    trace_call("ADDMENUSEPARATOR", menu, mode);
    id = create(wl::KIND_SEPARATOR, menu);
}

void ADDSYSMENU(int window, int& id) {
    trace_call("ADDSYSMENU", window);
    id = create(wl::KIND_POPUP, window);
}

// ---- lists and combo boxes ----

void REGLISTBOXTYPE(int a, int b, int c) { register_other("REGLISTBOXTYPE", {double(a), double(b), double(c)}); }

void ADDLISTBOX(int parent, int x, int y, int list_kind, int& id) {
    trace_call("ADDLISTBOX", parent, x, y, list_kind);
    id = create(wl::KIND_LISTBOX, parent, x, y);
    // The list kind is kept in the widget's mode field.
    find(id)->mode = list_kind;
}

void REGCOMBOTYPE(int a, int b) { register_other("REGCOMBOTYPE", {double(a), double(b)}); }

void ADDCOMBOBOX(int parent, int x, int y, int combo_kind, int& id) {
    trace_call("ADDCOMBOBOX", parent, x, y, combo_kind);
    id = create(wl::KIND_COMBO, parent, x, y);
    find(id)->mode = combo_kind;
}

void LISTBOXSET(int list, int index, int action, std::string_view text, int len) {
    // The text is cut to len characters before trailing blanks are trimmed; actions 1 and 3 never
    // read it.
    const std::string t = wl::rtrim(head_s(text, len));
    trace_call("LISTBOXSET", list, index, action, t);
    wl::Widget* w = find(list);
    if (!w) return;
    auto& items = w->items;
    const int n = int(items.size());
    switch (action) {
    case 0:
        if (index >= 1 && index <= n) {
            items.insert(items.begin() + (index - 1), t);
            // Selection numbers from 1 and follows its entry: with [a,b,c], b selected (2), an
            // insert at 1 moves the selection to 3, still on b.
            if (w->selection >= index) ++w->selection;
        } else {
            // Index 0, negative or past the end appends.
            items.push_back(t);
        }
        break;
    case 1:
        w->selection = (index >= 1 && index <= n) ? index : 0;
        break;
    case 2: {
        // With -1 and nothing selected, k is 0 and nothing is replaced.
        const int k = index == -1 ? w->selection : index;
        if (k >= 1 && k <= n) items[std::size_t(k - 1)] = t;
        break;
    }
    case 3:
        if (index == -1) {
            items.clear();
            w->selection = 0;
        } else if (index >= 1 && index <= n) {
            items.erase(items.begin() + (index - 1));
            // Deleting the selected entry clears the selection; deleting one before it shifts it
            // down, so selection 3 after deleting 1 becomes 2.
            if (w->selection == index)
                w->selection = 0;
            else if (w->selection > index)
                --w->selection;
        }
        break;
    case 4:
    case 5:
        // An empty pattern lists every name.
        wl::add_listing(*w, t.empty() ? std::string("*") : t, action == 5);
        break;
    default:
        break;
    }
    // The list is marked changed for every action on an existing widget, unknown actions included.
    model().mark(list, wl::CHANGED_ITEMS);
}

void LISTBOXSTATUS(int list, int& a, int& b, int& c) {
    const wl::Widget* w = find(list);
    a = w ? int(w->items.size()) : 0;
    b = w && !w->items.empty() ? 1 : 0;
    c = w ? w->selection : 0;
}

// On result 1 the text buffer is left untouched.
void LISTBOXENQUIRE(int list, int index, int& result, char* text, int len) {
    const wl::Widget* w = find(list);
    result = 1;
    if (!w) return;
    // Index 0 with no selection gives k = 0, which answers 1.
    const int k = index == 0 ? w->selection : index;
    if (k >= 1 && k <= int(w->items.size())) {
        rt::fill_text(text, len, w->items[std::size_t(k - 1)]);
        result = 0;
    }
}

// ---- icons, buttons, links, images, resources ----

void ADDICON(int parent, int x, int y, int& id) {
    trace_call("ADDICON", parent, x, y);
    id = create(wl::KIND_ICON, parent, x, y);
}

void ADDBUTTON(int parent, int accelerator, std::string_view text, int x, int y, int& id) {
    trace_call("ADDBUTTON", parent, accelerator, wl::rtrim(text), x, y);
    id = create(wl::KIND_BUTTON, parent, x, y);
    // The caption keeps the text as passed, trailing blanks included; only the trace trims it.
    find(id)->caption = std::string(text);
    find(id)->accelerator = accelerator;
}

void REGLINK(int widget, int value, int linked) {
    trace_call("REGLINK", widget, value, linked);
    // Links are appended as given, repeats included, and a record is created even for an id the
    // model does not hold.
    wl::extra(widget).links.emplace_back(value, linked);
}

void IMAGEDRAWDUMPINIT(int a, int b, int c, int d) { trace_call("IMAGEDRAWDUMPINIT", a, b, c, d); }
void IMAGEDRAWDUMPEND(int e, int mode) { trace_call("IMAGEDRAWDUMPEND", e, mode); }
void RESOURCEIMAGEDATA(int a, int b, int c, int*) { trace_call("RESOURCEIMAGEDATA", a, b, c); }
void RESOURCEIMAGEINFO(int a, int kind, int& a3, int& a4, int& a5, int& a6, int& a7) {
    trace_call("RESOURCEIMAGEINFO", a, kind);
    // Every output is set to 0, so callers read defined values.
    a3 = a4 = a5 = a6 = a7 = 0;
}
void GETRESOURCECURSOR(int a, int& cursor) {
    trace_call("GETRESOURCECURSOR", a);
    cursor = 0;
}
