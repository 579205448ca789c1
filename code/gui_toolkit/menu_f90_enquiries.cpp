// The widget module's enquiries: they read back what the user or the toolkit put into a widget,
// through the plain routines or the escape request, and undo every recoding the setters apply.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui_toolkit/f77gui.h"
#include "gui_toolkit/f77gui_widgets.h"
#include "gui_toolkit/frames.h"
#include "gui_toolkit/menu_f90.h"
#include "gui_toolkit/menu_f90_rules.h"

namespace {

using mf::esc;

// An escape request that answers with two numbers, for the widget.
void esc_pair(int op, int widget, int& first, int& second) {
    int o2 = 0;
    first = esc(op, widget, 0, 0, 0, 0, 0, &o2);
    second = o2;
}

float narrow(double d) {
    // The limit is the largest float plus half the float spacing at that magnitude (2^104 there),
    // so any double at or beyond it would round past the largest float; such values become
    // infinities instead of going through an out-of-range float conversion, which C++ leaves
    // undefined. Values below the limit convert normally.
    constexpr double limit = 3.4028234663852886e38 + 0x1p103;
    if (std::isnan(d)) return NAN;
    if (d >= limit) return INFINITY;
    if (d <= -limit) return -INFINITY;
    return float(d);
}

// Converts toward zero, but clamps at the int limits and maps NaN to 0, so no out-of-range
// conversion happens: 3e9 gives 2147483647 and -2.9 gives -2.
int trunc_int(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return int(d);
}

// The value of an entry, 0.0 when the request is refused.
double value_of(int widget, int* status, char* text, int text_len) {
    // Stands in as the text buffer when the caller passes none, so DVLENQ always gets somewhere to
    // write.
    char scratch[32] = {};
    double value = 0.0;
    // status is in and out: its current value goes to DVLENQ, and the result is copied back only
    // when a pointer was given.
    int st = status ? *status : 0;
    if (text)
        DVLENQ(widget, value, text, text_len, st);
    else
        DVLENQ(widget, value, scratch, 32, st);
    if (status) *status = st;
    return value;
}

}  // namespace

// The plain form drops both the status and the text.
double gmEnqValueSetting(int widget) { return value_of(widget, nullptr, nullptr, 0); }
double gmEnqValueSetting(int widget, int* status, char* text, int text_len) {
    return value_of(widget, status, text, text_len);
}
double gmEnqValueSettingDouble(int widget, int* status, char* text, int text_len) {
    return value_of(widget, status, text, text_len);
}
int gmEnqValueSettingInteger(int widget, int* status, char* text, int text_len) {
    // The double is truncated and saturated: 2.9 gives 2, -2.9 gives -2, and 1e12 gives
    // 2147483647.
    return trunc_int(value_of(widget, status, text, text_len));
}
bool gmEnqValueRefused(int widget) {
    int refused = 0;
    DVLREF(widget, refused);
    return refused != 0;
}

int gmEnqToggleSwitch(int widget) {
    int state = 0;  // a refused request reads as off
    TOGENQ(widget, state);
    return state;
}

void gmEnqTextSetting(int widget, char* text, int len) { TEXENQ(widget, text, len); }

void gmEnqTextSetting(int widget, char* text, int len, int mode) {
    // Escape 960 sets the mode just for this read and is put back to 0 afterwards, so the mode
    // does not carry over into later text enquiries.
    esc(960, mode);
    TEXENQ(widget, text, len);
    esc(960, 0);
}

void gmEnqListStatus(int list, int& a, int& b, int& c) { LISSTA(list, a, b, c); }

void gmEnqValueArray_DOUBLE(int widget, int col, int row, int cols, int rows, double* values) {
    DVRENQ(widget, col, row, cols, rows, values);
}

