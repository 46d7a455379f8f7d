// Where the 640 × 200 picture goes in a window: its shape, its place, the sizes of the
// scaling steps.
#pragma once

#include "frontends/common/front_end_options.h"

namespace zerlo {

struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(Rect, Rect) = default;
};

// The largest rectangle of the picture's shape inside the output, centred in it: 4:3 for
// the original display, 16:5 for square pixels.
Rect pictureRect(Size output, Aspect aspect);

// The smallest whole factors by which the 640 × 200 picture reaches the size on each axis
// (at least 1): the nearest-neighbour step before the final smooth one.
Size prescaleFactors(Size picture);

// The window's size at the start: 1280 × 960 (1280 × 400 with square pixels) where the
// usable screen area has room, else the picture's shape in nine tenths of that area.
Size defaultWindowSize(Size usable, Aspect aspect);

}  // namespace zerlo
