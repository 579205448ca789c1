// Entries of our widget library for value entries, text and value arrays, and text entries.
#include "platform/widget_extra.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/widget_entry.h"
#include "platform/wingui.h"

using wl::model;
using wl::trace_call;
using wl::entry::create;
using wl::entry::find;
using wl::entry::head_s;

// ---- value entries and arrays ----

namespace {
// Creates the widget, then formats its shown text from the same value, field width and decimals,
// so the entry's text matches its number from the moment it exists.
void add_value(int parent, double value, int mode, int decimals, int field_width, int x, int y, int& id) {
    id = create(wl::KIND_VALUE, parent, x, y);
    wl::Widget* w = find(id);
    w->value = value;
    w->mode = mode;
    w->decimals = decimals;
    w->field_width = field_width;
    w->text = wl::value_text(value, field_width, decimals);
}
// A widget id that is not found is ignored; while the user is typing in this value entry only the
// last number given is held, and an earlier held number is overwritten.
void set_value(int widget, double value) {
    wl::Widget* w = find(widget);
    if (!w) return;
    if (widget == model().typing_entry && w->kind == wl::KIND_VALUE) {
        // The user is typing there: the number waits until the edit ends (Model::typing_entry).
        model().held_value = value;
        model().value_held = true;
        return;
    }
    // This runs before the no-change test below, so setting the same number again still clears a
    // refused flag that GETREFUSED would report.
    model().refused_told.erase(widget);  // the program's number now: no refused text waits here
    std::string text = wl::value_text(value, w->field_width, w->decimals);
    // The same number shown the same way: nothing changes.
    if (std::memcmp(&w->value, &value, sizeof value) == 0 && w->text == text) return;
    w->value = value;
    w->text = std::move(text);
    model().mark(widget, wl::CHANGED_VALUE | wl::CHANGED_TEXT);
}
}  // namespace

void ADDDOUBLE(int parent, double value, int mode, int decimals, int field_width, int x, int y, int& id) {
    trace_call("ADDDOUBLE", parent, value, mode, decimals, field_width, x, y);
    add_value(parent, value, mode, decimals, field_width, x, y, id);
}

// The float is widened to double before storing, so 0.1f is kept as 0.100000001490116...; the
// shown text rounds it to the given decimals.
void ADDFLOAT(int parent, float value, int mode, int decimals, int field_width, int x, int y, int& id) {
    trace_call("ADDFLOAT", parent, value, mode, decimals, field_width, x, y);
    add_value(parent, double(value), mode, decimals, field_width, x, y, id);
}

// Makes the same kind of widget as GAADDTEXTGRID, placed at (a, b); c and d are only traced.
void GAADDVALUEGRID(int parent, int a, int b, int c, int d, int& id) {
    trace_call("GAADDVALUEGRID", parent, a, b, c, d);
    id = create(wl::KIND_TEXTARRAY, parent, a, b);
}

void SETDOUBLE(int widget, double value) {
    trace_call("SETDOUBLE", widget, value);
    set_value(widget, value);
}

void SETNUMBER(int widget, float value) {
    trace_call("SETNUMBER", widget, value);
    set_value(widget, double(value));
}

// Changes only the shown text of a value entry, never its number, so GETNUMBER can then return
// text and value that disagree; it does nothing while the user is typing in that entry.
void SETSHOWNTEXT(int widget, std::string_view text) {
    trace_call("SETSHOWNTEXT", widget, std::string(text));
    wl::Widget* w = find(widget);
    if (!w || w->kind != wl::KIND_VALUE || w->text == text || widget == model().typing_entry) return;
    w->text = std::string(text);
    model().mark(widget, wl::CHANGED_TEXT);
}

// status is always 0; an unknown widget gives 0.0 and empty text.
void GETNUMBER(int widget, double& value, char* text, int& status, int len) {
    const wl::Widget* w = find(widget);
    status = 0;
    value = w ? w->value : 0.0;
    rt::fill_text(text, len, w ? w->text : std::string());
}

// 1 while the entry is in refused_told; set_value removes it when the program sets a number.
void GETREFUSED(int widget, int& refused) {
    refused = model().refused_told.count(widget) != 0 ? 1 : 0;
}

