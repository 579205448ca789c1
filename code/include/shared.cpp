/*
 * Resets and snapshots the program's state through one walk, for_each_state_entry, which hands
 * over each entry with its name, scope and start value. The three reset functions differ only in
 * which scopes they select. KeptState copies the entries of chosen scopes so they can later be
 * written back or compared with their live values. LISTED_STATE is a separate fixed table
 * describing variables outside that walk, and scope_name gives each scope's word.
 */
#include "include/shared.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

// Every entry of the given scopes at its start value.
template <class Pick>
void start_entries(Pick&& pick) {
    // The callback is generic (auto&) because every entry has its own type. start is the start
    // value built in the header's visit call, and it is copy-assigned over the live entry.
    for_each_state_entry([&](std::string_view, Scope scope, auto& entry, const auto& start) {
        if (pick(scope)) entry = start;
    });
}

}  // namespace

// The vector is a function-local static: it is built on the first call and each later call returns
// the same object. A name alone is not a key, since "t" appears in four files and "done", "fe" and
// "j" in two each. Only the pair (file, name) tells the rows apart. Every row is Constant or
// Session, so no reset or KeptState ever touches these variables.
const std::vector<ListedState>& LISTED_STATE() {
    using S = Scope;
    static const std::vector<ListedState> table = {
        // The runtime: the file units, the fatal end, the format cache and its work strings.
        {"runtime/units.cpp", "t", S::Session, "the table from unit number to connected file"},
        {"runtime/units.cpp", "closer", S::Session, "closes every unit (scratch files deleted) at the process's end"},
        {"runtime/units.cpp", "last_write_errno", S::Session, "the system's reason for the latest failed write"},
        {"runtime/units.cpp", "serial", S::Session, "numbers the names of files written beside their target"},
        {"runtime/fatal.cpp", "end_signal", S::Session, "a signal that asks the program to end"},
        {"runtime/format.cpp", "cache", S::Constant, "edit-descriptor lists parsed once"},
        {"runtime/format.cpp", "rec", S::Constant, "work string of a record write (no value kept)"},
        {"runtime/format.cpp", "field", S::Constant, "work string of a record write (no value kept)"},
        {"runtime/format.cpp", "recs", S::Constant, "work strings of a record write (no value kept)"},
        // The widget library: its model, its tables and its front ends.
        {"platform/model.cpp", "m", S::Session, "the widget library's model: windows, widgets, events, timer"},
        {"platform/model.cpp", "h", S::Session, "the model's hooks by name"},
        {"platform/model.cpp", "t", S::Session, "the handle table of the library's objects"},
        {"platform/model.cpp", "i", S::Constant, "the library's name lists"},
        {"platform/escapes.cpp", "table", S::Constant, "the escape entry's operations"},
        {"platform/widget_more.cpp", "t", S::Session, "the table boxes of the windows"},
        {"platform/widget_extra.cpp", "t", S::Session, "what the model keeps beside each widget"},
        {"platform/frame_output.cpp", "c", S::Session, "the graphics of the frame being output"},
        {"platform/frame_output.cpp", "j", S::Session, "the output job of a frame"},
        {"platform/graphics_model.cpp", "l", S::Session, "the drawing library's model"},
        {"platform/pixel_areas.cpp", "a", S::Session, "the pixel areas of the bitmaps"},
        {"platform/script.cpp", "fe", S::Session, "the scripted front end"},
        {"platform/script.cpp", "current", S::Session, "the front end in use"},
        {"platform/transcript.cpp", "r", S::Session, "the transcript being written"},
        {"platform/fltk/desk.cpp", "busy", S::Session, "the busy cursor is shown"},
        {"platform/fltk/desk.cpp", "j", S::Session, "the print job"},
        {"platform/fltk/desk.cpp", "done", S::Session, "the desk services were set up"},
        {"platform/fltk/desk.cpp", "dialog", S::Session, "the help window"},
        {"platform/fltk/fields.cpp", "made", S::Constant, "the pictures made once"},
        {"platform/fltk/fltk_frontend.cpp", "display_lost", S::Session, "the display went away"},
        {"platform/fltk/fltk_frontend.cpp", "fe", S::Session, "the FLTK front end"},
        {"platform/fltk/fltk_frontend.cpp", "name_field", S::Session, "the file chooser's name field"},
        {"platform/fltk/fltk_frontend.cpp", "last_drawn", S::Session, "when the windows were last drawn"},
        {"platform/fltk/fltk_frontend.cpp", "done", S::Session, "the front end was set up"},
        // The toolkit layer: its own memory of the windows and the drawing.
        {"gui_toolkit/f77gui.h", "CURRENT_ROUTINE", S::Session, "the toolkit operation under way"},
        {"gui_toolkit/f77gui.h", "POSITION_MODE", S::Session, "the position mode of new widgets"},
        {"gui_toolkit/f77gui.h", "GMERRBUF", S::Session, "the toolkit's error buffer"},
        {"gui_toolkit/f77gui.h", "ACTION_STATE", S::Session, "the wait for the next callback number"},
        {"gui_toolkit/frames.h", "FRAME_LAYER", S::Session, "the frames of the drawing layer"},
        {"gui_toolkit/minigino.h", "GINO_DRAW", S::Session, "the drawing library's pen and position"},
        {"gui_toolkit/minigino.h", "GINO_SET", S::Session, "the drawing library's settings"},
        {"gui_toolkit/f77gui_colour_print.cpp", "last_print_type", S::Session, "the print type last chosen"},
        {"gui_toolkit/menu_f90_further.cpp", "frozen_first", S::Session, "the frozen rows of a table box"},
        {"gui_toolkit/menu_f90_further.cpp", "frozen_last", S::Session, "the frozen rows of a table box"},
        {"gui_toolkit/menu_f90_further.cpp", "word_position", S::Session, "the word position of a text edit"},
        {"gui_toolkit/menu_f90_setters.cpp", "s1", S::Session, "the selection last set in a text edit"},
        {"gui_toolkit/menu_f90_setters.cpp", "s2", S::Session, "the selection last set in a text edit"},
        {"gui_toolkit/menu_f90_windows.cpp", "saved_icons", S::Session, "the icons of the windows"},
        // The services: the fatal end's steps, the wait box.
        {"services/exitint.cpp", "end_steps", S::Session, "what the orderly end does, set at start-up"},
        {"services/main_window.cpp", "wait_box_up", S::Session, "the wait box is shown"},
        // The readers: their table, and the count of scans read into the current reflection.
        {"scan_input/convert.cpp", "INSTRUMENT_READERS", S::Constant, "the readers of each input format"},
        {"scan_input/std_data.cpp", "TAKEN_COUNT", S::Session,
         "scans read into the current reflection so far, the stamp of each read"},
        // The passes: what the windows' entries show, and what the session wrote to its files.
        {"passes/checked_entries.cpp", "shown", S::Session, "the number the program last showed in each entry"},
        {"passes/checked_entries.cpp", "typed", S::Session, "the entries whose typed number the gate took"},
        {"passes/checked_entries.cpp", "user", S::Session, "the numbers in the entries that came from the user"},
        {"passes/checked_entries.cpp", "NAMING_SCAN", S::Session,
         "while start values are judged on a scan they were not typed on (held by a scope, 0 between calls)"},
        {"passes/checked_entries.cpp", "texts", S::Session, "the search texts the user typed and no search has read yet"},
        {"passes/fit_pass.cpp", "COUNTED_FILE", S::Session, "the integrated data file TOTALS.NWRITTEN counts"},
        {"passes/fit_pass.cpp", "MARKS", S::Session, "the reflection last written to each file from each data set"},
        {"passes/fit_pass.cpp", "WRITTEN_IN_SESSION", S::Session, "every reflection written to each file"},
        // The shell: the configuration file's folder, the files written, the step-size dialog.
        {"shell/config_file.cpp", "dir", S::Session, "the folder of the configuration file"},
        {"shell/config_file.cpp", "reason", S::Session, "why the configuration file was not written"},
        {"shell/config_file.cpp", "other", S::Session, "whether the configuration file read at start-up is another program's"},
        {"shell/open_files.cpp", "newstd_refusal", S::Session, "why a new standard data file was refused"},
        {"shell/small_boxes.cpp", "step_field", S::Session, "the step width the user gave last"},
        {"shell/written_files.cpp", "w", S::Session, "the files being written, by unit"},
        {"shell/written_files.cpp", "s", S::Session, "the files the user agreed to replace, or the program wrote"},
    };
    // The reference stays valid for the rest of the program, because the static outlives every
    // caller.
    return table;
}

