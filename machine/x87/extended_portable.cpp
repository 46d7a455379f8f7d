// The portable Extended unit: every operation in 64-bit integer arithmetic, giving the
// bits and the flags of the x87 unit with every exception masked, rounding to nearest
// at 64-bit precision.
//
// Every 80-bit pattern is an operand, as on the 387 and its successors: the encodings
// they do not support (unnormals, pseudo-infinities, pseudo-NaNs) are invalid operands,
// and pseudo-denormals are read as the normals they stand for (x87::asRead). The
// operations themselves see only canonical encodings: a biased exponent of 0 with a
// clear integer bit (zero or denormal), any other exponent with a set one.
// The denormal-operand flag is not raised: nothing here looks at it.
//
// Layout: one rounding rule (roundsUp), one round-and-pack routine for both formats
// (roundToFormat), one NaN policy (propagateNaN), one function per operation, then one
// reading of the operands in front of them all (OnOperandsAsRead).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "machine/x87/exact_operations.h"
#include "machine/x87/extended.h"
#include "machine/x87/specialize.h"

namespace zerlo {
namespace {

using x87::integerBit;
using x87::isSignallingNaN;
using x87::quieted;
constexpr std::uint64_t half = std::uint64_t{1} << 63;
constexpr int infinityExponent = Extended::maxExponent;
constexpr int bias = Extended::bias;

constexpr std::uint16_t signBit(bool negative) { return negative ? std::uint16_t{0x8000} : 0; }

constexpr Extended makeExtended(bool negative, int exponent, std::uint64_t significand) {
    return Extended{significand, static_cast<std::uint16_t>(signBit(negative) | exponent)};
}
constexpr Extended zero(bool negative) { return makeExtended(negative, 0, 0); }
constexpr Extended infinity(bool negative) {
    return makeExtended(negative, infinityExponent, integerBit);
}

// ---- Integer helpers ---------------------------------------------------------------

// A magnitude sig + extra / 2^64: extra holds the bits below the last place of sig, and
// its lowest bit is sticky (it stands for any nonzero bits shifted out below it).
struct Significand {
    std::uint64_t sig;
    std::uint64_t extra;
};

constexpr std::uint64_t sticky(bool nonzero) { return nonzero ? 1 : 0; }

constexpr Significand shiftRightJam(Significand s, int count) {
    if (count == 0) return s;
    if (count < 64) {
        return {s.sig >> count, (s.sig << (64 - count)) | (s.extra >> count) |
                                    sticky((s.extra << (64 - count)) != 0)};
    }
    if (count == 64) return {0, s.sig | sticky(s.extra != 0)};
    if (count < 128) {
        return {0, (s.sig >> (count - 64)) | sticky(((s.sig << (128 - count)) | s.extra) != 0)};
    }
    return {0, sticky((s.sig | s.extra) != 0)};
}

constexpr Significand shiftLeft(Significand s, int count) {
    if (count == 0) return s;
    if (count < 64) return {(s.sig << count) | (s.extra >> (64 - count)), s.extra << count};
    return {s.extra << (count - 64), 0};
}

constexpr int countLeadingZeros(Significand s) {
    return s.sig != 0 ? std::countl_zero(s.sig) : 64 + std::countl_zero(s.extra);
}

// The full 128-bit product, by 32-bit halves.
constexpr Significand multiplyWide(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFF, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
}

// (high · 2^64 + low) / divisor for a divisor with its top bit set and high < divisor,
// by 32-bit digits (Knuth's algorithm D with two quotient digits).
constexpr std::uint64_t divideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                   std::uint64_t& remainder) {
    constexpr std::uint64_t digit = std::uint64_t{1} << 32;
    const std::uint64_t d1 = divisor >> 32, d0 = divisor & 0xFFFFFFFF;
    const std::uint64_t n1 = low >> 32, n0 = low & 0xFFFFFFFF;
    auto quotientDigit = [&](std::uint64_t top, std::uint64_t next) {
        std::uint64_t q = top / d1, r = top - q * d1;
        while (q >= digit || q * d0 > ((r << 32) | next)) {
            --q;
            r += d1;
            if (r >= digit) break;
        }
        return q;
    };
    const std::uint64_t q1 = quotientDigit(high, n1);
    const std::uint64_t middle = (high << 32) + n1 - q1 * divisor;  // exact modulo 2^64
    const std::uint64_t q0 = quotientDigit(middle, n0);
    remainder = (middle << 32) + n0 - q0 * divisor;
    return (q1 << 32) | q0;
}

// ---- Rounding ----------------------------------------------------------------------

// Round to nearest, ties to even, at the last place of sig.
constexpr bool roundsUp(Significand s) {
    return s.extra > half || (s.extra == half && (s.sig & 1) != 0);
}

struct Format {
    int precision;  // significand bits, integer bit included
    int infinityExponent;
};
constexpr Format extendedFormat{64, infinityExponent};
constexpr Format singleFormat{24, 0xFF};

// A rounded magnitude: the biased exponent of its format (0 for zero and subnormals,
// the infinity exponent after overflow) and the significand aligned to the top bit.
struct Rounded {
    int exponent;
    std::uint64_t significand;
};

// Rounds the magnitude (s.sig + s.extra / 2^64) · 2^(exponent − bias − 63), bias being
// the format's, to the format. s.sig has its top bit set, or the exponent is 1 and the
// magnitude is subnormal (or zero) and exact. Tininess is detected after rounding, as on
// the x87: underflow is raised for a tiny inexact result.
template <Format format>
Rounded roundToFormat(int exponent, Significand s, ArithFlags& flags) {
    constexpr int dropped = 64 - format.precision;
    int shift = dropped;
    bool tiny = false;
    if (exponent < 1) [[unlikely]] {
        // Not tiny only when rounding at full precision carries up to the smallest normal.
        const Significand full = shiftRightJam(s, dropped);
        tiny = exponent < 0 || !roundsUp(full) || full.sig != (~std::uint64_t{0} >> dropped);
        shift += 1 - exponent;
        exponent = 1;
    }
    s = shiftRightJam(s, shift);
    std::uint64_t significand = s.sig << dropped;
    if (s.extra != 0) {
        flags |= tiny ? flagInexact | flagUnderflow : flagInexact;
        if (roundsUp(s)) {
            significand = (s.sig + 1) << dropped;
            if (significand == 0) {  // carried out of the top bit
                significand = integerBit;
                ++exponent;
            }
        }
    }
    if (exponent >= format.infinityExponent) [[unlikely]] {
        flags |= flagOverflow | flagInexact;
        return {format.infinityExponent, integerBit};
    }
    return {(significand & integerBit) != 0 ? exponent : 0, significand};
}

Extended roundPack(bool negative, int exponent, Significand s, ArithFlags& flags) {
    const Rounded r = roundToFormat<extendedFormat>(exponent, s, flags);
    return makeExtended(negative, r.exponent, r.significand);
}

// ---- NaNs --------------------------------------------------------------------------

// The NaN result of an operation with a NaN operand, as the x87 chooses it: of two NaNs
// the one with the larger significand (so a quiet NaN wins over a signalling one), the
// positive one when the significands tie. A signalling NaN operand raises invalid; the
// result is always quiet.
Extended propagateNaN(Extended a, Extended b, ArithFlags& flags) {
    if (isSignallingNaN(a) || isSignallingNaN(b)) flags |= flagInvalid;
    if (!b.isNaN()) return quieted(a);
    if (!a.isNaN()) return quieted(b);
    if (a.significand != b.significand) return quieted(a.significand > b.significand ? a : b);
    return quieted(a.isNegative() ? b : a);
}

Extended invalidResult(ArithFlags& flags) {
    flags |= flagInvalid;
    return x87::defaultNaN;
}

// ---- Addition and subtraction ------------------------------------------------------

// The exponent a denormal shares with the smallest normals.
constexpr int effectiveExponent(Extended a) {
    const int e = a.biasedExponent();
    return e == 0 ? 1 : e;
}

// |a| + |b| with the given sign; both finite.
Extended addMagnitudes(Extended a, Extended b, bool negative, ArithFlags& flags) {
    int expA = effectiveExponent(a), expB = effectiveExponent(b);
    std::uint64_t sigA = a.significand, sigB = b.significand;
    if (expA < expB) {
        std::swap(expA, expB);
        std::swap(sigA, sigB);
    }
    Significand s = shiftRightJam({sigB, 0}, expA - expB);
    s.sig += sigA;
    if (s.sig < sigA) {  // carry: one place to the right, the carry on top
        s = shiftRightJam(s, 1);
        s.sig |= integerBit;
        ++expA;
    }
    return roundPack(negative, expA, s, flags);
}

// |a| − |b|, the result carrying `negative` when |a| is the larger; both finite.
Extended subtractMagnitudes(Extended a, Extended b, bool negative, ArithFlags& flags) {
    int expA = effectiveExponent(a), expB = effectiveExponent(b);
    std::uint64_t sigA = a.significand, sigB = b.significand;
    if (expA < expB || (expA == expB && sigA < sigB)) {
        std::swap(expA, expB);
        std::swap(sigA, sigB);
        negative = !negative;
    } else if (expA == expB && sigA == sigB) {
        return zero(false);  // an exact zero difference is +0 when rounding to nearest
    }
    const Significand shifted = shiftRightJam({sigB, 0}, expA - expB);
    Significand s{sigA - shifted.sig - sticky(shifted.extra != 0), 0 - shifted.extra};
    // Normalise, but not below the denormal exponent. Only exact differences shift by
    // more than one place (they come from exponents at most one apart).
    const int shift = std::min(countLeadingZeros(s), expA - 1);
    s = shiftLeft(s, shift);
    return roundPack(negative, expA - shift, s, flags);
}

Extended sumOfSpecials(Extended a, Extended b, bool negativeB, ArithFlags& flags) {
    if (a.isNaN() || b.isNaN()) return propagateNaN(a, b, flags);
    if (!a.isInfinity()) return infinity(negativeB);
    if (b.isInfinity() && a.isNegative() != negativeB) return invalidResult(flags);
    return a;
}

// a + b, with the sign of b flipped for a subtraction (a NaN b keeps its own sign).
Extended sum(Extended a, Extended b, bool flipB, ArithFlags& flags) {
    const bool negativeA = a.isNegative(), negativeB = b.isNegative() != flipB;
    if (a.biasedExponent() == infinityExponent || b.biasedExponent() == infinityExponent)
        [[unlikely]] {
        return sumOfSpecials(a, b, negativeB, flags);
    }
    if (negativeA == negativeB) return addMagnitudes(a, b, negativeA, flags);
    return subtractMagnitudes(a, b, negativeA, flags);
}

Extended add(Extended a, Extended b, ArithFlags& flags) { return sum(a, b, false, flags); }
Extended subtract(Extended a, Extended b, ArithFlags& flags) { return sum(a, b, true, flags); }

// ---- Multiplication and division ---------------------------------------------------

// True for zeros, denormals, infinities and NaNs: the operands off the fast path.
constexpr bool isExceptional(Extended a) {
    return static_cast<unsigned>(a.biasedExponent() - 1) >= infinityExponent - 1;
}

struct Normalised {
    int exponent;
    std::uint64_t significand;
};

// A nonzero finite operand with its integer bit set; a denormal gets an exponent below 1.
constexpr Normalised normalise(Extended a) {
    if (a.biasedExponent() != 0) return {a.biasedExponent(), a.significand};
    const int shift = std::countl_zero(a.significand);
    return {1 - shift, a.significand << shift};
}

Extended multiply(Extended a, Extended b, ArithFlags& flags) {
    const bool negative = a.isNegative() != b.isNegative();
    if (isExceptional(a) || isExceptional(b)) [[unlikely]] {
        if (a.isNaN() || b.isNaN()) return propagateNaN(a, b, flags);
        if (a.isInfinity() || b.isInfinity()) {
            if (a.isZero() || b.isZero()) return invalidResult(flags);
            return infinity(negative);
        }
        if (a.isZero() || b.isZero()) return zero(negative);
    }
    const Normalised x = normalise(a), y = normalise(b);
    Significand product = multiplyWide(x.significand, y.significand);
    int exponent = x.exponent + y.exponent - bias + 1;
    if ((product.sig & integerBit) == 0) {
        product = shiftLeft(product, 1);
        --exponent;
    }
    return roundPack(negative, exponent, product, flags);
}

Extended divide(Extended a, Extended b, ArithFlags& flags) {
    const bool negative = a.isNegative() != b.isNegative();
    if (isExceptional(a) || isExceptional(b)) [[unlikely]] {
        if (a.isNaN() || b.isNaN()) return propagateNaN(a, b, flags);
        if (a.isInfinity()) return b.isInfinity() ? invalidResult(flags) : infinity(negative);
        if (b.isInfinity()) return zero(negative);
        if (b.isZero()) {
            if (a.isZero()) return invalidResult(flags);
            flags |= flagDivideByZero;
            return infinity(negative);
        }
        if (a.isZero()) return zero(negative);
    }
    const Normalised x = normalise(a), y = normalise(b);
    // A quotient of 64 bits with its top bit set: the dividend goes one place lower when
    // its significand is not below the divisor's.
    int exponent = x.exponent - y.exponent + bias;
    std::uint64_t high = x.significand, low = 0;
    if (x.significand >= y.significand) {
        low = high << 63;
        high >>= 1;
    } else {
        --exponent;
    }
    std::uint64_t remainder = 0;
    const std::uint64_t quotient = divideWide(high, low, y.significand, remainder);
    // Only whether the remainder is zero, below or above half the divisor matters for
    // rounding. It is never exactly half: that would make the odd number 2·quotient + 1,
    // above 2^64, divide the odd part of the dividend's significand.
    std::uint64_t extra = 0;
    if (remainder != 0) extra = remainder > y.significand - remainder ? half | 1 : 1;
    return roundPack(negative, exponent, {quotient, extra}, flags);
}

// ---- Integers ----------------------------------------------------------------------

struct IntegerPart {
    bool huge;  // |a| ≥ 2^63, or not finite
    bool inexact;
    std::uint64_t magnitude;
};

// |a| rounded to an integer, ties to even.
IntegerPart roundToInteger(Extended a) {
    const int shift = bias + 63 - effectiveExponent(a);
    if (shift <= 0) return {true, false, 0};
    const Significand s = shiftRightJam({a.significand, 0}, shift);
    return {false, s.extra != 0, roundsUp(s) ? s.sig + 1 : s.sig};
}

Extended roundToIntegral(Extended a, ArithFlags& flags) {
    if (a.isNaN()) return propagateNaN(a, a, flags);
    const IntegerPart part = roundToInteger(a);
    if (part.huge || a.isZero()) return a;
    if (part.inexact) flags |= flagInexact;
    return extendedFromMagnitude(a.isNegative(), part.magnitude);
}

// FIST: the integer indefinite (the most negative value) with invalid when the rounded
// value does not fit.
template <typename Int>
Int toInteger(Extended a, ArithFlags& flags) {
    using Unsigned = std::make_unsigned_t<Int>;
    const IntegerPart part = roundToInteger(a);
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) + (a.isNegative() ? 1 : 0);
    if (part.huge || part.magnitude > limit) {
        flags |= flagInvalid;
        return x87::integerIndefinite<Int>;
    }
    if (part.inexact) flags |= flagInexact;
    const auto magnitude = static_cast<Unsigned>(part.magnitude);
    return static_cast<Int>(a.isNegative() ? static_cast<Unsigned>(0 - magnitude) : magnitude);
}

