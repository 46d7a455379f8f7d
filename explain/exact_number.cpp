/*
 * Converts between binary floating point, exact rationals and decimal text. Decimal output goes
 * through a Digits pair, filled either by the full expansion or by rounding to a fixed count,
 * which layout turns into plain or scientific notation. Rounding to singles and to decimal digits
 * both rest on one half-to-even step over big integers. shortestText joins the two directions: it
 * writes a decimal, parses it and rounds it back to see whether the same single returns.
 */
#include "explain/exact_number.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace zerlo::explain {
namespace {

Rational powerOfTwo(int exponent) {
    Integer one = 1;
    if (exponent >= 0) return Rational(Integer(one << exponent));
    return Rational(Integer(1), Integer(one << -exponent));
}

Integer powerOfTen(unsigned exponent) { return boost::multiprecision::pow(Integer(10), exponent); }

// The decimal digits of a non-negative integer, 18 at a time by the library's division
// (Integer::str() goes through the C++ locale, which would triple the page's program).
std::string digitsOf(Integer n) {
    static const Integer chunk = powerOfTen(18);
    std::vector<std::uint64_t> chunks;  // the lowest first
    while (n >= chunk) {
        Integer quotient, remainder;
        boost::multiprecision::divide_qr(n, chunk, quotient, remainder);
        chunks.push_back(remainder.convert_to<std::uint64_t>());
        n = std::move(quotient);
    }
    std::string text = std::to_string(n.convert_to<std::uint64_t>());
    // to_string drops the leading zeros of a chunk, and they are put back here: 10^18 + 5 splits
    // into 1 and 5, and the 5 must be written as 17 zeros and a 5.
    for (auto at = chunks.rbegin(); at != chunks.rend(); ++at) {
        const std::string digits = std::to_string(*at);
        text += std::string(18 - digits.size(), '0') + digits;
    }
    return text;
}

// ⌊log2 |value|⌋ of a non-zero value.
int binaryExponent(const Rational& value) {
    const Integer n = abs(numerator(value));
    const Integer d = denominator(value);
    // The difference of the top bits is either right or one too high. For 1/3 it is 0 - 1 = -1,
    // and since 1 << 1 = 2 is below 3 the answer is -2. Shifting one side or the other avoids a
    // negative shift.
    int e = static_cast<int>(msb(n)) - static_cast<int>(msb(d));
    const bool below = e >= 0 ? n < Integer(d << e) : Integer(n << -e) < d;
    return below ? e - 1 : e;
}

// The integer nearest to a non-negative value, ties to even.
Integer roundHalfEven(const Rational& value) {
    const Integer n = numerator(value);
    const Integer d = denominator(value);
    Integer quotient = n / d;
    // Doubling the remainder compares it with one half without a fraction: 5/2 leaves 1, twice
    // that equals d, and the even quotient 2 stays; 7/2 goes from 3 to 4.
    const Integer twiceRemainder = (n % d) * 2;
    if (twiceRemainder > d || (twiceRemainder == d && (quotient & 1) != 0)) ++quotient;
    return quotient;
}

// The significant digits and decimal exponent of a non-zero value whose decimal
// expansion ends: value = 0.digits × 10^exponent.
struct Digits {
    std::string digits;
    int exponent = 0;
};

std::optional<Digits> exactDigits(const Rational& value) {
    Integer d = denominator(value);
    unsigned twos = 0, fives = 0;
    // The rational is in lowest terms, so its decimal expansion ends exactly when the denominator
    // has no prime factors but 2 and 5.
    while ((d & 1) == 0) {
        d >>= 1;
        ++twos;
    }
    while (d % 5 == 0) {
        d /= 5;
        ++fives;
    }
    if (d != 1) return std::nullopt;
    // The larger count of factors is the number of decimals needed: 1/8 has three twos, so 1000/8
    // = 125, and 3 digits less 3 places give exponent 0, that is 0.125.
    const unsigned places = std::max(twos, fives);
    const Integer scaled = abs(numerator(value)) * powerOfTen(places) / denominator(value);
    std::string text = digitsOf(scaled);
    const int exponent = static_cast<int>(text.size()) - static_cast<int>(places);
    while (!text.empty() && text.back() == '0') text.pop_back();
    return Digits{text, exponent};
}

// The value rounded to `count` significant digits, half to even.
Digits roundedDigits(const Rational& value, int count) {
    const Rational magnitude = abs(value);
    // An estimate of ⌊log10⌋, corrected below.
    int exponent =
        static_cast<int>(static_cast<double>(binaryExponent(magnitude)) * 0.30102999566398) + 1;
    auto scaledBy = [&](int e) {
        const int shift = count - e;
        return shift >= 0 ? magnitude * Rational(powerOfTen(static_cast<unsigned>(shift)))
                          : magnitude / Rational(powerOfTen(static_cast<unsigned>(-shift)));
    };
    const Integer low = powerOfTen(static_cast<unsigned>(count - 1));
    const Integer high = powerOfTen(static_cast<unsigned>(count));
    while (scaledBy(exponent) >= Rational(high)) ++exponent;
    while (scaledBy(exponent) < Rational(low)) --exponent;
    Integer n = roundHalfEven(scaledBy(exponent));
    // Rounding can carry into one more digit: 9.96 to 2 digits scales to 99.6, rounds to 100 and
    // becomes 10, with the exponent raised from 1 to 2.
    if (n == high) {
        n = low;
        ++exponent;
    }
    std::string text = digitsOf(n);
    while (!text.empty() && text.back() == '0') text.pop_back();
    return Digits{text, exponent};
}

// Places the point in 0.digits × 10^exponent. With the digits 125, exponent 2 gives 12.5, exponent
// 5 gives 12500, exponent 0 gives 0.125 and exponent -8 gives 1.25e-9.
std::string layout(bool negative, const Digits& d) {
    std::string text = negative ? "-" : "";
    const int pointAt = d.exponent;  // digits before the point
    const int scientific = pointAt - 1;
    if (scientific < -7 || scientific > 20) {
        text += d.digits.substr(0, 1);
        if (d.digits.size() > 1) text += "." + d.digits.substr(1);
        text += scientific < 0 ? "e-" : "e+";
        text += std::to_string(scientific < 0 ? -scientific : scientific);
    } else if (pointAt <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + d.digits;
    } else if (static_cast<std::size_t>(pointAt) >= d.digits.size()) {
        text += d.digits + std::string(static_cast<std::size_t>(pointAt) - d.digits.size(), '0');
    } else {
        const std::size_t at = static_cast<std::size_t>(pointAt);
        text += d.digits.substr(0, at) + "." + d.digits.substr(at);
    }
    return text;
}

}  // namespace

