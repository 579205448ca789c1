// The widget model: widgets, registrations, event queue and timer.
#include "platform/model.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "include/box_codes.h"
#include "platform/widget_extra.h"

namespace wl {

// Built on first use as a function-local static, so every caller in the process shares the one
// model.
Model& model() {
    static Model m;
    return m;
}

namespace {
// Reset hooks, one per key; a function-local static, so it exists before any caller registers a
// hook.
std::map<std::string, std::function<void()>>& hooks() {
    static std::map<std::string, std::function<void()>> h;
    return h;
}
}  // namespace

// The model is replaced before the hooks run, so each hook sees an empty model. Hooks run in key
// order, and an empty function is skipped.
void reset_model() {
    model() = Model();
    for (auto& [key, fn] : hooks())
        if (fn) fn();
}

namespace {
// The handle table and the image registry live outside Model, so reset_model leaves both as they
// are.
HandleTable& handle_table() {
    static HandleTable t;
    return t;
}
// std::less<> lets program_image look a name up by string_view without building a std::string.
std::map<std::string, std::span<const char* const>, std::less<>>& images() {
    static std::map<std::string, std::span<const char* const>, std::less<>> i;
    return i;
}
}  // namespace

// Example: MB_BUTTONS_YES_NO_CANCEL | BOX_DEFAULT_3 gives Yes, No, Cancel, with cancel 2 and enter
// 2. A default beyond the set is clamped: BOX_DEFAULT_3 on the one-button set gives enter = min(2,
// 0) = 0.
BoxButtons box_buttons(int buttons) {
    BoxButtons b;
    // Only the low byte picks the set; the default flags sit above it and do not disturb the
    // switch.
    switch (buttons & 0xff) {
        case MB_BUTTONS_OK_CANCEL: b.buttons = {{"OK", ANSWER_OK}, {"Cancel", ANSWER_OK_CANCEL_CANCEL}}; break;
        case MB_BUTTONS_RETRY_CANCEL: b.buttons = {{"Retry", ANSWER_RETRY}, {"Cancel", ANSWER_OK_CANCEL_CANCEL}}; break;
        case MB_BUTTONS_YES_NO: b.buttons = {{"Yes", ANSWER_EXIT_YES}, {"No", ANSWER_EXIT_NO}}; break;
        case MB_BUTTONS_YES_NO_CANCEL:
            b.buttons = {{"Yes", ANSWER_YES}, {"No", ANSWER_NO}, {"Cancel", ANSWER_CANCEL}};
            break;
        default: b.buttons = {{"OK", ANSWER_OK}}; break;
    }
    // Cancel is found by its label, so the Yes/No set has none (cancel stays -1) and its close
    // answer is what Enter answers.
    for (std::size_t i = 0; i < b.buttons.size(); ++i)
        if (std::string_view(b.buttons[i].label) == "Cancel") b.cancel = int(i);
    // BOX_DEFAULT_3 is tested first, so with both flags set the third button wins.
    const std::size_t wanted = (buttons & BOX_DEFAULT_3) ? 2 : (buttons & BOX_DEFAULT_2) ? 1 : 0;
    b.enter = std::min(wanted, b.buttons.size() - 1);
    return b;
}

bool kind_built(int kind) {
    switch (kind) {
        case KIND_FRAME:
        case KIND_FRAME3D:
        case KIND_BUTTON:
        case KIND_TOGGLE:
        case KIND_TEXT:
        case KIND_VALUE:
        case KIND_EDITOR:
        case KIND_LISTBOX:
        case KIND_COMBO:
        case KIND_MENUBAR:
        case KIND_STATUSBAR:
        case KIND_RADIO:
        case KIND_ICON:
            return true;
        default:
            return false;
    }
}

// Menu parts count only through an unbroken chain of the right parent kinds up to a menu bar that
// is itself shown; each step recurses on the parent.
bool shown_in_window(const Model& m, int id) {
    const Widget* w = m.find(id);
    if (!w) return false;
    if (w->is_window()) return true;
    const Widget* p = m.find(w->parent);
    if (!p) return false;
    switch (w->kind) {
        case KIND_MENUTITLE:
            return p->kind == KIND_MENUBAR && shown_in_window(m, p->id);
        case KIND_PULLDOWN:
            return p->kind == KIND_MENUTITLE && shown_in_window(m, p->id);
        case KIND_MENUENTRY:
        case KIND_SEPARATOR:
            return p->kind == KIND_PULLDOWN && shown_in_window(m, p->id);
        // A toggle in a radio box follows the radio box; any other toggle falls through to the
        // general rule below.
        case KIND_TOGGLE:
            if (p->kind == KIND_RADIO) return shown_in_window(m, p->id);
            break;
        default:
            break;
    }
    // Any other widget is shown only when its kind is built and its parent is a window itself, not
    // a widget inside one.
    return kind_built(w->kind) && p->is_window();
}

void set_handle_table(const HandleTable& table) { handle_table() = table; }

// Both indices count from 1, with the group varying fastest. Example: group 2, item 3 in a table
// of 4 groups reads handles[(3-1)*4 + (2-1)] = handles[9].
int slot_handle(int group, int item) {
    const HandleTable& t = handle_table();
    if (!t.handles || group < 1 || group > t.groups || item < 1 || item > t.items) return -1;
    return t.handles[std::size_t(item - 1) * std::size_t(t.groups) + std::size_t(group - 1)];
}

// A second image under the same name replaces the first. Only the span is kept, so its strings
// must outlive the registration.
void set_program_image(std::string_view name, std::span<const char* const> xpm) {
    images()[std::string(name)] = xpm;
}

std::span<const char* const> program_image(std::string_view name) {
    auto it = images().find(name);
    return it == images().end() ? std::span<const char* const>() : it->second;
}

void add_reset_hook(const std::string& key, std::function<void()> fn) { hooks()[key] = std::move(fn); }

// Each argument comes already formatted and is joined with ", "; no arguments give "NAME()".
std::string format_call(std::string_view name, std::initializer_list<std::string> args) {
    std::string s(name);
    s += '(';
    bool first = true;
    for (const auto& a : args) {
        if (!first) s += ", ";
        s += a;
        first = false;
    }
    s += ')';
    return s;
}

Widget* Model::find(int id) {
    auto it = widgets.find(id);
    return it == widgets.end() ? nullptr : &it->second;
}

const Widget* Model::find(int id) const {
    auto it = widgets.find(id);
    return it == widgets.end() ? nullptr : &it->second;
}

int Model::kind_of(int id) const {
    const Widget* w = find(id);
    return w ? w->kind : KIND_NONE;
}

// Ids only rise, so an id is never reused. The registrations are copied into the widget and stay
// in force, and property 15 records the kind.
int Model::create(int kind, int parent, int x, int y) {
    Widget w;
    w.id = next_id++;
    w.kind = kind;
    w.parent = parent;
    w.x = x;
    w.y = y;
    w.reg = reg;
    w.properties[15] = kind;
    if (kind == KIND_MASTER || kind == KIND_WINDOW || kind == KIND_DIALOG) w.caption = reg.title;
    const int id = w.id;
    widgets[id] = std::move(w);
    // A parent that is unknown (0 included) gets no child and no change mark. The id check keeps a
    // widget from listing itself as its own child.
    if (Widget* p = find(parent); p && parent != id) {
        p->children.push_back(id);
        mark(parent, CHANGED_CHILDREN);
    }
    return id;
}

// An id joins changed_ids only when the widget has no pending bits, so it is listed once until
// take_changes. A zero mark is ignored so it never lists a widget.
void Model::mark(int id, unsigned what) {
    Widget* w = find(id);
    if (!w || what == 0) return;
    if (w->changed == 0) changed_ids.push_back(id);
    w->changed |= what;
}

// A listed widget whose bits are already cleared, or that no longer exists, is skipped. Clearing
// each widget's bits here lets mark list it again afterwards.
void Model::take_changes(std::vector<std::pair<int, unsigned>>& out) {
    out.clear();
    for (int id : changed_ids)
        if (Widget* w = find(id); w && w->changed != 0) {
            out.emplace_back(id, w->changed);
            w->changed = 0;
        }
    changed_ids.clear();
}

void Model::set_state(int id, int state) {
    Widget* w = find(id);
    if (!w || w->state == state) return;
    w->state = state;
    mark(id, CHANGED_STATE);
}

// While the user types in a text or value entry, the program's text is held back and the latest
// write wins; end_typing shows it. An editor is not held.
void Model::set_text(int id, std::string_view text) {
    Widget* w = find(id);
    if (!w) return;
    if (id == typing_entry && (w->kind == KIND_TEXT || w->kind == KIND_VALUE)) {
        held_text = text;
        text_held = true;
        return;
    }
    if (w->text == text) return;
    w->text = text;
    mark(id, CHANGED_TEXT);
}

void Model::set_caption(int id, std::string_view caption) {
    Widget* w = find(id);
    if (!w || w->caption == caption) return;
    w->caption = caption;
    mark(id, CHANGED_CAPTION);
}

// The guard bounds the walk, so a cycle of parents cannot loop forever. A chain that reaches an
// unknown id, such as parent 0, gives 0.
int Model::window_of(int id) const {
    for (int guard = 0; guard < 100000; ++guard) {
        const Widget* w = find(id);
        if (!w) return 0;
        if (w->is_window()) return id;
        id = w->parent;
    }
    return 0;
}

// Every widget on the way up must be active, the window included; the window must then also be
// shown.
bool Model::operable(int id) const {
    for (int guard = 0; guard < 100000; ++guard) {
        const Widget* w = find(id);
        if (!w) return false;
        if (w->state != STATE_ACTIVE) return false;
        if (w->is_window()) return w->shown;
        id = w->parent;
    }
    return false;
}

// Only switching a toggle on clears its radio siblings. Switching one off leaves the box with none
// on, and siblings that are not toggles are left alone.
void Model::set_toggle(int id, int state) {
    Widget* w = find(id);
    if (!w) return;
    if (w->toggle != state) {
        w->toggle = state;
        mark(id, CHANGED_TOGGLE);
    }
    if (state != 0) {
        const Widget* p = find(w->parent);
        if (p && p->kind == KIND_RADIO)
            for (int sid : p->children) {
                Widget* o = find(sid);
                if (sid == id || !o || o->kind != KIND_TOGGLE || o->toggle == 0) continue;
                o->toggle = 0;
                mark(sid, CHANGED_TOGGLE);
            }
    }
}

// Example: a click that would switch off a radio toggle that is on returns 1 and changes nothing.
int Model::click_toggle(int id, int state) {
    Widget* w = find(id);
    if (!w) return 0;
    const Widget* p = find(w->parent);
    if (state == 0 && p && p->kind == KIND_RADIO) return w->toggle;
    set_toggle(id, state);
    return w->toggle;
}

bool Model::post_callback(int id, Cb kind) {
    const Widget* w = find(id);
    if (!w) return false;
    const int cb = w->callback(kind);
    if (cb == 0) return false;
    Event e;
    e.callback = cb;
    e.widget = id;
    e.kind = w->event_kind();
    post(e);
    return true;
}

bool Model::tick_pending() const {
    return std::any_of(queue.begin(), queue.end(), [](const Event& e) { return e.tick; });
}

// Together with tick_pending this keeps at most one tick in the queue.
void Model::post_tick() {
    if (timer_callback == 0 || tick_pending()) return;
    Event e;
    e.callback = timer_callback;
    e.tick = true;
    queue.push_back(e);
}

// Every queued tick is removed before the new callback takes over. The interval is only stored
// here.
void Model::set_timer(int interval, int callback) {
    queue.erase(std::remove_if(queue.begin(), queue.end(), [](const Event& e) { return e.tick; }),
                queue.end());
    timer_interval = interval;
    timer_callback = callback;
}

// A key mapped to callback 0 counts as having no callback.
bool Model::press_key(int key) {
    auto it = hotkeys.find(key);
    if (it == hotkeys.end() || it->second == 0) return false;
    Event e;
    e.callback = it->second;
    e.extra = key;
    post(e);
    return true;
}

bool Model::pop(Event& e) {
    if (queue.empty()) return false;
    e = queue.front();
    queue.pop_front();
    return true;
}

namespace {
// The text without the white space around it.
std::string_view without_blanks(std::string_view text) {
    // The cast keeps isspace from receiving a negative char. A text of blanks only gives an empty
    // view.
    std::size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    return text.substr(a, b - a);
}

// The syntax of a typed number; d is its value, an infinity when it lies beyond a double.
bool typed_syntax(std::string_view text, double& d) {
    // The syntax is checked by hand before strtod, so forms strtod would also accept (hexadecimal,
    // "nan", "inf") are refused. ".5" and "5." pass, but "." alone has no digit and fails.
    std::string t(without_blanks(text));
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i])))
            ++digits;
        else if (t[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0) return false;
    // The D exponent becomes 'e' in the copy so strtod reads it: "1d3" becomes "1e3", which is
    // 1000. A marker with no digits after it, as in "1e", is refused.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        t[i] = 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        int exp_digits = 0;
        for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) ++exp_digits;
        if (exp_digits == 0) return false;
    }
    // Anything left after the number refuses the whole text: "12abc" fails.
    if (i != t.size()) return false;
    // strtod returns infinity for a number beyond a double's range, so "1e400" reaches the caller
    // as infinity.
    d = std::strtod(t.c_str(), nullptr);
    return true;
}
}  // namespace

