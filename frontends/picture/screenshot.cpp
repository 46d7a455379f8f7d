/*
 * Saves a surface as a PNG, either as palette indexes or as an RGB picture scaled in memory first.
 */
#include "frontends/picture/screenshot.h"

#include <cstdio>

#include "frontends/picture/png_file.h"
#include "frontends/picture/seen_picture.h"

namespace zerlo {

std::string writeScreenshot(const std::string& path, const Surface& surface, PictureShape shape,
                            Aspect aspect) {
    // The raw picture keeps its own size, so aspect has no effect on this branch.
    if (shape == PictureShape::raw)
        return path == "-" ? writeIndexedPng(stdout, surface) : writeIndexedPng(path, surface);
    RgbPicture seen;
    drawSeenPicture(surface, seenPictureSize(aspect), seen);
    return writeRgbPng(path == "-" ? "/dev/stdout" : path, seen.size.width, seen.size.height,
                       seen.pixels);
}

}  // namespace zerlo
