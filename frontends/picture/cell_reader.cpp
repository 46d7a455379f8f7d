/*
 * Turns the pixels of screen cells back into characters. readCell packs a cell into a 64-bit
 * pattern and looks it up among the glyph patterns, first as it stands and then inverted.
 * shownCell prefers the code the text output recorded, as long as that glyph is still whole, and
 * screenText walks the screen through shownCell, using braille for the cells that come back as
 * drawings.
 */
#include "frontends/picture/cell_reader.h"

#include <array>
#include <optional>

#include "frontends/common/utf8.h"
#include "machine/display/codepage437.h"
#include "machine/display/font.h"
#include "machine/display/palette.h"
#include "machine/display/text_cells.h"

namespace zerlo {
namespace {

// A cell's 64 pixels as bits: row y in byte y, bit 7 of each byte the leftmost pixel, as in
// glyphRows.
using Pattern = std::uint64_t;

constexpr Pattern allLit = ~Pattern{0};

Pattern patternOfGlyph(std::uint8_t code) {
    Pattern pattern = 0;
    for (std::size_t y = 0; y < 8; ++y) pattern |= Pattern{glyphRows[code][y]} << (8 * y);
    return pattern;
}

// Open addressing over the non-blank glyph patterns; a lookup costs one multiplication and
// usually one probe.
class GlyphTable {
public:
    GlyphTable() {
        // Printable ASCII first, so that it would win over any later code with its pattern.
        for (int code = 32; code < 127; ++code) insert(static_cast<std::uint8_t>(code));
        // Insertion order decides between codes that share a pattern, because insert keeps the
        // first one: here the codes below 32 win over those from 127 up.
        for (int code = 0; code < 32; ++code) insert(static_cast<std::uint8_t>(code));
        for (int code = 127; code < 256; ++code) insert(static_cast<std::uint8_t>(code));
    }

    std::optional<std::uint8_t> find(Pattern pattern) const {
        // The search ends at the first empty slot. There is one to reach, as at most 256 of the
        // 512 slots are filled.
        for (std::size_t slot = slotOf(pattern);; slot = (slot + 1) % slotCount) {
            if (slots_[slot].code < 0) return std::nullopt;
            if (slots_[slot].pattern == pattern)
                return static_cast<std::uint8_t>(slots_[slot].code);
        }
    }

private:
    static constexpr int slotBits = 9;
    static constexpr std::size_t slotCount = std::size_t{1} << slotBits;  // twice the glyphs

    struct Slot {
        Pattern pattern = 0;
        int code = -1;  // -1: empty
    };

    static std::size_t slotOf(Pattern pattern) {
        // The top 9 bits of the product give a slot from 0 to 511; they depend on all the rows of
        // the pattern, where the low bits would depend on the first rows alone.
        return static_cast<std::size_t>((pattern * 0x9E3779B97F4A7C15u) >> (64 - slotBits));
    }

    void insert(std::uint8_t code) {
        const Pattern pattern = patternOfGlyph(code);
        if (pattern == 0) return;  // blanks are told apart before any lookup
        std::size_t slot = slotOf(pattern);
        while (slots_[slot].code >= 0) {
            if (slots_[slot].pattern == pattern) return;
            slot = (slot + 1) % slotCount;
        }
        slots_[slot] = {pattern, code};
    }

