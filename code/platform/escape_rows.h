// The escape operations of our widget library as data. Each part of the library that answers
// escape operations gives its rows; the escape entry (escapes.cpp) builds its table from all of
// them in one place, on first use.
#pragma once
#include <span>

#include "platform/wingui.h"

namespace wl {

using EscapeFunction = void (*)(int op, const int (&p)[6], int& o1, int& o2, char* text, int len);

// Operations first..last: what the library does with them, and the routine that does it.
struct EscapeRow {
    int first = 0, last = 0;
    Coverage coverage = Coverage::Done;
    const char* what = "";
    EscapeFunction fn = nullptr;
};

// The event queue and the event itself (wingui.cpp).
std::span<const EscapeRow> queue_escape_rows();
// The extra widget kinds, fonts, editors, cells and added callbacks (widget_extra_escapes.cpp).
std::span<const EscapeRow> extra_escape_rows();
// The table list boxes, tab stops and video frames (widget_more.cpp).
std::span<const EscapeRow> more_escape_rows();

}  // namespace wl
