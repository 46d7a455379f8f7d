// Animated GIF files: the recording of a run, and decoding for the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/picture/picture_layout.h"
#include "machine/display/palette.h"

namespace zerlo {

// A frame: the rectangle it paints, its pixels there as palette indices (the transparent
// index leaves the pixel as it was), and how long it shows, in hundredths of a second.
struct GifFrame {
    Rect rect;
    std::vector<std::uint8_t> indices;
    int delay = 0;
};

// Writes frames as they come, each held until the next one is known: a frame's delay
// stands before its pixels in the file.
class GifWriter {
public:
    // `palette` has at most 255 colours; the index after them is the transparent one.
    static std::unique_ptr<GifWriter> open(const std::string& path, Size size,
                                           const std::vector<Rgb>& palette, std::string& error);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    std::uint8_t transparentIndex() const { return transparent_; }
    // Writes the frame; "" on success, else why it failed.
    std::string write(const GifFrame& frame);
    // Finishes the file; "" on success.
    std::string close();

private:
    GifWriter(void* file, std::uint8_t transparent) : file_(file), transparent_(transparent) {}

    void* file_;
    std::uint8_t transparent_;
};

struct GifMovie {
    Size size;
    std::vector<Rgb> palette;
    std::optional<std::uint8_t> transparent;  // of the first frame that has one
    std::vector<GifFrame> frames;
};

// Decodes a GIF whole. On failure returns nothing and sets error.
std::optional<GifMovie> readGif(const std::string& path, std::string& error);

// The picture after the frames up to and including `last`, as palette indices (pixels no
// frame painted are index 0).
std::vector<std::uint8_t> composeGif(const GifMovie& movie, std::size_t last);

}  // namespace zerlo
