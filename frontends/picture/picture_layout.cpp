/*
 * Integer arithmetic that fits a picture of fixed shape into an output, centres it, and derives
 * the scaling factors and the first window size from the same shapes.
 */
#include "frontends/picture/picture_layout.h"

#include <algorithm>

#include "machine/display/surface.h"

namespace zerlo {
namespace {

// The picture's width to its height.
Size shapeOf(Aspect aspect) { return aspect == Aspect::display ? Size{4, 3} : Size{16, 5}; }

// Rounds halves up for non-negative values: 5 / 2 becomes (10 + 2) / 4 = 3.
int divideRounded(long long numerator, long long denominator) {
    return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

// Rounds up: 1000 over 640 gives 1639 / 640 = 2.
int wholeFactor(int size, int source) { return std::max(1, (size + source - 1) / source); }

}  // namespace

Rect pictureRect(Size output, Aspect aspect) {
    const Size shape = shapeOf(aspect);
    Size picture = output;
    // Compares the ratios by cross-multiplying, in long long against overflow. A 1000 × 1000
    // output at 4:3 has 3000 <= 4000, so it keeps its width and gets height 750 at y 125.
    if (static_cast<long long>(output.width) * shape.height <=
        static_cast<long long>(output.height) * shape.width) {
        picture.height =
            divideRounded(static_cast<long long>(output.width) * shape.height, shape.width);
    } else {
        picture.width =
            divideRounded(static_cast<long long>(output.height) * shape.width, shape.height);
    }
    // Rounding can reach 0: a 1 × 1 output at 16:5 gives height 0.
    picture.width = std::max(picture.width, 1);
    picture.height = std::max(picture.height, 1);
    return Rect{(output.width - picture.width) / 2, (output.height - picture.height) / 2,
                picture.width, picture.height};
}

Size prescaleFactors(Size picture) {
    return Size{wholeFactor(picture.width, screenWidth), wholeFactor(picture.height, screenHeight)};
}

Size defaultWindowSize(Size usable, Aspect aspect) {
    const Size preferred = aspect == Aspect::display ? Size{1280, 960} : Size{1280, 400};
    if (preferred.width <= usable.width && preferred.height <= usable.height) return preferred;
    const Rect fitted = pictureRect(Size{usable.width * 9 / 10, usable.height * 9 / 10}, aspect);
    return Size{fitted.width, fitted.height};
}

}  // namespace zerlo