Rational exactValue(Single value) { return exactValue(extendedFromFiniteSingle(value)); }

Rational exactValue(Extended value) {
    if (value.significand == 0) return Rational(0);
    // A biased exponent of 0 counts as 1 (denormals), with the integer bit clear.
    const int exponent = std::max(value.biasedExponent(), 1) - Extended::bias - 63;
    // The significand is taken as an integer with 63 bits below its integer bit, hence the 63
    // subtracted above: a biased exponent equal to the bias and a significand of 2^63 give 2^63 ×
    // 2^-63 = 1.
    Rational magnitude = Rational(Integer(value.significand)) * powerOfTwo(exponent);
    return value.isNegative() ? Rational(-magnitude) : magnitude;
}

std::optional<Single> nearestSingle(const Rational& value) {
    const bool negative = value < 0;
    const std::uint32_t signBit = negative ? 0x80000000u : 0;
    if (value == 0) return Single{signBit};
    const Rational magnitude = abs(value);
    int exponent = binaryExponent(magnitude);
    if (exponent > 127) return std::nullopt;
    // The weight of the last significand bit. It stops shrinking at 2^-149, which gives the
    // gradual underflow; the value 1 has quantum -23 and significand 2^23.
    const int quantum = std::max(exponent, -126) - 23;
    Integer significand = roundHalfEven(magnitude / powerOfTwo(quantum));
    // Rounding up can reach 2^24, one bit too many. Halving loses nothing, but the exponent grows
    // and has to be checked for overflow again.
    if (significand == (Integer(1) << 24)) {
        significand >>= 1;
        ++exponent;
        if (exponent > 127) return std::nullopt;
    }
    const auto fraction = static_cast<std::uint32_t>(significand & 0x7FFFFF);
    if (significand < (Integer(1) << 23)) return Single{signBit | fraction};  // subnormal or 0
    // A value just below 2^-126 can round up to a significand of 2^23; raising its exponent to
    // -126 then gives the biased exponent 1, the smallest normal single.
    const auto biased = static_cast<std::uint32_t>(std::max(exponent, -126) + 127);
    return Single{signBit | biased << 23 | fraction};
}

