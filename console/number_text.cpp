#include "console/number_text.h"

#include <bit>

#include "console/arithmetic.h"
#include "console/powers_of_ten.h"

namespace zerlo {
namespace {

constexpr std::uint64_t tenToThe10 = 10'000'000'000;
constexpr std::uint64_t tenToThe11 = 100'000'000'000;
constexpr std::int64_t tenToThe18 = 1'000'000'000'000'000'000;
constexpr std::uint32_t sevenDigitCarry = 10'000'000;

// The seven significant digits of a nonzero magnitude and P, the number of digits
// before the decimal point: the magnitude is 0.d1…d7 × 10^P.
struct Digits {
    std::array<std::uint8_t, 7> digit{};
    int pointPosition = 0;
};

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

// Scales the magnitude to an 18-digit integer and rounds that to seven digits. (The
// digits are written to the caller's object: returned by value, they were packed into
// a register and stored in pieces that the reads of layOut then waited on.)
void decimalDigits(Extended magnitude, Digits& digits) {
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
    for (std::size_t i = digits.digit.size(); i-- > 0; seven /= 10) {
        digits.digit[i] = static_cast<std::uint8_t>(seven % 10);
    }
    digits.pointPosition = decimalExponent + 1;
}

// Appends to the text in place, so that the finished text is never copied.
class TextBuilder {
  public:
    explicit TextBuilder(NumberText& text) : text_(text) {}
    void put(char c) { text_.chars[text_.length++] = c; }
    void putDigits(const Digits& digits, int from, int to) {
        for (int i = from; i < to; ++i)
            put(static_cast<char>('0' + digits.digit[static_cast<std::size_t>(i)]));
    }
    void putZeros(int count) {
        for (int i = 0; i < count; ++i) put('0');
    }
    void putWhole(int value) {
        if (value >= 10) putWhole(value / 10);
        put(static_cast<char>('0' + value % 10));
    }

  private:
    NumberText& text_;
};

void layOut(TextBuilder& out, const Digits& digits) {
    int k = static_cast<int>(digits.digit.size());
    while (digits.digit[static_cast<std::size_t>(k - 1)] == 0) --k;
    const int p = digits.pointPosition;
    if (p >= k && p <= 7) {
        out.putDigits(digits, 0, k);
        out.putZeros(p - k);
    } else if (p < k && k - p <= 7) {
        if (p >= 1) {
            out.putDigits(digits, 0, p);
            out.put('.');
            out.putDigits(digits, p, k);
        } else {
            out.put('.');
            out.putZeros(-p);
            out.putDigits(digits, 0, k);
        }
    } else {
        out.putDigits(digits, 0, 1);
        if (k > 1) {
            out.put('.');
            out.putDigits(digits, 1, k);
        }
        const int exponent = p - 1;
        out.put('E');
        out.put(exponent >= 0 ? '+' : '-');
        out.putWhole(exponent >= 0 ? exponent : -exponent);
    }
}

}  // namespace

std::optional<NumberText> formatSingle(Single value) {
    std::optional<NumberText> text;
    if (!value.isFinite()) return text;
    TextBuilder out(text.emplace());
    out.put(value.isNegative() && !value.isZero() ? '-' : ' ');
    if (value.isZero()) {
        out.put('0');
    } else {
        const ScopedSettings quiet(faultsOff);
        Digits digits;
        decimalDigits(absolute(widen(value)), digits);
        layOut(out, digits);
    }
    out.put(' ');
    return text;
}

}  // namespace zerlo
