/*
 * Reads a number from text by the item rules and judges whether an Extended value is an acceptable
 * result for it. The scan yields a kind, a sign and either a 16-bit whole number or up to 18
 * digits with a magnitude. The check then demands one exact value for whole, capped and zero
 * numbers. For scaled ones it builds an interval around the result and compares the decimal value
 * with both ends in big integers, so the check itself adds no rounding.
 */
#include "support/number_scan_reference.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/big_natural.h"
#include "support/extended_print.h"

namespace zerlo::reference {
namespace {

using testing::BigNatural;

bool isDecimalDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

int radixDigit(std::uint8_t byte, int base) {
    // 99 is above every base in use, so a byte that is no digit fails the last test. '8' gives -1
    // in base 8 but 8 in base 16.
    int value = 99;
    if (isDecimalDigit(byte)) value = byte - '0';
    if (byte >= 'a' && byte <= 'f') value = byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') value = byte - 'A' + 10;
    return value < base ? value : -1;
}

// `i` is the position after the '&'. Without a base letter the number is octal, so "&17" and
// "&O17" both give 15.
ScannedNumber scanRadix(const std::uint8_t* text, std::size_t length, std::size_t i) {
    ScannedNumber number;
    int base = 8;
    if (i < length) {
        switch (text[i]) {
            case 'H':
            case 'h':
                base = 16;
                ++i;
                break;
            case 'O':
            case 'o':
            case 'Q':
            case 'q':
                ++i;
                break;
            case 'B':
            case 'b':
                base = 2;
                ++i;
                break;
            default:
                break;
        }
    }
    std::uint64_t value = 0;
    bool anyDigit = false;
    for (; i < length && radixDigit(text[i], base) >= 0; ++i) {
        anyDigit = true;
        // The value sticks at 0x10000, which marks it as too large while the remaining digits are
        // still consumed without overflow.
        value = std::min<std::uint64_t>(value * static_cast<std::uint64_t>(base) +
                                            static_cast<std::uint64_t>(radixDigit(text[i], base)),
                                        0x10000);
    }
    number.end = i;
    // With no digits, or with a value above 0xFFFF, the kind stays zero, but `end` still lies
    // after what was read.
    if (anyDigit && value <= 0xFFFF) {
        number.kind = ScannedNumber::Kind::whole;
        // The 16 bits are taken as a signed number: &H7FFF is 32767 and &HFFFF is -1.
        number.whole = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    }
    return number;
}

ScannedNumber scanDecimal(const std::uint8_t* text, std::size_t length, std::size_t i) {
    ScannedNumber number;
    // The sign is kept even if the number turns out to be zero, and checkValue then expects a
    // negative zero.
    if (i < length && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
    std::string digitsBefore, digitsAfter;
    bool point = false;
    for (; i < length; ++i) {
        if (isDecimalDigit(text[i])) {
            (point ? digitsAfter : digitsBefore).push_back(static_cast<char>(text[i]));
        } else if (text[i] == '.' && !point) {
            // A second point ends the number: "1.2.3" is read as 1.2.
            point = true;
        } else {
            break;
        }
    }
    const bool anyDigit = !digitsBefore.empty() || !digitsAfter.empty();
    long exponent = 0;
    // An exponent letter counts only after a digit. It is consumed even when no exponent digits
    // follow, so "1E" ends after the E with exponent 0, while "E5" consumes nothing.
    if (anyDigit && i < length &&
        std::string_view("EeDd").find(static_cast<char>(text[i])) != std::string_view::npos) {
        ++i;
        bool negativeExponent = false;
        if (i < length && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        for (; i < length && isDecimalDigit(text[i]); ++i) {
            // The limit keeps a long exponent from overflowing; its digits are consumed all the
            // same.
            exponent = std::min(exponent * 10 + (text[i] - '0'), 9999L);
        }
        if (negativeExponent) exponent = -exponent;
    }
    number.end = i;
    const std::string all = digitsBefore + digitsAfter;
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return number;  // no digit, or only zeros
    // The significant digits before the point; when there is none, this is minus the
    // zeros between the point and the first significant digit.
    const long magnitude =
        static_cast<long>(digitsBefore.size()) - static_cast<long>(first) + exponent;
    // From 4933 up the number is capped; at -4933 and below no branch applies and it stays zero.
    if (magnitude >= 4933) {
        number.kind = ScannedNumber::Kind::capped;
    } else if (magnitude > -4933) {
        number.kind = ScannedNumber::Kind::scaled;
        // Digits after the 18th are dropped without rounding, and 18 digits always fit in 64 bits.
        const std::string kept = all.substr(first, 18);
        number.significand = std::stoull(kept);
        number.significantDigits = static_cast<int>(kept.size());
        number.magnitude = static_cast<int>(magnitude);
    }
    return number;
}

// `n` must not be negative. For 20 it multiplies by 10^9 twice and then by 100.
BigNatural& multiplyByPowerOfTen(BigNatural& value, int n) {
    static constexpr std::uint32_t small[9] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    for (; n >= 9; n -= 9) value.multiply(1'000'000'000);
    return value.multiply(small[n]);
}

// Which side of c · 2^e the value K · 10^scale lies on.
std::strong_ordering compareWithBound(std::uint64_t k, int scale, BigNatural bound, int e) {
    BigNatural value(k);
    // A negative power goes to the other side as a positive one, so both sides stay integers: K ·
    // 10^-3 against c · 2^-5 becomes K · 2^5 against c · 10^3.
    multiplyByPowerOfTen(scale >= 0 ? value : bound, std::abs(scale));
    if (e >= 0) {
        bound.shiftLeft(e);
    } else {
        value.shiftLeft(-e);
    }
    return value <=> bound;
}

std::string describe(const ScannedNumber& number) {
    return "K " + std::to_string(number.significand) + ", k " +
           std::to_string(number.significantDigits) + ", m " + std::to_string(number.magnitude) +
           (number.negative ? ", negative" : "");
}

// A scaled number K · 10^(m − k): within the rounding error of the route.
std::string checkScaled(const ScannedNumber& number, Extended result) {
    constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    const int biased = result.biasedExponent();
    if (biased == Extended::maxExponent) return "not finite: " + testing::extendedText(result);
    // The top significand bit is stored explicitly, so it must be set exactly when the biased
    // exponent is not 0.
    if ((biased != 0) != ((result.significand & integerBit) != 0))
        return "not canonical: " + testing::extendedText(result);
    const int scale = number.magnitude - number.significantDigits;
    const int n = std::abs(scale);
    // 27 is the limit because 5^27 still fits in a 64-bit significand and 5^28 does not.
    const bool exactPower = n <= 27;
    // One factor for each set bit of n / 8, and one more for 4096. For n = 100, 100 / 8 = 12 has
    // two bits set, which gives a tolerance of 4 · (2 · 2 + 6) = 40 quarters, or 10 units.
    const int factors =
        std::popcount(static_cast<unsigned>((n > 4096 ? n - 4096 : n) / 8)) + (n > 4096 ? 1 : 0);
    // In quarter units in the last place: half a unit, or the route's error bound.
    const int tolerance = exactPower ? 2 : 4 * (2 * factors + 6);
    // Just below a power of two the spacing of values halves, so the tolerance downwards halves
    // too. At biased exponent 1 it does not, as the subnormals below have the same spacing.
    const bool binadeBottom = result.significand == integerBit && biased > 1;
    const int toleranceBelow = binadeBottom ? tolerance / 2 : tolerance;
    // The exponent of a quarter unit in the last place. For 1.0 it is -65, and the significand
    // 2^63 times 4 gives 2^65 quarters. Subnormals use the exponent of biased 1.
    const int e = std::max(biased, 1) - Extended::bias - 63 - 2;
    BigNatural quarters(result.significand);
    quarters.shiftLeft(2);
    const BigNatural upper =
        BigNatural(quarters).add(BigNatural(static_cast<std::uint64_t>(tolerance)));
    const BigNatural below(static_cast<std::uint64_t>(toleranceBelow));
    // The lower bound stops at zero instead of going negative.
    const BigNatural lower = quarters > below ? BigNatural(quarters).subtract(below) : BigNatural();
    const auto aboveUpper = compareWithBound(number.significand, scale, upper, e);
    const auto belowLower = compareWithBound(number.significand, scale, lower, e);
    const std::string what = testing::extendedText(result) + " for " + describe(number);
    if (aboveUpper > 0) return "too small: " + what;
    if (belowLower < 0) return "too large: " + what;
    // With an exact power the bounds are the half-way points to the neighbours, so landing on one
    // is a tie and the chosen significand must be even.
    const bool tie = aboveUpper == 0 || (belowLower == 0 && lower != BigNatural());
    if (exactPower && tie && (result.significand & 1) != 0) return "tie not to even: " + what;
    return "";
}

}  // namespace

std::size_t skipBlanks(const std::uint8_t* text, std::size_t length, std::size_t position) {
    while (position < length &&
           (text[position] == ' ' || text[position] == '\t' || text[position] == '\n')) {
        ++position;
    }
    return position;
}

// A sign leads to the decimal scan, so "-&H1" consumes only the minus and gives zero.
ScannedNumber scanNumber(const std::uint8_t* text, std::size_t length, std::size_t position) {
    if (position < length && text[position] == '&') return scanRadix(text, length, position + 1);
    return scanDecimal(text, length, position);
}

std::string checkValue(const ScannedNumber& number, Extended result) {
    // Whole numbers carry their sign in the value itself, so the separate flag is not compared for
    // them.
    if (number.kind != ScannedNumber::Kind::whole && result.isNegative() != number.negative) {
        return "wrong sign: " + testing::extendedText(result) + " for " + describe(number);
    }
    Extended expected{};
    switch (number.kind) {
        case ScannedNumber::Kind::scaled:
            return checkScaled(number, result);
        case ScannedNumber::Kind::whole:
            expected = extendedFromInt64(number.whole);
            break;
        case ScannedNumber::Kind::capped:
            // The significand 2^63 with this exponent is 2^127, the value expected for a number
            // such as 1E5000.
            expected = Extended{std::uint64_t{1} << 63, Extended::bias + 127};
            break;
        case ScannedNumber::Kind::zero:
            break;
    }
    if (number.negative) expected = negate(expected);
    if (result == expected) return "";
    return "expected " + testing::extendedText(expected) + ", got " + testing::extendedText(result);
}

}  // namespace zerlo::reference
