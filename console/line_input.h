// The input statement: a prompt, one edited line, and the items read from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "machine/x87/extended.h"
#include "console/screen.h"
#include "machine/x87/single.h"
#include "console/string_store.h"

namespace zerlo {

class Keyboard;

struct InputOptions {
    std::optional<Bytes> prompt;
    bool noQuestionMark = false;  // no "? " after the prompt
    bool stayOnLine = false;      // no line end after Enter
};

// The one line that the console holds for the current input statement.
struct InputLine {
    static constexpr std::size_t capacity = 255;
    std::array<std::uint8_t, capacity> text{};
    std::size_t length = 0;
    std::size_t readPosition = 0;
};

// The PC's codes of the editing keys.
inline constexpr std::uint8_t keyEnter = 13;
inline constexpr std::uint8_t keyBackspace = 8;
inline constexpr std::uint8_t keyEscape = 27;
inline constexpr std::uint8_t scanLeftArrow = 75;

class LineInput {
public:
    LineInput(Screen& screen, Keyboard& keyboard, StringStore& strings)
        : screen_(screen), keyboard_(keyboard), strings_(strings) {}

    void beginInput(const InputOptions& options);
    Extended readNumberItem();
    ConsoleString readStringItem(std::uint16_t position);

    // beginInput with the prompt, then one number item per target, each rounded to a
    // single and stored before the next is read.
    void inputNumbers(Bytes prompt, std::initializer_list<Single*> targets);
    ConsoleString inputString(Bytes prompt, std::uint16_t position);

    const InputLine& line() const { return line_; }

private:
    void editLine();
    void eraseCell();
    void skipBlanks();
    bool atEnd() const { return line_.readPosition >= line_.length; }
    std::uint8_t next() const { return line_.text[line_.readPosition]; }

    Screen& screen_;
    Keyboard& keyboard_;
    StringStore& strings_;
    InputLine line_;
};

}  // namespace zerlo
