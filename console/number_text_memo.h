// The number texts made so far in a run, so that a value printed again is not converted
// again: a single's text, and the arithmetic steps its conversion counts, depend on its
// bits alone, so the text made once is the text every later conversion would make. The
// tracer prints the same 200 grid values 200 times each in every pass.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/number_text.h"
#include "machine/x87/single.h"

namespace zerlo {

class NumberTextMemo {
public:
    NumberTextMemo();

    // writeNumberText's text of the value, valid until the next call; empty for an
    // infinity or a NaN. Counts the conversion's arithmetic steps in arithmeticSteps(), as
    // converting the value anew does.
    std::string_view textOf(Single value);

private:
    static constexpr int slotBits = 9;
    static constexpr std::size_t slots = std::size_t{1} << slotBits;
    static constexpr std::size_t maxFilled = slots / 2;  // keeps the probes short
    static constexpr std::size_t textRoom = 16;          // the longest text is 14

    // Converts the value; keeps its text in the empty slot where a probe for it ended
    // (`slots` for none) while there is room.
    std::string_view convert(Single value, std::size_t emptySlot);

    // Open addressing with linear probing; a slot is empty while its key is a NaN's bits,
    // which no kept value has.
    std::array<std::uint32_t, slots> keys_;
    std::array<std::uint8_t, slots> lengths_{};
    std::array<std::uint8_t, slots> steps_{};
    std::array<std::array<char, textRoom>, slots> texts_{};
    std::size_t filled_ = 0;
    std::array<char, numberTextRoom> scratch_{};
};

}  // namespace zerlo
