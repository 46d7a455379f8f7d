// The standard palette of the 16-colour PC display.
#pragma once

#include <array>
#include <cstdint>

namespace zerlo {

struct Rgb {
    std::uint8_t red, green, blue;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// Index → colour. A primary bit of the 6-bit colour value adds two thirds of full
// intensity, a secondary bit one third; index 6 is brown (value 14), not dark yellow.
inline constexpr std::array<Rgb, 16> standardPalette{{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

inline constexpr std::uint8_t colourBlack = 0;
inline constexpr std::uint8_t colourLightGrey = 7;
inline constexpr std::uint8_t colourWhite = 15;

}  // namespace zerlo
