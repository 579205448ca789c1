// Values unlike the start value of every entry of the state table, for the tests that walk it.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>

#include "include/shared.h"

namespace kvtest {

// A value unlike the start of every entry: each byte 0x01 (a flag true, a number no start value has), or a text for the entries that hold
// texts of the library.
template <class R>
inline void mark(R& entry) {
    if constexpr (std::is_same_v<R, bool>) {
        entry = true;  // every start value of a flag is false
    } else if constexpr (std::is_trivially_copyable_v<R>) {
        std::memset(static_cast<void*>(&entry), 0x01, sizeof entry);
    } else if constexpr (std::is_same_v<R, OPENERS_t>) {
        entry = {"in.dat", "out.int", "new.rfl", "/exp", 2};
    } else if constexpr (std::is_same_v<R, std::string>) {
        entry = "a heading";
    } else if constexpr (std::is_same_v<R, WrittenMark>) {
        entry = {"set.dat", "out.int", 3, 1, {}, 7};
    } else if constexpr (std::is_same_v<R, CountedFile>) {
        entry = {"out.int", "/out.int", 4};
    } else if constexpr (std::is_same_v<R, HEADERLINES_t>) {
        entry = {3, "a line"};
    } else {
        static_assert(std::is_same_v<R, STDREAD_t>, "an entry with texts of the library needs its mark here");
        entry = {"the reflection line", true};
    }
}

inline void mark_every_entry() {
    for_each_state_entry([](std::string_view, Scope, auto& entry, const auto&) { mark(entry); });
}

}  // namespace kvtest
