/*
 * Runs one input statement from prompt to values. beginInput shows the prompt and has editLine
 * fill line_ key by key until Enter; the item readers then consume that line from left to right
 * through readPosition, which they share. So beginInput must come before any read, and starting
 * another input discards items still unread.
 */
#include "console/line_input.h"

#include "console/arithmetic.h"
#include "console/keyboard.h"
#include "console/number_scan.h"
#include "console/run_watcher.h"

namespace zerlo {
namespace {

constexpr bool isBlank(std::uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n'; }

}  // namespace

void LineInput::beginInput(const InputOptions& options) {
    if (watcher_ != nullptr) watcher_->inputBegun();
    if (options.prompt) screen_.writeText(*options.prompt);
    if (!options.noQuestionMark) {
        screen_.writeText("?");
        screen_.writeText(" ");
    }
    keyboard_.tell(options.reading);
    editLine();
    keyboard_.tell(ProgramState{});
    if (!options.stayOnLine) screen_.endLine();
}

void LineInput::editLine() {
    line_.length = 0;
    line_.readPosition = 0;
    bool blockShown = false;
    // Inverting twice restores the cell, so blockShown must match the screen. With a wrap pending
    // it stays false, and the next hide does not invert again.
    auto showBlock = [&](bool shown) {
        if (blockShown == shown) return;
        screen_.invertCursorCell();
        blockShown = shown && !screen_.wrapPending();
    };
    for (;;) {
        showBlock(true);
        const KeyCode key = keyboard_.waitKey();
        if (key.character == keyEnter) {
            showBlock(false);
            return;
        }
        const bool backspace = key.character == keyBackspace || key == keyLeftArrow;
        if (backspace || key.character == keyEscape) {
            // With nothing typed there is nothing to delete, which keeps the prompt from being
            // erased.
            if (line_.length == 0) continue;
            // The block goes before the cursor moves, since the inversion applies to the cursor's
            // current cell.
            showBlock(false);
            // With "abc" typed, Backspace keeps 2 characters and erases one cell; Esc keeps 0 and
            // erases three.
            const std::size_t keep = backspace ? line_.length - 1 : 0;
            while (line_.length > keep) {
                --line_.length;
                eraseCell();
            }
            continue;
        }
        // A full line ignores further characters, while Enter and the deleting keys, handled
        // above, still work.
        if (line_.length == InputLine::capacity) continue;
        line_.text[line_.length++] = key.character;
        // The echoed glyph replaces the inverted cell whole.
        blockShown = false;
        const char byte = static_cast<char>(key.character);
        screen_.writeText(Bytes(&byte, 1));
    }
}

void LineInput::eraseCell() {
    screen_.moveCursorBack();
    screen_.writeText(" ");
    screen_.moveCursorBack();
}

void LineInput::skipBlanks() {
    while (!atEnd() && isBlank(next())) ++line_.readPosition;
}

Extended LineInput::readNumberItem() {
    skipBlanks();
    const Extended value = scanNumber(line_.text.data(), line_.length, line_.readPosition);
    skipBlanks();
    if (!atEnd() && next() == ',') {
        ++line_.readPosition;
        skipBlanks();
    }
    return value;
}

// Quotes protect commas: "a,b" in quotes is one item. Unquoted text ends at a comma and keeps its
// trailing blanks.
ConsoleString LineInput::readStringItem(std::uint16_t position) {
    skipBlanks();
    if (atEnd()) return ConsoleString();
    const char* text = reinterpret_cast<const char*>(line_.text.data());
    Bytes item;
    if (next() == '"') {
        const std::size_t start = ++line_.readPosition;
        while (!atEnd() && next() != '"') ++line_.readPosition;
        item = Bytes(text + start, line_.readPosition - start);
        // Without a closing quote the item runs to the end of the line.
        if (!atEnd()) ++line_.readPosition;
        skipBlanks();
    } else {
        const std::size_t start = line_.readPosition;
        while (!atEnd() && next() != ',') ++line_.readPosition;
        item = Bytes(text + start, line_.readPosition - start);
    }
    if (!atEnd() && next() == ',') ++line_.readPosition;
    return strings_.make(item, position);
}

void LineInput::inputNumbers(Bytes prompt, std::uint16_t position,
                             std::initializer_list<Single*> targets) {
    beginInput(
        InputOptions{prompt, false, false, ProgramState{ProgramStep::readingNumbers, position}});
    for (Single* target : targets) {
        // The span told to the watcher includes the blanks and comma consumed with the number.
        const std::size_t start = line_.readPosition;
        const Extended value = readNumberItem();
        *target = storeSingle(value);
        if (watcher_ != nullptr)
            watcher_->numberStored(line_, NumberItem{start, line_.readPosition, value, *target});
    }
}

ConsoleString LineInput::inputString(Bytes prompt, std::uint16_t position) {
    beginInput(
        InputOptions{prompt, false, false, ProgramState{ProgramStep::readingText, position}});
    return readStringItem(position);
}

}  // namespace zerlo
