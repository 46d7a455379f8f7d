// The screen as 80 × 25 terminal cells, and the escape sequences that bring a terminal
// from the cells it shows to new ones.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/display/palette.h"
#include "machine/display/surface.h"
#include "machine/display/text_screen.h"

namespace zerlo {

struct TerminalCell {
    char32_t character = U' ';
    std::uint8_t foreground = colourWhite;  // palette indices
    std::uint8_t background = colourBlack;
    bool reverse = false;
    friend bool operator==(TerminalCell, TerminalCell) = default;
};

using TerminalFrame = std::array<TerminalCell, textColumns * textRows>;

// A glyph in the text colour shows its character, the block cursor over it the same in
// reverse video, a blank cell a blank, and any other cell (a drawing) its braille
// pattern in the colour of most of its lit pixels.
void frameOfSurface(const Surface& surface, TerminalFrame& frame);

// The cells of the text mode, in the colours of their attributes.
void frameOfText(const TextScreen& screen, TerminalFrame& frame);

enum class ColourDepth {
    trueColour,  // 24-bit colour escapes
    palette256,  // the 256-colour palette's colour cube and grey ramp
    basic16,     // the 16 ANSI colours
    none,        // no colours: reverse video only
};

// Whether the frame's row (1-based) holds text: a cell that is neither blank nor a
// drawing's braille pattern.
bool rowHoldsText(const TerminalFrame& frame, int row);

// What the terminal can show, from TERM, COLORTERM and NO_COLOR (null when unset).
ColourDepth colourDepthOf(const char* term, const char* colorTerm, const char* noColour);

// Keeps what the terminal shows and writes only the cells that change.
class FrameWriter {
public:
    explicit FrameWriter(ColourDepth depth) : depth_(depth) {}

    // The terminal's cells are no longer known (cleared, resized): the next update
    // writes every cell.
    void forget() { known_ = false; }

    // The frame's rows the terminal shows: `rows` of them from `firstRow` (1-based), on
    // the terminal's rows from 1. A change of view forgets the cells.
    void setView(int firstRow, int rows);

    // Appends to `out` what turns the terminal's cells into `frame`: the cells that
    // differ, each after a cursor move unless it follows the one before, with an
    // attribute change only where the attributes change. The cursor is left after the
    // last cell written.
    void update(const TerminalFrame& frame, std::string& out);

private:
    void appendAttributes(const TerminalCell& cell, std::string& out) const;

    ColourDepth depth_;
    TerminalFrame shown_{};
    bool known_ = false;
    int firstRow_ = 1;
    int rows_ = textRows;
};

}  // namespace zerlo
