/*
 * Drives the console with scripted keys and checks key polling, the line editor, the item readers,
 * the string store and string comparison. keysOf turns a script into keys for a TestConsole;
 * beginInput edits one line up to Enter, and readNumberItem and readStringItem then take
 * successive items from that stored line. Polling and editing draw on the same key buffer. Cases
 * that end early, by running out of keys or by an error, go through run, which returns 0 or the
 * error number.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/strings.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using testing::cellBlank;
using testing::cellShows;
using testing::keysOf;
using testing::rowText;
using testing::TestConsole;

// The length is passed explicitly because a line may contain zero bytes, which would otherwise cut
// the text short.
std::string lineText(const LineInput& input) {
    return std::string(reinterpret_cast<const char*>(input.line().text.data()),
                       input.line().length);
}

TEST(PollKey, GivesOneOrTwoBytesAndConsumesTheKey) {
    TestConsole t(keysOf("a{F1}{Left}"));
    Keyboard& keyboard = t.console().keyboard;
    EXPECT_EQ(keyboard.pollKey(1).view(), "a");
    // A key without a character gives a zero byte and then its scan code, 59 for F1 and 75 for
    // Left.
    EXPECT_EQ(keyboard.pollKey(1).view(), std::string({'\0', char{59}}));
    EXPECT_EQ(keyboard.pollKey(1).view(), std::string({'\0', char{75}}));
}

TEST(PollKey, AnEmptyBufferWithNoMoreKeysEndsTheRun) {
    TestConsole t;
    EXPECT_EQ(t.run([](Console& con) { con.keyboard.pollKey(1); }), 0);
    EXPECT_FALSE(t.screen().inGraphicsMode());
}

TEST(LineEditor, PromptQuestionMarkAndEcho) {
    TestConsole t(keysOf("12,3\n"));
    t.console().input.beginInput(InputOptions{"a11,a12,a22,a13,a23,a33"});
    // The prompt takes 23 cells, "? " two and the typed text four. The blank in cell 30 shows that
    // the block cursor was removed after Enter.
    EXPECT_EQ(rowText(t.surface(), 1).substr(0, 30), "a11,a12,a22,a13,a23,a33? 12,3 ");
    EXPECT_EQ(lineText(t.console().input), "12,3");
    EXPECT_EQ(t.screen().cursorRow(), 2);
    EXPECT_EQ(t.screen().cursorColumn(), 1);
}

TEST(LineEditor, OptionsDropTheQuestionMarkAndTheLineEnd) {
    TestConsole t(keysOf("x\n"));
    t.console().input.beginInput(InputOptions{"p", true, true});
    // With neither "? " nor a line end, the text follows the prompt directly and the cursor stays
    // in column 3, just after the x.
    EXPECT_EQ(rowText(t.surface(), 1).substr(0, 3), "px ");
    EXPECT_EQ(t.screen().cursorRow(), 1);
    EXPECT_EQ(t.screen().cursorColumn(), 3);
}

TEST(LineEditor, ExistingTextRightOfTheLineStays) {
    TestConsole t(keysOf("1\n"));
    t.screen().writeText(std::string(40, 'o'));
    t.screen().locate(1, 1, 1);
    t.console().input.beginInput(InputOptions{"P"});
    // The block cursor stood on column 5 while waiting for Enter, so the o there shows that the
    // covered cell is restored and not blanked.
    EXPECT_EQ(rowText(t.surface(), 1).substr(0, 6), "P? 1oo");
}

TEST(LineEditor, BackspaceLeftArrowAndEscErase) {
    struct Case {
        const char* script;
        const char* line;
        const char* shown;  // row 1 from column 1
    };
    // The first case starts by erasing on an empty line, which must leave the "? " alone. Left
    // erases like Backspace instead of moving, so "ab{Left}c" gives "ac". Esc drops the whole line
    // but editing goes on, and Ctrl+H acts as Backspace.
    for (const Case& c : {
             Case{"{Backspace}{Left}ab{Backspace}\n", "a", "? a   "},
             Case{"ab{Left}c\n", "ac", "? ac  "},
             Case{"12,3{Esc}\n", "", "?     "},
             Case{"12,3{Esc}7\n", "7", "? 7   "},
             Case{"{Ctrl+H}x{Ctrl+H}y\n", "y", "? y   "},
         }) {
        TestConsole t(keysOf(c.script));
        t.console().input.beginInput(InputOptions{});
        SCOPED_TRACE(c.script);
        EXPECT_EQ(lineText(t.console().input), c.line);
        EXPECT_EQ(rowText(t.surface(), 1).substr(0, 6), c.shown);
    }
}

TEST(LineEditor, OtherKeysAreStoredAsByteZero) {
    TestConsole t(keysOf("a{Right}{Home}{F1}b\n"));
    t.console().input.beginInput(InputOptions{});
    // Right, Home and F1 store one zero byte each, so the line has five bytes. The explicit 5 is
    // needed because a plain literal would end at the first zero.
    EXPECT_EQ(lineText(t.console().input), std::string("a\0\0\0b", 5));
    EXPECT_TRUE(cellBlank(t.surface(), 1, 4)) << "the glyph of byte 0 is blank";
    EXPECT_TRUE(cellShows(t.surface(), 1, 7, 'b'));
}

TEST(LineEditor, EscLeavesTheCursorWhereTheFirstCharacterWas) {
    TestConsole t(keysOf("12,3{Esc}"));
    t.run([](Console& con) { con.input.beginInput(InputOptions{"P"}); });
    // The run ended waiting for a key, with the block cursor on column 4.
    EXPECT_EQ(t.screen().cursorColumn(), 4);
}

TEST(LineEditor, TheBlockCursorInvertsTheCellWhileWaiting) {
    TestConsole t(keysOf("a"));
    t.run([](Console& con) { con.input.beginInput(InputOptions{}); });
    // "? a" then the block on column 4: every pixel 15.
    for (int y = 0; y < 8; ++y) {
        // Column 4 covers x from 24 to 31, since cells are eight pixels wide and columns count
        // from 1.
        for (int x = 24; x < 32; ++x) ASSERT_EQ(t.surface().at(x, y), 15);
    }
}

TEST(LineEditor, KeepsAtMost255Bytes) {
    // The Backspace proves that the surplus keys were dropped and not counted: 255 kept bytes
    // leave 254, whereas 260 would leave 259.
    TestConsole t(keysOf(std::string(260, 'k') + "{Backspace}\n"));
    t.console().input.beginInput(InputOptions{});
    EXPECT_EQ(lineText(t.console().input), std::string(254, 'k'));
    // 2 cells of "? ", then 254 characters: the 255th (row 4, column 17) was erased
    // and nothing of characters 256 to 260 was shown.
    EXPECT_TRUE(cellShows(t.surface(), 4, 16, 'k'));
    EXPECT_TRUE(cellBlank(t.surface(), 4, 17));
    EXPECT_TRUE(cellBlank(t.surface(), 4, 18));
}

TEST(LineEditor, EchoAndEraseCrossRowBoundaries) {
    // The second Backspace has to step from column 1 of row 4 back to column 80 of row 3, where
    // the c then replaces the a.
    TestConsole t(keysOf("ab{Backspace}{Backspace}c\n"));
    t.screen().locate(3, 77, 1);
    t.console().input.beginInput(InputOptions{"P"});
    // "P? " fills columns 77 to 79, "a" lands in 80, "b" in column 1 of row 4.
    EXPECT_TRUE(cellShows(t.surface(), 3, 80, 'c'));
    EXPECT_TRUE(cellBlank(t.surface(), 4, 1));
    EXPECT_EQ(lineText(t.console().input), "c");
}

TEST(LineEditor, KeysInTheBufferGoToTheNextReader) {
    TestConsole t(keysOf("xy\n"));
    EXPECT_EQ(t.console().keyboard.pollKey(1).view(), "x");
    t.console().input.beginInput(InputOptions{});
    EXPECT_EQ(lineText(t.console().input), "y");
}

// Numbers read from one typed line, stored as singles.
std::vector<float> numbersOf(const std::string& line, int count) {
    TestConsole t(keysOf(line + "\n"));
    t.console().input.beginInput(InputOptions{});
    std::vector<float> result;
    for (int i = 0; i < count; ++i)
        result.push_back(storeSingle(t.console().input.readNumberItem()).toFloat());
    return result;
}

TEST(NumberItems, SeparatorsAndMissingItems) {
    struct Case {
        const char* line;
        std::vector<float> values;
    };
    // An empty item counts as 0 and uses up its comma, so "1,,3" gives 1, 0, 3. A character that
    // cannot start a number blocks the rest: after the x in "12x,5" the 5 is not reached. A second
    // decimal point starts a new number, so "1.5.3" gives 1.5 and 0.3.
    for (const Case& c : {
             Case{"1,0,0,0,-1,0", {1, 0, 0, 0, -1, 0}},
             Case{"1 0 0 0 -1 0", {1, 0, 0, 0, -1, 0}},
             Case{"  1 , 0,0 ,0,-1,0  ", {1, 0, 0, 0, -1, 0}},
             Case{"0,1,0,0,0,0,1", {0, 1, 0, 0, 0, 0}},
             Case{"1,2", {1, 2, 0, 0, 0, 0}},
             Case{"1,x,3,4,5,6", {1, 0, 0, 0, 0, 0}},
             Case{"12x,5", {12, 0, 0, 0, 0, 0}},
             Case{"1,,3", {1, 0, 3, 0, 0, 0}},
             Case{"1.5.3", {1.5f, 0.3f, 0, 0, 0, 0}},
             Case{"", {0, 0, 0, 0, 0, 0}},
             Case{"\t7\t8", {7, 8, 0, 0, 0, 0}},
         }) {
        EXPECT_EQ(numbersOf(c.line, 6), c.values) << c.line;
    }
}

std::string stringItemOf(const std::string& line) {
    TestConsole t(keysOf(line + "\n"));
    t.console().input.beginInput(InputOptions{});
    // The text is copied out because the view must not outlive the string item or the console, and
    // both end here.
    return std::string(t.console().input.readStringItem(1).view());
}

TEST(StringItems, FirstItemOfTheLine) {
    struct Case {
        const char* line;
        const char* item;
    };
    // Blanks before an item are skipped but those after an unquoted one are kept. Quotes protect
    // blanks and commas, a missing closing quote lets the item run to the line's end, and a quote
    // inside an unquoted item is ordinary text.
    for (const Case& c : {
             Case{"s", "s"},
             Case{"   s", "s"},
             Case{"s,n", "s"},
             Case{"\"s\"", "s"},
             Case{"\"s", "s"},
             Case{"\" s , t\" ,x", " s , t"},
             Case{"s ", "s "},
             Case{"a\"b\"", "a\"b\""},
             Case{"", ""},
         }) {
        EXPECT_EQ(stringItemOf(c.line), c.item) << c.line;
    }
}

TEST(StringItems, ReadingGoesOnAfterTheComma) {
    TestConsole t(keysOf("\"a\" , b,\n"));
    t.console().input.beginInput(InputOptions{});
    EXPECT_EQ(t.console().input.readStringItem(1).view(), "a");
    EXPECT_EQ(t.console().input.readStringItem(1).view(), "b");
    // Nothing follows the last comma, so the item is empty.
    EXPECT_EQ(t.console().input.readStringItem(1).view(), "");
}

TEST(StringStore, LimitsAndTheirErrorNumbers) {
    testing::TestConsole t;
    StringStore& store = t.console().strings;
    // The number given to make is the one printed after pgm-ctr when it fails.
    EXPECT_EQ(
        t.run([&](Console&) { store.make(std::string(StringStore::longestString + 1, 'x'), 31); }),
        15);
    EXPECT_EQ(t.output, "Error 15 at pgm-ctr: 31\n");

    testing::TestConsole many;
    // Declared after the console so that the strings are released before the store they came from
    // is destroyed.
    std::vector<ConsoleString> held;
    EXPECT_EQ(many.run([&](Console& con) {
        // Only the error raised by make ends this loop. One-byte strings make the descriptors run
        // out before the space does.
        for (;;) held.push_back(con.strings.make("s", 32));
    }),
              14);
    EXPECT_EQ(held.size(), StringStore::descriptorCount);
}

TEST(StringStore, EmptyBlocksAreGivenBackBeforeTheSpaceCountsAsFull) {
    testing::TestConsole t;
    StringStore& store = t.console().strings;
    const std::string big(StringStore::longestString, 'b');
    EXPECT_EQ(t.run([&](Console&) {
        ConsoleString kept = store.make("keep", 1);
        // The space holds two big strings at most, so ten turns succeed only if released blocks
        // are reclaimed, and kept must come through that intact.
        for (int i = 0; i < 10; ++i) {
            ConsoleString passing = store.make(big, 2);  // released at the end of each turn
        }
        EXPECT_EQ(kept.view(), "keep");
        EXPECT_EQ(store.descriptorsInUse(), 1u);
        ConsoleString first = store.make(big, 3);
        ConsoleString second = store.make(big, 4);  // the space holds two at most
        EXPECT_EQ(kept.view(), "keep");
        EXPECT_EQ(second.view(), big);
        // Both big strings are still held, so nothing can be reclaimed and this request ends the
        // run with error 7.
        store.make(big, 5);
    }),
              7);
    EXPECT_EQ(t.output, "Error 7 at pgm-ctr: 5\n");
}

TEST(CompareStrings, BytewiseUnsignedThenLength) {
    using std::strong_ordering;
    EXPECT_EQ(compareStrings("ab", "abc"), strong_ordering::less);
    EXPECT_EQ(compareStrings("abc", "abd"), strong_ordering::less);
    EXPECT_EQ(compareStrings("A", "a"), strong_ordering::less);
    EXPECT_EQ(compareStrings("", ""), strong_ordering::equal);
    // 0x8A is 138 and sorts after z, 122; compared as signed bytes it would be negative and sort
    // first.
    EXPECT_EQ(compareStrings("\x8A", "z"), strong_ordering::greater);
    EXPECT_EQ(compareStrings("s", "s "), strong_ordering::less);
    EXPECT_EQ(compareStrings("S", "s"), strong_ordering::less);
}

}  // namespace
}  // namespace zerlo
