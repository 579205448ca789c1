// Entries of our widget library for toggles, radio boxes, sliders, panels, bars and trees, and
// for callbacks and widget properties.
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

// ---- toggles, radio boxes, sliders, panels, bars, trees ----

void ADDRADIO(int parent, int x, int y, std::string_view text, int zero, int& id, int len) {
    // Radio entries are made as toggle widgets, the same kind ADDTOGGLE makes; zero is only
    // traced, and the caption is the right-trimmed head_s(text, len).
    trace_call("ADDRADIO", parent, x, y, wl::rtrim(head_s(text, len)), zero);
    id = create(wl::KIND_TOGGLE, parent, x, y);
    // The caption is set on the widget that create has just returned, so find(id) is looked up
    // right after creation.
    find(id)->caption = wl::rtrim(head_s(text, len));
}

void ADDTOGGLE(int parent, int zero, std::string_view text, int zero2, int x, int y, int& id, int len) {
    // zero and zero2 are only traced; the toggle's position comes from the fifth and sixth
    // arguments, not the second and fourth.
    trace_call("ADDTOGGLE", parent, zero, wl::rtrim(head_s(text, len)), zero2, x, y);
    id = create(wl::KIND_TOGGLE, parent, x, y);
    find(id)->caption = wl::rtrim(head_s(text, len));
}

void SETTOGGLE(int widget, int state) {
    trace_call("SETTOGGLE", widget, state);
    if (!find(widget)) return;
    // Any nonzero state is stored as 1, so a toggle set here always reads back as 0 or 1; an
    // unknown widget is traced and then ignored.
    model().set_toggle(widget, state != 0 ? 1 : 0);
}

void GETTOGGLE(int widget, int& state) {
    const wl::Widget* w = find(widget);
    // An unknown widget reads as off (0) rather than leaving state as the caller passed it.
    state = w ? w->toggle : 0;
}

void SETTOGGLEACCEL(int widget, int accelerator) {
    trace_call("SETTOGGLEACCEL", widget, accelerator);
    // The accelerator is only stored on the widget; the trace is written even when the widget does
    // not exist.
    if (wl::Widget* w = find(widget)) w->accelerator = accelerator;
}

// These entries keep their values through register_other, where each call replaces the values kept
// under the same name in model().reg.other.
void REGRADIOTYPE(int type) { register_other("REGRADIOTYPE", {double(type)}); }
void REGSLIDERTYPE(int type) { register_other("REGSLIDERTYPE", {double(type)}); }
void REGSLIDERATTR(int c) { register_other("REGSLIDERATTR", {double(c)}); }
void REGPANELATTR(int a, int b, int c, int d) {
    register_other("REGPANELATTR", {double(a), double(b), double(c), double(d)});
}

void ADDRADIOBOX(int parent, int x, int y, int& id) {
    trace_call("ADDRADIOBOX", parent, x, y);
    id = create(wl::KIND_RADIO, parent, x, y);
    // The radio box takes the registered title only while title_type is 1 (REGTITLETYPE);
    // otherwise its caption is blank. Reading the registration does not reset it.
    find(id)->caption = model().reg.title_type == 1 ? model().reg.title : std::string();
}

void ADDSLIDER(int parent, int zero, int x, int y, int& id) {
    trace_call("ADDSLIDER", parent, zero, x, y);
    id = create(wl::KIND_SLIDER, parent, x, y);
}

void SETSLIDER(int slider, int position, float scale, float minimum, float increment) {
    trace_call("SETSLIDER", slider, position, scale, minimum, increment);
    // All four slider values are replaced together, and the slider is marked CHANGED_VALUE in the
    // model after the last one is written.
    wl::WidgetExtra& x = wl::extra(slider);
    x.slider_position = position;
    x.slider_scale = scale;
    x.slider_minimum = minimum;
    x.slider_increment = increment;
    model().mark(slider, wl::CHANGED_VALUE);
}

