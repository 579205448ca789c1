// The widget module's setters and enquiries, and the array forms built on them (see menu_f90.h).
#pragma once
#include "gui_toolkit/menu_f90_create.h"

// ---- setters ----
// gmSetWidgetStatus, gmSetValueSetting(int, float): include/toolkit_services.h.
void gmSetValueSetting(int widget, int value);
// Overloads are chosen by the argument's type: 2.5 selects this double form, 2.5f the float form
// in include/toolkit_services.h, and 3 the int form above.
void gmSetValueSetting(int widget, double value);
// The number, shown as the program's text of it (include/toolkit_services.h).
void gmSetValueSetting(int widget, double value, std::string_view shown);
void gmSetToggleSwitch(int widget, int state);
void gmSetTextSetting(int widget, std::string_view text);
void gmSetTextSetting(int widget, std::string_view text, int mode);

// Members are declared in argument order, and C++ designated initializers must follow declaration
// order, so {.index = 2, .text = "a"} compiles but {.text = "a", .index = 2} does not.
struct ListEntryOptions {
    OptInt index{};
    OptText text{};
    OptInt extra{};
};
void gmSetListEntry(int list, int action, const ListEntryOptions& o = {});

// Members follow argument positions, not code numbers: item1 and item2 sit between codes 9 and 10.
// A designated initializer that names a10 must therefore put it after item1 and item2.
struct FontAttribs {
    OptText font_name{};                              // 2
    OptInt a1{}, a2{}, a3{}, a4{}, a5{}, a6{}, a7{}, a8{}, a9{};      // 3-11: attribute codes 1-9
    OptInt item1{}, item2{};                            // 12, 13
    OptInt a10{}, a11{};                                // 14, 15: codes 10, 11
};
void gmSetFontAttribs(int widget, const FontAttribs& o = {});

// values holds cols*rows numbers with the column index varying fastest, the layout
// gmSetValueArray2 builds. With cols 3, element (2, 2) is at index 1 + 1*3 = 4.
void gmSetValueArray_DOUBLE(int widget, int col, int row, int cols, int rows, const double* values);
void gmSetValueArray_REAL(int widget, int col, int row, int cols, int rows, const float* values);
void gmSetValueArray_INTEGER(int widget, int col, int row, int cols, int rows, const int* values);
// Two-dimensional forms: an array declared (columns, rows), element (c, r) from 1.
template <class T, int NC, int NR>
void gmSetValueArray2(int widget, int col, int row, int cols, int rows, const rt::FArray2<T, NC, NR>& a);

struct PropertySettingOptions {
    OptText text1{}, text2{};
    // Each colour is either wholly present or wholly absent; one component cannot be given alone.
    std::optional<std::array<float, 3>> colour1{}, colour2{};  // red, green, blue 0..1
    OptInt integer{};
    std::optional<float> real{};
    std::optional<double> dbl{};
};
void gmSetPropertySetting(int grid, int item, const PropertySettingOptions& o = {});

struct ParagraphOptions {
    // No member stands for code 7, so this procedure cannot set it, although ParagraphEnq can read
    // it.
    OptInt p0{}, p1{}, p2{}, p3{}, p4{}, p5{}, p6{}, p8{}, p9{}, p10{};  // paragraph codes 0-6, 8-10
    // paragraph_spacing_word combines the three parts and receives them as optionals, so an absent
    // part is kept distinct from a part given as zero.
    OptInt spacing_a{}, spacing_b{}, spacing_c{};          // packed into code 11
};
void gmSetParagraphProp(int widget, const ParagraphOptions& o = {});
// The packed spacing word of code 11 (each part from its absent/present value).
int paragraph_spacing_word(OptInt a, OptInt b, OptInt c);

struct PrinterOptions {
    OptText name1{};                                  // 2: sub-code 1
    // s[i] is argument i + 3, so argument 10 is s[7] and argument 16 is s[13]. PrinterEnq reaches
    // two positions further.
    std::array<OptInt, 14> s{};                       // arguments 3-16 (s[0] is argument 3)
    OptText name2{};                                  // 17: sub-code 2
};
void gmSetPrinterProps(int unused, const PrinterOptions& o = {});

