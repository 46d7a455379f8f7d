// Exact numbers for the explanation of a pass: rationals of any size, the exact values
// of singles and Extended values, and their decimal texts.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "machine/x87/extended.h"
#include "machine/x87/single.h"

namespace zerlo::explain {

using Rational = boost::multiprecision::cpp_rational;
using Integer = boost::multiprecision::cpp_int;

// The exact values of finite numbers (an infinity or a NaN has none).
Rational exactValue(Single value);
Rational exactValue(Extended value);

// The single nearest to `value`, ties to even, with gradual underflow; nothing when the
// rounding goes beyond the largest single (an overflow).
std::optional<Single> nearestSingle(const Rational& value);

// The mathematical value of a decimal number as typed: an optional sign, digits with at
// most one point, an optional exponent (E, e, D or d, a sign, digits). Nothing for a
// text that is not such a number or whose exponent lies beyond ±100000.
std::optional<Rational> decimalValue(std::string_view text);

// The value's decimal text: every digit when its expansion ends within `maxDigits`
// significant digits (plain notation while the exponent is between -7 and 20, otherwise
// "dE±n"), else the nearest of `roundedDigits` digits after "≈ ".
std::string decimalText(const Rational& value, int maxDigits = 120, int roundedDigits = 17);
// Whether decimalText gives every digit of the value.
bool hasShortDecimal(const Rational& value, int maxDigits = 120);

// The shortest decimal that reads back to the single (nearest single, ties to even).
std::string shortestText(Single value);

double toDouble(const Rational& value);
int sign(const Rational& value);

}  // namespace zerlo::explain
