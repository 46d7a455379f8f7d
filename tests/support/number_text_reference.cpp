/*
 * Turns a single into its exact decimal digits, rounds these to seven and lays them out as number
 * text. Because the digits are exact, a single look at the eighth decides the rounding. Digits 8
 * to 18 then show whether the value lies so close to a half-way point that the other rounding is
 * offered as well.
 */
#include "support/number_text_reference.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "support/big_natural.h"

namespace zerlo::testing {
namespace {

// value = 0.digits × 10^pointPosition, digits without leading zeros.
struct ExactDecimal {
    std::string digits;
    int pointPosition;
};

// The value must be finite and not zero, because the digits have to start with a nonzero one.
ExactDecimal exactDecimal(Single value) {
    const int biased = value.biasedExponent();
    // Normal values get their implied top bit back; subnormals have none and use the exponent of
    // biased 1.
    const std::uint32_t significand = value.fraction() | (biased != 0 ? 0x800000u : 0u);
    const int exponent = (biased != 0 ? biased : 1) - 127 - 23;
    if (exponent >= 0) {
        const std::string digits = BigNatural(significand).shiftLeft(exponent).decimal();
        return {digits, static_cast<int>(digits.size())};
    }
    // significand / 2^-e = significand · 5^-e / 10^-e
    const std::string digits = BigNatural::powerOf(5, -exponent).multiply(significand).decimal();
    return {digits, static_cast<int>(digits.size()) + exponent};
}

std::string referenceLayout(bool negative, std::uint32_t sevenDigits, int p) {
    std::string d = std::to_string(sevenDigits);
    while (d.back() == '0') d.pop_back();
    const int k = static_cast<int>(d.size());
    const auto split = static_cast<std::size_t>(std::max(p, 0));
    std::string text(1, negative ? '-' : ' ');
    // A whole number of at most seven digits is filled up with zeros: digits 12 with p = 5 give
    // 12000.
    if (p >= k && p <= 7) {
        text.append(d).append(split - d.size(), '0');
    } else if (p < k && k - p <= 7) {
        // At most seven places after the point: digits 125 give 1.25 for p = 1, .125 for p = 0 and
        // .0125 for p = -1.
        if (p >= 1) {
            text.append(d, 0, split).append(".").append(d, split);
        } else {
            text.append(".").append(static_cast<std::size_t>(-p), '0').append(d);
        }
    } else {
        // Exponent form has one digit before the point, hence p - 1: digits 125 with p = 10 give
        // 1.25E+9.
        text.append(d, 0, 1);
        if (k > 1) text.append(".").append(d, 1);
        text.append(p >= 1 ? "E+" : "E-").append(std::to_string(std::abs(p - 1)));
    }
    return text.append(" ");
}

}  // namespace

ReferenceText referenceText(Single value) {
    const ExactDecimal exact = exactDecimal(value);
    std::string digits = exact.digits;
    // Must be asked before the resize, and it keeps a value just above half way from passing as
    // exactly half way.
    const bool beyond18 = digits.find_first_not_of('0', 18) != std::string::npos;
    digits.resize(std::max<std::size_t>(digits.size(), 18), '0');
    const auto seven = static_cast<std::uint32_t>(std::stoul(digits.substr(0, 7)));
    auto rounded = [&](bool up) {
        std::uint32_t d = seven + (up ? 1 : 0);
        int p = exact.pointPosition;
        // Rounding 9999999 up carries into an eighth digit, so it becomes 1000000 with the point
        // one place further right.
        if (d == 10'000'000) {
            d = 1'000'000;
            ++p;
        }
        return referenceLayout(value.isNegative(), d, p);
    };
    const bool up = digits[7] >= '5';
    // Digits 8 to 18 against the half-way point 50000000000, in units of the 18th digit.
    const std::int64_t offset = std::stoll(digits.substr(7, 11)) - 50'000'000'000;
    const bool exactlyHalfWay = offset == 0 && !beyond18;
    // Digits after the 18th are cut off, so the true offset lies up to one unit above this one.
    // The range -2 to 1 therefore covers about two units on either side.
    const bool nearHalfWay = !exactlyHalfWay && offset >= -2 && offset <= 1;
    ReferenceText reference{rounded(up), std::nullopt};
    if (nearHalfWay) reference.alternative = rounded(!up);
    return reference;
}

}  // namespace zerlo::testing
