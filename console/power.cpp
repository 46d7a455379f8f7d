// power(base, exponent): binary powering for small whole exponents, e^(exponent·ln|base|)
// otherwise. Every step is an Extended operation of the arithmetic layer, so its faults
// reach the fault recorder like any other.
#include <bit>

#include "console/arithmetic.h"
#include "console/run_stop.h"
#include "machine/x87/specialize.h"

namespace zerlo {
namespace {

constexpr int bias = Extended::bias;
using x87::defaultNaN;
using x87::integerBit;

constexpr Extended one{integerBit, bias};
// ln 2 in two parts: the high one has 40 significant bits, so that k · ln2High is exact
// for every binary exponent k.
constexpr Extended ln2High{0xB17217F7D1000000, bias - 1};
constexpr Extended ln2Low{0xCF79ABC9E3B39804, bias - 41};
constexpr Extended inverseLn2{0xB8AA3B295C17F0BC, bias};
constexpr std::uint64_t sqrt2Significand = 0xB504F333F9DE6484;  // √2 in [1, 2)

constexpr Extended powerOfTwo(int k) {
    return Extended{integerBit, static_cast<std::uint16_t>(bias + k)};
}

bool isNegativeNumber(Extended x) { return x.isNegative() && !x.isZero() && !x.isNaN(); }

// By the bits, as FRNDINT would leave it unchanged (infinities count as whole).
bool isWhole(Extended x) {
    if (x.isNaN()) return false;
    if (x.isZero()) return true;
    const int fractionBits = bias + 63 - x.biasedExponent();
    if (fractionBits <= 0) return true;
    return fractionBits < 64 && (x.significand << (64 - fractionBits)) == 0;
}

// For a whole x.
bool isOdd(Extended x) {
    const int shift = bias + 63 - x.biasedExponent();
    return shift >= 0 && shift < 64 && ((x.significand >> shift) & 1) != 0;
}

// For a whole x: |x| when it is below 2^16, else 0.
int smallMagnitude(Extended x) {
    const int shift = bias + 63 - x.biasedExponent();
    return shift > 63 - 16 && shift < 64 ? static_cast<int>(x.significand >> shift) : 0;
}

// r = base^n, from the most significant bit of n down: square, and multiply by the
// base where the bit is 1.
Extended binaryPower(Extended base, int n) {
    Extended r = base;
    for (int bit = std::bit_width(static_cast<unsigned>(n)) - 2; bit >= 0; --bit) {
        r = r * r;
        if ((n >> bit) & 1) r = r * base;
    }
    return r;
}

// ln x for x > 0: x = m · 2^k with m in [√½, √2), ln m = 2·atanh s with s = (m − 1)/(m + 1),
// |s| < 0.172, by its series s + s³/3 + s⁵/5 + … to 64-bit accuracy.
Extended logarithm(Extended x) {
    if (x.isNaN() || x.isInfinity()) return x;
    int exponent = x.biasedExponent();
    std::uint64_t significand = x.significand;
    if (exponent == 0) {  // a denormal: normalise
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        exponent = 1 - shift;
    }
    int k = exponent - bias;
    Extended m{significand, static_cast<std::uint16_t>(bias)};
    if (significand > sqrt2Significand) {
        m.signExponent = static_cast<std::uint16_t>(bias - 1);
        ++k;
    }
    const Extended s = (m - one) / (m + one);
    const Extended s2 = s * s;
    constexpr int terms = 14;
    Extended series = one / widenInt(2 * terms + 1);
    for (int j = terms - 1; j >= 0; --j) series = one / widenInt(2 * j + 1) + s2 * series;
    const Extended lnM = s * series * 2;
    const Extended kWide = widenInt(k);
    return kWide * ln2High + (kWide * ln2Low + lnM);
}

// e^y: y = k·ln 2 + r with |r| ≤ ln 2 / 2, e^r by its Taylor series, then scaled by 2^k.
Extended exponential(Extended y) {
    if (y.isNaN()) return y;
    if (y.isInfinity()) return y.isNegative() ? Extended{} : y;
    constexpr Extended largest{~std::uint64_t{0}, 0x7FFE};
    constexpr Extended smallest{1, 0};
    // Beyond these the result overflows or is below every denormal; the products give
    // the rounded result and its flags.
    if (isGreater(y, widenInt(11400))) return largest * largest;
    if (isLess(y, widenInt(-11400))) return smallest * smallest;
    const Extended kWide = roundToIntegral(y * inverseLn2);
    const int k = toInt32(kWide);
    const Extended r = (y - kWide * ln2High) - kWide * ln2Low;
    constexpr int terms = 20;
    Extended series = one;
    for (int n = terms; n >= 1; --n) series = one + r * series / widenInt(n);
    // 2^k as two factors that are each normal (k is within ±16447); the first product is
    // exact, so the result is rounded once.
    const int half = k / 2;
    return series * powerOfTwo(half) * powerOfTwo(k - half);
}

}  // namespace

Extended power(Extended base, Extended exponent, std::uint16_t position) {
    const bool whole = isWhole(exponent);
    if (isNegativeNumber(base) && !whole) throw RuntimeError{errorIllegalFunctionCall, position};
    if (exponent.isZero()) return one;
    if (exponent.isNaN()) return exponent + base;  // the NaN, by the usual propagation
    if (base.isZero()) return exponent.isNegative() ? defaultNaN : base;
    if (whole) {
        if (const int n = smallMagnitude(exponent); n != 0) {
            const Extended r = binaryPower(base, n);
            return exponent.isNegative() ? one / r : r;
        }
    }
    const Extended r = exponential(exponent * logarithm(absolute(base)));
    return isNegativeNumber(base) && isOdd(exponent) ? negate(r) : r;
}

}  // namespace zerlo