// Only records the limits in the widget's extra data; the current value is not checked against
// them here.
void SETVALUELIMITS(int widget, double lower, double upper) {
    trace_call("SETVALUELIMITS", widget, lower, upper);
    wl::WidgetExtra& x = wl::extra(widget);
    x.has_limits = true;
    x.lower = lower;
    x.upper = upper;
}

// Only traced; nothing is stored.
void REGROGUEVALUE(int a, int b, int code, std::string_view text, int len) {
    trace_call("REGROGUEVALUE", a, b, code, wl::rtrim(head_s(text, len)));
}

// Indexing the map creates the cell when absent; the type is also copied into attr[11], so an
// enquiry with count 12 or more reports it.
void GASETCELLTYPE(int array, int col, int row, int type, int unused) {
    trace_call("GASETCELLTYPE", array, col, row, type, unused);
    wl::Cell& c = wl::extra(array).cells[{col, row}];
    c.type = type;
    c.attr[11] = type;
}

// The whole array is marked changed, not just this cell.
void GASETCELLVALUE(int array, int col, int row, double value, std::string_view text, int len) {
    const std::string t = wl::rtrim(head_s(text, len));
    trace_call("GASETCELLVALUE", array, col, row, value, t);
    wl::Cell& c = wl::extra(array).cells[{col, row}];
    c.value = value;
    c.text = t;
    model().mark(array, wl::CHANGED_VALUE);
}

// Reads without creating the array's extra data or the cell: a missing array or cell gives 0.0 and
// empty text.
void GAGETCELLVALUE(int array, int col, int row, double& value, char* text, int len) {
    const wl::WidgetExtra* x = wl::find_extra(array);
    value = 0.0;
    std::string t;
    if (x) {
        auto it = x->cells.find({col, row});
        if (it != x->cells.end()) {
            value = it->second.value;
            t = it->second.text;
        }
    }
    rt::fill_text(text, len, t);
}

// The two sizes go into attr[5] and attr[6], beside the five attributes of GASETCELLATTR in
// attr[0..4].
void GASETCELLSIZE(int array, int col, int row, int a, int b) {
    trace_call("GASETCELLSIZE", array, col, row, a, b);
    wl::Cell& c = wl::extra(array).cells[{col, row}];
    c.attr[5] = a;
    c.attr[6] = b;
}

void GASETCELLATTR(int array, int col, int row, int a, int b, int c, int d, int e) {
    trace_call("GASETCELLATTR", array, col, row, a, b, c, d, e);
    wl::Cell& cl = wl::extra(array).cells[{col, row}];
    const int v[5] = {a, b, c, d, e};
    for (int k = 0; k < 5; ++k) cl.attr[k] = v[k];
}

// At most 18 values are copied (count 20 writes 18); when the array or cell is absent, values is
// null or count is not positive, nothing in values is written, so the caller's contents stay.
void GACELLATTRENQUIRY(int array, int col, int row, int count, int* values) {
    const wl::WidgetExtra* x = wl::find_extra(array);
    if (!x || !values) return;
    auto it = x->cells.find({col, row});
    if (it == x->cells.end()) return;
    for (int k = 0; k < std::min(count, 18); ++k) values[k] = it->second.attr[k];
}

// Records the active cell only; the array is not marked changed.
void GAMOVESHEETENTRY(int array, int col, int row) {
    trace_call("GAMOVESHEETENTRY", array, col, row);
    wl::extra(array).active_col = col;
    wl::extra(array).active_row = row;
}

void SETCELLVALUELIMITS(int array, int col, int row, float lower, float upper, int third) {
    trace_call("SETCELLVALUELIMITS", array, col, row, lower, upper, third);
    wl::Cell& c = wl::extra(array).cells[{col, row}];
    c.lower = lower;
    c.upper = upper;
    c.limit_third = third;
    c.has_limits = true;
}

// Outputs are left as the caller set them when the array or cell is absent.
void GETCELLVALUELIMITS(int array, int col, int row, float& lower, float& upper, int& third) {
    const wl::WidgetExtra* x = wl::find_extra(array);
    if (!x) return;
    auto it = x->cells.find({col, row});
    if (it == x->cells.end()) return;
    lower = it->second.lower;
    upper = it->second.upper;
    third = it->second.limit_third;
}

// ---- text entries ----

namespace {
// Trailing blanks are removed from the starting text; limit is kept in field_width.
int add_text(int kind, int parent, int x, int y, std::string_view text, int limit, int mode) {
    const int id = create(kind, parent, x, y);
    wl::Widget* w = find(id);
    w->text = wl::rtrim(text);
    w->field_width = limit;
    w->mode = mode;
    return id;
}
}  // namespace

