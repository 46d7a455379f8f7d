// A screenshot in the shape the user chose: the raw pixels or the picture as seen.
#pragma once

#include <string>

#include "frontends/common/front_end_options.h"
#include "machine/display/surface.h"

namespace zerlo {

// Writes the picture to the file, or to standard output for "-": raw, the 640 × 200 pixels
// as an indexed PNG with the screen's pixel aspect; seen, as the display shows it at the
// size seenPictureSize gives for the aspect. "" on success, else why it failed.
std::string writeScreenshot(const std::string& path, const Surface& surface, PictureShape shape,
                            Aspect aspect);

}  // namespace zerlo