namespace {
// A block read through the enquiry of a wider type: the caller's values go in widened, and
// come back converted by back.
template <class Wide, class T, class Back>
void enq_widened(int widget, int col, int row, int cols, int rows, T* values,
                 void (*enq)(int, int, int, int, int, Wide*), Back back) {
    // With an empty shape the enquiry still runs, but with a null list, and the caller's array is
    // never touched.
    if (cols <= 0 || rows <= 0) return enq(widget, col, row, cols, rows, nullptr);
    // The count is formed in size_t so cols x rows cannot overflow int; values must hold that many
    // elements in the order the enquiry uses.
    const std::size_t n = std::size_t(cols) * std::size_t(rows);
    std::vector<Wide> list(n);
    // The caller's current values are widened and passed in, then every element is converted back,
    // whatever the enquiry wrote.
    for (std::size_t k = 0; k < n; ++k) list[k] = static_cast<Wide>(values[k]);
    enq(widget, col, row, cols, rows, list.data());
    for (std::size_t k = 0; k < n; ++k) values[k] = back(list[k]);
}
}  // namespace

void gmEnqValueArray_REAL(int widget, int col, int row, int cols, int rows, float* values) {
    // Doubles outside float range come back as infinities rather than through an undefined
    // conversion.
    enq_widened<double>(widget, col, row, cols, rows, values, DVRENQ, [](double v) { return narrow(v); });
}

void gmEnqValueArray_INTEGER(int widget, int col, int row, int cols, int rows, int* values) {
    // The ints travel through VARENQ's float list, so integers above 2^24 in magnitude may lose
    // precision on the way in; results are truncated and saturated on the way back.
    enq_widened<float>(widget, col, row, cols, rows, values, VARENQ, [](float v) { return trunc_int(v); });
}

void gmEnqCellSetting(int array, int col, int row, double& value, char* text, int len) {
    DCLENQ(array, col, row, value, text, len);
}

void gmEnqCellSetting(int array, int col, int row, float& value, char* text, int len) {
    // The float is widened for DCLENQ and the reply narrowed with the same saturation as the
    // arrays.
    double v = value;
    DCLENQ(array, col, row, v, text, len);
    value = narrow(v);
}

void gmEnqCellSetting(int array, int col, int row, int& value, char* text, int len) {
    float v = NAN;  // stays NaN when the enquiry is refused: the caller's value is left alone
    CELENQ(array, col, row, v, text, len);
    if (!std::isnan(v)) value = trunc_int(v);
}

void gmEnqCellAttribs(int array, int col, int row, CellAttribs& a) {
    // Eighteen attribute words, zeroed so any that CELANQ does not write read as 0.
    int at[18] = {};
    CELANQ(array, col, row, 18, at);
    // Indexes the attributes from 1, to match the field numbering.
    auto attr = [&](int k) { return at[k - 1]; };
    // The record's order differs from CELANQ's: fields 1-4 take attributes 6-9 and fields 5-8 take
    // attributes 1-4.
    a.field(1) = attr(6);
    a.field(2) = attr(7);
    a.field(3) = attr(8);
    a.field(4) = attr(9);
    for (int k = 5; k <= 8; ++k) a.field(k) = attr(k - 4);
    // Attribute 5 equal to 1 is reported as 19; other values pass through unchanged.
    a.field(9) = attr(5) == 1 ? 19 : attr(5);
    a.field(10) = attr(10);
    a.field(11) = attr(11);
    // A zero attribute 12 is reported as 32746, the value gmEnqClipboardStatus treats as none.
    a.field(12) = attr(12) == 0 ? 32746 : attr(12);
    for (int k = 13; k <= 18; ++k) a.field(k) = attr(k);
    float lower = 0, upper = 0;
    int third = 0;
    // CELLIQ's two reals become real fields 19 and 20, and its integer becomes field 21.
    CELLIQ(array, col, row, lower, upper, third);
    a.real(19) = lower;
    a.real(20) = upper;
    a.field(21) = third;
    int r1 = 0, r2 = 0;
    // Escape 2017 writes up to 256 characters of the cell's text into the record.
    GUIESC(2017, array, col, row, 0, 0, 0, r1, r2, a.text.c, 256);
}

