#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "frontends/picture/cell_reader.h"
#include "machine/display/text_cells.h"

#include "support/cell_codes.h"

namespace zerlo {
namespace {

// Draws a code's glyph into a cell, its pixels in ink and the rest in paper.
void drawCode(Surface& surface, int row, int column, std::uint8_t code, std::uint8_t ink = 15,
              std::uint8_t paper = 0) {
    zerlo::drawGlyph(cellPixels(surface, row, column), glyphMasks[code], eightPixels(ink),
                     eightPixels(paper));
}

void setPixel(Surface& surface, int row, int column, int x, int y, std::uint8_t colour) {
    surface.at(cellLeft(column) + x, cellTop(row) + y) = colour;
}

TEST(CellReader, EveryGlyphReadsAsItsCode) {
    for (int code = 0; code < 256; ++code) {
        Surface surface;
        drawCode(surface, 7, 80, static_cast<std::uint8_t>(code));
        CellContent expected{CellKind::glyph, static_cast<std::uint8_t>(code)};
        if (testing::isBlankCode(code)) expected = {CellKind::blank, 32};
        if (code == 219) expected = {CellKind::invertedGlyph, 32};  // the cursor on a blank
        EXPECT_EQ(readCell(surface, 7, 80), expected) << "code " << code;
    }
}

TEST(CellReader, EveryInvertedGlyphReadsAsItsCode) {
    // Where an inverted glyph is another code's glyph, the plain glyph is read.
    const std::map<int, CellContent> plainWins{
        {7, {CellKind::glyph, 8}},     {8, {CellKind::glyph, 7}},     {9, {CellKind::glyph, 10}},
        {10, {CellKind::glyph, 9}},    {220, {CellKind::glyph, 223}}, {221, {CellKind::glyph, 222}},
        {222, {CellKind::glyph, 221}}, {223, {CellKind::glyph, 220}}, {219, {CellKind::blank, 32}},
    };
    for (int code = 0; code < 256; ++code) {
        Surface surface;
        drawCode(surface, 25, 1, static_cast<std::uint8_t>(code), 0, 15);
        CellContent expected{CellKind::invertedGlyph, static_cast<std::uint8_t>(code)};
        if (testing::isBlankCode(code)) expected = {CellKind::invertedGlyph, 32};
        if (const auto found = plainWins.find(code); found != plainWins.end())
            expected = found->second;
        EXPECT_EQ(readCell(surface, 25, 1), expected) << "code " << code;
    }
}

TEST(CellReader, AnythingElseIsADrawing) {
    const CellContent drawing{CellKind::drawing, 0};
    Surface surface;
    setPixel(surface, 1, 1, 3, 3, 15);  // one white pixel is no glyph
    EXPECT_EQ(readCell(surface, 1, 1), drawing);

    drawCode(surface, 2, 2, 'A', 14);  // a glyph in another colour
    EXPECT_EQ(readCell(surface, 2, 2), drawing);

    drawCode(surface, 3, 3, 'A');
    setPixel(surface, 3, 3, 7, 7, 15);  // a glyph with a point plotted beside it
    EXPECT_EQ(readCell(surface, 3, 3), drawing);

    drawCode(surface, 4, 4, 'A');
    setPixel(surface, 4, 4, 0, 0, 1);  // one pixel in a third colour
    EXPECT_EQ(readCell(surface, 4, 4), drawing);

    EXPECT_EQ(readCell(surface, 5, 5), (CellContent{CellKind::blank, 32}));
}

TEST(CellReader, BrailleDotsStandForFourByTwoPixelBlocks) {
    struct Case {
        int x, y;
        char32_t braille;
    };
    // Both corners of each block, so that the block edges are pinned down.
    const Case cases[] = {
        {0, 0, U'⠁'}, {3, 1, U'⠁'}, {0, 2, U'⠂'}, {3, 3, U'⠂'}, {0, 4, U'⠄'}, {3, 5, U'⠄'},
        {0, 6, U'⡀'}, {3, 7, U'⡀'}, {4, 0, U'⠈'}, {7, 1, U'⠈'}, {4, 2, U'⠐'}, {7, 3, U'⠐'},
        {4, 4, U'⠠'}, {7, 5, U'⠠'}, {4, 6, U'⢀'}, {7, 7, U'⢀'},
    };
    for (const Case& c : cases) {
        Surface surface;
        setPixel(surface, 12, 40, c.x, c.y, 1);  // any colour but 0 raises the dot
        EXPECT_EQ(brailleOfCell(surface, 12, 40), c.braille) << c.x << ", " << c.y;
    }

    Surface surface;
    EXPECT_EQ(brailleOfCell(surface, 1, 1), U'\u2800');
    drawCode(surface, 1, 1, 219, 9);
    EXPECT_EQ(brailleOfCell(surface, 1, 1), U'⣿');
    drawCode(surface, 1, 1, 223, 9);  // ▀: the upper half, dots 1, 2, 4 and 5
    EXPECT_EQ(brailleOfCell(surface, 1, 1), U'⠛');
    EXPECT_EQ(brailleOfCell(surface, 1, 2), U'\u2800') << "the next cell is untouched";
}

TEST(CellReader, ScreenTextShowsEveryRowWithItsTrailingBlanks) {
    Surface surface;
    drawCode(surface, 1, 1, 'H');
    drawCode(surface, 1, 2, 'i');
    drawCode(surface, 2, 1, 138);         // è
    drawCode(surface, 2, 2, 32, 0, 15);   // the block cursor
    drawCode(surface, 2, 3, 'x', 0, 15);  // the cursor over an x
    setPixel(surface, 3, 80, 0, 0, 15);   // a plotted point
    drawCode(surface, 25, 1, 1);          // ☺

    std::string expected = "Hi" + std::string(78, ' ') + "\n";
    expected += "è x" + std::string(77, ' ') + "\n";
    expected += std::string(79, ' ') + "⠁\n";
    for (int row = 4; row <= 24; ++row) expected += std::string(80, ' ') + "\n";
    expected += "☺" + std::string(79, ' ') + "\n";
    EXPECT_EQ(screenText(surface), expected);
}

}  // namespace
}  // namespace zerlo
