// The IEEE 754 single: the storage format of every real variable.
//
// A Single is kept as its bit pattern and offers no arithmetic of its own, so that
// nothing can compute in single or double precision by accident: every operation
// widens to Extended first (see arithmetic.h).
#pragma once

#include <cstdint>

namespace zerlo {

struct Single {
    std::uint32_t bits = 0;

    // Only for constants written in the source: a float literal is the single nearest
    // to its decimal value. (The builtin, as the WebAssembly build's libc++ has no
    // std::bit_cast.)
    static constexpr Single fromFloat(float value) {
        return Single{__builtin_bit_cast(std::uint32_t, value)};
    }
    constexpr float toFloat() const { return __builtin_bit_cast(float, bits); }

    constexpr bool isNegative() const { return (bits >> 31) != 0; }
    constexpr int biasedExponent() const { return static_cast<int>((bits >> 23) & 0xFF); }
    constexpr std::uint32_t fraction() const { return bits & 0x7FFFFF; }
    constexpr bool isZero() const { return (bits & 0x7FFFFFFF) == 0; }
    constexpr bool isFinite() const { return biasedExponent() != 0xFF; }

    friend constexpr bool operator==(Single, Single) = default;
};

}  // namespace zerlo