void gmEnqFontAttribs(int widget, const FontAttribsEnq& o) {
    // The item pair is used only when both pointers are given.
    const bool items = o.item1 && o.item2;
    int saved1 = 0, saved2 = 0;
    // Escape 870 takes the item pair and returns two values; they are handed back through escape
    // 871 after all the reads, so that change is undone once the reads are done.
    if (items) saved1 = esc(870, widget, *o.item1, *o.item2, 0, 0, 0, &saved2);
    if (o.font_name) {
        int result = 0;
        // Attribute 0 is the font name, written into the caller's buffer.
        WIDFNQ(widget, 0, result, o.font_name, o.font_name_len);
    }
    char scratch[256] = {};
    // Attribute codes 1-9 take a[0]-a[8], and codes 10 and 11 take a10 and a11; a null pointer
    // skips its request.
    int* attrs[11] = {o.a[0], o.a[1], o.a[2], o.a[3], o.a[4], o.a[5], o.a[6], o.a[7], o.a[8], o.a10, o.a11};
    for (int k = 0; k < 11; ++k)
        if (attrs[k]) WIDFNQ(widget, k + 1, *attrs[k], scratch, 256);
    if (items) esc(871, widget, saved1, saved2);
}

void gmEnqParagraphProp(int widget, const ParagraphEnq& o) {
    // Codes 0-10 are read straight into whichever pointers are given.
    for (int code = 0; code <= 10; ++code)
        if (o.p[std::size_t(code)]) GETPAR(widget, code, *o.p[std::size_t(code)]);
    if (o.a || o.b || o.c) {
        int w = 0;
        GETPAR(widget, 11, w);
        const unsigned u = unsigned(w);  // the low bits of the word, whatever its sign
        // Word 11 packs three 4-bit values: bits 8-11 times 20, bits 4-7 times 10, and bits 0-3 as
        // they are. For w = 933 (0x3A5) this gives 60, 100 and 5.
        if (o.a) *o.a = int((u / 256) % 16) * 20;
        if (o.b) *o.b = int((u / 16) % 16) * 10;
        if (o.c) *o.c = int(u % 16);
    }
}

void gmEnqPrinterProps(int, const PrinterEnq& o) {
    char scratch[256] = {};
    auto text_request = [&](int sub, char* out, int len) {
        // The buffer is blank-filled before every request, so a short reply cannot carry over text
        // from the previous one.
        std::memset(scratch, ' ', 256);
        int r1 = 0, r2 = 0;
        GUIESC(1400, sub, 0, 0, 0, 0, 0, r1, r2, scratch, 256);
        // The whole 256-character reply is passed on to rt::fill_text for the caller's buffer of
        // len.
        rt::fill_text(out, len, std::string_view(scratch, 256));
    };
    auto int_request = [&](int sub, int* out) {
        std::memset(scratch, ' ', 256);
        int r1 = 0, r2 = 0;
        // The number is taken from GUIESC's first integer output; the text buffer is only scratch
        // here.
        GUIESC(1400, sub, 0, 0, 0, 0, 0, r1, r2, scratch, 256);
        *out = r1;
    };
    if (o.name1) text_request(1, o.name1, o.name1_len);
    if (o.name2) text_request(2, o.name2, o.name2_len);
    // Slots s[0]-s[13] map to subcodes: arguments 3-11 keep their number, argument 12 also asks
    // 11, and arguments 13-16 ask 12-15. For example, argument 14 asks subcode 13.
    for (int arg = 3; arg <= 16; ++arg) {
        int* out = o.s[std::size_t(arg - 3)];
        if (!out) continue;
        int_request(arg <= 11 ? arg : (arg == 12 ? 11 : arg - 1), out);
    }
    // The last two slots are asked out of order: s[15] with subcode 16 first, then s[14] with 17.
    if (o.s[15]) int_request(16, o.s[15]);  // argument 18
    if (o.s[14]) int_request(17, o.s[14]);  // argument 17
}

