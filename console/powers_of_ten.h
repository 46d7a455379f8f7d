// Powers of ten in Extended, shared by the number text and the number scan.
#pragma once

#include <array>
#include <cstdint>

#include "machine/x87/extended.h"

namespace zerlo {

// The exact integers 10^0 .. 10^7.
inline constexpr std::array<std::uint32_t, 8> smallPowersOfTen{1,     10,     100,     1000,
                                                               10000, 100000, 1000000, 10000000};

// Entry j is the Extended value nearest to 10^(8·2^j): 10^8, 10^16, ..., 10^4096.
extern const std::array<Extended, 10> largePowersOfTen;

// The largest power the table holds, 10^4096.
inline constexpr int largestTableExponent = 4096;

// 10^n for 0 <= n < 8192: the exact 10^(n mod 8), multiplied by the table entry of
// each bit set in n div 8, from the lowest bit up, each product rounded to Extended.
Extended powerOfTen(int n);

// value · 10^exponent, or value / 10^−exponent for a negative exponent, each operation
// rounded to Extended. Beyond 10^4096 one factor 10^4096 is applied to the value
// first, so that the power itself stays within the Extended range.
Extended scaleByPowerOfTen(Extended value, int exponent);

}  // namespace zerlo
