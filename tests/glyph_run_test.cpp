// A glyph run gives, with every store width the processor has, the pixels of its glyphs
// drawn one by one, and changes no pixel outside its cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "machine/display/glyph_run.h"
#include "machine/display/text_cells.h"

namespace zerlo {
namespace {

TEST(GlyphRun, EveryStoreWidthDrawsTheGlyphsOneByOneWould) {
    std::mt19937 random(5);
    Surface noise;
    for (std::uint8_t& pixel : noise.pixels) pixel = static_cast<std::uint8_t>(random() & 0x0F);
    const std::uint8_t colour = 14;
    const GlyphMasks inColour = glyphMasksInColour(colour);
    for (int width = 1; width <= static_cast<int>(widestGlyphRunStores()); width *= 2) {
        for (int length = 0; length <= textColumns; ++length) {
            const int row = 1 + static_cast<int>(random() % textRows);
            const int column = 1 + static_cast<int>(random() % (textColumns - length + 1));
            std::string text;
            for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(random()));
            Surface wanted = noise, drawn = noise;
            for (int i = 0; i < length; ++i) {
                drawGlyph(cellPixels(wanted, row, column + i),
                          glyphMasks[static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])],
                          eightPixels(colour));
            }
            drawGlyphRun(cellPixels(drawn, row, column), text, inColour,
                         static_cast<GlyphRunStores>(width));
            EXPECT_TRUE(drawn.pixels == wanted.pixels)
                << "width " << width << ", " << length << " cells from row " << row << ", column "
                << column;
        }
    }
}

// The loop above tries the wider stores only where the build has them.
TEST(GlyphRun, BuildsWith128BitStoresDrawTwoCellsAtATime) {
#if defined(ZERLO_TWO_CELL_GLYPH_RUNS)
    EXPECT_GE(static_cast<int>(widestGlyphRunStores()), 2);
#else
    GTEST_SKIP() << "this build has no 128-bit stores";
#endif
}

}  // namespace
}  // namespace zerlo