void GETSLIDER(int slider, int& position, float& scale, float& minimum, float& increment) {
    // find_extra yields null for a widget without extra data; then all four outputs are zero
    // rather than left as passed.
    const wl::WidgetExtra* x = wl::find_extra(slider);
    position = x ? x->slider_position : 0;
    scale = x ? x->slider_scale : 0.0f;
    minimum = x ? x->slider_minimum : 0.0f;
    increment = x ? x->slider_increment : 0.0f;
}

void ADDPANELBOX(int parent, int x, int y, int& id) {
    trace_call("ADDPANELBOX", parent, x, y);
    id = create(wl::KIND_PANEL, parent, x, y);
}

void ADDPANELMASTER(int parent, int x, int y, int& id) {
    trace_call("ADDPANELMASTER", parent, x, y);
    id = create(wl::KIND_TABBOX, parent, x, y);
}

void ADDSTATUSBAR(int window, int type, int& id) {
    trace_call("ADDSTATUSBAR", window, type);
    // A status bar is created on the window without a position; its type is kept in the widget's
    // mode.
    id = create(wl::KIND_STATUSBAR, window);
    find(id)->mode = type;
}

void ADDSTATUSPANES(int bar, int a, int b) {
    trace_call("ADDSTATUSPANES", bar, a, b);
    // The pane counts a and b are only stored.
    wl::extra(bar).panes_a = a;
    wl::extra(bar).panes_b = b;
}

void SETSTATUSTEXT(int bar, int pane, std::string_view text, int len) {
    // Status text is cut by head_s but not right-trimmed, unlike captions, so trailing blanks stay
    // in the pane.
    const std::string t(head_s(text, len));
    trace_call("SETSTATUSTEXT", bar, pane, t);
    wl::Widget* w = find(bar);
    if (!w) return;
    // Every pane's text is kept by its number; only pane 0 is also made the bar's own text through
    // set_text.
    wl::extra(bar).pane_text[pane] = t;
    if (pane == 0) model().set_text(bar, t);
}

void ADDTOOLBAR(int window, int a, int b, int& id) {
    trace_call("ADDTOOLBAR", window, a, b);
    id = create(wl::KIND_TOOLBAR, window);
}

void ADDTOOLBUTTON(int toolbar, int a, int& id, std::string_view text, int len) {
    trace_call("ADDTOOLBUTTON", toolbar, a, wl::rtrim(head_s(text, len)));
    id = create(wl::KIND_TOOLBUTTON, toolbar);
    find(id)->caption = wl::rtrim(head_s(text, len));
}

void ADDTOOLSEPARATOR(int toolbar, int& id) {
    trace_call("ADDTOOLSEPARATOR", toolbar);
    id = create(wl::KIND_TOOLSEPARATOR, toolbar);
}

void ADDTREEBOX(int parent, int a, int b, int c, int& id) {
    trace_call("ADDTREEBOX", parent, a, b, c);
    // The tree box is placed at (a, b); c is only traced.
    id = create(wl::KIND_TREEBOX, parent, a, b);
}

void ADDTREEENTRY(int parent, int a, std::string_view text, int& id, int len) {
    trace_call("ADDTREEENTRY", parent, a, wl::rtrim(head_s(text, len)));
    id = create(wl::KIND_TREEENTRY, parent);
    find(id)->caption = wl::rtrim(head_s(text, len));
    // An entry has no position; a is kept as its tree_data.
    wl::extra(id).tree_data = a;
}

void SETTREEENTRY(int entry, std::string_view text, int len) {
    trace_call("SETTREEENTRY", entry, wl::rtrim(head_s(text, len)));
    // The caption change goes through the model's set_caption; no lookup of the entry is made
    // here.
    model().set_caption(entry, wl::rtrim(head_s(text, len)));
}

void GETTREEENTRY(int entry, char* text, int len) {
    const wl::Widget* w = find(entry);
    // For an unknown entry the caller's text is left untouched.
    if (!w) return;
    rt::fill_text(text, len, w->caption);
}

// Only traced; no tree state changes.
void TREEACTION(int widget, int action) { trace_call("TREEACTION", widget, action); }

