// The start-up text mode: 80 × 25 character cells with their attributes.
#pragma once

#include <array>
#include <cstdint>

#include "machine/display/text_cells.h"

namespace zerlo {

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 7;
    friend constexpr bool operator==(TextCell, TextCell) = default;
};

struct TextScreen {
    std::array<TextCell, textColumns * textRows> cells{};
    // The hardware cursor, 1-based.
    int cursorRow = 1;
    int cursorColumn = 1;

    TextCell& at(int row, int column) { return cells[cellIndex(row, column)]; }
    const TextCell& at(int row, int column) const { return cells[cellIndex(row, column)]; }
    void clear() { cells.fill(TextCell{}); }
};

}  // namespace zerlo
