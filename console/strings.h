// Console strings: comparison.
#pragma once

#include <compare>

#include "console/screen.h"

namespace zerlo {

// Bytes compared pairwise as unsigned values over the shorter length; then the shorter
// string is less. No case folding, no trimming.
std::strong_ordering compareStrings(Bytes a, Bytes b);

}  // namespace zerlo
