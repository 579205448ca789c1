// The escape operations of the extra widget kinds, fonts, editors, cells and added callbacks, as
// rows of the escape table (escape_rows.h).
#include <algorithm>
#include <sstream>
#include <string>

#include "platform/escape_rows.h"
#include "platform/widget_extra.h"
#include "platform/wingui.h"

namespace wl {
namespace {

void mark(int id, unsigned what) { model().mark(id, what); }

// A callback of 0 removes the kind from the widget; an id the model does not hold is ignored.
void set_cb(int widget, Cb kind, int callback) {
    if (Widget* w = model().find(widget)) {
        if (callback == 0)
            w->callbacks.erase(kind);
        else
            w->callbacks[kind] = callback;
    }
}

// Reaching a cell creates both the widget's extra record and the cell, default-constructed, on
// first use.
Cell& cell(int array, int col, int row) { return extra(array).cells[{col, row}]; }

// The kinds of the added callbacks, by escape operation.
constexpr std::pair<int, Cb> kAddedCallbacks[] = {
    {1200, Cb::Change},   {1201, Cb::DoubleClick}, {1202, Cb::FileDrop}, {1203, Cb::ValueError}, {1204, Cb::Link},
    {1000, Cb::DragDrop}, {1010, Cb::DragSelect},  {1020, Cb::DragMove}, {2710, Cb::KeySelect}};

// p[0] is the widget and p[1] the callback; the operation picks the kind from kAddedCallbacks, and
// an operation absent from that table changes nothing.
void added_callback(int op, const int (&p)[6], int&, int&, char*, int) {
    for (const auto& [code, kind] : kAddedCallbacks)
        if (code == op) set_cb(p[0], kind, p[1]);
}

constexpr const char* kDefinesCallback = "defines a callback (widget p1, callback p2)";

// Each row gives the first and last operation it serves, its coverage, a description and the
// handler, which receives the operation, six input integers, two output integers and a text buffer
// with its length.
constexpr EscapeRow kExtraEscapes[] = {
    // Text limit of a text or value entry.
    {912, 912, Coverage::Done, "text limit of a text or value entry",
     [](int, const int(&p)[6], int&, int&, char*, int) {
        extra(p[0]).text_limit = p[1];
        mark(p[0], CHANGED_LOOKS);
    }},
    // Selection of an editor.
    {903, 903, Coverage::Kept, "selection of an editor",
     [](int, const int(&p)[6], int&, int&, char*, int) {
        // The selection is stored without marking the widget, so it shows only through escape 904.
        extra(p[0]).selection_first = p[1];
        extra(p[0]).selection_last = p[2];
    }},
    {904, 904, Coverage::Kept, "answers the selection of an editor as set",
     [](int, const int(&p)[6], int& o1, int& o2, char*, int) {
        // Without a record both ends answer 0.
        const WidgetExtra* x = find_extra(p[0]);
        o1 = x ? x->selection_first : 0;
        o2 = x ? x->selection_last : 0;
    }},
    // Paragraph properties.
    {906, 906, Coverage::Kept, "paragraph property of an editor",
     [](int, const int(&p)[6], int&, int&, char*, int) { extra(p[0]).paragraph[p[1]] = p[2]; }},
    {905, 905, Coverage::Kept, "answers a paragraph property as set",
     [](int, const int(&p)[6], int& o1, int&, char*, int) {
        // A paragraph code never set answers 0.
        o1 = 0;
        if (const WidgetExtra* x = find_extra(p[0])) {
            auto it = x->paragraph.find(p[1]);
            if (it != x->paragraph.end()) o1 = it->second;
        }
    }},
    // Fonts: attribute 0 is the font name (the text), others a value.
    {900, 900, Coverage::Kept,
     "font name and attributes of a widget; only the size (attribute 1) of a value entry is shown",
     [](int, const int(&p)[6], int&, int&, char* text, int len) {
        WidgetExtra& x = extra(p[0]);
        if (p[1] == 0)
            x.font_name = rtrim(std::string_view(text ? text : "", text ? std::size_t(std::max(len, 0)) : 0));
        else
            x.font[p[1]] = p[2];
        mark(p[0], CHANGED_LOOKS);
    }},
    {901, 901, Coverage::Kept, "answers a font name or attribute as set",
     [](int, const int(&p)[6], int& o1, int&, char* text, int len) {
        const WidgetExtra* x = find_extra(p[0]);
        o1 = 0;
        if (p[1] == 0) {
            // For attribute 0 the buffer is always filled, blank when no record exists; any other
            // attribute never set answers 0.
            rt::fill_text(text, len, x ? x->font_name : std::string());
        } else if (x) {
            auto it = x->font.find(p[1]);
            if (it != x->font.end()) o1 = it->second;
        }
    }},
    // List entry with an extra value: as LISTBOXSET.
    {890, 890, Coverage::Done, "list entry with an extra value, as LISTBOXSET",
     [](int, const int(&p)[6], int&, int&, char* text, int len) {
        // p[0], p[1] and p[2] pass as list, index and action; p[3] to p[5] are not read.
        LISTBOXSET(p[0], p[1], p[2], std::string_view(text ? text : "", text ? std::size_t(std::max(len, 0)) : 0), len);
    }},
    // Fixed texts of a value entry: "prefix|suffix" with flag 1 prefix, 2 suffix, 3 both.
    {2600, 2600, Coverage::Kept, "prefix and suffix texts of a value entry",
     [](int, const int(&p)[6], int&, int&, char* text, int len) {
        const std::string t = rtrim(std::string_view(text ? text : "", text ? std::size_t(std::max(len, 0)) : 0));
        // For "kg |m" with flag 3, the prefix is "kg" and the suffix "m"; without a bar the whole
        // text is the prefix and the suffix is empty.
        const auto bar = t.find('|');
        const std::string pre = t.substr(0, bar);
        const std::string suf = bar == std::string::npos ? std::string() : t.substr(bar + 1);
        WidgetExtra& x = extra(p[0]);
        // A flag outside 1 to 3 clears both texts, and flag 1 alone clears any suffix set before.
        x.prefix = (p[1] == 1 || p[1] == 3) ? rtrim(pre) : std::string();
        x.suffix = (p[1] == 2 || p[1] == 3) ? rtrim(suf) : std::string();
        mark(p[0], CHANGED_LOOKS);
    }},
    // Added callbacks: (widget, callback). Of them only the value error is delivered (the FLTK
    // value entry).
    {1200, 1200, Coverage::Kept, kDefinesCallback, added_callback},
    {1201, 1201, Coverage::Kept, kDefinesCallback, added_callback},
    {1202, 1202, Coverage::Kept, kDefinesCallback, added_callback},
    {1203, 1203, Coverage::Done, kDefinesCallback, added_callback},
    {1204, 1204, Coverage::Kept, kDefinesCallback, added_callback},
    {1000, 1000, Coverage::Kept, kDefinesCallback, added_callback},
    {1010, 1010, Coverage::Kept, kDefinesCallback, added_callback},
    {1020, 1020, Coverage::Kept, kDefinesCallback, added_callback},
    {2710, 2710, Coverage::Kept, kDefinesCallback, added_callback},
    // Key callback enquiry.
    {2700, 2700, Coverage::Done, "answers the key callback of a key",
     [](int, const int(&p)[6], int& o1, int&, char*, int) {
        auto& hk = model().hotkeys;
        auto it = hk.find(p[0]);
        // p[0] is the key; a key with no callback answers 0.
        o1 = it == hk.end() ? 0 : it->second;
    }},
    // Active widget and window.
    {860, 860, Coverage::Done, "answers the widget made active (the keyboard focus itself is not moved)",
     [](int, const int(&)[6], int& o1, int&, char*, int) { o1 = model().focus; }},
    {861, 861, Coverage::Done, "answers the window made active",
     [](int, const int(&)[6], int& o1, int&, char*, int) { o1 = model().active_window; }},
    // Child list: the number of children.
    {1100, 1100, Coverage::Done, "answers the number of children of a widget",
     [](int, const int(&p)[6], int& o1, int&, char*, int) {
        o1 = 0;
        // Only direct children are counted; a widget listed as its own parent is not counted.
        for (const auto& [id, w] : model().widgets)
            if (w.parent == p[0] && id != p[0]) ++o1;
    }},
    // Number in a text.
    {950, 950, Coverage::Done, "answers the number a text holds",
     [](int, const int(&)[6], int& o1, int&, char* text, int len) {
        const std::string t = rtrim(std::string_view(text ? text : "", text ? std::size_t(std::max(len, 0)) : 0));
        o1 = 0;
        std::istringstream in(t);
        long long v = 0;
        // The leading integer is read after skipping blanks, so " 12abc" answers 12; text that
        // does not begin with a number, or one outside int, answers 0.
        if (in >> v && v >= -2147483647LL - 1 && v <= 2147483647LL) o1 = int(v);
    }},
    // Gauges.
    {350, 350, Coverage::Kept, "creates a gauge",
     [](int, const int(&p)[6], int& o1, int&, char* text, int len) {
        // p[0] is the parent and p[1], p[2] the position; find is not null-checked after create.
        o1 = model().create(KIND_GAUGE, p[0], p[1], p[2]);
        model().find(o1)->caption = rtrim(std::string_view(text ? text : "", text ? std::size_t(std::max(len, 0)) : 0));
    }},
    {352, 352, Coverage::Kept, "answers the value of a gauge",
     [](int, const int(&p)[6], int& o1, int&, char*, int) {
        const WidgetExtra* x = find_extra(p[0]);
        // With no record the value answers 0, while a fresh record would start with range 0 to
        // 100.
        o1 = x ? x->gauge_value : 0;
    }},
    {353, 353, Coverage::Kept, "value of a gauge", [](int, const int(&p)[6], int&, int&, char*, int) {
        // The value is stored as given, not held inside the gauge's range.
        extra(p[0]).gauge_value = p[1];
        mark(p[0], CHANGED_VALUE);
    }},
    {354, 354, Coverage::Kept, "range of a gauge", [](int, const int(&p)[6], int&, int&, char*, int) {
        // Setting the range does not mark the widget, so it shows at the next change of value.
        extra(p[0]).gauge_low = p[1];
        extra(p[0]).gauge_high = p[2];
    }},
    // Progress bars.
    {100, 100, Coverage::Kept, "creates a progress bar",
     [](int, const int(&p)[6], int& o1, int&, char*, int) {
        // Progress bars share the gauge fields of the extra record, so escapes 101 and 102 act as
        // 354 and 353 do.
        o1 = model().create(KIND_PROGRESS, p[0], p[1], p[2]);
    }},
    {101, 101, Coverage::Kept, "range of a progress bar",
     [](int, const int(&p)[6], int&, int&, char*, int) {
        extra(p[0]).gauge_low = p[1];
        extra(p[0]).gauge_high = p[2];
    }},
    {102, 102, Coverage::Kept, "value of a progress bar",
     [](int, const int(&p)[6], int&, int&, char*, int) {
        extra(p[0]).gauge_value = p[1];
        mark(p[0], CHANGED_VALUE);
    }},
    // Terminal entries.
    {2500, 2500, Coverage::Kept, "creates a terminal entry",
     [](int, const int(&p)[6], int& o1, int&, char* text, int len) {
        o1 = model().create(KIND_TTY, p[0], p[1], p[2]);
        model().find(o1)->text = rtrim(std::string_view(text ? text : "", text ? std::size_t(std::max(len, 0)) : 0));
    }},
    {2510, 2510, Coverage::Kept, "appends text to a terminal entry",
     [](int, const int(&p)[6], int&, int&, char* text, int len) {
        if (Widget* w = model().find(p[0])) {
            // Each piece is trimmed before it is appended and no separator is added, so trailing
            // blanks of a piece are lost.
            w->text += rtrim(std::string_view(text ? text : "", text ? std::size_t(std::max(len, 0)) : 0));
            mark(p[0], CHANGED_TEXT);
        }
    }},
    // Icon with a caption: "caption|icon name".
    {700, 700, Coverage::Done, "creates an icon with a caption",
     [](int, const int(&p)[6], int& o1, int&, char* text, int len) {
        const std::string t = rtrim(std::string_view(text ? text : "", text ? std::size_t(std::max(len, 0)) : 0));
        const auto bar = t.find('|');
        o1 = model().create(KIND_ICON, p[0], p[1], p[2]);
        Widget* w = model().find(o1);
        // "Open|folder" gives caption "Open" and icon "folder"; without a bar the whole text is
        // the caption and the icon stays empty.
        w->caption = t.substr(0, bar);
        w->icon = bar == std::string::npos ? std::string() : t.substr(bar + 1);
    }},
    // Cell formats and colours, and the cell text.
    {2011, 2011, Coverage::Kept, "formats and colours of an array cell",
     [](int, const int(&p)[6], int&, int&, char*, int) {
        Cell& c = cell(p[0], p[1], p[2]);
        // attr is indexed from 0, so p[3], p[4] and p[5] set attributes 10, 11 and 9.
        c.attr[9] = p[3];
        c.attr[10] = p[4];
        c.attr[8] = p[5];
    }},
    {2012, 2012, Coverage::Kept, "attribute 8 of an array cell",
     [](int, const int(&p)[6], int&, int&, char*, int) { cell(p[0], p[1], p[2]).attr[7] = p[3]; }},
    {2018, 2019, Coverage::Kept, "attributes and text of an array cell",
     [](int op2, const int(&p)[6], int&, int&, char* text, int len) {
            Cell& c = cell(p[0], p[1], p[2]);
            // 2018 writes indices 12 to 14 and 2019 indices 15 to 17, from p[3] to p[5].
            const int first = op2 == 2018 ? 12 : 15;  // attributes 13-15 or 16-18
            for (int k = 0; k < 3; ++k) c.attr[first + k] = p[3 + k];
            c.text = rtrim(std::string_view(text ? text : "", text ? std::size_t(std::max(len, 0)) : 0));
        }},
    {2017, 2017, Coverage::Kept, "answers the text of an array cell",
     [](int, const int(&p)[6], int&, int&, char* text, int len) {
        const WidgetExtra* x = find_extra(p[0]);
        std::string t;
        if (x) {
            // find is used so that reading a cell never creates one; a missing record or cell
            // answers blank text.
            auto it = x->cells.find({p[1], p[2]});
            if (it != x->cells.end()) t = it->second.text;
        }
        rt::fill_text(text, len, t);
    }},
};

}  // namespace

// The span covers the static table, so it stays valid for the whole program.
std::span<const EscapeRow> extra_escape_rows() { return kExtraEscapes; }

}  // namespace wl
