// Operations that every unit computes alike and without a fault for the operands they
// accept, done here in integers so that the arithmetic layer need not ask the unit: the
// results are exact, or rounded once from the exact value, so there is only one answer.
// Each gives nothing for operands it does not take.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

#include "machine/x87/extended.h"
#include "machine/x87/single.h"

namespace zerlo {

// A finite value in a canonical encoding: under the biased exponent 0 a clear integer bit
// (zero or a denormal), under any other below the infinities' a set one.
constexpr bool isCanonicalFinite(Extended a) {
    const int exponent = a.biasedExponent();
    return exponent != Extended::maxExponent && (exponent == 0) == ((a.significand >> 63) == 0);
}

// The ordering of two canonical encodings that are not NaNs, as FCOM gives it: by sign,
// then exponent and significand; -0 equals +0. It raises no fault.
constexpr Ordering orderOfNumbers(Extended a, Extended b) {
    if (a.isZero() && b.isZero()) return Ordering::equal;
    const bool negative = a.isNegative();
    if (negative != b.isNegative()) return negative ? Ordering::less : Ordering::greater;
    const int expA = a.biasedExponent(), expB = b.biasedExponent();
    if (expA == expB && a.significand == b.significand) return Ordering::equal;
    const bool aLarger = expA != expB ? expA > expB : a.significand > b.significand;
    return aLarger != negative ? Ordering::greater : Ordering::less;
}

// The exponents of the sums and roundings below stay this far inside the Extended range, so
// that nothing they give can overflow or underflow (a single's lie within 150 of the bias).
inline constexpr int safeExponentMargin = 1000;

constexpr bool isNormalWellInRange(Extended a) {
    const int exponent = a.biasedExponent();
    return (a.significand >> 63) != 0 && exponent >= Extended::bias - safeExponentMargin &&
           exponent <= Extended::bias + safeExponentMargin;
}

// a + b for normal values of at most 24 significant bits (widened singles, say) whose
// exponents differ by at most 39: the exact sum then has at most 64 bits, so it is what
// every unit's rounded sum gives, with no flag raised.
constexpr std::optional<Extended> exactSumOfShortValues(Extended a, Extended b) {
    constexpr int shortBits = 24;
    constexpr std::uint64_t belowShort = (std::uint64_t{1} << (64 - shortBits)) - 1;
    if (((a.significand | b.significand) & belowShort) != 0 || !isNormalWellInRange(a) ||
        !isNormalWellInRange(b))
        return std::nullopt;
    if (a.biasedExponent() < b.biasedExponent()) std::swap(a, b);
    const int exponent = a.biasedExponent(), apart = exponent - b.biasedExponent();
    if (apart > 64 - shortBits - 1) return std::nullopt;
    // b's significand moves right by at most 39 places and so loses none of its bits.
    const std::uint64_t larger = a.significand, smaller = b.significand >> apart;
    const auto sign = static_cast<std::uint16_t>(a.signExponent & 0x8000);
    if (a.isNegative() == b.isNegative()) {
        const std::uint64_t sum = larger + smaller;
        if (sum >= larger) return Extended{sum, static_cast<std::uint16_t>(sign | exponent)};
        // A carry out: the bit shifted out is zero, as bit 0 of both addends is.
        return Extended{sum >> 1 | std::uint64_t{1} << 63,
                        static_cast<std::uint16_t>(sign | (exponent + 1))};
    }
    if (larger == smaller) return Extended{};  // +0, as x − x is when rounding to nearest
    const bool aLarger = larger > smaller;
    const std::uint64_t difference = aLarger ? larger - smaller : smaller - larger;
    const int shift = std::countl_zero(difference);
    const auto differenceSign =
        aLarger ? sign : static_cast<std::uint16_t>(b.signExponent & 0x8000);
    return Extended{difference << shift,
                    static_cast<std::uint16_t>(differenceSign | (exponent - shift))};
}

// A normal value rounded to single (to nearest, ties to even) where the result is a normal
// single: as FSTP m32 gives it, raising no fault (at most the inexact flag).
constexpr std::optional<Single> singleInNormalRange(Extended a) {
    constexpr int singleBias = 127, singleMaxExponent = 254;
    int exponent = a.biasedExponent() - Extended::bias + singleBias;
    if ((a.significand >> 63) == 0 || exponent < 1 || exponent > singleMaxExponent)
        return std::nullopt;
    constexpr int dropped = 64 - 24;
    constexpr std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    std::uint64_t kept = a.significand >> dropped;
    const std::uint64_t rest = a.significand & ((std::uint64_t{1} << dropped) - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    if ((kept >> 24) != 0) {  // rounded up to the next power of two
        kept >>= 1;
        if (++exponent > singleMaxExponent) return std::nullopt;
    }
    const std::uint32_t sign = a.isNegative() ? 0x80000000u : 0;
    return Single{sign | static_cast<std::uint32_t>(exponent) << 23 |
                  (static_cast<std::uint32_t>(kept) & 0x7FFFFF)};
}

}  // namespace zerlo