void SCROLLBARSET(int widget, int a, int b) {
    trace_call("SCROLLBARSET", widget, a, b);
    // SCROLLBARSET and GASCROLLBARSET write the same two fields, so either enquiry reads what the
    // other set.
    wl::extra(widget).scroll_a = a;
    wl::extra(widget).scroll_b = b;
}
void SCROLLBARENQ(int widget, int& a, int& b) {
    const wl::WidgetExtra* x = wl::find_extra(widget);
    a = x ? x->scroll_a : 0;
    b = x ? x->scroll_b : 0;
}
void GASCROLLBARSET(int widget, int a, int b) {
    trace_call("GASCROLLBARSET", widget, a, b);
    wl::extra(widget).scroll_a = a;
    wl::extra(widget).scroll_b = b;
}
// Both enquiries share one reader; a widget without extra data answers 0 and 0.
void GASCROLLBARENQ(int widget, int& a, int& b) { SCROLLBARENQ(widget, a, b); }

void REGPANELIMAGE(int panel, int a, std::string_view image, int len) {
    // The image name is only traced, not kept.
    trace_call("REGPANELIMAGE", panel, a, wl::rtrim(head_s(image, len)));
}

// ---- callbacks, properties ----

void GETTIMERCALLBACKS(int& a, int& b, int& c, int& d) {
    // a and b are the timer's interval and callback as kept in the model; c and d are always 0.
    a = model().timer_interval;
    b = model().timer_callback;
    c = 0;
    d = 0;
}

// Every output is 0.
void GETESCAPECALLBACKS(int& a, int& b, int& c, int& d, int& e, int& f) { a = b = c = d = e = f = 0; }

void SETWIDGETPROP(int widget, int code, int ivalue, double dvalue, std::string_view text, int len) {
    const std::string t(head_s(text, len));
    trace_call("SETWIDGETPROP", widget, code, ivalue, dvalue, wl::rtrim(t));
    wl::Widget* w = find(widget);
    // Code 15 cannot be set, since ENQWIDGETPROP answers it with the widget's kind; an unknown
    // widget is ignored.
    if (!w || code == 15) return;
    // Code 29 changes the widget state, and only to active, greyed or hidden; any other value is
    // dropped without a trace of failure.
    if (code == 29) {
        if (ivalue == wl::STATE_ACTIVE || ivalue == wl::STATE_GREYED || ivalue == wl::STATE_HIDDEN)
            model().set_state(widget, ivalue);
        return;
    }
    // Other codes keep all three values under the code; the integer is also copied into the
    // widget's own properties map.
    wl::WidgetExtra& x = wl::extra(widget);
    x.prop_int[code] = ivalue;
    x.prop_double[code] = dvalue;
    x.prop_text[code] = t;
    w->properties[code] = ivalue;
}

void ENQWIDGETPROP(int widget, int code, int& ivalue, double& dvalue, char* text, int len) {
    const wl::Widget* w = find(widget);
    if (!w) return;
    // Codes 15 and 29 are read from the widget itself, its kind or its state, with 0.0 and a blank
    // text.
    if (code == 15) {
        ivalue = w->kind;
        dvalue = 0.0;
        rt::fill_text(text, len, "");
        return;
    }
    if (code == 29) {
        ivalue = w->state;
        dvalue = 0.0;
        rt::fill_text(text, len, "");
        return;
    }
    const wl::WidgetExtra* x = wl::find_extra(widget);
    // Each of the three values is looked up on its own; one never set answers 0, 0.0 or a blank
    // text.
    ivalue = 0;
    dvalue = 0.0;
    std::string t;
    if (x) {
        if (auto it = x->prop_int.find(code); it != x->prop_int.end()) ivalue = it->second;
        if (auto it = x->prop_double.find(code); it != x->prop_double.end()) dvalue = it->second;
        if (auto it = x->prop_text.find(code); it != x->prop_text.end()) t = it->second;
    }
    rt::fill_text(text, len, t);
}