void gmSetPageSetupAttribs(int widget, float r1, float r2, float r3, float r4, int n, OptInt e1 = {},
                           OptInt e2 = {});

struct CellSettingOptions {
    std::optional<float> real{};
    OptInt integer{};
    std::optional<double> dbl{};
    OptText text{};
};
void gmSetCellSetting(int array, int col, int row, const CellSettingOptions& o = {});

// Cell attributes record: 21 fields and a text. Fields 19 and 20 (the value limits) are 32-bit
// reals, the others integers; field(k) reaches an integer field, real(k) a real one (a field of
// the other type is out of range).
struct CellAttribs {
    // Slot 18 holds field 21, because fields 19 and 20 live in r. field() and its const form reach
    // f through int_slot, so f[k - 1] matches field k only for k from 1 to 18.
    std::array<int, 19> f{};    // fields 1-18, then field 21
    std::array<float, 2> r{};   // fields 19, 20
    rt::FText<256> text;
    int& field(int k) { return f.at(int_slot(k)); }
    int field(int k) const { return f.at(int_slot(k)); }
    // The index is k - 19 converted to std::size_t: real(19) is r[0] and real(20) is r[1].
    // real(18) wraps to a huge index, so at() throws std::out_of_range.
    float& real(int k) { return r.at(std::size_t(k - 19)); }
    float real(int k) const { return r.at(std::size_t(k - 19)); }

private:
    // Field numbers 1-18 map to slots 0-17, and 21 maps to slot 18. Every other number maps to 19,
    // one past the last slot of f, so field(19) or field(0) throws std::out_of_range from at()
    // instead of reaching beyond the array.
    static std::size_t int_slot(int k) { return k >= 1 && k <= 18 ? std::size_t(k - 1) : k == 21 ? 18 : 19; }
};
void gmSetCellAttribs(int array, int col, int row, const CellAttribs& a);

struct WidgetHelpOptions {
    OptText text{};
    OptInt e4{}, e5{}, e6{};
};
void gmSetWidgetHelp(int widget, int kind, const WidgetHelpOptions& o = {});
void gmSetRogueValueStr(int code, int a, int b, std::string_view text);
void gmSetToolbarPos(int toolbar, int x, int y, int r, int dock);
void gmSetPanePos(int pane, int x, int y, int r1, int r2, int dock);
// The dock code sent for a caller's dock code (0 hides and sends nothing).
int dock_code_sent(int dock);

void gmSetActiveWidget(int widget);
void gmSetActiveCell(int array, int col, int row);
void gmSetAppDirSwitch(int on);
void gmSetArrayGridReturnAction(int action);
void gmSetBubbleHelpSwitch(int on);
void gmSetCalendarDate(int widget, int d1, int d2, int d3);
void gmSetCursorPos(int a, int b, int c);
void gmSetEntrySelectionMode(int mode);
void gmSetGaugeValue(int widget, int value);
void gmSetGraphicsFrameBounds(int frame, const GraphicsBounds& bounds);
void gmSetGuiCursor(int widget, int a, int b);
void gmSetProgressValue(int widget, int value);
void gmSetScrollBarPos(int widget, int a, int b);
void gmSetSelectedTextRange(int widget, int a, int b);
void gmSetSliderValue(int widget, float value);
void gmSetSnapGrid(int value);
void gmSetStatusBarText(int bar, int pane, std::string_view text);
struct SyntaxFontOptions {
    OptText font_name{};
    OptInt f2{}, f4{}, f5{}, f6{}, f7{};
};
void gmSetSyntaxFont(int widget, const SyntaxFontOptions& o = {});
void gmSetSyntaxHighlighting(int widget, int on, OptInt kind = {});
void gmSetTableBoxAttribs(int table, int column, OptInt width = {});
void gmSetTableBoxLabel(int table, int a, int b, std::string_view text);
// Texts of a text array: cols x rows elements of elem_len characters in column order.
void gmSetTextArray_1(int widget, int col, int row, int cols, int rows, const char* texts, int elem_len);
// Each element contributes exactly N characters with no terminator, so the flat buffer handed on
// holds cols*rows*N characters and elem_len is N.
template <int N, int NC, int NR>
void gmSetTextArray_2(int widget, int col, int row, int cols, int rows, const rt::FArray2<rt::FText<N>, NC, NR>& a);
void gmSetTextPanes(int widget, int a, int b);
void gmSetTextRuler(int widget, int value);
void gmSetTrackingPos(int a, int b);
void gmSetTreeViewLabel(int entry, std::string_view text);

