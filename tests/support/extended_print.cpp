#include "support/extended_print.h"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "machine/x87/specialize.h"

namespace zerlo {
namespace testing {
namespace {

// The shortest text that reads back as the same double (printf rather than to_chars,
// which not every standard library has for floating point).
template <typename Float>
std::string shortest(Float value) {
    char text[32];
    for (int digits = 1; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        const Float back = sizeof(Float) == sizeof(float)
                               ? static_cast<Float>(std::strtof(text, nullptr))
                               : static_cast<Float>(std::strtod(text, nullptr));
        if (back == value) return text;
    }
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    return text;
}

// significand · 2^exponent (significand nonzero) in decimal, marked "~" unless exact. Within
// the range of doubles, where nearly every value of a run lies, through the nearest double;
// beyond it from the decimal logarithm, to about twelve digits.
std::string decimal(bool negative, std::uint64_t significand, int exponent) {
    const std::string sign = negative ? "-" : "";
    const int top = exponent + 63 - std::countl_zero(significand);  // the leading bit's place
    if (top > -1000 && top < 1000) {
        // Integers below 2^53 come out exact.
        const bool whole =
            exponent >= 0 ||
            (exponent > -64 && (significand & ((std::uint64_t{1} << -exponent) - 1)) == 0);
        const std::string text = shortest(std::ldexp(static_cast<double>(significand), exponent));
        return (whole && top < 53 ? "" : "~") + sign + text;
    }
    const double log10 = std::log10(static_cast<double>(significand)) + exponent * std::log10(2.0);
    const double decade = std::floor(log10);
    char text[48];
    std::snprintf(text, sizeof text, "~%s%.12ge%+.0f", sign.c_str(), std::pow(10.0, log10 - decade),
                  decade);
    return text;
}

}  // namespace

std::string extendedText(Extended a) {
    const char sign = a.isNegative() ? '-' : '+';
    const int biased = a.biasedExponent();
    const bool integerBitSet = (a.significand & x87::integerBit) != 0;
    char text[96];
    if (biased == Extended::maxExponent) {
        if (!integerBitSet) {
            std::snprintf(text, sizeof text, "%cpseudo-NaN 0x%016" PRIX64, sign, a.significand);
        } else if (a.isInfinity()) {
            std::snprintf(text, sizeof text, "%cinf", sign);
        } else {
            std::snprintf(text, sizeof text, "%cNaN %s 0x%016" PRIX64, sign,
                          x87::isSignallingNaN(a) ? "signalling" : "quiet", a.significand);
        }
        return text;
    }
    if (a.significand == 0)
        return biased == 0 ? std::string{sign, '0'} : std::string{sign} + "0 unnormal";
    // A denormal shares the exponent of the smallest normals.
    const int exponent = (biased == 0 ? 1 : biased) - Extended::bias - 63;
    const char* kind = biased == 0 ? ", denormal" : integerBitSet ? "" : ", unnormal";
    std::snprintf(text, sizeof text, "%c0x%016" PRIX64 "p%+d (", sign, a.significand, exponent);
    return text + decimal(a.isNegative(), a.significand, exponent) + kind + ")";
}

std::string singleText(Single a) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X (", a.bits);
    return text + shortest(a.toFloat()) + ")";
}

}  // namespace testing

std::ostream& operator<<(std::ostream& out, Extended a) { return out << testing::extendedText(a); }
std::ostream& operator<<(std::ostream& out, Single a) { return out << testing::singleText(a); }
void PrintTo(Extended a, std::ostream* out) { *out << a; }
void PrintTo(Single a, std::ostream* out) { *out << a; }
void PrintTo(const ExtendedUnit* unit, std::ostream* out) {
    *out << (unit != nullptr ? unit->name : "no unit");
}

}  // namespace zerlo