bool read_typed_number(std::string_view text, double& out) {
    double d = 0.0;
    if (!typed_syntax(text, d) || !std::isfinite(d)) return false;
    out = d;
    return true;
}

Typed read_entry_number(std::string_view text, double& out) {
    double d = 0.0;
    if (!typed_syntax(text, d)) return Typed::NotANumber;
    // The negated test also counts a NaN as too large. Example: "1e39" is finite but above
    // FLT_MAX, so it is TooLarge; "1e400" is infinity and TooLarge too.
    if (!(std::fabs(d) <= double(FLT_MAX))) return Typed::TooLarge;
    out = d;
    return Typed::Number;
}

std::string refusal_text(std::string_view typed, bool too_large) {
    std::string shown(without_blanks(typed));
    // A long text is cut to its first 40 characters followed by "...".
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    if (too_large) return "\"" + shown + "\" is too large: type a number between -3.4E+38 and 3.4E+38";
    return "\"" + shown + "\" is not a number: type digits with a decimal point, for example 0.025 or 2.5E-2";
}

// The too_large case gets a short text. A non-whole refusal falls back to refusal_text, which
// trims the original text again.
std::string ruled_refusal_text(std::string_view typed, bool too_large, bool whole) {
    std::string shown(without_blanks(typed));
    if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
    if (too_large) return "\"" + shown + "\" is not taken";
    if (whole) return "\"" + shown + "\" is not a number: type a whole number, for example 12";
    return refusal_text(typed, false);
}

