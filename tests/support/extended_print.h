// Extended, Single and the units as tests and messages show them: as numbers.
#pragma once

#include <ostream>
#include <string>

#include "machine/x87/extended.h"

namespace zerlo {

namespace testing {

// The exact value as sign, significand (its 64 bits, integer bit included) and binary
// exponent, "-0xC000000000000000p-62", then a decimal approximation, "(-3)" or
// "(~0.1)"; zeros, infinities and NaNs by name.
std::string extendedText(Extended a);
// The bits and the value, "0x3FC00000 (1.5)".
std::string singleText(Single a);

}  // namespace testing

// GoogleTest's printers, found beside the types they print, and the same text for
// messages streamed into an assertion.
std::ostream& operator<<(std::ostream& out, Extended a);
std::ostream& operator<<(std::ostream& out, Single a);
void PrintTo(Extended a, std::ostream* out);
void PrintTo(Single a, std::ostream* out);
void PrintTo(const ExtendedUnit* unit, std::ostream* out);

}  // namespace zerlo
