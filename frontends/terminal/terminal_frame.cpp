/*
 * Turns the emulated screen into terminal cells, and those cells into the escape sequences that
 * bring a terminal up to date. ScreenCells fills a TerminalFrame from a pixel surface or a text
 * screen, at the scale fitPicture chose for the terminal's size. FrameWriter compares that frame
 * with the last one it wrote and appends what differs, in the colours colourDepthOf settled on.
 * Set the scale before filling a frame and the view before writing it, since the comparison holds
 * only while size and view stay the same.
 */
#include "frontends/terminal/terminal_frame.h"

#include <algorithm>
#include <cstdlib>

#include "frontends/common/utf8.h"
#include "frontends/picture/cell_reader.h"
#include "machine/display/codepage437.h"
#include "machine/display/text_cells.h"

namespace zerlo {
namespace {

// The colour most of a drawing cell's lit pixels have (the lower index on a tie).
std::uint8_t inkOfCell(const Surface& surface, int row, int column) {
    std::array<int, 16> counts{};
    const std::uint8_t* cell = cellPixels(surface, row, column);
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) ++counts[cell[y * screenWidth + x] & 15];
    }
    // White stands when no pixel is lit. Colour 0 is left out of the search, so a cell with 60
    // dark pixels and 4 red ones still gets red.
    std::uint8_t ink = colourWhite;
    int most = 0;
    for (std::uint8_t colour = 1; colour < 16; ++colour) {
        if (counts[colour] > most) {
            most = counts[colour];
            ink = colour;
        }
    }
    return ink;
}

// Line and block graphics (code page 437's 176 to 223), which drawings match too.
bool isLineGraphic(std::uint8_t code) { return code >= 176 && code <= 223; }

// The PC's colour order (blue, green, red bits) in the ANSI colour order (red, green,
// blue bits), for the 16-colour escapes.
constexpr std::array<int, 8> ansiOfPc{0, 4, 2, 6, 1, 5, 3, 7};

// The nearest colour of the 256-colour palette's fixed part: the 6 × 6 × 6 cube
// (16 to 231) and the grey ramp (232 to 255). Its first 16 entries are left out: each
// terminal has its own idea of them.
int palette256Of(Rgb colour) {
    constexpr std::array<int, 6> cubeLevels{0, 95, 135, 175, 215, 255};
    const auto distance = [](int r, int g, int b, Rgb c) {
        return (r - c.red) * (r - c.red) + (g - c.green) * (g - c.green) +
               (b - c.blue) * (b - c.blue);
    };
    // The cube's levels are unevenly spaced, so the nearest is searched for. A tie keeps the lower
    // level: 115 lies 20 from both 95 and 135 and gives index 1.
    const auto nearestLevel = [&](int value) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (std::abs(cubeLevels[i] - value) < std::abs(cubeLevels[best] - value)) best = i;
        }
        return best;
    };
    // The squared distance is a sum over the channels, so the nearest level of each gives the
    // nearest cube entry.
    const int r = nearestLevel(colour.red);
    const int g = nearestLevel(colour.green);
    const int b = nearestLevel(colour.blue);
    int best = 16 + 36 * r + 6 * g + b;
    int bestDistance = distance(cubeLevels[r], cubeLevels[g], cubeLevels[b], colour);
    // A grey replaces the cube's entry only when strictly nearer. For 85, 85, 85 the cube offers
    // level 95 at distance 300, while grey 8 has level 88 at distance 27, so the result is 240.
    for (int grey = 0; grey < 24; ++grey) {
        const int level = 8 + 10 * grey;
        if (distance(level, level, level, colour) < bestDistance) {
            bestDistance = distance(level, level, level, colour);
            best = 232 + grey;
        }
    }
    return best;
}

void appendNumber(std::string& out, int value) { out.append(std::to_string(value)); }