// The text is stored even when refused, and a missing widget counts as taken. A refused number
// restores kept, and the refusal fields record this entry, overwriting any earlier refusal not yet
// shown.
bool Model::end_edit(int id, const std::string& text, double kept) {
    Widget* w = find(id);
    if (!w) return true;
    w->text = text;
    refused_told.erase(id);  // typed again: judged afresh
    if (w->kind != KIND_VALUE) return true;
    const Typed got = read_entry_number(text, w->value);
    if (got == Typed::Number) return true;
    w->value = kept;
    refused_entry = id;
    refused_text = text;
    refused_too_large = got == Typed::TooLarge;
    return false;
}

// The typing state is settled first, so end_typing's set_text applies the held text instead of
// holding it again. A refusal returns before the Enter action, so a refused Enter queues only the
// value-error callback.
void Model::finish_edit(int id, const std::string& text, double kept, bool typed, EditEnd how) {
    if (id == typing_entry) {
        if (typed) {
            // The user's text replaces what the program wrote meanwhile.
            typing_entry = 0;
            text_held = false;
            value_held = false;
        } else {
            end_typing(id);  // nothing typed: what the program wrote meanwhile is shown
        }
    }
    if (typed && !end_edit(id, text, kept)) {
        // Refused: the library shows the box and the number from before the edit.
        post_callback(id, Cb::ValueError);
        return;
    }
    if (how == EditEnd::Enter) post_callback(id, Cb::Action);
}