std::optional<Rational> decimalValue(std::string_view text) {
    std::size_t at = 0;
    const auto digit = [&] {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
    };
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    Integer mantissa = 0;
    // Digits after the point join the mantissa and are counted here: 1.25E1 gives mantissa 125,
    // scale -2 and exponent 1, so the result is 125 / 10 = 12.5.
    long long scale = 0;
    bool anyDigit = false, point = false;
    for (; at < text.size(); ++at) {
        if (text[at] == '.' && !point) {
            point = true;
        } else if (digit()) {
            mantissa = mantissa * 10 + (text[at] - '0');
            anyDigit = true;
            if (point) --scale;
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    long long exponent = 0;
    if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
        ++at;
        bool exponentNegative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            exponentNegative = text[at++] == '-';
        for (; digit(); ++at) {
            exponent = exponent * 10 + (text[at] - '0');
            // Checked digit by digit, so a long exponent can neither overflow the counter nor ask
            // for an enormous power of ten.
            if (exponent > 100000) return std::nullopt;
        }
        if (exponentNegative) exponent = -exponent;
    }
    if (at != text.size()) return std::nullopt;
    const long long power = exponent + scale;
    Rational result = power >= 0 ? Rational(mantissa * powerOfTen(static_cast<unsigned>(power)))
                                 : Rational(mantissa, powerOfTen(static_cast<unsigned>(-power)));
    return negative ? Rational(-result) : result;
}

bool hasShortDecimal(const Rational& value, int maxDigits) {
    if (value == 0) return true;
    const std::optional<Digits> digits = exactDigits(value);
    return digits && static_cast<int>(digits->digits.size()) <= maxDigits;
}

std::string decimalText(const Rational& value, int maxDigits, int roundedDigitCount) {
    // Zero has no significant digits left once its trailing zeros are trimmed, so it is written
    // directly.
    if (value == 0) return "0";
    const std::optional<Digits> digits = exactDigits(value);
    if (digits && static_cast<int>(digits->digits.size()) <= maxDigits)
        return layout(value < 0, *digits);
    return "≈ " + layout(value < 0, roundedDigits(value, roundedDigitCount));
}

std::string shortestText(Single value) {
    const Rational exact = exactValue(value);
    if (exact == 0) return value.isNegative() ? "-0" : "0";
    // Nine significant digits tell any two singles apart, so shorter counts are tried first and
    // nine needs no check. A candidate that rounds beyond the largest single yields nothing and
    // does not match.
    for (int count = 1; count < 9; ++count) {
        const Digits d = roundedDigits(exact, count);
        const std::string text = layout(value.isNegative(), d);
        const std::optional<Rational> candidate = decimalValue(text);
        if (candidate && nearestSingle(*candidate) == value) return text;
    }
    return layout(value.isNegative(), roundedDigits(exact, 9));
}

double toDouble(const Rational& value) { return value.convert_to<double>(); }

int sign(const Rational& value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace zerlo::explain