std::int16_t toInt16(Extended a, ArithFlags& flags) { return toInteger<std::int16_t>(a, flags); }
std::int32_t toInt32(Extended a, ArithFlags& flags) { return toInteger<std::int32_t>(a, flags); }

// ---- Comparison --------------------------------------------------------------------

Ordering compare(Extended a, Extended b, ArithFlags& flags) {
    if (a.isNaN() || b.isNaN()) {
        flags |= flagInvalid;
        return Ordering::unordered;
    }
    return orderOfNumbers(a, b);
}

// ---- Singles -----------------------------------------------------------------------

constexpr int singleBias = 127;
constexpr int singleFractionBits = 23;
constexpr int singleShift = 64 - 24;  // from the Extended significand to the single's

Extended fromSingle(Single a, ArithFlags& flags) {
    if (a.isFinite()) return extendedFromFiniteSingle(a);
    const bool negative = a.isNegative();
    const std::uint64_t fraction = a.fraction();
    if (fraction == 0) return infinity(negative);
    const Extended nan =
        makeExtended(negative, infinityExponent, integerBit | fraction << singleShift);
    return propagateNaN(nan, nan, flags);
}

Single toSingle(Extended a, ArithFlags& flags) {
    const std::uint32_t sign = a.isNegative() ? 0x80000000 : 0;
    if (a.biasedExponent() == infinityExponent) [[unlikely]] {
        if (a.isInfinity()) return Single{sign | 0x7F800000};
        if (isSignallingNaN(a)) flags |= flagInvalid;
        const auto payload = static_cast<std::uint32_t>(a.significand >> singleShift);
        return Single{sign | 0x7FC00000 | (payload & 0x7FFFFF)};
    }
    if (a.significand == 0) return Single{sign};
    // A denormal lies far below the single range and only needs to come out tiny.
    const int exponent = effectiveExponent(a) - bias + singleBias;
    const Rounded r = roundToFormat<singleFormat>(exponent, {a.significand, 0}, flags);
    const auto fraction = static_cast<std::uint32_t>(r.significand >> singleShift) & 0x7FFFFF;
    return Single{sign | static_cast<std::uint32_t>(r.exponent) << singleFractionBits | fraction};
}

