// The exact reference for the number scan of the input statement: the item rules read
// afresh from the text, and the value checked against the exact decimal value with big
// integers.
//
// The scan keeps the first 18 significant digits K and the magnitude m and delivers
// K · 10^(m − k). Where 10^|m − k| is exact in Extended (|m − k| ≤ 27) that is a single
// rounding, and the result must be the correctly rounded value. Beyond, the power is
// built from rounded table entries and products, so the result may be off by a few
// units in the last place: it must lie within the error those roundings can make, two
// units per table factor and a few more for the final operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/x87/extended.h"

namespace zerlo::reference {

struct ScannedNumber {
    enum class Kind : std::uint8_t { zero, whole, capped, scaled };
    std::size_t end = 0;  // the position after what the scan consumes
    Kind kind = Kind::zero;
    bool negative = false;
    std::int16_t whole = 0;         // the radix forms
    std::uint64_t significand = 0;  // K
    int significantDigits = 0;      // k
    int magnitude = 0;              // m: the number is 0.d1d2… × 10^m
};

// The number at `position` of the text, as the item rules read it.
ScannedNumber scanNumber(const std::uint8_t* text, std::size_t length, std::size_t position);

// The position after the blanks (space, tab, line feed) at `position`.
std::size_t skipBlanks(const std::uint8_t* text, std::size_t length, std::size_t position);

// "" when `result` is an acceptable value for the number; otherwise what is wrong.
std::string checkValue(const ScannedNumber& number, Extended result);

}  // namespace zerlo::reference
