#include "console/number_text.h"

#include <bit>
#include <cstring>

#include "console/arithmetic.h"
#include "console/integer_digits.h"
#include "console/powers_of_ten.h"

namespace zerlo {
namespace {

constexpr std::uint64_t tenToThe10 = 10'000'000'000;
constexpr std::uint64_t tenToThe11 = 100'000'000'000;
constexpr std::int64_t tenToThe18 = 1'000'000'000'000'000'000;
constexpr std::uint32_t sevenDigitCarry = 10'000'000;

// The power-of-two exponent of a nonzero finite value.
int binaryExponent(Extended a) {
    return a.biasedExponent() - Extended::bias - std::countl_zero(a.significand);
}

// The integer held by a whole Extended value in [1, 2^63).
std::uint64_t wholeValue(Extended whole) {
    const int exponent = whole.biasedExponent() - Extended::bias;
    if (exponent < 0 || exponent > 62) return 0;
    return whole.significand >> (63 - exponent);
}

// The route: scales the magnitude to an 18-digit integer in Extended and rounds that to
// seven digits. Runs under the caller's settings.
SevenDigits digitsThroughExtended(Extended magnitude) {
    // 19728 / 65536 lies just below log10 2, so this is ⌊log10 a⌋ or one less.
    int decimalExponent = (binaryExponent(magnitude) * 19728) >> 16;
    Extended scaled = roundToIntegral(scaleByPowerOfTen(magnitude, 17 - decimalExponent));
    if (!isLess(scaled, widenInt(tenToThe18))) {
        scaled = scaled / widenInt(10);
        ++decimalExponent;
    }
    const std::uint64_t eighteenDigits = wholeValue(roundToIntegral(scaled));
    auto seven = static_cast<std::uint32_t>(eighteenDigits / tenToThe11);
    if ((eighteenDigits / tenToThe10) % 10 >= 5) ++seven;
    if (seven == sevenDigitCarry) {
        seven /= 10;
        ++decimalExponent;
    }
    return {seven, decimalExponent + 1};
}

SevenDigits routeDigits(Single value) {
    const ScopedSettings quiet(faultsOff);
    return digitsThroughExtended(absolute(widen(value)));
}

// Two decimal digits of 0 to 99.
constexpr auto digitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Copies the eight bytes at `from` and moves `out` on by `count` (at most 8) of them: a
// fixed-size copy is a single move, where a copy of `count` bytes would be a call.
inline void put8(char*& out, const char* from, int count) {
    std::memcpy(out, from, 8);
    out += count;
}

// The text after the sign position into `out`, which has room for 24 bytes: plain or
// scientific notation of the digits without their trailing zeros, and the closing blank.
// Returns the end of the text.
[[gnu::always_inline]] inline char* layOut(char* out, SevenDigits seven) {
    // d1…d7, then zeros, so that every 8-byte read from a digit stays inside.
    char digit[16] = {'0', '0', '0', '0', '0', '0', '0', '0',
                      '0', '0', '0', '0', '0', '0', '0', '0'};
    const std::uint32_t d = seven.digits;
    digit[0] = static_cast<char>('0' + d / 1'000'000);
    std::memcpy(digit + 1, &digitPairs[2 * (d / 10'000 % 100)], 2);
    std::memcpy(digit + 3, &digitPairs[2 * (d / 100 % 100)], 2);
    std::memcpy(digit + 5, &digitPairs[2 * (d % 100)], 2);
    int k = 7;
    while (digit[k - 1] == '0') --k;
    const int p = seven.pointPosition;
    static constexpr char zeros[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    if (p >= k && p <= 7) {
        put8(out, digit, p);  // the digits past k are the zeros up to the point
    } else if (p < k && p >= 1) {
        put8(out, digit, p);
        *out++ = '.';
        put8(out, digit + p, k - p);
    } else if (p < k && k - p <= 7) {
        *out++ = '.';
        put8(out, zeros, -p);
        put8(out, digit, k);
    } else {
        *out++ = digit[0];
        *out++ = '.';
        put8(out, digit + 1, k - 1);
        if (k == 1) --out;  // no point after a single digit
        const int exponent = p - 1;
        *out++ = 'E';
        *out++ = exponent >= 0 ? '+' : '-';
        const int magnitude = exponent >= 0 ? exponent : -exponent;  // at most 45
        if (magnitude >= 10) *out++ = static_cast<char>('0' + magnitude / 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
    }
    *out++ = ' ';
    return out;
}

// The text into `out` (room for numberTextRoom bytes); its length, 0 for no text.
template <typename DigitsOf>
std::size_t writeText(Single value, DigitsOf digitsOf, char* out) {
    if (!value.isFinite()) return 0;
    out[0] = value.isNegative() && !value.isZero() ? '-' : ' ';
    if (value.isZero()) {
        out[1] = '0';
        out[2] = ' ';
        return 3;
    }
    return static_cast<std::size_t>(layOut(out + 1, digitsOf(value)) - out);
}

inline SevenDigits integerDigits(Single value) {
    if (const std::optional<ExactDigits> exact = exactSevenDigits(value)) {
        arithmeticSteps() += static_cast<std::uint64_t>(exact->routeSteps);
        return exact->digits;
    }
    return routeDigits(value);
}

std::optional<NumberText> asNumberText(const char* buffer, std::size_t length) {
    if (length == 0) return std::nullopt;
    std::optional<NumberText> text(std::in_place);
    // The bytes past the text are copied along and mean nothing.
    std::memcpy(text->chars.data(), buffer, text->chars.size());
    text->length = static_cast<std::uint8_t>(length);
    return text;
}

}  // namespace

std::size_t writeNumberText(Single value, char* out) {
    return writeText(
        value, [](Single v) { return integerDigits(v); }, out);
}

std::optional<NumberText> formatSingle(Single value) {
    char buffer[numberTextRoom];
    return asNumberText(buffer, writeNumberText(value, buffer));
}

std::optional<NumberText> formatSingleByExtendedRoute(Single value) {
    char buffer[numberTextRoom];
    return asNumberText(buffer, writeText(value, routeDigits, buffer));
}

}  // namespace zerlo
