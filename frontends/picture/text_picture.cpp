/*
 * Paints a text screen into a pixel surface cell by cell, then lays the cursor over the finished
 * cells, and separately reads the same cells as text. Rows and columns count from 1 throughout.
 */
#include "frontends/picture/text_picture.h"

#include <algorithm>
#include <cstdint>

#include "frontends/common/utf8.h"
#include "machine/display/codepage437.h"
#include "machine/display/text_cells.h"

namespace zerlo {
namespace {

constexpr int cursorTopRow = 6;

void drawCell(const TextCell& cell, int row, int column, Surface& picture) {
    const AttributeColours colours = coloursOfAttribute(cell.attribute);
    drawGlyph(cellPixels(picture, row, column), glyphMasks[cell.character],
              eightPixels(colours.foreground), eightPixels(colours.background));
}

}  // namespace

void drawTextScreen(const TextScreen& screen, Surface& picture) {
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column)
            drawCell(screen.at(row, column), row, column, picture);
    }
    const int row = screen.cursorRow;
    const int column = screen.cursorColumn;
    // A cursor position outside the grid draws no cursor, and returning here keeps it from being
    // used to look up a cell.
    if (row < 1 || row > textRows || column < 1 || column > textColumns) return;
    const std::uint8_t colour = coloursOfAttribute(screen.at(row, column).attribute).foreground;
    std::uint8_t* cell = cellPixels(picture, row, column);
    for (int y = cursorTopRow; y < cellSize; ++y) {
        // Stepping down one pixel row means skipping a full picture width, not a cell width.
        std::uint8_t* pixel = cell + y * screenWidth;
        for (int x = 0; x < cellSize; ++x) pixel[x] = colour;
    }
}

bool holdsText(const TextScreen& screen) {
    // Only the character code 32 counts as blank: a cell holding code 0 makes this true, and
    // colours are ignored.
    return std::any_of(screen.cells.begin(), screen.cells.end(),
                       [](TextCell cell) { return cell.character != ' '; });
}

std::string textOfTextScreen(const TextScreen& screen) {
    std::string text;
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column)
            appendUtf8(text, unicodeOfCp437(screen.at(row, column).character));
        text.push_back('\n');
    }
    return text;
}

}  // namespace zerlo
