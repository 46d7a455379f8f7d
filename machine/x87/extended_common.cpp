// Operations on Extended that are exact and the same for every unit.
#include "machine/x87/extended.h"

#include <bit>

namespace zerlo {

Extended extendedFromInt64(std::int64_t value) {
    if (value == 0) return Extended{};
    const std::uint16_t sign = value < 0 ? std::uint16_t{0x8000} : std::uint16_t{0};
    // The magnitude of INT64_MIN is 2^63, which fits the unsigned type.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    return Extended{magnitude << shift,
                    static_cast<std::uint16_t>(sign | (Extended::bias + 63 - shift))};
}

}  // namespace zerlo
