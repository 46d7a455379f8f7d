/*
 * Drives the screen of a TestConsole as a program's output would and then checks the pixels, the
 * cursor and the record of printed codes. A test places the cursor with locate, writes through
 * printString or writeText, and reads whole cells back with cellShows or rowText. Rows and columns
 * count from 1, pixels from 0, and a cell is 8 by 8 pixels. The expected values rest on one
 * scrolling region, rows 1 to 24, with row 25 standing still below it.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine/display/text_cells.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using testing::cellBlank;
using testing::cellShows;
using testing::rowText;
using testing::TestConsole;

// GoogleTest builds a new fixture for each test, so every test begins with its own console. The
// reference `screen` is bound from `t`, which therefore has to be declared first.
struct ScreenTest : ::testing::Test {
    TestConsole t;
    Screen& screen = t.screen();

    void at(int row, int column) { screen.locate(row, column, 1); }
    void expectCursor(int row, int column) {
        EXPECT_EQ(screen.cursorRow(), row);
        EXPECT_EQ(screen.cursorColumn(), column);
    }
    // Fills a row with a letter per column so that scrolling can be followed.
    void markRow(int row, char letter) {
        // Only columns 1 to 40 get the letter. The text ends far from column 80, so marking row 24
        // or 25 neither wraps nor scrolls; the cursor stays behind at column 41.
        at(row, 1);
        screen.writeText(std::string(40, letter));
    }
};

TEST_F(ScreenTest, ModeEightStartsBlackWithTheCursorHome) {
    // ASSERT ends the test at the first wrong pixel, where EXPECT could report all 128000 of them.
    for (std::uint8_t pixel : t.surface().pixels) ASSERT_EQ(pixel, 0);
    expectCursor(1, 1);
    screen.printString("abc");
    EXPECT_TRUE(cellShows(t.surface(), 1, 1, 'a'));
    EXPECT_TRUE(cellShows(t.surface(), 1, 3, 'c'));
    EXPECT_TRUE(cellBlank(t.surface(), 1, 4));
    expectCursor(1, 4);
}

TEST_F(ScreenTest, TextReplacesTheWholeCellOverADrawing) {
    // The diagonal crosses the whole top left cell. A hyphen sets few pixels, so if only the
    // glyph's own pixels were drawn, the rest of the diagonal would remain and cellShows would
    // fail.
    for (int x = 0; x < 8; ++x) t.surface().at(x, x) = 4;
    screen.writeText("-");
    EXPECT_TRUE(cellShows(t.surface(), 1, 1, '-'));
}

TEST_F(ScreenTest, LineFitRule) {
    at(5, 75);
    // Columns 75 to 80 hold six characters. Ten do not fit there but do fit a row, so the whole
    // text moves to row 6 and the cursor ends at column 11.
    screen.printString("0123456789");
    EXPECT_EQ(rowText(t.surface(), 6).substr(0, 10), "0123456789");
    expectCursor(6, 11);

    at(5, 75);
    // Six characters fit exactly and stay. Above row 24 the wrap happens at once: the cursor is
    // already at the start of row 6.
    screen.printString("ABCDEF");
    EXPECT_EQ(rowText(t.surface(), 5).substr(74), "ABCDEF");
    expectCursor(6, 1);

    at(8, 75);
    // A text longer than a row starts at the cursor and is split: 6 characters on row 8, 80 on row
    // 9 and the last 14 on row 10.
    screen.printString(std::string(100, 'x'));
    EXPECT_EQ(rowText(t.surface(), 8).substr(74), std::string(6, 'x'));
    EXPECT_EQ(rowText(t.surface(), 9), std::string(80, 'x'));
    EXPECT_EQ(rowText(t.surface(), 10).substr(0, 15), std::string(14, 'x') + " ");
    expectCursor(10, 15);
}

TEST_F(ScreenTest, WriteTextHasNoLineFitRule) {
    at(5, 75);
    // The same text from the same place as in LineFitRule, but split here as 6 and 4 characters.
    screen.writeText("0123456789");
    EXPECT_EQ(rowText(t.surface(), 5).substr(74), "012345");
    EXPECT_EQ(rowText(t.surface(), 6).substr(0, 4), "6789");
}

TEST_F(ScreenTest, AFullLineThenEndLineLeavesAnEmptyRow) {
    at(10, 1);
    // The 80th character already moves the cursor to row 11, so endLine goes on to row 12 and row
    // 11 stays blank.
    screen.printString(std::string(80, 'y'));
    screen.endLine();
    expectCursor(12, 1);
    EXPECT_EQ(rowText(t.surface(), 11), std::string(80, ' '));
}

TEST_F(ScreenTest, EndLineOnRow24ScrollsRowsOneTo24Only) {
    markRow(2, 'b');
    markRow(24, 'x');
    markRow(25, 'z');
    t.surface().at(300, 100) = 15;  // a drawn point on row 13
    at(24, 1);
    screen.endLine();
    expectCursor(24, 1);
    EXPECT_EQ(rowText(t.surface(), 1).substr(0, 40), std::string(40, 'b'));
    EXPECT_EQ(rowText(t.surface(), 23).substr(0, 40), std::string(40, 'x'));
    EXPECT_EQ(rowText(t.surface(), 24), std::string(80, ' '));
    EXPECT_EQ(rowText(t.surface(), 25).substr(0, 40), std::string(40, 'z'));
    // One scroll is eight pixel lines, so the point goes from y = 100 to 92, and its old place
    // takes the black pixel from y = 108.
    EXPECT_EQ(t.surface().at(300, 92), 15);
    EXPECT_EQ(t.surface().at(300, 100), 0);
}

TEST_F(ScreenTest, TheLastColumnOfRow24DefersTheScroll) {
    markRow(1, 'a');
    markRow(2, 'b');
    // Ten characters from column 71 end exactly in column 80. The scroll then waits for the next
    // output, so row 1 still shows its letter.
    at(24, 71);
    screen.writeText("0123456789");
    EXPECT_TRUE(screen.wrapPending());
    EXPECT_EQ(rowText(t.surface(), 1).substr(0, 1), "a");
    screen.printString("");  // an empty text resolves nothing
    EXPECT_TRUE(screen.wrapPending());
    screen.endLine();  // the pending scroll, then the line end's own
    expectCursor(24, 1);
    // Two scrolls carry the text from row 24 to row 22 and push both marked rows off the top,
    // which leaves row 1 blank.
    EXPECT_EQ(rowText(t.surface(), 22).substr(70), "0123456789");
    EXPECT_EQ(rowText(t.surface(), 1).substr(0, 40), std::string(40, ' '));
}

TEST_F(ScreenTest, TheNextTextAfterAPendingWrapScrollsFirst) {
    at(24, 80);
    screen.writeText("q");
    screen.printString("r");  // the line-fit rule does not apply while a wrap is pending
    // The pending scroll lifts "q" to row 23 before "r" is drawn in column 1 of the emptied row
    // 24.
    expectCursor(24, 2);
    EXPECT_TRUE(cellShows(t.surface(), 23, 80, 'q'));
    EXPECT_TRUE(cellShows(t.surface(), 24, 1, 'r'));
}

TEST_F(ScreenTest, Row25IsWrittenWithoutScrollingAndEndLineScrollsOnce) {
    markRow(1, 'a');
    markRow(2, 'b');
    at(25, 1);
    screen.writeText("end");
    EXPECT_EQ(rowText(t.surface(), 1).substr(0, 1), "a");
    // From row 25 the line end returns to row 24 and scrolls once: the "b" row reaches row 1, not
    // beyond, and "end" stays in place.
    screen.endLine();
    expectCursor(24, 1);
    EXPECT_EQ(rowText(t.surface(), 1).substr(0, 1), "b");
    EXPECT_EQ(rowText(t.surface(), 25).substr(0, 3), "end");
}

TEST_F(ScreenTest, LocateRejectsCellsOutsideTheGrid) {
    struct Case {
        std::optional<std::int16_t> row, column;
    };
    // Each limit is passed on either side where it can be: rows 1 to 25, columns 1 to 80. The last
    // case shows that a column is checked even when the row is omitted.
    for (const Case& c :
         {Case{0, 1}, Case{26, 1}, Case{-1, 1}, Case{1, 0}, Case{1, 81}, Case{std::nullopt, 81}}) {
        // A new console for each case keeps the output down to that case's one message.
        TestConsole fresh;
        fresh.screen().locate(3, 7, 1);
        // The third argument of locate, 77, comes back as the position in the message; run returns
        // the error number.
        EXPECT_EQ(fresh.run([&](Console& con) { con.screen.locate(c.row, c.column, 77); }), 5);
        EXPECT_EQ(fresh.output, "Error 5 at pgm-ctr: 77\n");
    }
}

TEST_F(ScreenTest, LocateWithOmittedArguments) {
    at(7, 9);
    // The line end moves the cursor from (7, 9) to (8, 1), so the omitted column below keeps 1,
    // not 9.
    screen.endLine();
    screen.locate(1, std::nullopt, 1);
    expectCursor(1, 1);
    at(6, 9);
    screen.locate(std::nullopt, 5, 1);
    expectCursor(6, 5);
}

TEST_F(ScreenTest, ControlCodesAreGlyphs) {
    // None of the three moves the cursor as a control code would; each takes one cell, which
    // leaves the cursor in column 4.
    screen.printString(std::string{'\a', '\n', '\r'});
    EXPECT_TRUE(cellShows(t.surface(), 1, 1, 7));
    EXPECT_TRUE(cellShows(t.surface(), 1, 2, 10));
    EXPECT_TRUE(cellShows(t.surface(), 1, 3, 13));
    expectCursor(1, 4);
}

TEST_F(ScreenTest, ClearScreenErasesEverything) {
    markRow(25, 'z');
    // Row 25 and the very last pixel are set because clearing, unlike scrolling, has to reach
    // them.
    t.surface().at(639, 199) = 3;
    at(9, 9);
    screen.clearScreen();
    for (std::uint8_t pixel : t.surface().pixels) ASSERT_EQ(pixel, 0);
    expectCursor(1, 1);
}

// What the text output printed is recorded beside the pixels by every way of writing; the
// record moves up with a scroll and goes with a clearing.
TEST_F(ScreenTest, PrintedCodesAreRecordedAndFollowThePixels) {
    const Surface& surface = t.surface();
    at(23, 79);
    screen.writeText("xyz");  // "x" by a run, "y" and "z" wrapping one by one
    screen.printString("ab");
    const auto printed = [&](int row, int column) {
        // A cell without a record reads as 0, so a missing character fails the comparison instead
        // of throwing.
        return printedCode(surface, row, column).value_or(0);
    };
    EXPECT_EQ(std::string({static_cast<char>(printed(23, 79)), static_cast<char>(printed(23, 80)),
                           static_cast<char>(printed(24, 1)), static_cast<char>(printed(24, 2)),
                           static_cast<char>(printed(24, 3))}),
              "xyzab");
    EXPECT_FALSE(printedCode(surface, 24, 4));
    screen.endLine();
    // The line end on row 24 scrolls, so the records of rows 23 and 24 are now found on rows 22
    // and 23.
    EXPECT_EQ(printed(22, 79), 'x');
    EXPECT_EQ(printed(23, 3), 'b');
    EXPECT_FALSE(printedCode(surface, 24, 1));
    screen.clearScreen();
    for (const std::uint16_t entry : surface.printed) ASSERT_EQ(entry, 0);
}

TEST_F(ScreenTest, SetModeAgainKeepsPictureAndCursor) {
    screen.writeText("keep");
    screen.setMode(graphicsMode, 1);
    EXPECT_TRUE(cellShows(t.surface(), 1, 1, 'k'));
    expectCursor(1, 5);
    // A mode that is refused gives error 5, like a cell outside the grid.
    EXPECT_EQ(t.run([](Console& con) { con.screen.setMode(3, 9); }), 5);
}

}  // namespace
}  // namespace zerlo
