// Putting the frames of a decoded GIF together, with or without giflib.
#include "frontends/picture/gif_file.h"

namespace zerlo {

// A `last` past the end is allowed: the loop stops after the final frame, so a large value gives
// the finished picture.
std::vector<std::uint8_t> composeGif(const GifMovie& movie, std::size_t last) {
    std::vector<std::uint8_t> picture(
        static_cast<std::size_t>(movie.size.width) * movie.size.height, 0);
    for (std::size_t i = 0; i <= last && i < movie.frames.size(); ++i) {
        const GifFrame& frame = movie.frames[i];
        for (int y = 0; y < frame.rect.height; ++y) {
            for (int x = 0; x < frame.rect.width; ++x) {
                const std::uint8_t index =
                    frame.indices[static_cast<std::size_t>(y) * frame.rect.width + x];
                // Skipping keeps what earlier frames left here, so frames must be applied in
                // order.
                if (movie.transparent && index == *movie.transparent) continue;
                // In a 640-wide movie, pixel (3, 1) of a frame at (10, 2) lands at 3 * 640 + 13 =
                // 1933.
                picture[static_cast<std::size_t>(frame.rect.y + y) * movie.size.width +
                        frame.rect.x + x] = index;
            }
        }
    }
    return picture;
}

}  // namespace zerlo