// Turns a scope into the word the table's tests print, for example Scope::Display into "reflection
// on display".
std::string_view scope_name(Scope scope) {
    switch (scope) {
        case Scope::Constant: return "constant";
        case Scope::Session: return "session";
        case Scope::DataSet: return "data set";
        case Scope::Pass: return "pass";
        case Scope::Display: return "reflection on display";
    }
    // Reached only for a Scope value outside the five enumerators, such as one made with
    // static_cast from an out-of-range integer.
    return "?";
}

void reset_shared_records() {
    // The predicate accepts every scope, Constant and Session included, so every entry of the walk
    // is assigned its start value.
    start_entries([](Scope) { return true; });
}

// Session and Constant entries are left alone. For example, TOTALS.NWRITTEN keeps counting across
// data sets while TOTALS.INUM starts over.
void START_DATA_SET_STATE() {
    // Pass is included because a pass never carries over from one data set to the next.
    start_entries([](Scope s) { return s == Scope::DataSet || s == Scope::Display || s == Scope::Pass; });
}

void START_PASS_STATE() {
    // Only Pass entries restart. FITPASS.WRITTEN starts over, while FITPASS.LAST_FOUND (DataSet)
    // and FITPASS.UNFITTED (Display) keep their values between passes.
    start_entries([](Scope s) { return s == Scope::Pass; });
}

