// The 640 × 200 pixel surface of colour indices that mode 8 shows.
#pragma once

#include <array>
#include <cstdint>

namespace zerlo {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 200;
inline constexpr int textColumns = 80;
inline constexpr int textRows = 25;
inline constexpr int cellSize = 8;

// One byte per pixel, row by row from the top: a text cell is eight 8-byte row stores.
struct Surface {
    std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
    // Beside the pixels, which are the picture, the text output's record of what it printed:
    // per text cell, row by row, printedMark with the code last printed there, or 0 where
    // nothing was printed since the cell was cleared. The PC kept no such record; a reader
    // of the screen needs it where a drawing over a glyph would let the pixels read as
    // another character.
    std::array<std::uint16_t, textColumns * textRows> printed{};
    static constexpr std::uint16_t printedMark = 0x100;

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * screenWidth + x)];
    }
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * screenWidth + x)]; }
    std::uint8_t* row(int y) { return pixels.data() + y * screenWidth; }
    const std::uint8_t* row(int y) const { return pixels.data() + y * screenWidth; }
};

}  // namespace zerlo
