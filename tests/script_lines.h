// Script lines for kelvor-script built from the program's own names: the callback numbers of
// include/callbacks.h and the widget slots of include/widget_slots.h. The driver's language is
// numeric ("press 322", "set 4 21 50"); a test writes kvs::press(CB_AUTO_FIT) or
// kvs::set(GROUP_FIT, FIT_START_FIRST + 1, "50"), so that a renumbering in the program changes the
// tests' scripts with it. tests/name_script_numbers.py turns raw lines into these, and its check
// (ScriptLines.NoRawNumbers) fails on a raw number left in a test's script.
#pragma once
#include <set>
#include <string>
#include <string_view>

#include "include/callbacks.h"
#include "include/widget_slots.h"

namespace kvs {

// A number as the script writes it, and "G K", a slot as the set, toggle and select lines name it:
// pieces of a line built in a test's own text ("file a.rfl\npress " + kvs::n(CB_FORMAT_OK)).
inline std::string n(int v) { return std::to_string(v); }
inline std::string slot(int group, int item) { return n(group) + " " + n(item); }

// A whole line, kept for the run of the tests: it serves wherever a test's literal line did, in a
// list of std::string as in one of const char*.
inline const char* kept(std::string line) {
    static std::set<std::string> lines;
    return lines.insert(std::move(line)).first->c_str();
}

inline const char* press(int callback) { return kept("press " + n(callback)); }

inline const char* set(int group, int item, std::string_view value) {
    return kept("set " + slot(group, item) + " " + std::string(value));
}

inline const char* toggle(int group, int item, int state) { return kept("toggle " + slot(group, item) + " " + n(state)); }

inline const char* select(int group, int item, int entry) { return kept("select " + slot(group, item) + " " + n(entry)); }

}  // namespace kvs