// ---- enquiries ----
// gmEnqToggleSwitch, gmEnqValueSetting(int), gmEnqTextSetting(int, char*, int):
// include/toolkit_services.h.
double gmEnqValueSetting(int widget, int* status, char* text = nullptr, int text_len = 0);
// Unlike gmEnqValueSetting above, whose status has no default, status may be left null here; text
// and text_len default to no buffer.
double gmEnqValueSettingDouble(int widget, int* status = nullptr, char* text = nullptr, int text_len = 0);
int gmEnqValueSettingInteger(int widget, int* status = nullptr, char* text = nullptr, int text_len = 0);
void gmEnqTextSetting(int widget, char* text, int len, int mode);
void gmEnqListStatus(int list, int& a, int& b, int& c);

// values needs room for cols*rows numbers, in the same column-fastest order as the setters use;
// gmEnqValueArray2 reads them back in that order.
void gmEnqValueArray_DOUBLE(int widget, int col, int row, int cols, int rows, double* values);
void gmEnqValueArray_REAL(int widget, int col, int row, int cols, int rows, float* values);
void gmEnqValueArray_INTEGER(int widget, int col, int row, int cols, int rows, int* values);
template <class T, int NC, int NR>
void gmEnqValueArray2(int widget, int col, int row, int cols, int rows, rt::FArray2<T, NC, NR>& a);

// The overload follows the type of the variable passed as value, so a float variable selects the
// float form; text and len describe one caller buffer.
void gmEnqCellSetting(int array, int col, int row, double& value, char* text, int len);
void gmEnqCellSetting(int array, int col, int row, float& value, char* text, int len);
void gmEnqCellSetting(int array, int col, int row, int& value, char* text, int len);
void gmEnqCellAttribs(int array, int col, int row, CellAttribs& a);

struct FontAttribsEnq {
    char* font_name = nullptr;                      // 2
    int font_name_len = 0;
    // a[k - 1] receives attribute code k; for example, a[0] is code 1 at argument 3 and a[8] is
    // code 9 at argument 11.
    std::array<int*, 9> a{};                        // 3-11: codes 1-9
    OptInt item1{}, item2{};                            // 12, 13 (sent)
    int* a10 = nullptr;                             // 14
    int* a11 = nullptr;                             // 15
};
void gmEnqFontAttribs(int widget, const FontAttribsEnq& o);

struct ParagraphEnq {
    // The index equals the code, and this includes code 7, which ParagraphOptions has no member to
    // set.
    std::array<int*, 11> p{};                       // codes 0-10
    int* a = nullptr;
    int* b = nullptr;
    int* c = nullptr;
};
void gmEnqParagraphProp(int widget, const ParagraphEnq& o);

struct PrinterEnq {
    char* name1 = nullptr;
    int name1_len = 0;
    // s[i] is argument i + 3, so the sixteen entries reach argument 18, two beyond the fourteen of
    // PrinterOptions.
    std::array<int*, 16> s{};                       // arguments 3-18 (s[0] is argument 3)
    char* name2 = nullptr;
    int name2_len = 0;
};
void gmEnqPrinterProps(int unused, const PrinterEnq& o);

struct PropertySettingEnq {
    char* text1 = nullptr;
    int text1_len = 0;
    char* text2 = nullptr;
    int text2_len = 0;
    // Each colour pointer receives all three components at once.
    std::array<float, 3>* colour1 = nullptr;
    std::array<float, 3>* colour2 = nullptr;
    int* integer = nullptr;
    float* real = nullptr;
    double* dbl = nullptr;
};
void gmEnqPropertySetting(int grid, int item, const PropertySettingEnq& o);

void gmEnqPageSetupAttribs(int widget, float& r1, float& r2, float& r3, float& r4, int& n, int* e1 = nullptr,
                           int* e2 = nullptr);
