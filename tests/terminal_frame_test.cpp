// The terminal's cells from the screen, and the output that rewrites only what changed.
#include <gtest/gtest.h>

#include <string>

#include "frontends/common/utf8.h"
#include "frontends/headless/headless_front_end.h"
#include "frontends/picture/cell_reader.h"
#include "frontends/terminal/terminal_frame.h"
#include "machine/display/font.h"
#include "machine/display/text_cells.h"
#include "plotter/program.h"
#include "support/cell_codes.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

TerminalCell& cellAt(TerminalFrame& frame, int row, int column) { return frame.at(row, column); }

// A frame of the screen's size, all blank.
TerminalFrame screenFrame() {
    TerminalFrame frame;
    frame.resize(textColumns, textRows);
    return frame;
}

void drawCell(Surface& surface, int row, int column, std::uint8_t code, bool inverted) {
    const std::uint64_t white = eightPixels(15), black = eightPixels(0);
    zerlo::drawGlyph(cellPixels(surface, row, column), glyphMasks[code], inverted ? black : white,
                     inverted ? white : black);
}

TEST(TerminalFrame, CellsOfTheSurface) {
    Surface surface;
    drawCell(surface, 1, 1, 'A', false);
    drawCell(surface, 1, 2, 138, true);  // the block cursor over "è"
    // A light red stroke down the left half of a cell, with two grey dots beside it.
    for (int y = 8; y < 16; ++y) surface.at(8 * 4 + 1, y) = 12;
    surface.at(8 * 4 + 6, 8) = 7;
    surface.at(8 * 4 + 6, 9) = 7;
    drawCell(surface, 3, 1, 'x', false);
    for (int x = 0; x < 8; ++x) surface.at(x, 20) = 2;  // a green line through the "x"

    TerminalFrame frame;
    ScreenCells().ofSurface(surface, frame);
    EXPECT_EQ(cellAt(frame, 1, 1), (TerminalCell{U'A', colourWhite, colourBlack, false}));
    EXPECT_EQ(cellAt(frame, 1, 2), (TerminalCell{U'è', colourWhite, colourBlack, true}));
    EXPECT_EQ(cellAt(frame, 1, 3), TerminalCell{});
    // Dots 1, 2, 3 and 7 (the left column) and dot 4 (top right): U+2800 + 0x4F.
    EXPECT_EQ(cellAt(frame, 2, 5), (TerminalCell{U'\u284F', 12, colourBlack, false}));
    // A glyph with a line through it is a drawing.
    EXPECT_TRUE(testing::isBraille(cellAt(frame, 3, 1).character));
}

// Text the program printed stays readable where the curve is drawn over it afterwards, in
// a row that holds both; a printed blank shows the dots drawn on it, and a glyph no longer
// whole (a pixel of its pattern cleared) is gone. A picture without the record of what was
// printed (a PNG read back) is read from its pixels alone.
TEST(TerminalFrame, TextUnderTheCurveStaysText) {
    Surface surface;
    const std::string typed = "1,0,0 ";
    for (std::size_t i = 0; i < typed.size(); ++i)
        drawCell(surface, 1, static_cast<int>(i) + 1, static_cast<std::uint8_t>(typed[i]), false);
    notePrinted(surface, 1, 1, typed);
    // Curve dots over "1" and over the first "0", then a dot in the blank cell after them.
    surface.at(0, 7) = 15;
    surface.at(8 * 2, 7) = 15;
    surface.at(8 * 5 + 3, 3) = 15;
    TerminalFrame frame;
    ScreenCells().ofSurface(surface, frame);
    std::u32string row;
    for (int column = 1; column <= 6; ++column) row.push_back(cellAt(frame, 1, column).character);
    EXPECT_EQ(row.substr(0, 5), U"1,0,0");
    EXPECT_TRUE(testing::isBraille(row[5]));
    EXPECT_EQ(screenText(surface).substr(0, 5), "1,0,0");

    Surface unrecorded = surface;
    unrecorded.printed.fill(0);
    ScreenCells().ofSurface(unrecorded, frame);
    EXPECT_TRUE(testing::isBraille(cellAt(frame, 1, 1).character));
    EXPECT_EQ(cellAt(frame, 1, 2).character, U',');

    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) surface.at(x, y) = 0;
    surface.at(0, 7) = 15;
    ScreenCells().ofSurface(surface, frame);
    EXPECT_TRUE(testing::isBraille(cellAt(frame, 1, 1).character));
}

