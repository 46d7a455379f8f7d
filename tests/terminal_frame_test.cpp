// The terminal's cells from the screen, and the output that rewrites only what changed.
#include <gtest/gtest.h>

#include <string>

#include "frontends/terminal/terminal_frame.h"
#include "machine/display/font.h"
#include "machine/display/text_cells.h"

namespace zerlo {
namespace {

TerminalCell& cellAt(TerminalFrame& frame, int row, int column) {
    return frame[cellIndex(row, column)];
}

void drawGlyph(Surface& surface, int row, int column, std::uint8_t code, bool inverted) {
    const std::uint64_t white = eightPixels(15), black = eightPixels(0);
    zerlo::drawGlyph(cellPixels(surface, row, column), glyphMasks[code], inverted ? black : white,
                     inverted ? white : black);
}

TEST(TerminalFrame, CellsOfTheSurface) {
    Surface surface;
    drawGlyph(surface, 1, 1, 'A', false);
    drawGlyph(surface, 1, 2, 138, true);  // the block cursor over "è"
    // A light red stroke down the left half of a cell, with two grey dots beside it.
    for (int y = 8; y < 16; ++y) surface.at(8 * 4 + 1, y) = 12;
    surface.at(8 * 4 + 6, 8) = 7;
    surface.at(8 * 4 + 6, 9) = 7;
    drawGlyph(surface, 3, 1, 'x', false);
    for (int x = 0; x < 8; ++x) surface.at(x, 20) = 2;  // a green line through the "x"

    TerminalFrame frame;
    frameOfSurface(surface, frame);
    EXPECT_EQ(cellAt(frame, 1, 1), (TerminalCell{U'A', colourWhite, colourBlack, false}));
    EXPECT_EQ(cellAt(frame, 1, 2), (TerminalCell{U'è', colourWhite, colourBlack, true}));
    EXPECT_EQ(cellAt(frame, 1, 3), TerminalCell{});
    // Dots 1, 2, 3 and 7 (the left column) and dot 4 (top right): U+2800 + 0x4F.
    EXPECT_EQ(cellAt(frame, 2, 5), (TerminalCell{U'\u284F', 12, colourBlack, false}));
    // A glyph with a line through it is a drawing.
    EXPECT_TRUE(cellAt(frame, 3, 1).character >= 0x2800 && cellAt(frame, 3, 1).character <= 0x28FF);
}

TEST(TerminalFrame, CellsOfTheTextScreen) {
    TextScreen screen;
    screen.at(3, 1) = TextCell{'E', 7};
    screen.at(3, 2) = TextCell{138, 0x1E};  // yellow on blue
    TerminalFrame frame;
    frameOfText(screen, frame);
    EXPECT_EQ(cellAt(frame, 3, 1), (TerminalCell{U'E', colourLightGrey, colourBlack, false}));
    EXPECT_EQ(cellAt(frame, 3, 2), (TerminalCell{U'è', 14, 1, false}));
    EXPECT_EQ(cellAt(frame, 1, 1), (TerminalCell{U' ', colourLightGrey, colourBlack, false}));
}

TEST(TerminalFrame, OnlyChangedCellsAreWritten) {
    FrameWriter writer(ColourDepth::basic16);
    TerminalFrame frame{};
    std::string out;
    writer.update(frame, out);
    // Every cell once, a cursor move at the start of each row ("\x1b[9;1H" is 6 bytes,
    // "\x1b[10;1H" 7), the attributes "\x1b[0;97;40m" once.
    EXPECT_EQ(out.size(), 2000u + 9u * 6u + 16u * 7u + 10u) << out.substr(0, 40);

    out.clear();
    writer.update(frame, out);
    EXPECT_EQ(out, "");

    // Neighbours share one cursor move; an attribute change only where it changes.
    cellAt(frame, 2, 5) = TerminalCell{U'a'};
    cellAt(frame, 2, 6) = TerminalCell{U'\u2847', 12};
    cellAt(frame, 2, 7) = TerminalCell{U'\u2847', 12};
    cellAt(frame, 2, 80) = TerminalCell{U'b'};
    cellAt(frame, 3, 1) = TerminalCell{U'c', colourWhite, colourBlack, true};
    writer.update(frame, out);
    EXPECT_EQ(out,
              "\x1b[2;5H\x1b[0;97;40ma\x1b[0;91;40m\u2847\u2847"
              "\x1b[2;80H\x1b[0;97;40mb\x1b[3;1H\x1b[0;7;97;40mc");

    // After forget() everything again.
    out.clear();
    writer.forget();
    writer.update(frame, out);
    EXPECT_GT(out.size(), 2000u);
}

// A terminal one row short shows rows 1 to 24, or 2 to 25 once row 25 holds text (a
// drawing's braille does not count); each row on the terminal's row from 1.
TEST(TerminalFrame, AViewOfTwentyFourRows) {
    TerminalFrame frame{};
    cellAt(frame, 25, 38) = TerminalCell{U'\u28B8'};
    EXPECT_FALSE(rowHoldsText(frame, 25));
    FrameWriter writer(ColourDepth::none);
    writer.setView(1, 24);
    std::string out;
    writer.update(frame, out);
    EXPECT_EQ(out.find("\x1b[25;"), std::string::npos);
    EXPECT_EQ(out.find("\u28B8"), std::string::npos);

    cellAt(frame, 25, 1) = TerminalCell{U'E'};
    ASSERT_TRUE(rowHoldsText(frame, 25));
    writer.setView(2, 24);
    out.clear();
    writer.update(frame, out);
    EXPECT_NE(out.find("\x1b[24;1HE"), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1b[25;"), std::string::npos);
    EXPECT_NE(out.find("\u28B8"), std::string::npos);
}

TEST(TerminalFrame, ColourEscapesForEachDepth) {
    TerminalFrame frame{};
    cellAt(frame, 1, 1) = TerminalCell{U'x', 6, 8};  // brown on dark grey
    const auto firstCell = [&](ColourDepth depth) {
        FrameWriter writer(depth);
        std::string out;
        writer.update(frame, out);
        return out.substr(0, out.find('x') + 1);
    };
    EXPECT_EQ(firstCell(ColourDepth::trueColour), "\x1b[1;1H\x1b[0;38;2;170;85;0;48;2;85;85;85mx");
    EXPECT_EQ(firstCell(ColourDepth::palette256), "\x1b[1;1H\x1b[0;38;5;130;48;5;240mx");
    EXPECT_EQ(firstCell(ColourDepth::basic16), "\x1b[1;1H\x1b[0;33;100mx");
    EXPECT_EQ(firstCell(ColourDepth::none), "\x1b[1;1H\x1b[0mx");

    struct Case {
        const char* term;
        const char* colorTerm;
        const char* noColour;
        ColourDepth depth;
    };
    const Case cases[] = {
        {"xterm-256color", "truecolor", nullptr, ColourDepth::trueColour},
        {"xterm-direct", nullptr, nullptr, ColourDepth::trueColour},
        {"tmux-256color", nullptr, nullptr, ColourDepth::palette256},
        {"screen", nullptr, nullptr, ColourDepth::basic16},
        {"linux", "", "", ColourDepth::basic16},
        {"xterm-256color", "24bit", "1", ColourDepth::none},
        {"dumb", nullptr, nullptr, ColourDepth::none},
        {nullptr, nullptr, nullptr, ColourDepth::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term != nullptr ? c.term : "(no TERM)");
        EXPECT_EQ(colourDepthOf(c.term, c.colorTerm, c.noColour), c.depth);
    }
}

}  // namespace
}  // namespace zerlo