void gmEnqToolbarPos(int toolbar, int& x, int& y, int& r, int& dock);
// Four r values come back here, whereas gmSetPanePos takes only two.
void gmEnqPanePos(int pane, int& x, int& y, int& r1, int& r2, int& r3, int& r4, int& dock);
// The caller's dock code for a toolkit code (before the hidden test).
int dock_code_read(int code);
// The array parameter decays to a pointer, so the caller must supply at least two floats;
// gmEnqPixelPos likewise needs room for two ints.
void gmEnqPosOfPixel(int frame, int px, int py, float position[2]);
void gmEnqPixelPos(int frame, float x, float y, int pixel[2]);
void gmEnqGraphicsFrameBounds(int frame, GraphicsBounds& bounds);
void gmEnqGraphicsPixelBounds(int frame, PixelBounds& bounds);

// All fields start at zero; list1 and list2 hold up to 80 entries each.
struct ActionStateRecord {
    int callback = 0, widget = 0, extra = 0, kind = 0;
    float x = 0, y = 0;
    int count = 0;
    std::array<int, 80> list1{}, list2{};
    rt::FText<256> text;
};
void gmEnqActionState(ActionStateRecord& state);

int gmEnqActiveWidget();
int gmEnqActiveWindow();
int gmEnqAppDirSwitch();
void gmEnqArrayCells(int widget, int& c1, int& r1, int& c2, int& r2);
int gmEnqArrayGridReturnAction();
int gmEnqBubbleHelpSwitch();
void gmEnqCalendarDate(int widget, int& d1, int& d2, int& d3, int& d4);
int gmEnqClipboardStatus(int kind);
int gmEnqEntrySelectionMode();
void gmEnqEscapeCallbacks(int& a1, int& a2, int& a3, int& a4, int& a5, int& a6);
void gmEnqEscapeCallbacks_2(int& a1, int& a2, int& a3, int& a4, int& a5, int& a6);
int gmEnqGaugeValue(int widget);
int gmEnqGuiStyle();
int gmEnqKeyCallback(int key);
int gmEnqKeySelectCallback(int widget);
int gmEnqListEntry(int list, int index, char* text, int len, int* extra = nullptr);
void gmEnqResourceImageInfo(int a1, int kind, int& a3, int& a4, int& a5, int& a6, int& a7);
void gmEnqScrollBarPos(int widget, int& a, int& b);
void gmEnqSelectedText(int widget, char* text, int len);
void gmEnqSelectedTextRange(int widget, int& a, int& b, char* text = nullptr, int len = 0);
float gmEnqSliderValue(int widget);
void gmEnqSnapGrid(int& value);
struct SyntaxFontEnq {
    char* font_name = nullptr;
    int font_name_len = 0;
    int* f2 = nullptr;
    int* f4 = nullptr;
    int* f5 = nullptr;
    int* f6 = nullptr;
    int* f7 = nullptr;
};
void gmEnqSyntaxFont(int widget, const SyntaxFontEnq& o);
int gmEnqSystemMenu(int widget);
void gmEnqTableBoxAttribs(int table, int column, int* width = nullptr, int* w2 = nullptr);
void gmEnqTableBoxLabel(int table, int a, int b, char* text, int len);
// texts needs cols*rows elements of elem_len characters each, laid out as gmEnqTextArray_2 builds
// them.
void gmEnqTextArray_1(int widget, int col, int row, int cols, int rows, char* texts, int elem_len);
template <int N, int NC, int NR>
void gmEnqTextArray_2(int widget, int col, int row, int cols, int rows, rt::FArray2<rt::FText<N>, NC, NR>& a);
int gmEnqTextLength(std::string_view text);
int gmEnqTextPos(int widget, int a, OptInt b = {});
void gmEnqTimerCallbacks(int& a1, int& a2, int& a3, int& a4);
void gmEnqTimerCallbacks_2(int& a1, int& a2, int& a3, int& a4);
void gmEnqTrackingPos(int& a, int& b);
void gmEnqTreeViewLabel(int entry, char* text, int len);
int gmEnqVideoDevice(int device, char* text, int len);
int gmEnqWidgetStatus(int widget);

// ---- templates ----