void ADDEDITOR(int parent, int x, int y, std::string_view text, int limit, int mode, int& id, int len) {
    trace_call("ADDEDITOR", parent, x, y, wl::rtrim(head_s(text, len)), limit, mode);
    id = add_text(wl::KIND_EDITOR, parent, x, y, head_s(text, len), limit, mode);
}

// The second argument is only traced; note the order differs from ADDEDITOR (mode before x and y,
// limit after them).
void ADDSTRING(int parent, int zero, std::string_view text, int mode, int x, int y, int limit, int& id, int len) {
    trace_call("ADDSTRING", parent, zero, wl::rtrim(head_s(text, len)), mode, x, y, limit);
    id = add_text(wl::KIND_TEXT, parent, x, y, head_s(text, len), limit, mode);
}

void GETMINIMUM(int& width, int& height) {
    width = model().reg.min_w;
    height = model().reg.min_h;
}

void GAADDTEXTGRID(int parent, int a, int b, int c, int d, int& id) {
    trace_call("GAADDTEXTGRID", parent, a, b, c, d);
    id = create(wl::KIND_TEXTARRAY, parent, a, b);
}

// The text is trimmed of trailing blanks before model().set_text stores it.
void SETSTRING(int widget, std::string_view text, int len) {
    trace_call("SETSTRING", widget, wl::rtrim(head_s(text, len)));
    model().set_text(widget, wl::rtrim(head_s(text, len)));
}

void GETSTRING(int widget, char* text, int len) {
    const wl::Widget* w = find(widget);
    rt::fill_text(text, len, w ? w->text : std::string());
}

namespace {
// The file is truncated first, so an unknown widget still leaves an empty file with status 0;
// status 1 means the file could not be opened or a write failed.
void save_text(int widget, int& status, std::string_view file, int len, bool array) {
    const std::string name = wl::rtrim(head_s(file, len));
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) {
        status = 1;
        return;
    }
    // One line per cell as "col row text", in the order the cells map keeps; a text value is
    // written as stored, with no newline added.
    if (array) {
        if (const wl::WidgetExtra* x = wl::find_extra(widget))
            for (const auto& [key, c] : x->cells) out << key.first << ' ' << key.second << ' ' << c.text << '\n';
    } else if (const wl::Widget* w = find(widget)) {
        out << w->text;
    }
    status = out ? 0 : 1;
}
// The whole file, newlines and trailing blanks included, goes to set_text untrimmed, unlike
// SETSTRING; status 1 only when the file cannot be opened.
void load_text(int widget, int& status, std::string_view file, int len) {
    const std::string name = wl::rtrim(head_s(file, len));
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        status = 1;
        return;
    }
    std::ostringstream s;
    s << in.rdbuf();
    model().set_text(widget, s.str());
    status = 0;
}
}  // namespace

void SAVETEXTFILE(int widget, int& status, std::string_view file, int len) {
    trace_call("SAVETEXTFILE", widget, status, wl::rtrim(head_s(file, len)));
    save_text(widget, status, file, len, false);
}
void GASAVETEXTFILE(int widget, int& status, std::string_view file, int len) {
    trace_call("GASAVETEXTFILE", widget, status, wl::rtrim(head_s(file, len)));
    save_text(widget, status, file, len, true);
}
void LOADTEXTFILE(int widget, int& status, std::string_view file, int len) {
    trace_call("LOADTEXTFILE", widget, status, wl::rtrim(head_s(file, len)));
    load_text(widget, status, file, len);
}
void GALOADTEXTFILE(int widget, int& status, std::string_view file, int len) {
    trace_call("GALOADTEXTFILE", widget, status, wl::rtrim(head_s(file, len)));
    status = 1;  // arrays are not loaded from text files by this library
}
// These three are only traced; nothing is printed, cut or pasted.
void PRINTTEXTFILE(int widget, int a, int b, int c) { trace_call("PRINTTEXTFILE", widget, a, b, c); }
void GAPRINTTEXTFILE(int widget, int a, int b, int c) { trace_call("GAPRINTTEXTFILE", widget, a, b, c); }
void TEXTCUTANDPASTE(int widget, int mode) { trace_call("TEXTCUTANDPASTE", widget, mode); }
