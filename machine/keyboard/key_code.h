// A key as the PC keyboard delivers it.
#pragma once

#include <cstdint>

namespace zerlo {

// The character code (0 for a key without a character) and the scan code.
struct KeyCode {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    friend constexpr bool operator==(KeyCode, KeyCode) = default;
};

}  // namespace zerlo
