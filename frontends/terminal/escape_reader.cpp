/*
 * Interprets a byte stream as a small state machine: plain text, after an escape, and inside a
 * CSI. Printable characters collect into a run that is written in one operation, while complete
 * CSIs go to perform, which moves the position, changes the attributes or calls the screen.
 * Position, attributes and unfinished input live in the reader between calls, so one reader must
 * see the whole stream in order.
 */
#include "frontends/terminal/escape_reader.h"

#include <charconv>
#include <vector>

#include "frontends/common/utf8.h"

namespace zerlo {
namespace {

constexpr char escape = '\x1b';
constexpr char cancel = '\x18';
// A longer sequence is noise; it is dropped once it ends.
constexpr std::size_t longestSequence = 64;

// The ANSI colour order (red, green, blue bits) in the PC's (blue, green, red bits).
constexpr int pcOfAnsi(int ansi) { return (ansi & 2) | ((ansi & 1) << 2) | ((ansi & 4) >> 2); }

// The numbers of a CSI's parameters; an empty one is 0.
std::vector<int> parametersOf(std::string_view text) {
    // The result has at least one element, so callers may read the first without checking: empty
    // text gives {0}, "5;" gives {5, 0}.
    std::vector<int> numbers;
    for (;;) {
        // Without a semicolon find returns npos, which min turns into the end of the text.
        const std::size_t end = std::min(text.find(';'), text.size());
        // from_chars leaves the value alone when it finds no number, so this 0 is what an empty
        // parameter becomes.
        int value = 0;
        std::from_chars(text.data(), text.data() + end, value);
        numbers.push_back(value);
        if (end == text.size()) return numbers;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

void EscapeReader::read(std::string_view bytes, ScreenOperations& screen) {
    for (const char byte : bytes) {
        // The cancel byte abandons a sequence in any state; its collected bytes are cleared when
        // the next escape sequence starts.
        if (byte == cancel) {
            state_ = State::text;
            continue;
        }
        switch (state_) {
            case State::text:
                if (byte == escape) {
                    // The run must go out before the sequence is read, because the sequence may
                    // change the position or attributes the run was typed with.
                    flushText(screen);
                    // An escape inside a multi-byte character means its rest will not come, so the
                    // piece is dropped.
                    cutCharacter_.clear();
                    state_ = State::escape;
                    continue;
                }
                cutCharacter_.push_back(byte);
                // A byte that cannot start a character has length 0; max makes it count as 1, so
                // it is decoded alone, fails and is dropped instead of blocking what follows.
                if (static_cast<int>(cutCharacter_.size()) >=
                    std::max(1, utf8Length(static_cast<unsigned char>(cutCharacter_[0])))) {
                    std::size_t at = 0;
                    const std::optional<char32_t> character = decodeUtf8(cutCharacter_, at);
                    cutCharacter_.clear();
                    if (!character || *character < U' ') continue;
                    // Remembers where the run starts, since column_ moves on with each character,
                    // by one column whatever the character is.
                    if (text_.empty()) textColumn_ = column_;
                    text_.push_back(*character);
                    ++column_;
                }
                continue;
            case State::escape:
                // An escape sequence other than CSI: intermediates (space to '/'), then
                // its final byte.
                if (byte >= 0x20 && byte <= 0x2F) continue;
                state_ = byte == '[' ? State::csi : State::text;
                sequence_.clear();
                continue;
            case State::csi:
                if (byte >= 0x40 && byte <= 0x7E) {
                    state_ = State::text;
                    // The size is tested before the final byte is added: 64 bytes plus the final
                    // are performed, 65 are not.
                    if (sequence_.size() <= longestSequence) {
                        sequence_.push_back(byte);
                        perform(screen);
                    }
                } else {
                    sequence_.push_back(byte);
                }
                continue;
        }
    }
    // Text does not wait for the next call, so the screen is up to date whenever read returns;
    // only a cut character or sequence is held back.
    flushText(screen);
    screen.placeCursor(row_, column_);
}

void EscapeReader::flushText(ScreenOperations& screen) {
    if (text_.empty()) return;
    screen.writeText(row_, textColumn_, text_, attributes_);
    text_.clear();
}

// Expects sequence_ to end with the final byte, which read has just appended.
void EscapeReader::perform(ScreenOperations& screen) {
    const char final = sequence_.back();
    const std::string_view parameters(sequence_.data(), sequence_.size() - 1);
    // Private modes are matched as whole strings, so one sequence can switch only one mode.
    if (!parameters.empty() && parameters[0] == '?') {
        const bool set = final == 'h';
        if (parameters == "?25" && (set || final == 'l')) screen.showCursor(set);
        if (parameters == "?1049" && (set || final == 'l')) screen.useAlternateScreen(set);
        return;
    }
    const std::vector<int> numbers = parametersOf(parameters);
    switch (final) {
        case 'H':
            // A missing or zero coordinate means 1, so a bare CSI H goes to the top left corner.
            row_ = std::max(1, numbers[0]);
            column_ = std::max(1, numbers.size() > 1 ? numbers[1] : 1);
            break;
        case 'J':
            if (numbers[0] == 2) screen.erase(attributes_);
            break;
        case 'm':
            // Codes apply from left to right: "0;94;47" resets, then sets foreground 8 + 1 = 9 and
            // background 7. Extended colours must step over their arguments, two for 38;5 and four
            // for 38;2, or in "38;5;31" the 31 would be taken as a colour code.
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                const int n = numbers[i];
                if (n == 0) attributes_ = ScreenAttributes{};
                if (n == 7) attributes_.reverse = true;
                if (n == 27) attributes_.reverse = false;
                if (n >= 30 && n <= 37) attributes_.foreground = pcOfAnsi(n - 30);
                if (n >= 90 && n <= 97) attributes_.foreground = 8 + pcOfAnsi(n - 90);
                if (n >= 40 && n <= 47) attributes_.background = pcOfAnsi(n - 40);
                if (n >= 100 && n <= 107) attributes_.background = 8 + pcOfAnsi(n - 100);
                if (n == 39) attributes_.foreground = -1;
                if (n == 49) attributes_.background = -1;
                // 256 and 24-bit colours are not for this screen: their numbers are skipped.
                if ((n == 38 || n == 48) && i + 1 < numbers.size())
                    i += numbers[i + 1] == 5 ? 2 : numbers[i + 1] == 2 ? 4 : 1;
            }
            break;
        default:
            break;
    }
}

}  // namespace zerlo
