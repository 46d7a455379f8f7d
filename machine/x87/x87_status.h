// Reading the x87 status word, for the units that run x87 instructions.
#pragma once

#include <cstdint>

#include "machine/x87/extended.h"

namespace zerlo {

// The outcome of fcom or fcompp of st(0) = a with st(1) = b, from the status word
// after it: C0 set for a < b, C3 for equal, all three of C0, C2, C3 for unordered.
constexpr Ordering orderingOfStatus(std::uint16_t status) {
    const bool c0 = status & 0x0100, c2 = status & 0x0400, c3 = status & 0x4000;
    if (c0 && c2 && c3) return Ordering::unordered;
    if (c3) return Ordering::equal;
    if (c0) return Ordering::less;
    return Ordering::greater;
}

}  // namespace zerlo
