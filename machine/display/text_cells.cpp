/*
 * Expands the font into pixel masks once at start-up and derives single-colour copies from them.
 */
#include "machine/display/text_cells.h"

#include "machine/display/font.h"

namespace zerlo {

const GlyphMasks glyphMasks = [] {
    GlyphMasks table{};
    for (std::size_t code = 0; code < table.size(); ++code) {
        for (std::size_t y = 0; y < cellSize; ++y)
            table[code][y] = glyphRowMask(glyphRows[code][y]);
    }
    return table;
}();

GlyphMasks glyphMasksInColour(std::uint8_t colour) {
    GlyphMasks table = glyphMasks;
    for (GlyphMask& glyph : table) {
        // Lit bytes 0xFF become the colour, unlit ones stay 0.
        for (std::uint64_t& row : glyph) row &= eightPixels(colour);
    }
    return table;
}

}  // namespace zerlo