void gmEnqPropertySetting(int grid, int item, const PropertySettingEnq& o) {
    if (o.text2) {
        int r1 = 0, r2 = 0;
        // Escape 5016 fills text2 before escape 5015 fills text1.
        GUIESC(5016, grid, item, 0, 0, 0, 0, r1, r2, o.text2, o.text2_len);
    }
    if (o.text1) {
        int r1 = 0, r2 = 0;
        GUIESC(5015, grid, item, 0, 0, 0, 0, r1, r2, o.text1, o.text1_len);
    }
    // Each colour is read through the same three escapes 5020-5022, so both colours receive the
    // same components, each 0-255 scaled to 0..1 (255 gives 1.0).
    for (std::array<float, 3>* colour : {o.colour1, o.colour2}) {
        if (!colour) continue;
        (*colour)[0] = float(esc(5020, grid, item)) / 255.0f;
        (*colour)[1] = float(esc(5021, grid, item)) / 255.0f;
        (*colour)[2] = float(esc(5022, grid, item)) / 255.0f;
    }
    if (o.integer) *o.integer = esc(5024, grid, item);
    if (o.real) {
        // Escape 5025 gives an entry widget to read, with 0 meaning there is none; escape 5026
        // follows each read. The real and double reads each ask for their own entry.
        const int entry = esc(5025, grid, item);
        if (entry != 0) {
            VALENQ(entry, *o.real);
            esc(5026, grid, item);
        }
    }
    if (o.dbl) {
        const int entry = esc(5025, grid, item);
        if (entry != 0) {
            char scratch[32];
            int status = 0;
            // The status starts at 0 and its result is not passed back to the caller.
            DVLENQ(entry, *o.dbl, scratch, 32, status);
            esc(5026, grid, item);
        }
    }
}

void gmEnqPageSetupAttribs(int widget, float& r1, float& r2, float& r3, float& r4, int& n, int* e1, int* e2) {
    int o2 = 0;
    // Escapes 61 and 62 each answer with two integers, returned as the four reals.
    r1 = float(esc(61, widget, 0, 0, 0, 0, 0, &o2));
    r2 = float(o2);
    r3 = float(esc(62, widget, 0, 0, 0, 0, 0, &o2));
    r4 = float(o2);
    n = esc(63, widget);
    if (e1 || e2) {
        // Escape 64 is sent only when at least one of e1 and e2 is wanted.
        const int a = esc(64, widget, 0, 0, 0, 0, 0, &o2);
        if (e1) *e1 = a;
        if (e2) *e2 = o2;
    }
}

int dock_code_read(int code) { return mf::recode(mf::kDockRead, code, 1); }

namespace {
// Hidden widgets read dock 0.
int dock_or_hidden(int widget, int code) {
    int state = 0;
    double d = 0.0;
    char t[1] = {' '};
    // Property 29 gives the widget state; -1 is the state that forces dock 0.
    PRPENQ(widget, 29, state, d, t, 1);
    return state == -1 ? 0 : code;
}
}  // namespace

void gmEnqToolbarPos(int toolbar, int& x, int& y, int& r, int& dock) {
    esc_pair(5051, toolbar, x, y);
    int o2 = 0;
    // The second output of escape 5052 is the raw dock code; its return value is r.
    r = esc(5052, toolbar, 0, 0, 0, 0, 0, &o2);
    dock = dock_or_hidden(toolbar, dock_code_read(o2));
}

void gmEnqPanePos(int pane, int& x, int& y, int& r1, int& r2, int& r3, int& r4, int& dock) {
    esc_pair(5051, pane, x, y);
    esc_pair(5062, pane, r1, r2);
    esc_pair(5063, pane, r3, r4);
    // For panes, the raw dock code is the return value of escape 5064 itself, not a second output.
    dock = dock_or_hidden(pane, dock_code_read(esc(5064, pane)));
}

void gmEnqPosOfPixel(int frame, int px, int py, float position[2]) {
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int q1 = 0, q2 = 0, q3 = 0, q4 = 0;
    FRAENQ(frame, xmin, ymin, xmax, ymax);
    FRAPIX(frame, q1, q2, q3, q4);
    // A frame without pixel extent maps every pixel to its top left corner.
    const float dx = float((long long)px - q1), dy = float((long long)py - q2);
    // Maps pixels linearly onto the world bounds, with the y axis inverted. For world 0..10 over
    // pixels 0..100, pixel (25, 25) gives (2.5, 7.5). The long long casts keep the pixel
    // differences from overflowing int.
    position[0] = q3 != q1 ? xmin + (xmax - xmin) * dx / float((long long)q3 - q1) : xmin;
    position[1] = q4 != q2 ? ymax - (ymax - ymin) * dy / float((long long)q4 - q2) : ymax;
}

