#include "console/number_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <string_view>

#include "console/arithmetic.h"
#include "console/powers_of_ten.h"

namespace zerlo {
namespace {

constexpr int maxSignificantDigits = 18;
constexpr int exponentCap = 9999;
// Magnitudes from here on are beyond the Extended range.
constexpr int magnitudeLimit = 4933;

// 2^127, the result for a magnitude beyond the Extended range.
constexpr Extended twoToThe127{std::uint64_t{1} << 63, Extended::bias + 127};

constexpr bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The value of a digit in the base, or -1 when it is none.
int digitValue(std::uint8_t byte, int base) {
    int value = -1;
    if (isDigit(byte)) {
        value = byte - '0';
    } else if (byte >= 'A' && byte <= 'F') {
        value = byte - 'A' + 10;
    } else if (byte >= 'a' && byte <= 'f') {
        value = byte - 'a' + 10;
    }
    return value < base ? value : -1;
}

class Cursor {
public:
    // The position is kept here and handed back by position(): through the caller's
    // reference, every step was a store and a load that the next byte waited on.
    Cursor(const std::uint8_t* text, std::size_t length, std::size_t position)
        : text_(text), length_(length), position_(position) {}

    std::size_t position() const { return position_; }

    bool atEnd() const { return position_ >= length_; }
    std::uint8_t peek() const { return atEnd() ? 0 : text_[position_]; }
    void advance() { ++position_; }
    // Consumes the next byte if it is one of `choices`.
    // (A plain loop rather than find: the choices are one to four letters, and the
    // loop inlines where find calls memchr.)
    bool take(std::string_view choices) {
        if (atEnd()) return false;
        const char next = static_cast<char>(peek());
        for (const char choice : choices) {
            if (next == choice) {
                advance();
                return true;
            }
        }
        return false;
    }

private:
    const std::uint8_t* text_;
    std::size_t length_;
    std::size_t position_;
};

// "&H", "&O", "&Q", "&B" or a bare "&" (octal): a 16-bit pattern read as signed.
Extended scanRadix(Cursor& in) {
    int base = 8;
    if (in.take("Hh")) {
        base = 16;
    } else if (in.take("Bb")) {
        base = 2;
    } else {
        in.take("OoQq");
    }
    std::uint32_t value = 0;
    bool anyDigit = false;
    bool tooLarge = false;
    for (int digit = digitValue(in.peek(), base); digit >= 0;
         in.advance(), digit = digitValue(in.peek(), base)) {
        anyDigit = true;
        if (!tooLarge)
            value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        tooLarge = tooLarge || value > 0xFFFF;
    }
    if (!anyDigit || tooLarge) return Extended{};
    return widen(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
}

// The mantissa's digits, as far as they decide the value.
struct Mantissa {
    bool anyDigit = false;
    std::int64_t significand = 0;  // K: the first significant digits, at most 18
    int significantDigits = 0;     // k
    int magnitude = 0;             // m without the exponent: the number is 0.d1d2… × 10^m
};

Mantissa scanMantissa(Cursor& in) {
    Mantissa mantissa;
    bool afterPoint = false;
    int significantBeforePoint = 0;
    int zerosAfterPoint = 0;  // between the point and the first significant digit
    for (;;) {
        if (!afterPoint && in.take(".")) {
            afterPoint = true;
            continue;
        }
        if (in.atEnd() || !isDigit(in.peek())) break;
        const int digit = in.peek() - '0';
        in.advance();
        mantissa.anyDigit = true;
        const bool significant = digit != 0 || mantissa.significantDigits > 0;
        if (!significant) {
            if (afterPoint) ++zerosAfterPoint;
            continue;
        }
        if (!afterPoint) ++significantBeforePoint;
        // Digits beyond the 18th are dropped without rounding.
        if (mantissa.significantDigits < maxSignificantDigits) {
            mantissa.significand = mantissa.significand * 10 + digit;
            ++mantissa.significantDigits;
        }
    }
    mantissa.magnitude = significantBeforePoint > 0 ? significantBeforePoint : -zerosAfterPoint;
    return mantissa;
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;

constexpr auto exactPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{1};
    for (std::size_t n = 1; n < powers.size(); ++n) powers[n] = powers[n - 1] * 10;
    return powers;
}();

// value · 2^exponent (value > 0) rounded to Extended, to nearest with ties to even;
// `sticky` tells that the true value lies a little above `value`.
Extended roundedToExtended(Wide value, int exponent, bool sticky) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    const int bits = high != 0 ? 128 - std::countl_zero(high)
                               : 64 - std::countl_zero(static_cast<std::uint64_t>(value));
    std::uint64_t significand;
    if (bits <= 64) {
        significand = static_cast<std::uint64_t>(value) << (64 - bits);
    } else {
        const int extra = bits - 64;
        significand = static_cast<std::uint64_t>(value >> extra);
        const Wide rest = value & ((Wide{1} << extra) - 1);
        const Wide half = Wide{1} << (extra - 1);
        const bool up = rest > half || (rest == half && (sticky || (significand & 1) != 0));
        if (up && ++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return Extended{significand, static_cast<std::uint16_t>(Extended::bias + exponent + bits - 1)};
}

// The 128-bit (high, low) divided by `divisor`, where high < divisor, so that the quotient
// fits 64 bits: one divq where the processor has it.
inline std::uint64_t divideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder) {
#if defined(__x86_64__)
    std::uint64_t quotient;
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return quotient;
#else
    const Wide dividend = Wide{high} << 64 | low;
    remainder = static_cast<std::uint64_t>(dividend % divisor);
    return static_cast<std::uint64_t>(dividend / divisor);
#endif
}

// k / divisor rounded to Extended, to nearest with ties to even (k, divisor < 2^63): a
// 64-bit quotient with its integer bit set, rounded by its remainder.
Extended roundedQuotient(std::uint64_t k, std::uint64_t divisor) {
    int shift =
        64 - (static_cast<int>(std::bit_width(k)) - static_cast<int>(std::bit_width(divisor)));
    Wide dividend = Wide{k} << shift;
    if (static_cast<std::uint64_t>(dividend >> 64) >= divisor) {  // a 65-bit quotient
        --shift;
        dividend >>= 1;
    }
    std::uint64_t remainder = 0;
    std::uint64_t quotient = divideWide(static_cast<std::uint64_t>(dividend >> 64),
                                        static_cast<std::uint64_t>(dividend), divisor, remainder);
    const bool up = 2 * remainder > divisor || (2 * remainder == divisor && (quotient & 1) != 0);
    if (up && ++quotient == 0) {
        quotient = std::uint64_t{1} << 63;
        --shift;
    }
    return Extended{quotient, static_cast<std::uint16_t>(Extended::bias + 63 - shift)};
}

// K · 10^n for K > 0 in one exact step where the power of ten is an exact integer below
// 2^64 (|n| ≤ 18): the product, or the quotient with enough bits to round it, in integers.
// The table route builds such a power exactly too and rounds once, so the value is the
// same; so is the count of arithmetic steps, which is added here. Nothing beyond that.
std::optional<Extended> scaledExactly(std::int64_t significand, int n) {
    if (n == 0 || n > 18 || n < -18) return std::nullopt;
    const auto k = static_cast<std::uint64_t>(significand);
    const std::uint64_t power = exactPowersOfTen[static_cast<std::size_t>(n < 0 ? -n : n)];
    Extended result;
    if (n > 0) {
        result = roundedToExtended(Wide{k} * power, 0, false);
    } else {
        result = roundedQuotient(k, power);
    }
    // The route's steps: a product by 10^8 or 10^16 where |n| ≥ 8 (never both), and the
    // scaling.
    arithmeticSteps() += n >= 8 || n <= -8 ? 2 : 1;
    return result;
}
#else
// Without 128-bit integers (32-bit processors) every scaling takes the table route, which
// gives the same value and steps.
std::optional<Extended> scaledExactly(std::int64_t, int) { return std::nullopt; }
#endif

// "E", "e", "D" or "d", an optional sign and digits; no digits count as 0.
int scanExponent(Cursor& in) {
    if (!in.take("EeDd")) return 0;
    const bool negative = in.take("-");
    if (!negative) in.take("+");
    int exponent = 0;
    for (; !in.atEnd() && isDigit(in.peek()); in.advance()) {
        exponent = std::min(exponent * 10 + (in.peek() - '0'), exponentCap);
    }
    return negative ? -exponent : exponent;
}

Extended scanDecimal(Cursor& in) {
    const bool negative = in.take("-");
    if (!negative) in.take("+");
    const Mantissa mantissa = scanMantissa(in);
    Extended result{};
    if (mantissa.anyDigit) {
        const int magnitude = mantissa.magnitude + scanExponent(in);
        if (mantissa.significantDigits == 0 || magnitude <= -magnitudeLimit) {
            result = Extended{};
        } else if (magnitude >= magnitudeLimit) {
            result = twoToThe127;
        } else if (const std::optional<Extended> exact = scaledExactly(
                       mantissa.significand, magnitude - mantissa.significantDigits)) {
            result = *exact;
        } else {
            result = scaleByPowerOfTen(widenInt(mantissa.significand),
                                       magnitude - mantissa.significantDigits);
        }
    }
    return negative ? negate(result) : result;
}

}  // namespace

Extended scanNumber(const std::uint8_t* text, std::size_t length, std::size_t& position) {
    Cursor in(text, length, position);
    const Extended value = in.take("&") ? scanRadix(in) : scanDecimal(in);
    position = in.position();
    return value;
}

}  // namespace zerlo