// A run whose screen the terminal reads at every key the program takes (keys typed one by
// one) or only at the key waits (a paste of the whole line, which the program takes in
// one go before the terminal's next look).
class TerminalLooks final : public Display, public KeyboardPort {
public:
    TerminalLooks(std::string_view script, bool atEveryKey)
        : headless_(testing::keysOf(script), {}), atEveryKey_(atEveryKey) {}

    void run() { runProgram(Platform{*this, *this, headless_}); }
    const TerminalFrame& frame() const { return frame_; }

    void showGraphics(const Surface& surface) override {
        headless_.showGraphics(surface);
        surface_ = &surface;
    }
    void surfaceChanged() override {}
    void showText(const TextScreen& screen) override {
        headless_.showText(screen);
        surface_ = nullptr;
    }
    void textChanged() override {}
    std::optional<KeyCode> takeKey() override {
        const std::optional<KeyCode> key = headless_.takeKey();
        // The answer "s" is a key wait of its own: the pass before it was seen whole.
        if (surface_ != nullptr && (atEveryKey_ || (key && key->character == 's')))
            cells_.ofSurface(*surface_, frame_);
        return key;
    }
    bool waitForKey() override {
        if (surface_ != nullptr) cells_.ofSurface(*surface_, frame_);
        return headless_.waitForKey();
    }

private:
    HeadlessFrontEnd headless_;
    bool atEveryKey_;
    const Surface* surface_ = nullptr;
    ScreenCells cells_;
    TerminalFrame frame_;
};

std::u32string rowOf(const TerminalFrame& frame, int row, std::size_t length) {
    std::u32string text;
    for (int column = 1; column <= static_cast<int>(length); ++column)
        text.push_back(frame.at(row, column).character);
    return text;
}

// A second line typed over an earlier, longer one, the parabola then traced over both:
// row 1 shows the characters the program wrote, cell by cell, whether the terminal saw
// each key or only the end (a paste), and whatever the earlier line had in each cell.
TEST(TerminalFrame, TheTypedLineShowsWhatWasTyped) {
    const std::string prompt = "a11,a12,a22,a13,a23,a33? ";
    const std::string second = "1,0,0,0,-1,0";
    for (const std::string earlier :
         {"0.2,0,4,0,0,-1", "0,1,0,0,0,0,1", "1,0,0,0,-1,0,0", "1.5,.5,3,.25,.75,-2",
          "9.9,9.9,9.9,9.9,9.9,9", "-1,-1,-1,-1,-1,-1", "0,0,0,0,0,0"}) {
        std::string expected = prompt + second;
        if (earlier.size() > second.size()) expected += earlier.substr(second.size());
        std::u32string wanted;
        for (const char c : expected) wanted.push_back(static_cast<unsigned char>(c));
        for (const bool atEveryKey : {false, true}) {
            TerminalLooks run(" " + earlier + "\ns\n" + second + "\n", atEveryKey);
            run.run();
            EXPECT_EQ(rowOf(run.frame(), 1, expected.size()), wanted)
                << earlier << (atEveryKey ? ", typed" : ", pasted");
        }
    }
}

