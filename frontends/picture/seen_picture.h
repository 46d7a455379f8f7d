// The picture as the display shows it: the 640 × 200 surface scaled to the display's
// shape in two steps, whole-pixel blocks first (nearest neighbour), then one smooth step
// of less than one block, so that the edges between screen pixels blend over at most one
// output pixel. The window shows this picture, and `--picture seen` saves it.
#pragma once

#include <vector>

#include "frontends/common/front_end_options.h"
#include "frontends/picture/picture_layout.h"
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

// The output rows, from `first` to `last`; empty when `last` < `first`.
struct RowRange {
    int first = 0;
    int last = -1;
    bool empty() const { return last < first; }
};

// The picture as seen, kept up to date with a surface: each update scales again only the
// surface rows that changed since the last one. Integer arithmetic only, so that every
// processor gives the same pixels.
class SeenPicture {
public:
    // The size of the picture; a new size draws it whole at the next update.
    void resize(Size size);
    // Brings the picture up to date with `surface`; gives the output rows drawn anew.
    RowRange update(const Surface& surface);
    const RgbPicture& picture() const { return picture_; }

    // Where an output pixel samples the surface along one axis.
    struct Sample {
        int first = 0;  // the source pixels around the output pixel's centre
        int second = 0;
        int weight = 0;  // of the second, in 256ths
    };
    struct Channels {
        int red = 0;
        int green = 0;
        int blue = 0;
    };

private:
    RgbPicture picture_;
    std::vector<Sample> columns_;
    std::vector<Sample> rows_;
    std::vector<Channels> across_;  // each surface row scaled across, in 256ths
    Surface last_;                  // the surface of the last update
    bool drawn_ = false;
};

// The surface scaled to `size`, once.
void drawSeenPicture(const Surface& surface, Size size, RgbPicture& picture);

}  // namespace zerlo
