// The 8 × 8 character set of code page 437.
#pragma once

#include <array>
#include <cstdint>

namespace zerlo {

// glyphRows[code][row]: row 0 at the top, bit 7 the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 8>, 256> glyphRows;

}  // namespace zerlo
