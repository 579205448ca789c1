// Script lines for kelvor-script built from the program's own names: the callback numbers of
// include/callbacks.h and the widget slots of include/widget_slots.h. The driver's language is
// numeric ("press 322", "set 4 21 50"); a test writes kvs::press(CB_AUTO_FIT) or
// kvs::set(GROUP_FIT, FIT_START_FIRST + 1, "50"), so that a renumbering in the program changes the
// tests' scripts with it. tests/name_script_numbers.py turns raw lines into these, and its check
// (ScriptLines.NoRawNumbers) fails on a raw number left in a test's script.
#pragma once
#include <string>
#include <string_view>

#include "include/callbacks.h"
#include "include/widget_slots.h"

namespace kvs {

// A number as the script writes it.
inline std::string n(int v) { return std::to_string(v); }

// "G K": a slot as the set, toggle and select lines name it.
inline std::string slot(int group, int item) { return n(group) + " " + n(item); }

inline std::string press(int callback) { return "press " + n(callback); }

inline std::string set(int group, int item, std::string_view value) {
    return "set " + slot(group, item) + " " + std::string(value);
}

inline std::string toggle(int group, int item, int state) { return "toggle " + slot(group, item) + " " + n(state); }

inline std::string select(int group, int item, int entry) { return "select " + slot(group, item) + " " + n(entry); }

}  // namespace kvs
