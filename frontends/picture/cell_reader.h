// Reading text back from the pixels of the screen's 8 × 8 cells.
#pragma once

#include <cstdint>
#include <string>

#include "machine/display/surface.h"

namespace zerlo {

enum class CellKind {
    blank,          // every pixel colour 0
    glyph,          // one glyph's pattern in colour 15 on colour 0
    invertedGlyph,  // the same with the colours swapped: the block cursor over a glyph
    drawing,        // anything else
};

struct CellContent {
    CellKind kind = CellKind::blank;
    std::uint8_t code = 32;  // the glyph's code; 32 for a blank, 0 for a drawing
    bool printed = false;    // a glyph the text output printed there, not read from pixels
    friend bool operator==(CellContent, CellContent) = default;
};

// The cell at row 1–25, column 1–80. Where several codes share a pattern the one a user most
// likely typed wins: a blank cell is the space (not 0 or 255), a cell all in colour 15 is an
// inverted space (the cursor on a blank, not the full block 219), and a plain glyph wins over
// an inverted one (• 7 over an inverted ◘ 8, ▄ 220 over an inverted ▀ 223).
CellContent readCell(const Surface& surface, int row, int column);

// What the cell shows a reader: the character last printed there while its glyph stands
// whole, with a curve's dots over it too (a glyph with no lit pixels, a blank, gives way to
// what is drawn over it); else what its pixels show (readCell), as in a picture that no
// text output made, such as a PNG read back.
CellContent shownCell(const Surface& surface, int row, int column);

// The braille pattern (U+2800 to U+28FF) of the cell: each of the 2 × 4 dots stands for a block
// of 4 × 2 pixels and is raised when any pixel of the block is not colour 0.
char32_t brailleOfCell(const Surface& surface, int row, int column);

// The same for one of `parts` × `parts` equal parts of the cell (part row and column from 0):
// the cell's 2·parts × 4·parts dots, each raised when any pixel it overlaps is not colour 0.
char32_t brailleOfCellPart(const Surface& surface, int row, int column, int parts, int partRow,
                           int partColumn);

// Whether every pixel of the glyph's pattern is lit (not colour 0) in the cell: a glyph that
// was written there is still whole under what was drawn over it.
bool glyphWholeInCell(const Surface& surface, int row, int column, std::uint8_t code);

// The 25 rows as UTF-8, each ending in "\n", trailing blanks kept, each cell as shownCell
// takes it: a glyph or an inverted glyph gives its character, a blank a space, a drawing its
// braille pattern.
std::string screenText(const Surface& surface);

}  // namespace zerlo
