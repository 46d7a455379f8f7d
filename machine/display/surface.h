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

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * screenWidth + x)];
    }
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * screenWidth + x)]; }
    std::uint8_t* row(int y) { return pixels.data() + y * screenWidth; }
    const std::uint8_t* row(int y) const { return pixels.data() + y * screenWidth; }
};

}  // namespace zerlo
