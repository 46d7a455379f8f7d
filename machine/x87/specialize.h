// What the x87 chooses where the format leaves a choice, and how its control and status
// words are laid out: the one place for these facts, for the portable unit that imitates
// the x87, for the native units that drive it, for the arithmetic above and for the tests.
#pragma once

#include <cstdint>
#include <limits>

#include "machine/x87/extended.h"

namespace zerlo::x87 {

// ---- The significand ------------------------------------------------------------------

// The explicit integer bit: set in every normal value, clear in zeros and denormals.
inline constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
// The top fraction bit of a NaN: set in a quiet NaN, clear in a signalling one.
inline constexpr std::uint64_t quietBit = std::uint64_t{1} << 62;

// ---- Encodings outside the format's canonical ones ------------------------------------

// An encoding the 387 and its successors do not take as an operand: a clear integer bit
// under a biased exponent other than 0. These are the unnormals (the pseudo-zeros among
// them) and, under the infinities' exponent, the pseudo-infinities and pseudo-NaNs. Every
// arithmetic instruction, comparison and store takes one as an invalid operation, ahead
// of any NaN operand, and delivers the indefinite of its destination.
constexpr bool isUnsupported(Extended a) {
    return a.biasedExponent() != 0 && (a.significand & integerBit) == 0;
}

// A pseudo-denormal: a set integer bit under the biased exponent 0. The x87 reads it as
// the normal with the same significand under the exponent 1, the exponent that denormals
// share with the smallest normals, and raises the denormal-operand flag.
constexpr bool isPseudoDenormal(Extended a) {
    return a.biasedExponent() == 0 && (a.significand & integerBit) != 0;
}

// A supported operand as the x87 reads it: pseudo-denormals become that normal, every
// other encoding stays as it is.
constexpr Extended asRead(Extended a) {
    if (!isPseudoDenormal(a)) return a;
    return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent | 1)};
}

// ---- NaNs and indefinites -------------------------------------------------------------

// The default NaN, which the x87 calls the real indefinite: the negative quiet NaN with no
// payload that an invalid operation delivers when there is no NaN operand to pass on.
inline constexpr Extended defaultNaN{integerBit | quietBit, 0xFFFF};

constexpr bool isSignallingNaN(Extended a) { return a.isNaN() && (a.significand & quietBit) == 0; }
constexpr Extended quieted(Extended a) {
    return Extended{a.significand | quietBit, a.signExponent};
}

// The single's default NaN, which FST m32 stores for an unsupported operand.
inline constexpr Single defaultSingleNaN{0xFFC00000};

// The integer indefinite: what FIST stores for a NaN or a value out of range, the most
// negative value of the integer format.
template <typename Int>
inline constexpr Int integerIndefinite = std::numeric_limits<Int>::min();

// ---- Exceptions -----------------------------------------------------------------------

// The exception flags as they sit in the low bits of the status word and as masks in the
// low bits of the control word; ArithFlags has the same layout.
inline constexpr std::uint16_t exceptionBits = 0x3F;
static_assert((flagInvalid | flagDenormal | flagDivideByZero | flagOverflow | flagUnderflow |
               flagInexact) == exceptionBits);

// The exceptions that are faults of a run; the other three (denormal, underflow, inexact)
// are never looked at.
inline constexpr ArithFlags faultFlags = flagInvalid | flagDivideByZero | flagOverflow;

// ---- The control word -----------------------------------------------------------------

inline constexpr std::uint16_t controlMaskAll = exceptionBits;
inline constexpr std::uint16_t controlReserved = 0x0040;      // reads as set
inline constexpr std::uint16_t controlPrecision64 = 0x0300;   // precision control: 64 bits
inline constexpr std::uint16_t controlRoundNearest = 0x0000;  // rounding control: to nearest

// The control word of every run: 64-bit precision, rounding to nearest, every exception
// masked, so that faults come back as flags (0x037F, as FINIT leaves it).
inline constexpr std::uint16_t runControlWord =
    controlReserved | controlPrecision64 | controlRoundNearest | controlMaskAll;
static_assert(runControlWord == 0x037F);

// ---- The status word ------------------------------------------------------------------

inline constexpr std::uint16_t statusC0 = 0x0100;
inline constexpr std::uint16_t statusC2 = 0x0400;
inline constexpr std::uint16_t statusC3 = 0x4000;

// The outcome of fcom or fcompp of st(0) = a with st(1) = b, from the status word after
// it: C0 set for a < b, C3 for equal, all three of C0, C2, C3 for unordered.
constexpr Ordering orderingOfStatus(std::uint16_t status) {
    const bool c0 = status & statusC0, c2 = status & statusC2, c3 = status & statusC3;
    if (c0 && c2 && c3) return Ordering::unordered;
    if (c3) return Ordering::equal;
    if (c0) return Ordering::less;
    return Ordering::greater;
}

}  // namespace zerlo::x87
