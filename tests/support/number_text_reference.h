// The exact reference for the number text of a single: the single's exact decimal
// expansion (big integers), rounded to seven significant digits half away from zero and
// laid out. Free of any test framework, so that fuzz targets and long checks use it too.
#pragma once

#include <optional>
#include <string>

#include "machine/x87/single.h"

namespace zerlo::testing {

struct ReferenceText {
    std::string text;
    // The other rounding, for a value so near a half-way point that the 18-digit
    // intermediate may legitimately round either way.
    std::optional<std::string> alternative;
};

// The text of a finite nonzero single.
ReferenceText referenceText(Single value);

}  // namespace zerlo::testing
