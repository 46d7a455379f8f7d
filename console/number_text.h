// The number text format of printNumber.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "machine/x87/single.h"

namespace zerlo {

// A number's text: 3 to 14 characters in a fixed buffer.
struct NumberText {
    std::array<char, 14> chars{};
    std::uint8_t length = 0;
};

// The text of a single; nothing for an infinity or a NaN.
std::optional<NumberText> formatSingle(Single value);

}  // namespace zerlo
