// Reads the escape sequences the terminal front-end writes and turns them into screen
// operations, for a screen that takes no escape sequences of its own (a console written
// cell by cell). It knows what the front-end sends: cursor moves, erasing the screen, the
// 16-colour attributes and reverse video, the cursor shown and hidden, the alternate
// screen, and UTF-8 text. Any other sequence is dropped whole.
#pragma once

#include <string>
#include <string_view>

namespace zerlo {

struct ScreenAttributes {
    int foreground = -1;  // a PC palette index, -1 for the screen's own
    int background = -1;
    bool reverse = false;
    friend bool operator==(ScreenAttributes, ScreenAttributes) = default;
};

class ScreenOperations {
public:
    virtual ~ScreenOperations() = default;
    // `text` on row `row` from column `column` (both from 1), in one colour.
    virtual void writeText(int row, int column, std::u32string_view text,
                           ScreenAttributes attributes) = 0;
    virtual void erase(ScreenAttributes attributes) = 0;
    virtual void showCursor(bool shown) = 0;
    virtual void useAlternateScreen(bool alternate) = 0;
    // Where the cursor stands once the bytes given to the reader have been read.
    virtual void placeCursor(int row, int column) = 0;
};

class EscapeReader {
public:
    // Reads `bytes`; a sequence or character cut at their end is finished by the next call.
    void read(std::string_view bytes, ScreenOperations& screen);

private:
    void flushText(ScreenOperations& screen);
    void perform(ScreenOperations& screen);

    enum class State { text, escape, csi };
    State state_ = State::text;
    std::string sequence_;  // the parameters and intermediates of the CSI being read
    std::string cutCharacter_;
    std::u32string text_;
    int row_ = 1;
    int column_ = 1;
    int textColumn_ = 1;
    ScreenAttributes attributes_;
};

}  // namespace zerlo