// Appends parameters to a sequence that appendAttributes has opened and will close, hence the
// leading semicolon in each case.
void appendColour(std::string& out, ColourDepth depth, std::uint8_t index, bool background) {
    const Rgb rgb = standardPalette[index & 15];
    switch (depth) {
        case ColourDepth::trueColour:
            out.append(background ? ";48;2;" : ";38;2;");
            appendNumber(out, rgb.red);
            out.push_back(';');
            appendNumber(out, rgb.green);
            out.push_back(';');
            appendNumber(out, rgb.blue);
            break;
        case ColourDepth::palette256:
            out.append(background ? ";48;5;" : ";38;5;");
            appendNumber(out, palette256Of(rgb));
            break;
        case ColourDepth::basic16: {
            // Bright colours lie 60 above the plain ones. Index 12 as foreground gives 30 + 60 + 1
            // = 91, and index 1 as background gives 40 + 0 + 4 = 44.
            const int bright = index >= 8 ? 60 : 0;
            out.push_back(';');
            appendNumber(out, (background ? 40 : 30) + bright + ansiOfPc[index & 7]);
            break;
        }
        case ColourDepth::none:
            break;
    }
}

// The null test must come first: a string_view cannot be built from a null pointer, and an unset
// variable arrives as one.
bool contains(const char* text, std::string_view part) {
    return text != nullptr && std::string_view(text).find(part) != std::string_view::npos;
}

}  // namespace

void TerminalFrame::resize(int newColumns, int newRows) {
    columns = newColumns;
    rows = newRows;
    cells.assign(static_cast<std::size_t>(columns * rows), TerminalCell{});
}

std::optional<PictureFit> fitPicture(int columns, int rows) {
    if (columns < textColumns || rows < textRows - 1) return std::nullopt;
    // With 24 rows the division gives 0, which is raised to 1. A terminal of 200 × 60 gets scale
    // 2, shows 50 rows and starts at row 6, column 21.
    const int scale = std::max(1, std::min(columns / textColumns, rows / textRows));
    const int shown = std::min(rows, textRows * scale);
    return PictureFit{scale, (rows - shown) / 2 + 1, (columns - textColumns * scale) / 2 + 1,
                      shown};
}

std::optional<TerminalCell> ScreenCells::textOfCell(const Surface& surface, int row,
                                                    int column) const {
    const CellContent content = shownCell(surface, row, column);
    // Above scale 1 a line glyph that only the pixels make (the x axis is a row of ─) is
    // drawn as dots, so that a line drawn across cells stays a line.
    const bool lineDrawing = scale_ > 1 && !content.printed && isLineGraphic(content.code);
    switch (content.kind) {
        case CellKind::blank:
            return TerminalCell{};
        case CellKind::glyph:
            // Leaving the switch returns nothing, which makes ofSurface draw the cell from its
            // pixels.
            if (lineDrawing) break;
            return TerminalCell{unicodeOfCp437(content.code)};
        case CellKind::invertedGlyph:
            if (lineDrawing) break;
            // Reverse video, not swapped colours, keeps the block visible at ColourDepth::none and
            // lets rowHoldsText count it even over a blank.
            return TerminalCell{unicodeOfCp437(content.code), colourWhite, colourBlack, true};
        case CellKind::drawing:
            break;
    }
    return std::nullopt;
}

void ScreenCells::place(TerminalFrame& frame, int row, int column, TerminalCell cell) const {
    const int top = (row - 1) * scale_ + 1;
    const int left = (column - 1) * scale_ + 1;
    for (int y = 0; y < scale_; ++y) {
        for (int x = 0; x < scale_; ++x) {
            TerminalCell& part = frame.at(top + y, left + x);
            part = cell;
            // The other parts keep the colours and the reverse flag, so a background or the block
            // cursor fills the whole scaled cell.
            if (x != 0 || y != 0) part.character = U' ';
        }
    }
}

void ScreenCells::ofSurface(const Surface& surface, TerminalFrame& frame) {
    frame.resize(textColumns * scale_, textRows * scale_);
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            if (const std::optional<TerminalCell> text = textOfCell(surface, row, column)) {
                place(frame, row, column, *text);
                continue;
            }
            // A drawing: its braille patterns, part by part.
            const TerminalCell cell{U' ', inkOfCell(surface, row, column)};
            for (int y = 0; y < scale_; ++y) {
                for (int x = 0; x < scale_; ++x) {
                    TerminalCell& part =
                        frame.at((row - 1) * scale_ + y + 1, (column - 1) * scale_ + x + 1);
                    part = cell;
                    part.character = brailleOfCellPart(surface, row, column, scale_, y, x);
                }
            }
        }
    }
}

