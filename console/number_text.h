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

// The text of a single; nothing for an infinity or a NaN. The digits come from integer
// arithmetic on the single's significand; a value that lies too near a half-way point
// for it to tell takes the 18-digit route below. Either way the arithmetic steps of the
// route are counted in arithmeticSteps(), as the route takes them.
std::optional<NumberText> formatSingle(Single value);

// formatSingle's text written into `out`, which has room for numberTextRoom bytes (the
// layout copies in fixed 8-byte pieces; what lies past the text means nothing): its
// length, or 0 for an infinity or a NaN. printNumber writes from there: a NumberText
// returned in registers is assembled from narrower stores, and reading it back waits.
inline constexpr std::size_t numberTextRoom = 32;
std::size_t writeNumberText(Single value, char* out);

// The same text by the route that defines it: the magnitude scaled by a power of ten in
// Extended to an 18-digit integer, which is rounded to seven digits, with every fault
// disabled and the previous settings restored at the end.
std::optional<NumberText> formatSingleByExtendedRoute(Single value);

}  // namespace zerlo
