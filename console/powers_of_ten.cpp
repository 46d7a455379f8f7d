#include "console/powers_of_ten.h"

#include "console/arithmetic.h"

namespace zerlo {

// Made by tools/powers_of_ten.py: each power as an exact integer, rounded once to a
// 64-bit significand, to nearest with ties to even. {significand, sign and exponent}.
const std::array<Extended, 10> largePowersOfTen{{
    {0xBEBC200000000000, 0x4019},  // 10^8
    {0x8E1BC9BF04000000, 0x4034},  // 10^16
    {0x9DC5ADA82B70B59E, 0x4069},  // 10^32
    {0xC2781F49FFCFA6D5, 0x40D3},  // 10^64
    {0x93BA47C980E98CE0, 0x41A8},  // 10^128
    {0xAA7EEBFB9DF9DE8E, 0x4351},  // 10^256
    {0xE319A0AEA60E91C7, 0x46A3},  // 10^512
    {0xC976758681750C17, 0x4D48},  // 10^1024
    {0x9E8B3B5DC53D5DE5, 0x5A92},  // 10^2048
    {0xC46052028A20979B, 0x7525},  // 10^4096
}};

Extended powerOfTen(int n) {
    Extended power = widenInt(smallPowersOfTen[static_cast<std::size_t>(n % 8)]);
    int bits = n / 8;
    for (std::size_t j = 0; bits != 0; ++j, bits >>= 1) {
        if (bits & 1) power = power * largePowersOfTen[j];
    }
    return power;
}

Extended scaleByPowerOfTen(Extended value, int exponent) {
    if (exponent == 0) return value;
    const bool divide = exponent < 0;
    int n = divide ? -exponent : exponent;
    auto scale = [divide](Extended x, Extended power) { return divide ? x / power : x * power; };
    if (n > largestTableExponent) {
        value = scale(value, largePowersOfTen.back());
        n -= largestTableExponent;
    }
    return scale(value, powerOfTen(n));
}

}  // namespace zerlo
