// The seven significant digits of a single with integer arithmetic alone: the single's
// 24-bit significand times a 64-bit power of ten, rounded half away from zero.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/x87/single.h"

namespace zerlo {

// The magnitude is 0.d1…d7 × 10^pointPosition once rounded; `digits` holds d1…d7 as one
// integer (1000000 to 9999999).
struct SevenDigits {
    std::uint32_t digits = 0;
    int pointPosition = 0;
    friend constexpr bool operator==(SevenDigits, SevenDigits) = default;
};

// The digits of a nonzero finite single's magnitude, and how many arithmetic steps the
// route through 18 digits in Extended takes for it, so that a caller can count them
// without taking them. Nothing when the exact value lies so near a half-way point of the
// seventh digit, or so near the route's choice of scaling, that an error of the 64-bit
// powers of ten could matter: the caller then takes the route itself.
struct ExactDigits {
    SevenDigits digits;
    int routeSteps = 0;
};
std::optional<ExactDigits> exactSevenDigits(Single value);

}  // namespace zerlo
