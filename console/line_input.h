// The input statement: a prompt, one edited line, and the items read from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "console/screen.h"
#include "console/string_store.h"
#include "machine/keyboard/pc_key_table.h"
#include "machine/platform.h"
#include "machine/x87/extended.h"
#include "machine/x87/single.h"

namespace zerlo {

class Keyboard;
class RunWatcher;

struct InputOptions {
    std::optional<Bytes> prompt;
    bool noQuestionMark = false;  // no "? " after the prompt
    bool stayOnLine = false;      // no line end after Enter
    // What the host is told the program reads while the line is edited.
    ProgramState reading{ProgramStep::readingText};
};

// The one line that the console holds for the current input statement.
struct InputLine {
    static constexpr std::size_t capacity = 255;
    std::array<std::uint8_t, capacity> text{};
    std::size_t length = 0;
    std::size_t readPosition = 0;
};

// The editing keys: Enter, Backspace and Esc by their characters (so Ctrl+M, Ctrl+H and
// Ctrl+[ act alike), Left arrow by its code.
inline constexpr std::uint8_t keyEnter = pcKey("Enter").plain.character;
inline constexpr std::uint8_t keyBackspace = pcKey("Backspace").plain.character;
inline constexpr std::uint8_t keyEscape = pcKey("Esc").plain.character;
inline constexpr KeyCode keyLeftArrow = pcKey("Left").plain;

class LineInput {
public:
    LineInput(Screen& screen, Keyboard& keyboard, StringStore& strings)
        : screen_(screen), keyboard_(keyboard), strings_(strings) {}

    void beginInput(const InputOptions& options);
    Extended readNumberItem();
    ConsoleString readStringItem(std::uint16_t position);

    // beginInput with the prompt, then one number item per target, each rounded to a
    // single and stored before the next is read. The program reads the line at `position`.
    void inputNumbers(Bytes prompt, std::uint16_t position, std::initializer_list<Single*> targets);
    ConsoleString inputString(Bytes prompt, std::uint16_t position);

    const InputLine& line() const { return line_; }
    void watch(RunWatcher* watcher) { watcher_ = watcher; }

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
    RunWatcher* watcher_ = nullptr;
};

}  // namespace zerlo
