/*
 * Orders two byte strings: the first differing byte decides, otherwise the length.
 */
#include "console/strings.h"

#include <algorithm>

namespace zerlo {

std::strong_ordering compareStrings(Bytes a, Bytes b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // As plain char, 0x80 could be negative and sort below 0x41.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x <=> y;
    }
    return a.size() <=> b.size();
}

}  // namespace zerlo
