// Shared by the widget module's declarations (menu_f90.h): optional arguments, the automatic
// callback number and the bounds records.
#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "include/toolkit_services.h"
#include "runtime/farray.h"
#include "runtime/ftext.h"

using OptInt = std::optional<int>;
using OptText = std::optional<std::string_view>;

// The value 50000 given for any callback of a creation asks for an automatic number: the new
// widget's id plus the offset of the callback's kind.
constexpr int AUTO_CALLBACK = 50000;

// A world box in the order x min, x max, y min, y max.
struct GraphicsBounds {
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
// A pixel box in the same order.
struct PixelBounds {
    int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