// Moving to another entry first releases what the previous entry held. Focusing the same entry
// again keeps what is held.
void Model::begin_typing(int id) {
    if (typing_entry != id) {
        if (typing_entry != 0) end_typing(typing_entry);
        text_held = false;
        value_held = false;
    }
    typing_entry = id;
}

// typing_entry is cleared first so the set_text below applies the held text. Values are compared
// bitwise with memcmp, so 0.0 and -0.0 count as different.
void Model::end_typing(int id) {
    if (id != typing_entry) return;
    typing_entry = 0;
    if (value_held) {
        value_held = false;
        if (Widget* w = find(id); w && w->kind == KIND_VALUE) {
            std::string shown = value_text(held_value, w->field_width, w->decimals);
            if (std::memcmp(&w->value, &held_value, sizeof held_value) != 0 || w->text != shown) {
                w->value = held_value;
                w->text = std::move(shown);
                mark(id, CHANGED_VALUE | CHANGED_TEXT);
            }
        }
    }
    if (text_held) {
        text_held = false;
        set_text(id, held_text);
    }
}

// Examples with extension "txt": "data" becomes "data.txt" unless a file "data" exists; "a.b" and
// "dir/" stay as they are. access looks "data" up relative to the working directory.
std::string with_default_extension(const std::string& path, const std::string& extension) {
    const std::size_t slash = path.rfind('/');
    const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (extension.empty() || base.empty() || base.find('.') != std::string::npos) return path;
    if (::access(path.c_str(), F_OK) == 0) return path;
    return path + "." + extension;
}

}  // namespace wl
