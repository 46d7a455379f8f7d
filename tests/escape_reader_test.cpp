// The front-end's escape sequences read back as screen operations, for consoles that take
// no escape sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/escape_reader.h"
#include "frontends/terminal/terminal_frame.h"

namespace zerlo {
namespace {

// A screen of cells that the operations change, and a log of the other operations.
class RecordingScreen final : public ScreenOperations {
public:
    RecordingScreen(int columns, int rows) { frame.resize(columns, rows); }

    void writeText(int row, int column, std::u32string_view text,
                   ScreenAttributes attributes) override {
        for (const char32_t character : text) {
            if (row <= frame.rows && column <= frame.columns)
                cells(row, column) = Written{character, attributes};
            ++column;
        }
    }
    void erase(ScreenAttributes attributes) override {
        written.assign(written.size(), Written{U' ', attributes});
        log.push_back("erase");
    }
    void showCursor(bool shown) override { log.push_back(shown ? "show" : "hide"); }
    void useAlternateScreen(bool alternate) override {
        log.push_back(alternate ? "alternate" : "main");
    }
    void placeCursor(int row, int column) override {
        cursorRow = row;
        cursorColumn = column;
    }

    struct Written {
        char32_t character = U' ';
        ScreenAttributes attributes;
    };
    Written& cells(int row, int column) {
        return written[static_cast<std::size_t>((row - 1) * frame.columns + column - 1)];
    }

    TerminalFrame frame;  // its size only
    std::vector<Written> written = std::vector<Written>(static_cast<std::size_t>(80 * 25));
    std::vector<std::string> log;
    int cursorRow = 0;
    int cursorColumn = 0;
};

// Every cell the frame writer writes, in every colour pair and in reverse video, arrives
// where it belongs with its PC colours.
TEST(EscapeReader, ReadsBackWhatTheFrameWriterWrites) {
    TerminalFrame frame;
    frame.resize(80, 25);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const int n = row * 80 + column;
            frame.at(row, column) =
                TerminalCell{column % 3 == 0 ? U'\u2800' + static_cast<char32_t>(n % 256)
                                             : U'A' + static_cast<char32_t>(n % 26),
                             static_cast<std::uint8_t>(n % 16),
                             static_cast<std::uint8_t>((n / 16) % 16), n % 7 == 0};
        }
    }
    FrameWriter writer(ColourDepth::basic16);
    std::string bytes;
    writer.update(frame, bytes);
    RecordingScreen screen(80, 25);
    EscapeReader reader;
    // In pieces of 7 bytes, which cut characters and sequences.
    for (std::size_t at = 0; at < bytes.size(); at += 7)
        reader.read(std::string_view(bytes).substr(at, 7), screen);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const TerminalCell& want = frame.at(row, column);
            const RecordingScreen::Written& got = screen.cells(row, column);
            ASSERT_EQ(got.character, want.character) << row << "," << column;
            ASSERT_EQ(got.attributes,
                      (ScreenAttributes{want.foreground, want.background, want.reverse}))
                << row << "," << column;
        }
    }
    EXPECT_EQ(screen.cursorRow, 25);
    EXPECT_EQ(screen.cursorColumn, 81);
}

TEST(EscapeReader, Sequences) {
    struct Case {
        std::string bytes;
        std::u32string row1;
        ScreenAttributes attributes;  // of row 1, column 1
        std::vector<std::string> log;
    };
    const std::vector<Case> cases{
        {"\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J", U"  ", {}, {"alternate", "hide", "erase"}},
        {"\x18\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l", U"  ", {}, {"erase", "show", "main"}},
        // The colours a terminal of more colours is sent are not this screen's: their
        // numbers are skipped, not read as attributes.
        {"\x1b[0;38;5;226;48;2;0;0;170;7mab", U"ab", {-1, -1, true}, {}},
        {"\x1b[31;104mab\x1b[39mc", U"ab", {4, 9, false}, {}},
        // A sequence cut short by CAN, unknown sequences and control bytes print nothing.
        {"\x1b[3\x18x\x1b[5nb\x1b(Bc\r\n", U"xbc", {}, {}},
        // Malformed UTF-8 is dropped, the rest kept.
        {"\xff\xc3\xa8\xe2\x94", U"\u00e8 ", {}, {}},
    };
    for (const Case& c : cases) {
        RecordingScreen screen(80, 25);
        EscapeReader reader;
        reader.read(c.bytes, screen);
        std::u32string row1;
        for (int column = 1; column <= static_cast<int>(c.row1.size()); ++column)
            row1 += screen.cells(1, column).character;
        EXPECT_EQ(row1, c.row1) << c.bytes;
        EXPECT_EQ(screen.cells(1, 1).attributes, c.attributes) << c.bytes;
        EXPECT_EQ(screen.log, c.log) << c.bytes;
    }
}

TEST(EscapeReader, CursorMovesAndTextPlacement) {
    RecordingScreen screen(80, 25);
    EscapeReader reader;
    reader.read("\x1b[3;5Hab\x1b[;Hc\x1b[10H", screen);
    EXPECT_EQ(screen.cells(3, 5).character, U'a');
    EXPECT_EQ(screen.cells(3, 6).character, U'b');
    EXPECT_EQ(screen.cells(1, 1).character, U'c');
    EXPECT_EQ(screen.cursorRow, 10);
    EXPECT_EQ(screen.cursorColumn, 1);
}

}  // namespace
}  // namespace zerlo