template <class T, int NC, int NR>
void gmSetValueArray2(int widget, int col, int row, int cols, int rows, const rt::FArray2<T, NC, NR>& a) {
    // list is a flat copy of the block in the layout the array transfers use. It stays empty when
    // either extent is zero or negative, and the transfer is still made.
    std::vector<T> list;
    if (cols > 0 && rows > 0) {
        // The product is formed in std::size_t: cols and rows of 50000 give 2,500,000,000, which
        // is beyond a 32-bit int.
        list.reserve(std::size_t(cols) * std::size_t(rows));
        // Rows run in the outer loop and columns in the inner one. With cols 3 and rows 2 the
        // order is (1,1), (2,1), (3,1), (1,2), (2,2), (3,2), matching index c - 1 + (r - 1) *
        // cols.
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) list.push_back(a(c, r));
    }
    // The transfer is chosen at compile time from T. Any T other than double or float goes to the
    // integer form, which compiles only when a T pointer converts to const int*.
    if constexpr (std::is_same_v<T, double>)
        gmSetValueArray_DOUBLE(widget, col, row, cols, rows, list.data());
    else if constexpr (std::is_same_v<T, float>)
        gmSetValueArray_REAL(widget, col, row, cols, rows, list.data());
    else
        gmSetValueArray_INTEGER(widget, col, row, cols, rows, list.data());
}

// The caller's current values are copied into the buffer first. After the enquiry, the block is
// copied back over every element it covers; elements outside the block are left as they were.
template <class T, int NC, int NR>
void gmEnqValueArray2(int widget, int col, int row, int cols, int rows, rt::FArray2<T, NC, NR>& a) {
    // An empty block still goes to the toolkit, which checks the widget.
    std::vector<T> list(cols > 0 && rows > 0 ? std::size_t(cols) * std::size_t(rows) : 0);
    for (int r = 1; r <= rows; ++r)  // a block that does not fit the array stops here, before any transfer
        for (int c = 1; c <= cols; ++c) list[std::size_t(c - 1 + (r - 1) * cols)] = a(c, r);
    // The same compile-time choice by T is made as in gmSetValueArray2.
    if constexpr (std::is_same_v<T, double>)
        gmEnqValueArray_DOUBLE(widget, col, row, cols, rows, list.data());
    else if constexpr (std::is_same_v<T, float>)
        gmEnqValueArray_REAL(widget, col, row, cols, rows, list.data());
    else
        gmEnqValueArray_INTEGER(widget, col, row, cols, rows, list.data());
    // Values are copied back with the same index: with cols 4, element (3, 2) is read from list[2
    // + 1*4] = list[6].
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) a(c, r) = list[std::size_t(c - 1 + (r - 1) * cols)];
}

// Element (c, r) starts at ((r - 1) * cols + c - 1) * N; with N 8 and cols 3, element (2, 2)
// starts at character 32.
template <int N, int NC, int NR>
void gmSetTextArray_2(int widget, int col, int row, int cols, int rows, const rt::FArray2<rt::FText<N>, NC, NR>& a) {
    std::vector<char> list;
    if (cols > 0 && rows > 0)
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) list.insert(list.end(), a(c, r).c, a(c, r).c + N);
    // Passing N as elem_len tells gmSetTextArray_1 where each element ends, since the buffer
    // carries no separators.
    gmSetTextArray_1(widget, col, row, cols, rows, list.data(), N);
}

// The buffer is pre-filled from the current texts, so it holds exactly cols*rows*N characters
// before the enquiry writes into it.
template <int N, int NC, int NR>
void gmEnqTextArray_2(int widget, int col, int row, int cols, int rows, rt::FArray2<rt::FText<N>, NC, NR>& a) {
    std::vector<char> list;  // an empty block still goes to the toolkit, which checks the widget
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) list.insert(list.end(), a(c, r).c, a(c, r).c + N);
    gmEnqTextArray_1(widget, col, row, cols, rows, list.data(), N);
    // k advances N characters per element in the same order used to fill the buffer, so each
    // element takes back exactly its own N characters.
    std::size_t k = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c, k += N) a(c, r).assign(std::string_view(list.data() + k, N));
}