void gmEnqPixelPos(int frame, float x, float y, int pixel[2]) {
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int q1 = 0, q2 = 0, q3 = 0, q4 = 0;
    FRAENQ(frame, xmin, ymin, xmax, ymax);
    FRAPIX(frame, q1, q2, q3, q4);
    // A frame without world extent maps every point to its first pixel column and last row.
    pixel[0] = xmax != xmin ? trunc_int(float(q1) + (x - xmin) * float((long long)q3 - q1) / (xmax - xmin)) : q1;
    // This is the inverse of gmEnqPosOfPixel, truncated and saturated: y = 7.5 on world 0..10 over
    // rows 0..100 gives row 100 - 75 = 25.
    pixel[1] = ymax != ymin ? trunc_int(float(q4) - (y - ymin) * float((long long)q4 - q2) / (ymax - ymin)) : q4;
}

void gmEnqGraphicsFrameBounds(int frame, GraphicsBounds& b) { FRAENQ(frame, b.xmin, b.ymin, b.xmax, b.ymax); }

void gmEnqGraphicsPixelBounds(int frame, PixelBounds& b) { FRAPIX(frame, b.xmin, b.ymin, b.xmax, b.ymax); }

void gmEnqActionState(ActionStateRecord& s) {
    char text[255];
    float reals[4] = {};
    int integers[4] = {};
    int count = 0;
    ACTENQ(s.callback, s.widget, s.extra, s.kind, s.x, s.y, text, 255, count, reals, integers);
    s.count = count;
    // Both lists are cleared, so entries past count read 0.
    s.list1.fill(0);
    s.list2.fill(0);
    // ACTENQ's lists hold four entries; the record's second list gets the first and vice versa.
    const int n = std::min(count, 4);
    // A negative count gives no copies, and any count above 4 is capped at 4.
    for (int k = 0; k < n; ++k) {
        s.list1[std::size_t(k)] = integers[k];
        s.list2[std::size_t(k)] = trunc_int(reals[k]);
    }
    // The text spans all 255 characters ACTENQ was given, padding included.
    s.text = std::string_view(text, 255);
}

int gmEnqActiveWidget() { return esc(860); }
int gmEnqActiveWindow() { return esc(861); }
// Any nonzero answer is reported as 1.
int gmEnqAppDirSwitch() { return esc(877) != 0 ? 1 : 0; }

void gmEnqArrayCells(int widget, int& c1, int& r1, int& c2, int& r2) {
    esc_pair(990, widget, c1, r1);
    esc_pair(991, widget, c2, r2);
}

int gmEnqArrayGridReturnAction() { return esc(2022); }
int gmEnqBubbleHelpSwitch() { return esc(76); }

void gmEnqCalendarDate(int widget, int& d1, int& d2, int& d3, int& d4) {
    esc_pair(5002, widget, d1, d2);
    esc_pair(5003, widget, d3, d4);
}

int gmEnqClipboardStatus(int kind) {
    // 32746 stands for none: the toolkit is asked about kind 0.
    const int k = kind == 32746 ? 0 : kind;
    int result = 0;
    CLPINF(k, result);
    return result;
}

// Only an answer of 1 is kept; every other answer reads as 2.
int gmEnqEntrySelectionMode() { return esc(873) == 1 ? 1 : 2; }

// CALLEQ's fifth output goes to a1 and its first four to a2-a5; the _2 form keeps CALLEQ's own
// order.
void gmEnqEscapeCallbacks(int& a1, int& a2, int& a3, int& a4, int& a5, int& a6) { CALLEQ(a2, a3, a4, a5, a1, a6); }
void gmEnqEscapeCallbacks_2(int& a1, int& a2, int& a3, int& a4, int& a5, int& a6) { CALLEQ(a1, a2, a3, a4, a5, a6); }

int gmEnqGaugeValue(int widget) {
    int value = 0;
    GAGENQ(widget, value);
    return value;
}

int gmEnqGuiStyle() {
    int style = 0;
    WTYENQ(style);
    return style;
}

int gmEnqKeyCallback(int key) {
    int callback = 0;
    CALLKQ(key, callback);
    return callback;
}