// Records the entries whose scope is in scopes, in the walk's order. An empty list keeps nothing,
// so put_back then does nothing and differing returns no names. Listing a scope twice adds nothing
// more, since each entry is visited only once.
KeptState::KeptState(std::vector<Scope> scopes) {
    for_each_state_entry([&](std::string_view name, Scope scope, auto& entry, const auto&) {
        // Entries whose scope is not in the list are skipped, so they are neither restored nor
        // compared later.
        if (std::find(scopes.begin(), scopes.end(), scope) == scopes.end()) return;
        using E = std::remove_reference_t<decltype(entry)>;
        // place points at the live record itself, so put_back writes into the program's state, not
        // into a copy.
        auto* place = &entry;
        // The value is copied now, at construction. It is held through a shared_ptr so the two
        // closures share one copy and stay copyable, as std::function requires.
        auto value = std::make_shared<const E>(entry);
        // same relies on the entry type's operator==, so every type the walk visits must be
        // comparable. Both closures capture the pointer and the shared copy by value.
        entries_.push_back({std::string(name), [place, value] { *place = *value; },
                            [place, value] { return *place == *value; }});
    });
}

void KeptState::put_back() const {
    // Restores the kept entries in the walk's order, each by copy assignment from its saved value.
    for (const Entry& e : entries_) e.put_back();
}

std::vector<std::string> KeptState::differing() const {
    // Names come out in the walk's order, with fields of mixed-scope records named like
    // "TOTALS.INUM". The result is empty when nothing has changed since the KeptState was made.
    std::vector<std::string> names;
    for (const Entry& e : entries_)
        if (!e.same()) names.push_back(e.name);
    return names;
}
