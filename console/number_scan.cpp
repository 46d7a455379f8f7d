#include "console/number_scan.h"

#include <algorithm>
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

constexpr bool isDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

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
    Cursor(const std::uint8_t* text, std::size_t length, std::size_t& position)
        : text_(text), length_(length), position_(position) {}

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
    std::size_t& position_;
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
    if (in.take("&")) return scanRadix(in);
    return scanDecimal(in);
}

}  // namespace zerlo
