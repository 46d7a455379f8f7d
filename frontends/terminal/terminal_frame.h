// The screen as terminal cells, scaled to the terminal, and the escape sequences that
// bring a terminal from the cells it shows to new ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A grid of terminal cells, rows and columns numbered from 1.
struct TerminalFrame {
    int columns = 0;
    int rows = 0;
    std::vector<TerminalCell> cells;

    // Blank cells, `columns` × `rows` of them.
    void resize(int newColumns, int newRows);
    TerminalCell& at(int row, int column) {
        return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    }
    const TerminalCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    }
    friend bool operator==(const TerminalFrame&, const TerminalFrame&) = default;
};

// Where the picture goes in a terminal: each of the screen's 80 × 25 cells as `scale` ×
// `scale` terminal cells, the picture's top left cell at `top`, `left` (from 1), `rows` of
// its terminal rows shown. The largest whole scale that fits, centred; a terminal of 80 ×
// 24 shows 24 of the 25 rows. Nothing when the terminal is smaller than that.
struct PictureFit {
    int scale = 1;
    int top = 1;
    int left = 1;
    int rows = textRows;
    friend bool operator==(PictureFit, PictureFit) = default;
};
std::optional<PictureFit> fitPicture(int columns, int rows);

// The screen's cells as terminal cells, `scale` × `scale` for each. In graphics mode each cell
// as shownCell takes it: the character the program printed there while its glyph stands
// whole (the curve's dots do not hide the text the program wrote), else a glyph in the text
// colour its character (in the part's top left cell, the rest blank), the block cursor over
// it the same in reverse video, a blank cell blanks, and any other cell (a drawing) braille
// patterns in the colour of most of its lit pixels. Line and block graphics that only the
// pixels make (the x axis is a row of ─) are drawn as dots above scale 1, so that a line
// drawn across cells stays a line.
class ScreenCells {
public:
    void setScale(int scale) { scale_ = scale; }
    int scale() const { return scale_; }

    void ofSurface(const Surface& surface, TerminalFrame& frame);
    // The cells of the text mode, in the colours of their attributes.
    void ofText(const TextScreen& screen, TerminalFrame& frame);

private:
    // The cell as text (a glyph, the cursor, a blank); nothing for a drawing.
    std::optional<TerminalCell> textOfCell(const Surface& surface, int row, int column) const;
    void place(TerminalFrame& frame, int row, int column, TerminalCell cell) const;

    int scale_ = 1;
};

enum class ColourDepth {
    trueColour,  // 24-bit colour escapes
    palette256,  // the 256-colour palette's colour cube and grey ramp
    basic16,     // the 16 ANSI colours
    none,        // no colours: reverse video only
};

// Whether the frame's row holds text: a cell that is neither blank nor a drawing's braille
// pattern.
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

    // The frame's rows the terminal shows: `rows` of them from `firstRow`, on the terminal's
    // rows from `top`, the frame's columns from the terminal's column `left`. A change of
    // view forgets the cells.
    void setView(int firstRow, int rows, int top = 1, int left = 1);

    // Appends to `out` what turns the terminal's cells into `frame`: the cells that
    // differ, each after a cursor move unless it follows the one before, with an
    // attribute change only where the attributes change. The cursor is left after the
    // last cell written.
    void update(const TerminalFrame& frame, std::string& out);

private:
    void appendAttributes(const TerminalCell& cell, std::string& out) const;

    ColourDepth depth_;
    TerminalFrame shown_;
    bool known_ = false;
    int firstRow_ = 1;
    int rows_ = textRows;
    int top_ = 1;
    int left_ = 1;
};

}  // namespace zerlo