// ---- Operands as the x87 reads them -------------------------------------------------

// What an operation delivers for an unsupported operand: the indefinite of its result.
template <typename Result>
constexpr Result invalidOperand = x87::integerIndefinite<Result>;
template <>
constexpr Extended invalidOperand<Extended> = x87::defaultNaN;
template <>
constexpr Ordering invalidOperand<Ordering> = Ordering::unordered;
template <>
constexpr Single invalidOperand<Single> = x87::defaultSingleNaN;

// A canonical encoding: the integer bit set exactly when the biased exponent is not 0.
constexpr bool isCanonical(Extended a) {
    return (a.biasedExponent() != 0) == ((a.significand & integerBit) != 0);
}

// Reads one operand: false for an unsupported one, else the operand as read.
constexpr bool read(Extended& a) {
    if (x87::isUnsupported(a)) return false;
    a = x87::asRead(a);
    return true;
}

// The operation run on its Extended operands as the x87 reads them: an unsupported one
// makes it an invalid operation, whatever the other operand.
template <auto operation>
struct OnOperandsAsRead;

template <typename Result, Result (*operation)(Extended, ArithFlags&)>
struct OnOperandsAsRead<operation> {
    static Result run(Extended a, ArithFlags& flags) {
        if (!isCanonical(a)) [[unlikely]] {
            if (!read(a)) {
                flags |= flagInvalid;
                return invalidOperand<Result>;
            }
        }
        return operation(a, flags);
    }
};

template <typename Result, Result (*operation)(Extended, Extended, ArithFlags&)>
struct OnOperandsAsRead<operation> {
    static Result run(Extended a, Extended b, ArithFlags& flags) {
        if (!isCanonical(a) || !isCanonical(b)) [[unlikely]] {
            if (!read(a) || !read(b)) {
                flags |= flagInvalid;
                return invalidOperand<Result>;
            }
        }
        return operation(a, b, flags);
    }
};

// A single has no encoding outside the canonical ones.
template <typename Result, Result (*operation)(Single, ArithFlags&)>
struct OnOperandsAsRead<operation> {
    static constexpr auto run = operation;
};

#define ZERLO_PORTABLE_ENTRY(operation, ...) OnOperandsAsRead<&operation>::run,
constexpr ExtendedUnit unit{"portable", ZERLO_EXTENDED_OPERATIONS(ZERLO_PORTABLE_ENTRY)};
#undef ZERLO_PORTABLE_ENTRY

}  // namespace

const ExtendedUnit& portableUnit() { return unit; }

}  // namespace zerlo
