// The header lines an instrument format needs. A file that lacks one is refused by the line's
// name and what it gives, whatever data set was loaded before: a value the line would give never
// comes from another data set.
#pragma once

#include <string>
#include <string_view>

#include "runtime/fatal.h"

namespace scanin {

// The file connected to `unit` has no `line` line, which gives `gives` ("the step width is").
[[noreturn]] inline void missing_header_line(int unit, std::string_view line, std::string_view gives) {
    rt::input_error_at(unit, 0, "the file has no " + std::string(line) + " line: " + std::string(gives) + " unknown");
}

}  // namespace scanin
