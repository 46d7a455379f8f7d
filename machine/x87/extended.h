// The 80-bit extended real of the x87 unit and the units that compute with it.
//
// Layout: sign bit and 15-bit exponent (bias 16383) in signExponent, the 64-bit
// significand with its explicit integer bit in significand. Two units implement the
// operations: a portable one in integer arithmetic, and the processor's own x87 unit
// where the compiler's long double is this format. Both must give the same bits and
// the same flags for every operand.
#pragma once

#include <bit>
#include <cstdint>

#include "machine/x87/single.h"

namespace zerlo {

struct Extended {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;

    static constexpr int bias = 16383;
    static constexpr std::uint16_t maxExponent = 0x7FFF;

    constexpr bool isNegative() const { return (signExponent & 0x8000) != 0; }
    constexpr int biasedExponent() const { return signExponent & 0x7FFF; }
    constexpr bool isNaN() const {
        return biasedExponent() == maxExponent && (significand << 1) != 0;
    }
    constexpr bool isInfinity() const {
        return biasedExponent() == maxExponent && (significand << 1) == 0;
    }
    constexpr bool isZero() const { return significand == 0 && biasedExponent() == 0; }

    friend constexpr bool operator==(Extended, Extended) = default;  // bitwise identity
};

// Exception flags, one bitmask, laid out as in the x87 status word.
using ArithFlags = std::uint8_t;
inline constexpr ArithFlags flagInvalid = 0x01;
inline constexpr ArithFlags flagDenormal = 0x02;
inline constexpr ArithFlags flagDivideByZero = 0x04;
inline constexpr ArithFlags flagOverflow = 0x08;
inline constexpr ArithFlags flagUnderflow = 0x10;
inline constexpr ArithFlags flagInexact = 0x20;

enum class Ordering : std::uint8_t { less, equal, greater, unordered };

// The operations of a unit, X(name, fault class, result, operand types...), each also
// taking the ArithFlags& into which it ORs the exception flags it raises. The fault class
// is the class of operation a fault of it is reported as (an OperationClass of the
// console's arithmetic: integerStore, division, arithmetic or other). The order is fixed:
// the fuzz corpus names operations by their place in it, and the differential test seeds
// its cases by it.
//   add, subtract, multiply, divide: a op b, one rounding.
//   roundToIntegral: to the nearest integral value, ties to even, as FRNDINT.
//   compare: as FCOM; a NaN operand gives unordered and raises invalid.
//   fromSingle: as FLD m32, exact; a signalling NaN is quieted and raises invalid.
//   toSingle: as FSTP m32, one rounding; overflow raises overflow (result infinity).
//   toInt16, toInt32: as FISTP m16 / m32, ties to even; out of range or NaN raises invalid
//     and gives the integer indefinite (the most negative value).
#define ZERLO_EXTENDED_OPERATIONS(X)                      \
    X(add, arithmetic, Extended, Extended, Extended)      \
    X(subtract, arithmetic, Extended, Extended, Extended) \
    X(multiply, arithmetic, Extended, Extended, Extended) \
    X(divide, division, Extended, Extended, Extended)     \
    X(roundToIntegral, other, Extended, Extended)         \
    X(compare, arithmetic, Ordering, Extended, Extended)  \
    X(fromSingle, other, Extended, Single)                \
    X(toSingle, other, Single, Extended)                  \
    X(toInt16, integerStore, std::int16_t, Extended)      \
    X(toInt32, integerStore, std::int32_t, Extended)

// One implementation of the operations. Every function rounds to nearest, ties to even,
// at 64-bit precision, and takes any 80-bit pattern as the 387 and its successors do
// (an encoding they do not support is an invalid operand; see specialize.h). Results for
// faulting operands are those of the x87 with every exception masked.
struct ExtendedUnit {
    const char* name;
#define ZERLO_EXTENDED_MEMBER(operation, faultClass, Result, ...) \
    Result (*operation)(__VA_ARGS__, ArithFlags&);
    ZERLO_EXTENDED_OPERATIONS(ZERLO_EXTENDED_MEMBER)
#undef ZERLO_EXTENDED_MEMBER
};

// The table of a unit from functions named as the operations:
//     constexpr ExtendedUnit unit{"name", ZERLO_EXTENDED_OPERATIONS(ZERLO_EXTENDED_ENTRY)};
#define ZERLO_EXTENDED_ENTRY(operation, ...) operation,

// Always available.
const ExtendedUnit& portableUnit();
// The processor's x87 unit, or nullptr when this build has none.
const ExtendedUnit* nativeUnit();

// Sets the x87 control word to 64-bit precision, rounding to nearest, every exception
// masked; nothing where the build has no native unit.
void setNativeControlWord();

// Exact operations, the same for every unit.
constexpr Extended negate(Extended a) {
    return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent ^ 0x8000)};
}
constexpr Extended absolute(Extended a) {
    return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent & 0x7FFF)};
}

// The Extended of an integer magnitude with a sign, exact.
constexpr Extended extendedFromMagnitude(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) return Extended{0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
    const int shift = std::countl_zero(magnitude);
    return Extended{magnitude << shift, static_cast<std::uint16_t>((negative ? 0x8000 : 0) |
                                                                   (Extended::bias + 63 - shift))};
}

// Every integer converts exactly (as FILD); 0 gives +0.
constexpr Extended extendedFromInt64(std::int64_t value) {
    // The magnitude of INT64_MIN is 2^63, which fits the unsigned type.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return extendedFromMagnitude(value < 0, magnitude);
}

// A finite single widened: exact, raising no flag, the same on every unit (FLD m32).
constexpr Extended extendedFromFiniteSingle(Single a) {
    const std::uint16_t sign = a.isNegative() ? 0x8000 : 0;
    const std::uint64_t fraction = a.fraction();
    if (a.biasedExponent() != 0) {
        return Extended{
            std::uint64_t{1} << 63 | fraction << 40,
            static_cast<std::uint16_t>(sign | (a.biasedExponent() - 127 + Extended::bias))};
    }
    if (fraction == 0) return Extended{0, sign};
    // A subnormal counts units of 2^-149.
    const int shift = std::countl_zero(fraction);
    return Extended{fraction << shift,
                    static_cast<std::uint16_t>(sign | (Extended::bias - 149 + 63 - shift))};
}

}  // namespace zerlo