void ScreenCells::ofText(const TextScreen& screen, TerminalFrame& frame) {
    frame.resize(textColumns * scale_, textRows * scale_);
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const TextCell cell = screen.at(row, column);
            const AttributeColours colours = coloursOfAttribute(cell.attribute);
            // Line graphics keep their characters here at every scale; no cell of the text mode
            // becomes braille.
            place(frame, row, column,
                  TerminalCell{unicodeOfCp437(cell.character), colours.foreground,
                               colours.background});
        }
    }
}

bool rowHoldsText(const TerminalFrame& frame, int row) {
    for (int column = 1; column <= frame.columns; ++column) {
        const TerminalCell& cell = frame.at(row, column);
        const bool braille = cell.character >= 0x2800 && cell.character <= 0x28FF;
        if (cell.reverse || (cell.character != U' ' && !braille)) return true;
    }
    return false;
}

ColourDepth colourDepthOf(const char* term, const char* colorTerm, const char* noColour) {
    // An empty NO_COLOR counts as unset. Any other value wins over both other variables.
    if (noColour != nullptr && *noColour != '\0') return ColourDepth::none;
    if (contains(colorTerm, "truecolor") || contains(colorTerm, "24bit") ||
        contains(term, "direct")) {
        return ColourDepth::trueColour;
    }
    if (contains(term, "256color")) return ColourDepth::palette256;
    if (term == nullptr || std::string_view(term) == "dumb") return ColourDepth::none;
    return ColourDepth::basic16;
}

void FrameWriter::update(const TerminalFrame& frame, std::string& out) {
    // This also guards the comparison below, which indexes the old cells with the new frame's
    // positions.
    if (frame.columns != shown_.columns || frame.rows != shown_.rows) known_ = false;
    // Where the terminal's cursor stands (a cell index) and which attributes are in
    // force; unknown at the start, since other output may have come in between.
    const std::size_t columns = static_cast<std::size_t>(frame.columns);
    // One past the last cell, so it equals no index in the loop and forces a cursor move.
    const std::size_t unknown = frame.cells.size();
    std::size_t cursor = unknown;
    bool attributesKnown = false;
    TerminalCell attributes;
    const std::size_t first = static_cast<std::size_t>(firstRow_ - 1) * columns;
    const std::size_t end =
        std::min(first + static_cast<std::size_t>(rows_) * columns, frame.cells.size());
    for (std::size_t i = first; i < end; ++i) {
        const TerminalCell& cell = frame.cells[i];
        if (known_ && shown_.cells[i] == cell) continue;
        if (cursor != i) {
            out.append("\x1b[");
            // Frame positions become terminal positions. In an 80-column frame viewed from row 2
            // at top 1, left 1, cell 85 goes to row 1, column 6.
            appendNumber(out, static_cast<int>((i - first) / columns) + top_);
            out.push_back(';');
            appendNumber(out, static_cast<int>(i % columns) + left_);
            out.push_back('H');
        }
        if (!attributesKnown || attributes.foreground != cell.foreground ||
            attributes.background != cell.background || attributes.reverse != cell.reverse) {
            appendAttributes(cell, out);
            attributes = cell;
            attributesKnown = true;
        }
        appendUtf8(out, cell.character);
        // After the frame's last column the terminal's cursor may wait at the edge: move it
        // explicitly for the next cell.
        cursor = (i + 1) % columns != 0 ? i + 1 : unknown;
    }
    // Rows outside the view are stored too, though they were not written. That holds because
    // setView forgets everything when the view moves.
    shown_ = frame;
    known_ = true;
}

void FrameWriter::setView(int firstRow, int rows, int top, int left) {
    // An unchanged view must return here: the front end sets it before every update, and
    // forgetting each time would rewrite the whole picture.
    if (firstRow == firstRow_ && rows == rows_ && top == top_ && left == left_) return;
    firstRow_ = firstRow;
    rows_ = rows;
    top_ = top;
    left_ = left;
    known_ = false;
}

void FrameWriter::appendAttributes(const TerminalCell& cell, std::string& out) const {
    // The leading 0 resets everything, so reverse video needs no code to turn it off. Colours 12
    // on 1 at basic16 give the parameters 0;91;44.
    out.append("\x1b[0");
    if (cell.reverse) out.append(";7");
    appendColour(out, depth_, cell.foreground, false);
    appendColour(out, depth_, cell.background, true);
    out.push_back('m');
}

}  // namespace zerlo