    std::array<Slot, slotCount> slots_{};
};

const GlyphTable& glyphTable() {
    // Built at the first lookup and shared from then on.
    static const GlyphTable table;
    return table;
}

const std::uint8_t* cellRow(const Surface& surface, int row, int column, int y) {
    return cellPixels(surface, row, column) + y * screenWidth;
}

}  // namespace

CellContent readCell(const Surface& surface, int row, int column) {
    Pattern lit = 0;
    for (int y = 0; y < cellSize; ++y) {
        const std::uint8_t* pixels = cellRow(surface, row, column, y);
        for (int x = 0; x < cellSize; ++x) {
            if (pixels[x] == colourWhite) {
                // Pixel x = 3 of row y = 2 gives 0x80 >> 3 = 0x10, moved up 16 bits to 0x100000,
                // the same layout as patternOfGlyph.
                lit |= Pattern{0x80} >> x << (8 * y);
            } else if (pixels[x] != colourBlack) {
                // A single pixel in a third colour settles it: glyphs are recognised in white on
                // black only.
                return {CellKind::drawing, 0};
            }
        }
    }
    if (lit == 0) return {CellKind::blank, 32};
    // Tested before the lookup, which would otherwise find the full block for this pattern.
    if (lit == allLit) return {CellKind::invertedGlyph, 32};
    if (const auto code = glyphTable().find(lit)) return {CellKind::glyph, *code};
    if (const auto code = glyphTable().find(~lit)) return {CellKind::invertedGlyph, *code};
    return {CellKind::drawing, 0};
}

CellContent shownCell(const Surface& surface, int row, int column) {
    const CellContent pixels = readCell(surface, row, column);
    // These two readings win over a recorded character: a cell since cleared counts as blank, and
    // one under the block cursor stays inverted.
    if (pixels.kind == CellKind::blank || pixels.kind == CellKind::invertedGlyph) return pixels;
    const std::optional<std::uint8_t> code = printedCode(surface, row, column);
    // A glyph without lit pixels would pass as whole in any cell and hide what was drawn there, so
    // it is ruled out first.
    if (code && patternOfGlyph(*code) != 0 && glyphWholeInCell(surface, row, column, *code))
        return {CellKind::glyph, *code, true};
    return pixels;
}

char32_t brailleOfCell(const Surface& surface, int row, int column) {
    return brailleOfCellPart(surface, row, column, 1, 0, 0);
}

char32_t brailleOfCellPart(const Surface& surface, int row, int column, int parts, int partRow,
                           int partColumn) {
    // The dot bit of each place: dots 1, 2, 3, 7 down the left, 4, 5, 6, 8 down the right.
    static constexpr std::uint8_t dotBits[4][2] = {
        {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    // The pixels [first, end) that dot `index` of `count` across the cell overlaps.
    const auto span = [](int index, int count, int& first, int& end) {
        // The start rounds down and the end rounds up, so that no pixel falls between dots. With
        // 12 dots over 8 pixels, dot 1 covers pixels 0 and 1, and neighbouring dots may share a
        // pixel; with 4 dots, dot 1 covers exactly 2 and 3.
        first = index * cellSize / count;
        end = ((index + 1) * cellSize + count - 1) / count;
    };
    const std::uint8_t* cell = cellPixels(surface, row, column);
    unsigned dots = 0;
    for (int dotRow = 0; dotRow < 4; ++dotRow) {
        int top = 0, bottom = 0;
        // Dots are numbered across the whole cell: with 2 parts, part row 1 takes dots 4 to 7 of
        // 8.
        span(partRow * 4 + dotRow, 4 * parts, top, bottom);
        for (int dotColumn = 0; dotColumn < 2; ++dotColumn) {
            int left = 0, right = 0;
            span(partColumn * 2 + dotColumn, 2 * parts, left, right);
            bool lit = false;
            for (int y = top; y < bottom && !lit; ++y) {
                for (int x = left; x < right; ++x) lit = lit || cell[y * screenWidth + x] != 0;
            }
            if (lit) dots |= dotBits[dotRow][dotColumn];
        }
    }
    // The braille block is laid out so that the low eight bits of the code point are the raised
    // dots.
    return U'\u2800' + dots;
}

bool glyphWholeInCell(const Surface& surface, int row, int column, std::uint8_t code) {
    for (int y = 0; y < cellSize; ++y) {
        const std::uint8_t* pixels = cellRow(surface, row, column, y);
        const std::uint8_t glyphRow = glyphRows[code][static_cast<std::size_t>(y)];
        for (int x = 0; x < cellSize; ++x) {
            // Extra lit pixels around the glyph do not count against it, nor does its colour, as
            // long as it is not black.
            if (glyphPixelLit(glyphRow, x) && pixels[x] == colourBlack) return false;
        }
    }
    return true;
}

std::string screenText(const Surface& surface) {
    std::string text;
    // Room for three bytes a cell, which is what a braille character takes in UTF-8, plus the line
    // end.
    text.reserve(textRows * (textColumns * 3 + 1));
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const CellContent cell = shownCell(surface, row, column);
            switch (cell.kind) {
                case CellKind::blank:
                    text.push_back(' ');
                    break;
                case CellKind::glyph:
                case CellKind::invertedGlyph:
                    appendUtf8(text, unicodeOfCp437(cell.code));
                    break;
                case CellKind::drawing:
                    appendUtf8(text, brailleOfCell(surface, row, column));
                    break;
            }
        }
        text.push_back('\n');
    }
    return text;
}

}  // namespace zerlo
