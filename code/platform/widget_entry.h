// What the entries of the widget kinds share: the first len characters of a text passed in,
// and creation and lookup of widgets in the model.
#pragma once
#include <algorithm>
#include <string_view>

#include "platform/model.h"

namespace wl::entry {

inline std::string_view head_s(std::string_view text, int len) {
    len = std::clamp(len, 0, int(text.size()));
    return text.substr(0, std::size_t(len));
}
inline int create(int kind, int parent, int x = 0, int y = 0) { return model().create(kind, parent, x, y); }
inline Widget* find(int id) { return model().find(id); }

}  // namespace wl::entry
