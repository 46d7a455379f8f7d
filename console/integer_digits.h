// The seven significant digits of a single with integer arithmetic alone: the single's
// 24-bit significand times a 64-bit power of ten, rounded half away from zero.
#pragma once

#include <array>
#include <bit>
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
#if defined(__SIZEOF_INT128__)
namespace integer_digits {

__extension__ typedef unsigned __int128 Wide;

// 10^q ≈ significand × 2^exponent, the significand in [2^63, 2^64) rounded to nearest.
struct BinaryPower {
    std::uint64_t significand;
    int exponent;
};

constexpr int bitLength(Wide x) {
    int n = 0;
    for (; x != 0; x >>= 1) ++n;
    return n;
}

// x / 2^shift rounded to nearest, ties to even.
constexpr Wide roundedShift(Wide x, int shift) {
    if (shift <= 0) return x << -shift;
    const Wide kept = x >> shift;
    const Wide rest = x - (kept << shift);
    const Wide half = Wide{1} << (shift - 1);
    return kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
}

constexpr BinaryPower normalised(Wide significand, int exponent) {
    if (significand >> 64 != 0) {  // rounding carried to 2^64
        significand >>= 1;
        ++exponent;
    }
    return {static_cast<std::uint64_t>(significand), exponent};
}

constexpr BinaryPower powerOfTenAsBinary(int q) {
    Wide five = 1;
    for (int i = 0; i < (q < 0 ? -q : q); ++i) five *= 5;
    const int length = bitLength(five);
    if (q >= 0) {
        // 10^q = 5^q · 2^q.
        return normalised(roundedShift(five, length - 64), q + length - 64);
    }
    // 10^q = 2^q / 5^−q: the quotient 2^(63 + length) / 5^−q lies in (2^63, 2^64).
    Wide quotient = 0, remainder = 0;
    for (int bit = 63 + length; bit >= 0; --bit) {
        remainder = remainder * 2 + (bit == 63 + length ? 1 : 0);
        quotient *= 2;
        if (remainder >= five) {
            remainder -= five;
            quotient += 1;
        }
    }
    const bool up = 2 * remainder > five || (2 * remainder == five && (quotient & 1) != 0);
    return normalised(quotient + (up ? 1 : 0), q - 63 - length);
}

// The powers that scale a single's magnitude to seven digits before the point.
constexpr int lowestPower = -33;
constexpr int highestPower = 51;
inline constexpr auto binaryPowers = [] {
    std::array<BinaryPower, highestPower - lowestPower + 1> table{};
    for (int q = lowestPower; q <= highestPower; ++q)
        table[static_cast<std::size_t>(q - lowestPower)] = powerOfTenAsBinary(q);
    return table;
}();

// The magnitude of a finite nonzero single as m · 2^e.
struct BinaryValue {
    std::uint32_t significand;
    int exponent;
};

inline BinaryValue binaryValue(Single value) {
    const int biased = value.biasedExponent();
    if (biased == 0) return {value.fraction(), -149};
    return {value.fraction() | 0x800000u, biased - 150};
}

// m · 2^e · 10^q as a fixed-point number with 64 bits after the point. Its error is below
// 2^27 units of the last place (the power's relative error of 2^-64 on a value below 2^27),
// plus one for the truncation.
inline Wide scaled(BinaryValue a, int q) {
    const BinaryPower& power = binaryPowers[static_cast<std::size_t>(q - lowestPower)];
    const Wide product = Wide{a.significand} * power.significand;
    const int shift = a.exponent + power.exponent + 64;
    return shift >= 0 ? product << shift : product >> -shift;
}

constexpr std::uint32_t tenToThe6 = 1'000'000;
constexpr std::uint32_t tenToThe7 = 10'000'000;
// Closer than this (in units of 2^-64) to a rounding boundary, the 64-bit powers cannot tell.
constexpr std::uint64_t margin = std::uint64_t{1} << 32;
constexpr std::uint64_t half = std::uint64_t{1} << 63;

inline int binaryExponentOf(BinaryValue a) {
    return std::bit_width(a.significand) - 1 + a.exponent;
}

// The steps of the route for the estimate E when it does not divide by ten: the widening;
// unless the power is 10^0, the power of ten (a product per table factor of 10^|17 − E|)
// and the scaling; a rounding, the comparison with 10^18 and a rounding.
constexpr int routeStepsWithoutDivision(int estimate) {
    const int n = 17 - estimate;
    if (n == 0) return 4;
    int factors = 0;
    for (int bits = (n < 0 ? -n : n) / 8; bits != 0; bits >>= 1) factors += bits & 1;
    return 1 + factors + 1 + 3;
}

// By E from −45 to 38, the estimates of the singles.
constexpr int lowestEstimate = -45;
inline constexpr auto routeStepsByEstimate = [] {
    std::array<std::uint8_t, 38 - lowestEstimate + 1> table{};
    for (int e = lowestEstimate; e <= 38; ++e)
        table[static_cast<std::size_t>(e - lowestEstimate)] =
            static_cast<std::uint8_t>(routeStepsWithoutDivision(e));
    return table;
}();

}  // namespace integer_digits

// Inline, so that formatSingle has no call and no result in memory on its way.
inline std::optional<ExactDigits> exactSevenDigits(Single value) {
    using namespace integer_digits;
    const BinaryValue a = binaryValue(value);
    // 19728 / 65536 lies just below log10 2: the high 16 bits of the product.
    const int estimate = (binaryExponentOf(a) * 19728) >> 16;
    ExactDigits out;
    out.routeSteps = routeStepsByEstimate[static_cast<std::size_t>(estimate - lowestEstimate)];
    int point = estimate + 1;
    // a · 10^(7 − P) with P = E + 1 lies in [10^6, 10^8); at 10^7 or above, P = E + 2, as
    // the route divides its 18-digit integer by ten.
    Wide t = scaled(a, 7 - point);
    auto whole = static_cast<std::uint64_t>(t >> 64);
    auto fraction = static_cast<std::uint64_t>(t);
    if (whole >= tenToThe7) {
        if (whole == tenToThe7 && fraction < margin) return std::nullopt;
        ++out.routeSteps;  // the division by ten
        ++point;
        t = scaled(a, 7 - point);
        whole = static_cast<std::uint64_t>(t >> 64);
        fraction = static_cast<std::uint64_t>(t);
    } else if (whole == tenToThe7 - 1 && fraction > ~std::uint64_t{0} - margin) {
        return std::nullopt;
    }
    if ((fraction >= half ? fraction - half : half - fraction) < margin) return std::nullopt;
    const std::uint64_t rounded = whole + (fraction >= half ? 1 : 0);
    // E is ⌊log10 a⌋ or one less, so these do not happen; should they, the route decides.
    if (rounded < tenToThe6 || rounded > tenToThe7) return std::nullopt;
    auto digits = static_cast<std::uint32_t>(rounded);
    if (digits == tenToThe7) {
        digits = tenToThe6;
        ++point;
    }
    out.digits = {digits, point};
    return out;
}
#else
// Without 128-bit integers (32-bit processors) every number takes the route, which gives
// the same digits and steps.
inline std::optional<ExactDigits> exactSevenDigits(Single) { return std::nullopt; }
#endif

}  // namespace zerlo
