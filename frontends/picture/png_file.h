// PNG files of the screen: screenshots, and decoding for the picture tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "machine/display/palette.h"
#include "machine/display/surface.h"

namespace zerlo {

// A pixel's width to its height, as a PNG pHYs chunk with an unknown unit gives it.
struct PixelAspect {
    std::uint32_t x = 1;
    std::uint32_t y = 1;
    friend bool operator==(PixelAspect, PixelAspect) = default;
};

// 640 × 200 pixels on a 4:3 display: a pixel is 2.4 times as high as it is wide.
inline constexpr PixelAspect screenPixelAspect{12, 5};

// Writes the surface as a 4-bit indexed PNG in the standard palette, one image pixel per
// surface pixel, with the screen's pixel aspect. Returns "" on success, else why it failed.
std::string writeIndexedPng(const std::string& path, const Surface& surface);
// The same to an open stream (standard output), flushed.
std::string writeIndexedPng(std::FILE* stream, const Surface& surface);

// Writes an 8-bit RGB PNG of width × height pixels, row by row from the top.
std::string writeRgbPng(const std::string& path, int width, int height,
                        const std::vector<Rgb>& pixels,
                        std::optional<PixelAspect> aspect = std::nullopt);

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row from the top; alpha is dropped
    // For a palette image: each pixel's palette index, and the palette.
    std::vector<std::uint8_t> indices;
    std::vector<Rgb> palette;
    std::optional<PixelAspect> aspect;  // from a pHYs chunk
};

// Decodes any PNG that libpng reads. On failure returns nothing and sets error.
std::optional<PngImage> readPng(const std::string& path, std::string& error);

}  // namespace zerlo
