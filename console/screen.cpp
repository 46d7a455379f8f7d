/*
 * Writes text and clears the screen, keeping one cursor for two backings: a grid of text cells in
 * the start-up mode and a pixel surface in mode 8. Text that stays on its row is drawn as one run;
 * longer text goes on character by character, wrapping and scrolling as it goes. A character that
 * fills the last scrolling row does not scroll at once: the wrap is remembered, and the next text,
 * line end or step back settles it first. Pixel changes and text changes reach the display by
 * separate routes, and the pixel route can end the run by throwing.
 */
#include "console/screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/run_stop.h"
#include "machine/display/glyph_run.h"
#include "machine/display/text_cells.h"
#include "machine/platform.h"

namespace zerlo {
namespace {

constexpr int scrollRows = 24;  // rows 1 to 24 scroll; row 25 never does

}  // namespace

void Screen::startUp(std::int16_t startMode, bool graphicsAvailable) {
    startMode_ = startMode;
    mode_ = startMode;
    graphicsAvailable_ = graphicsAvailable;
    row_ = 1;
    column_ = 1;
    wrapPending_ = false;
    textAttribute_ = 7;
    text_.clear();
    text_.cursorRow = 1;
    text_.cursorColumn = 1;
    surface_.pixels.fill(0);
    surface_.printed.fill(0);
    display_.showText(text_);
}

void Screen::setMode(std::int16_t mode, std::uint16_t position) {
    if (mode != graphicsMode || !graphicsAvailable_)
        throw RuntimeError{errorIllegalFunctionCall, position};
    // Asking for mode 8 again keeps the picture and the cursor; just the drawing colour and the
    // clip rectangle go back to their defaults.
    if (mode_ != graphicsMode) {
        mode_ = graphicsMode;
        surface_.pixels.fill(0);
        surface_.printed.fill(0);
        row_ = 1;
        column_ = 1;
        wrapPending_ = false;
        display_.showGraphics(surface_);
    }
    drawColour_ = 15;
    clip_ = ClipRect{};
}

// The usual case of writeText, a text that leaves the cursor on its row in mode 8: one run
// of glyphs, and nothing to wrap or scroll. Inlined in printString too, which then makes no
// further call for it.
[[gnu::always_inline]] inline bool Screen::writeWithinRow(Bytes text) {
    // The limit leaves room for the cursor as well: at column 75 of 80, 5 characters fill 75 to 79
    // and leave the cursor on 80. A sixth would push the cursor off the row, so it is left to
    // writeText.
    if (!inGraphicsMode() || wrapPending_ || text.empty() ||
        text.size() > static_cast<std::size_t>(textColumns - column_)) [[unlikely]]
        return false;
    drawGlyphRun(cellPixels(surface_, row_, column_), text, glyphsInTextColour_, glyphRunStores_);
    notePrinted(surface_, row_, column_, text);
    column_ += static_cast<int>(text.size());
    surfaceChanged();
    return true;
}

void Screen::printString(Bytes text) {
    const int n = static_cast<int>(text.size());
    // A pending wrap counts as column 0, so a string of up to 80 characters does not call endLine,
    // which would scroll once more and leave a blank row.
    const int c = wrapPending_ ? 0 : column_;
    // A string too long for the rest of its row starts on a new one, unless it is longer than a
    // whole row. At column 75, 6 characters end at column 80 and stay; 7 would reach 81 and move
    // down.
    if (c + n - 1 > textColumns && n <= textColumns) endLine();
    if (!writeWithinRow(text)) writeText(text);
}

void Screen::writeText(Bytes text) {
    // An empty text returns before resolveWrap, so a pending wrap stays pending.
    if (writeWithinRow(text) || text.empty()) return;
    resolveWrap();
    std::size_t drawn = 0;
    if (inGraphicsMode()) {
        // The characters after which the cursor stays on its row need no wrap: they
        // are drawn as one run.
        drawn = std::min(text.size(), static_cast<std::size_t>(textColumns - column_));
        // With 10 characters at column 75 the run takes 5, the loop puts the sixth in column 80,
        // and the other four follow on the next row.
        drawGlyphRun(cellPixels(surface_, row_, column_), text.substr(0, drawn),
                     glyphsInTextColour_, glyphRunStores_);
        notePrinted(surface_, row_, column_, text.substr(0, drawn));
        column_ += static_cast<int>(drawn);
    }
    for (std::size_t i = drawn; i < text.size(); ++i) {
        // The cast keeps codes above 127 positive where char is signed; the code indexes the glyph
        // table.
        drawCharacter(static_cast<std::uint8_t>(text[i]));
        advanceCursor(i + 1 < text.size());
    }
    if (inGraphicsMode()) surfaceChanged();
    syncHardwareCursor();
}

void Screen::endLine() {
    // After a full row 24 this scrolls once for the wrap, and the line end below scrolls again, so
    // row 23 is left blank.
    resolveWrap();
    column_ = 1;
    if (++row_ > scrollRows) {
        row_ = scrollRows;
        scroll();
    }
    syncHardwareCursor();
}

void Screen::locate(std::optional<std::int16_t> row, std::optional<std::int16_t> column,
                    std::uint16_t position) {
    // Both values are checked before either is stored, so a refused call leaves the cursor where
    // it was.
    if (row && (*row < 1 || *row > textRows))
        throw RuntimeError{errorIllegalFunctionCall, position};
    if (column && (*column < 1 || *column > textColumns))
        throw RuntimeError{errorIllegalFunctionCall, position};
    if (row) row_ = *row;
    if (column) {
        column_ = *column;
        wrapPending_ = false;
    }
    syncHardwareCursor();
}

void Screen::clearScreen() {
    if (inGraphicsMode()) {
        for (int y = clip_.ymin; y <= clip_.ymax; ++y) {
            std::memset(surface_.row(y) + clip_.xmin, 0,
                        static_cast<std::size_t>(clip_.xmax - clip_.xmin + 1));
        }
        // A cell the clearing reaches no longer holds what was printed there.
        for (int row = textRowOfPixel(clip_.ymin); row <= textRowOfPixel(clip_.ymax); ++row) {
            // The added 1 turns a pixel's zero-based cell into a column counted from 1. A cell
            // that lies only partly inside the clip rectangle loses its record too.
            for (int column = clip_.xmin / cellSize + 1; column <= clip_.xmax / cellSize + 1;
                 ++column)
                surface_.printed[cellIndex(row, column)] = 0;
        }
        surfaceChanged();
    } else {
        text_.clear();
    }
    row_ = 1;
    column_ = 1;
    wrapPending_ = false;
    syncHardwareCursor();
}

void Screen::restoreStartMode() {
    if (mode_ == startMode_) {
        syncHardwareCursor();
        return;
    }
    // Setting the mode clears the screen and homes the hardware cursor; the console
    // keeps its own cursor row and column for what it writes next.
    mode_ = startMode_;
    text_.clear();
    text_.cursorRow = 1;
    text_.cursorColumn = 1;
    display_.showText(text_);
}

void Screen::invertCursorCell() {
    // While a wrap is pending the cursor has no cell of its own: no block is shown.
    if (!inGraphicsMode() || wrapPending_) return;
    std::uint8_t* cell = cellPixels(surface_, row_, column_);
    for (int y = 0; y < cellSize; ++y) {
        std::uint8_t* pixel = cell + y * screenWidth;
        // Applying this twice restores the pixel (6 becomes 9, then 6 again), so the same call
        // shows and hides the block.
        for (int x = 0; x < cellSize; ++x) pixel[x] = static_cast<std::uint8_t>(15 - pixel[x]);
    }
    surfaceChanged();
}

void Screen::moveCursorBack() {
    // After a character in row 24, column 80, the scroll moves it to row 23 and the cursor to row
    // 24, column 1; the step back then lands on that character.
    resolveWrap();
    if (column_ > 1) {
        --column_;
    } else if (row_ > 1) {
        --row_;
        column_ = textColumns;
    }
    syncHardwareCursor();
}

void Screen::surfaceChanged() {
    display_.surfaceChanged();
    // The throw leaves the caller at once, so whatever follows a call to this method is skipped
    // when a stop was requested.
    if (host_.stopRequested()) throw ProgramEnd{};
}

void Screen::drawCharacter(std::uint8_t code) {
    // Neither branch tells the display; writeText does that once, after the whole text.
    if (!inGraphicsMode()) {
        text_.at(row_, column_) = TextCell{code, textAttribute_};
        return;
    }
    drawGlyph(cellPixels(surface_, row_, column_), glyphsInTextColour_[code], ~std::uint64_t{0});
    const char printed = static_cast<char>(code);
    notePrinted(surface_, row_, column_, std::string_view(&printed, 1));
}

void Screen::advanceCursor(bool moreFollows) {
    if (++column_ <= textColumns) return;
    column_ = 1;
    if (++row_ <= scrollRows) return;
    row_ = scrollRows;
    if (moreFollows) {
        scroll();
    } else {
        // The full line stays visible in row 24 although the cursor already stands at that row's
        // column 1. Writing there without resolveWrap would overwrite it.
        wrapPending_ = true;
    }
}

void Screen::resolveWrap() {
    if (!wrapPending_) return;
    scroll();
    wrapPending_ = false;
}

void Screen::scroll() {
    if (inGraphicsMode()) {
        constexpr int bandTop = cellTop(2);
        constexpr int bandBottom = cellTop(scrollRows + 1);  // exclusive
        // Rows 2 to 24 move up by one over themselves, hence memmove. Row 25 lies below the band
        // and keeps its pixels.
        std::memmove(surface_.row(0), surface_.row(bandTop),
                     static_cast<std::size_t>((bandBottom - bandTop) * screenWidth));
        std::memset(surface_.row(bandBottom - cellSize), 0,
                    static_cast<std::size_t>(cellSize * screenWidth));
        // The record of what was printed moves with the pixels.
        std::uint16_t* printed = surface_.printed.data();
        std::memmove(printed, printed + cellIndex(2, 1),
                     (scrollRows - 1) * textColumns * sizeof *printed);
        std::fill_n(printed + cellIndex(scrollRows, 1), textColumns, std::uint16_t{0});
        surfaceChanged();
    } else {
        // Rows are copied from the top down, so each is read before it is overwritten. The display
        // hears of it from syncHardwareCursor, with which the callers finish.
        for (int r = 1; r < scrollRows; ++r) {
            for (int c = 1; c <= textColumns; ++c) text_.at(r, c) = text_.at(r + 1, c);
        }
        for (int c = 1; c <= textColumns; ++c)
            text_.at(scrollRows, c) = TextCell{' ', textAttribute_};
    }
    row_ = scrollRows;
    column_ = 1;
}

void Screen::syncHardwareCursor() {
    if (inGraphicsMode()) return;
    text_.cursorRow = row_;
    text_.cursorColumn = column_;
    display_.textChanged();
}

}  // namespace zerlo
