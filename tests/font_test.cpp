/*
 * Checks the table of 8 by 8 glyphs, indexed by code page 437 code with one byte per pixel row,
 * top row first. The first tests compare table entries directly. The box-drawing test looks only
 * at edges: glyphOf finds a piece by its Unicode character, and its edges must equal those of the
 * straight lines that its boxPieces entry selects. Top and bottom edges are plain row bytes, while
 * left and right edges are first gathered by column.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>

#include "machine/display/codepage437.h"
#include "machine/display/font.h"
#include "machine/display/text_cells.h"

#include "support/cell_codes.h"

namespace zerlo {
namespace {

using Glyph = std::array<std::uint8_t, 8>;

TEST(Font, OnlyTheBlankCodesAreEmpty) {
    for (int code = 0; code < 256; ++code) {
        const Glyph& glyph = glyphRows[static_cast<std::size_t>(code)];
        const bool empty = glyph == Glyph{};
        EXPECT_EQ(empty, testing::isBlankCode(code)) << "code " << code;
    }
}

TEST(Font, CapitalAIsThePcGlyph) {
    EXPECT_EQ(glyphRows['A'], (Glyph{0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}));
}

TEST(Font, EGraveIsAnEWithAnAccentAbove) {
    const Glyph& e = glyphRows['e'];
    const Glyph& eGrave = glyphRows[138];
    EXPECT_NE(eGrave, e);
    // The letter's body is the same; the accent sits in the rows that are empty above the e.
    for (std::size_t row = 2; row < 8; ++row) EXPECT_EQ(eGrave[row], e[row]) << "row " << row;
    EXPECT_EQ(e[0] | e[1], 0);
    EXPECT_NE(eGrave[0] | eGrave[1], 0);
}

TEST(Font, PrintableAsciiGlyphsAreAllDifferent) {
    std::map<Glyph, int> seen;
    for (int code = 33; code < 127; ++code) {
        // emplace leaves an existing entry alone, so on a duplicate the iterator points to the
        // earlier code and the message can name both.
        const auto [where, inserted] =
            seen.emplace(glyphRows[static_cast<std::size_t>(code)], code);
        EXPECT_TRUE(inserted) << "code " << code << " has the glyph of " << where->second;
    }
}

// The four ends of a box piece, each none (0), single (1) or double (2).
struct BoxPiece {
    char32_t character;
    int up, down, left, right;
};

// In code page order, 179 to 218. The entry for ╡ reads 1, 1, 2, 0: single strokes up and down, a
// double one to the left, nothing to the right.
constexpr std::array<BoxPiece, 40> boxPieces{{
    {U'│', 1, 1, 0, 0}, {U'┤', 1, 1, 1, 0}, {U'╡', 1, 1, 2, 0}, {U'╢', 2, 2, 1, 0},
    {U'╖', 0, 2, 1, 0}, {U'╕', 0, 1, 2, 0}, {U'╣', 2, 2, 2, 0}, {U'║', 2, 2, 0, 0},
    {U'╗', 0, 2, 2, 0}, {U'╝', 2, 0, 2, 0}, {U'╜', 2, 0, 1, 0}, {U'╛', 1, 0, 2, 0},
    {U'┐', 0, 1, 1, 0}, {U'└', 1, 0, 0, 1}, {U'┴', 1, 0, 1, 1}, {U'┬', 0, 1, 1, 1},
    {U'├', 1, 1, 0, 1}, {U'─', 0, 0, 1, 1}, {U'┼', 1, 1, 1, 1}, {U'╞', 1, 1, 0, 2},
    {U'╟', 2, 2, 0, 1}, {U'╚', 2, 0, 0, 2}, {U'╔', 0, 2, 0, 2}, {U'╩', 2, 0, 2, 2},
    {U'╦', 0, 2, 2, 2}, {U'╠', 2, 2, 0, 2}, {U'═', 0, 0, 2, 2}, {U'╬', 2, 2, 2, 2},
    {U'╧', 1, 0, 2, 2}, {U'╨', 2, 0, 1, 1}, {U'╤', 0, 1, 2, 2}, {U'╥', 0, 2, 1, 1},
    {U'╙', 2, 0, 0, 1}, {U'╘', 1, 0, 0, 2}, {U'╒', 0, 1, 0, 2}, {U'╓', 0, 2, 0, 1},
    {U'╫', 2, 2, 1, 1}, {U'╪', 1, 1, 2, 2}, {U'┘', 1, 0, 1, 0}, {U'┌', 0, 1, 0, 1},
}};

// The lookup is dereferenced unchecked, so the character must have a code page 437 code.
const Glyph& glyphOf(char32_t character) { return glyphRows[*cp437OfUnicode(character)]; }

// Packs the pixels at x into one byte, top row in the highest bit. Pixels lit only in row 3 give
// 0x10.
std::uint8_t column(const Glyph& glyph, int x) {
    std::uint8_t bits = 0;
    for (std::size_t y = 0; y < 8; ++y) {
        bits = static_cast<std::uint8_t>(bits << 1 | (glyphPixelLit(glyph[y], x) ? 1 : 0));
    }
    return bits;
}

// Pieces join when each edge carries the strokes of the straight line that leaves it, so a
// frame drawn from them has no breaks or steps.
TEST(Font, BoxPiecesMeetTheStraightLinesAtEveryEdge) {
    // Indexed by an end's stroke count. Entry 0 is blank, so an end of 0 also demands that its
    // edge has no lit pixel.
    const std::array<Glyph, 3> vertical{Glyph{}, glyphOf(U'│'), glyphOf(U'║')};
    const std::array<Glyph, 3> horizontal{Glyph{}, glyphOf(U'─'), glyphOf(U'═')};
    for (const BoxPiece& piece : boxPieces) {
        const Glyph& glyph = glyphOf(piece.character);
        const auto name = static_cast<unsigned>(piece.character);
        EXPECT_EQ(glyph[0], vertical[static_cast<std::size_t>(piece.up)][0])
            << "top of U+" << std::hex << name;
        EXPECT_EQ(glyph[7], vertical[static_cast<std::size_t>(piece.down)][7])
            << "bottom of U+" << std::hex << name;
        EXPECT_EQ(column(glyph, 0), column(horizontal[static_cast<std::size_t>(piece.left)], 0))
            << "left of U+" << std::hex << name;
        EXPECT_EQ(column(glyph, 7), column(horizontal[static_cast<std::size_t>(piece.right)], 7))
            << "right of U+" << std::hex << name;
    }
}

}  // namespace
}  // namespace zerlo
