/*
 * Paints a text screen into a pixel surface. Each cell is drawn as its glyph in the two colours of
 * its attribute, and the cursor goes on afterwards as a solid bar, since a cell drawn later would
 * cover it. Text rows and columns count from 1, pixels from 0, hence the "- 1" in the offsets.
 */
#include "frontends/common/text_picture.h"

#include <cstdint>

#include "machine/display/font.h"

namespace zerlo {
namespace {

constexpr int cursorTopRow = 6;

void drawCell(const TextCell& cell, int row, int column, Surface& picture) {
    const auto foreground = static_cast<std::uint8_t>(cell.attribute & 0x0F);
    // Three bits only: bit 7 of the attribute does not reach the colour, so 0xF0 gives background
    // 7, not 15.
    const auto background = static_cast<std::uint8_t>((cell.attribute >> 4) & 0x07);
    const auto& glyph = glyphRows[cell.character];
    for (int y = 0; y < cellSize; ++y) {
        std::uint8_t* pixel = picture.row((row - 1) * cellSize + y) + (column - 1) * cellSize;
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        for (int x = 0; x < cellSize; ++x)
            pixel[x] = (bits & (0x80 >> x)) != 0 ? foreground : background;
    }
}

}  // namespace

void drawTextScreen(const TextScreen& screen, Surface& picture) {
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column)
            drawCell(screen.at(row, column), row, column, picture);
    }
    const int row = screen.cursorRow;
    const int column = screen.cursorColumn;
    // A cursor position outside the screen draws no cursor.
    if (row < 1 || row > textRows || column < 1 || column > textColumns) return;
    const auto colour = static_cast<std::uint8_t>(screen.at(row, column).attribute & 0x0F);
    for (int y = cursorTopRow; y < cellSize; ++y) {
        std::uint8_t* pixel = picture.row((row - 1) * cellSize + y) + (column - 1) * cellSize;
        for (int x = 0; x < cellSize; ++x) pixel[x] = colour;
    }
}

}  // namespace zerlo
