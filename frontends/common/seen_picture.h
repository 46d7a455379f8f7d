// The picture as the display shows it: the 640 × 200 surface scaled to the display's
// shape in two steps, whole-pixel blocks first (nearest neighbour), then one smooth step
// of less than one block, so that the edges between screen pixels blend over at most one
// output pixel. The window shows this picture, and `--picture seen` saves it.
#pragma once

#include <vector>

#include "frontends/common/front_end_options.h"
#include "frontends/common/picture_layout.h"
#include "machine/display/palette.h"
#include "machine/display/surface.h"

namespace zerlo {

struct RgbPicture {
    Size size;
    std::vector<Rgb> pixels;  // row by row from the top
};

// The size of a saved picture as seen: 1280 × 960 (1280 × 400 with square pixels), the
// window's size at the start.
Size seenPictureSize(Aspect aspect);

// Scales the surface to `size` into `picture` (its buffer is reused). Integer arithmetic
// only, so that every processor gives the same pixels.
void drawSeenPicture(const Surface& surface, Size size, RgbPicture& picture);
// The same for the output rows that show surface rows `first` to `last`, in a picture
// drawn whole at the same size before: the rest stays as it is. Gives the output rows
// drawn.
struct RowRange {
    int first = 0;
    int last = -1;
};
RowRange redrawSeenRows(const Surface& surface, RgbPicture& picture, int first, int last);

}  // namespace zerlo