// At scale 2 each screen cell is 2 × 2 terminal cells: a character in the first, blanks
// beside and below it, a drawing in dots of 2 × 1 pixels, a line glyph as dots.
TEST(TerminalFrame, CellsAtTwiceTheSize) {
    Surface surface;
    drawCell(surface, 1, 1, 'A', false);
    drawCell(surface, 1, 2, ' ', true);  // the block cursor on a blank
    surface.at(8 * 4, 8) = 12;           // the top left pixel of row 2, column 5
    for (int x = 8 * 9; x < 8 * 10; ++x) surface.at(x, 8 * 2 + 4) = 15;  // ─ in row 3
    ScreenCells cells;
    cells.setScale(2);
    TerminalFrame frame;
    cells.ofSurface(surface, frame);
    ASSERT_EQ(frame.columns, 160);
    ASSERT_EQ(frame.rows, 50);
    EXPECT_EQ(cellAt(frame, 1, 1).character, U'A');
    for (const auto& [row, column] : {std::pair{1, 2}, {2, 1}, {2, 2}})
        EXPECT_EQ(cellAt(frame, row, column), TerminalCell{}) << row << "," << column;
    for (const auto& [row, column] : {std::pair{1, 3}, {1, 4}, {2, 3}, {2, 4}})
        EXPECT_TRUE(cellAt(frame, row, column).reverse) << row << "," << column;
    EXPECT_EQ(cellAt(frame, 3, 9), (TerminalCell{U'\u2801', 12}));
    EXPECT_EQ(cellAt(frame, 3, 10).character, U'\u2800');
    // Pixel row 4 of the cell is the top dot row of its lower half: dots 1 and 4.
    EXPECT_EQ(cellAt(frame, 6, 19).character, U'\u2809');
    EXPECT_EQ(cellAt(frame, 6, 20).character, U'\u2809');
    EXPECT_EQ(cellAt(frame, 5, 19).character, U'\u2800');
}

TEST(TerminalFrame, ThePictureFitsTheTerminal) {
    struct Case {
        int columns, rows;
        std::optional<PictureFit> fit;
    };
    const Case cases[] = {
        {80, 24, PictureFit{1, 1, 1, 24}},
        {80, 25, PictureFit{1, 1, 1, 25}},
        {120, 40, PictureFit{1, 8, 21, 25}},
        {159, 49, PictureFit{1, 13, 40, 25}},
        {160, 50, PictureFit{2, 1, 1, 50}},
        {200, 60, PictureFit{2, 6, 21, 50}},
        {250, 80, PictureFit{3, 3, 6, 75}},
        {79, 30, std::nullopt},
        {200, 23, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        EXPECT_EQ(fitPicture(c.columns, c.rows), c.fit);
    }
}

TEST(TerminalFrame, CellsOfTheTextScreen) {
    TextScreen screen;
    screen.at(3, 1) = TextCell{'E', 7};
    screen.at(3, 2) = TextCell{138, 0x1E};  // yellow on blue
    TerminalFrame frame;
    ScreenCells().ofText(screen, frame);
    EXPECT_EQ(cellAt(frame, 3, 1), (TerminalCell{U'E', colourLightGrey, colourBlack, false}));
    EXPECT_EQ(cellAt(frame, 3, 2), (TerminalCell{U'è', 14, 1, false}));
    EXPECT_EQ(cellAt(frame, 1, 1), (TerminalCell{U' ', colourLightGrey, colourBlack, false}));
}

TEST(TerminalFrame, OnlyChangedCellsAreWritten) {
    FrameWriter writer(ColourDepth::basic16);
    TerminalFrame frame = screenFrame();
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
    TerminalFrame frame = screenFrame();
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

    // Placed in a larger terminal: the frame's rows and columns from its top left cell.
    writer.setView(1, 25, 8, 21);
    out.clear();
    writer.update(frame, out);
    EXPECT_EQ(out.rfind("\x1b[8;21H", 0), 0u) << out.substr(0, 20);
    EXPECT_NE(out.find("\x1b[32;21HE"), std::string::npos);
    EXPECT_NE(out.find("\x1b[9;21H"), std::string::npos);
}

TEST(TerminalFrame, ColourEscapesForEachDepth) {
    TerminalFrame frame = screenFrame();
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