int gmEnqKeySelectCallback(int widget) { return esc(2711, widget); }

int gmEnqListEntry(int list, int index, char* text, int len, int* extra) {
    int result = 0;
    LISENQ(list, index, text, len, result);
    if (extra) *extra = esc(891, list, index);
    return result;
}

void gmEnqResourceImageInfo(int a1, int kind, int& a3, int& a4, int& a5, int& a6, int& a7) {
    // Kind 2 is sent as 14; every other kind is passed unchanged.
    RIMENQ(a1, kind == 2 ? 14 : kind, a3, a4, a5, a6, a7);
}

void gmEnqScrollBarPos(int widget, int& a, int& b) { SCRENQ(widget, a, b); }

void gmEnqSelectedText(int widget, char* text, int len) {
    int i = 0;
    double d = 0.0;
    PRPENQ(widget, 94, i, d, text, len);
}

void gmEnqSelectedTextRange(int widget, int& a, int& b, char* text, int len) {
    GETSEL(widget, a, b);
    // The text is read through property 94 only when a buffer is given.
    if (text) gmEnqSelectedText(widget, text, len);
}

float gmEnqSliderValue(int widget) {
    float value = 0;
    SLIENQ(widget, value);
    return value;
}

void gmEnqSnapGrid(int& value) { value = esc(71); }

void gmEnqSyntaxFont(int widget, const SyntaxFontEnq& o) {
    if (o.font_name) {
        int r1 = 0, r2 = 0;
        GUIESC(987, widget, 0, 0, 0, 0, 0, r1, r2, o.font_name, o.font_name_len);
    }
    // Each font slot asks escape 987 with its own code; a null pointer skips it.
    const std::pair<int*, int> fonts[] = {{o.f2, 2}, {o.f4, 4}, {o.f5, 5}, {o.f6, 6}, {o.f7, 7}};
    for (const auto& [out, code] : fonts)
        if (out) *out = esc(987, widget, code);
}

int gmEnqSystemMenu(int widget) {
    int id = 0;
    MENSYS(widget, id);
    return id;
}

void gmEnqTableBoxAttribs(int table, int column, int* width, int* w2) {
    int t1 = 0, t2 = 0;
    // The column is sent one lower (3 goes as 2), except INT_MIN, which is passed unchanged so the
    // subtraction cannot overflow.
    TABSIZ(table, column == -2147483647 - 1 ? column : column - 1, t1, t2, 1);
    if (width) *width = t1;
    if (w2) *w2 = t2;
}

void gmEnqTableBoxLabel(int table, int a, int b, char* text, int len) {
    int k = 0;
    TABENQ(table, a, b, k, text, len);
}

void gmEnqTextArray_1(int widget, int col, int row, int cols, int rows, char* texts, int elem_len) {
    TARENQ(widget, col, row, cols, rows, texts, elem_len);
}

int gmEnqTextLength(std::string_view text) {
    int width = 0;
    TEXLEN(text, width);
    return width;
}

int gmEnqTextPos(int widget, int a, OptInt b) {
    int result = 0;
    // An absent b is sent as -1.
    TEXPOS(widget, a, b.value_or(-1), result);
    return result;
}

// CALLTQ's third output goes to a1, and its first two to a2 and a3.
void gmEnqTimerCallbacks(int& a1, int& a2, int& a3, int& a4) { CALLTQ(a2, a3, a1, a4); }
void gmEnqTimerCallbacks_2(int& a1, int& a2, int& a3, int& a4) { CALLTQ(a1, a2, a3, a4); }

void gmEnqTrackingPos(int& a, int& b) {
    // The tracking position is asked with widget 0.
    esc_pair(49, 0, a, b);
}

void gmEnqTreeViewLabel(int entry, char* text, int len) { TREENQ(entry, text, len); }

int gmEnqVideoDevice(int device, char* text, int len) {
    int result = 0;
    VIDENQ(device, result, text, len);
    return result;
}

int gmEnqWidgetStatus(int widget) {
    int state = 0;
    double d = 0.0;
    char t[1] = {' '};
    // Property 29 is the same state that dock_or_hidden tests for -1.
    PRPENQ(widget, 29, state, d, t, 1);
    return state;
}
