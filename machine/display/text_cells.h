// The text cells over the 640 × 200 surface: where a cell lies, a glyph row as eight
// pixels, and the colours of a text-mode attribute.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "machine/display/surface.h"

namespace zerlo {

// The pixel column and row of the top left pixel of the cell at row 1–25, column 1–80.
constexpr int cellLeft(int column) { return (column - 1) * cellSize; }
constexpr int cellTop(int row) { return (row - 1) * cellSize; }

// The text row (1–25) that pixel row y lies in.
constexpr int textRowOfPixel(int y) { return y / cellSize + 1; }

// The top left pixel of the cell; its pixel row y starts y · screenWidth bytes further on.
inline std::uint8_t* cellPixels(Surface& surface, int row, int column) {
    return surface.row(cellTop(row)) + cellLeft(column);
}
inline const std::uint8_t* cellPixels(const Surface& surface, int row, int column) {
    return surface.row(cellTop(row)) + cellLeft(column);
}

// The cell's place in an 80 × 25 array laid out row by row, as the text mode keeps it.
constexpr std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>((row - 1) * textColumns + (column - 1));
}

// The code last printed into the cell, where the surface's record has one.
inline std::optional<std::uint8_t> printedCode(const Surface& surface, int row, int column) {
    const std::uint16_t entry = surface.printed[cellIndex(row, column)];
    if ((entry & Surface::printedMark) == 0) return std::nullopt;
    return static_cast<std::uint8_t>(entry);
}

// Records `text` as printed from the cell on, a code a cell along the row.
inline void notePrinted(Surface& surface, int row, int column, std::string_view text) {
    std::uint16_t* entry = surface.printed.data() + cellIndex(row, column);
    for (const char code : text)
        *entry++ =
            static_cast<std::uint16_t>(Surface::printedMark | static_cast<std::uint8_t>(code));
}

// Whether pixel x (0 the leftmost) of a glyph row is lit: bit 7 is the leftmost pixel.
constexpr bool glyphPixelLit(std::uint8_t rowBits, int x) {
    return ((rowBits >> (7 - x)) & 1) != 0;
}

// The eight pixels of a glyph row in memory order, 0xFF where lit and 0 elsewhere, so
// that a row is drawn with one mask and one 8-byte store.
constexpr std::uint64_t glyphRowMask(std::uint8_t rowBits) {
    std::array<std::uint8_t, cellSize> pixels{};
    for (int x = 0; x < cellSize; ++x)
        pixels[static_cast<std::size_t>(x)] = glyphPixelLit(rowBits, x) ? 0xFF : 0;
    // (The builtin, as the WebAssembly build's libc++ has no std::bit_cast.)
    return __builtin_bit_cast(std::uint64_t, pixels);
}

// A colour in all eight pixels of a row.
constexpr std::uint64_t eightPixels(std::uint8_t colour) { return 0x0101010101010101ULL * colour; }

// The row masks of one glyph, top row first, and those of every code, made from the
// font before main runs (the font's table is constant-initialised, so it is ready then).
using GlyphMask = std::array<std::uint64_t, cellSize>;
using GlyphMasks = std::array<GlyphMask, 256>;
extern const GlyphMasks glyphMasks;

// The masks with every lit pixel in one colour, so that a row is drawn by a load and a
// store alone.
GlyphMasks glyphMasksInColour(std::uint8_t colour);

// Draws a glyph into the cell whose top left pixel is `cell`: its lit pixels in `ink`,
// the others in `paper` (each a colour in all eight pixels, see eightPixels).
inline void drawGlyph(std::uint8_t* cell, const GlyphMask& rows, std::uint64_t ink,
                      std::uint64_t paper = 0) {
    for (int y = 0; y < cellSize; ++y) {
        const std::uint64_t mask = rows[static_cast<std::size_t>(y)];
        const std::uint64_t pixels = (mask & ink) | (~mask & paper);
        std::memcpy(cell + y * screenWidth, &pixels, sizeof pixels);
    }
}

// A text-mode attribute: the foreground colour in bits 0 to 3, the background in bits 4
// to 6; bit 7, blinking, is not shown.
struct AttributeColours {
    std::uint8_t foreground, background;
};
constexpr AttributeColours coloursOfAttribute(std::uint8_t attribute) {
    return {static_cast<std::uint8_t>(attribute & 0x0F),
            static_cast<std::uint8_t>((attribute >> 4) & 0x07)};
}

}  // namespace zerlo
