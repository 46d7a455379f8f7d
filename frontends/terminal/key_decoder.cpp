#include "frontends/terminal/key_decoder.h"

#include <array>

#include "machine/display/codepage437.h"
#include "machine/keyboard/pc_keys.h"
#include "frontends/common/utf8.h"

namespace zerlo {
namespace {

constexpr char escape = '\x1b';
// The longest escape sequence taken apart; a longer one is dropped as noise.
constexpr std::size_t longestSequence = 32;

constexpr KeyCode noCharacter(std::uint8_t scan) { return KeyCode{0, scan}; }

constexpr KeyCode functionKey(int number) {
    if (number == 11) return noCharacter(scanF11);
    if (number == 12) return noCharacter(scanF12);
    return noCharacter(static_cast<std::uint8_t>(scanF1 + number - 1));
}

constexpr KeyCode up = noCharacter(scanUp);
constexpr KeyCode down = noCharacter(scanDown);
constexpr KeyCode right = noCharacter(scanRight);
constexpr KeyCode left = noCharacter(scanLeft);
constexpr KeyCode home = noCharacter(scanHome);
constexpr KeyCode end = noCharacter(scanEnd);
constexpr KeyCode insert = noCharacter(scanInsert);
constexpr KeyCode del = noCharacter(scanDelete);
constexpr KeyCode pageUp = noCharacter(scanPageUp);
constexpr KeyCode pageDown = noCharacter(scanPageDown);

struct Sequence {
    std::string_view bytes;
    KeyCode key;
};

// The escape sequences of the keys, in the canonical form that canonicalCsi and
// canonicalSs3 give: CSI with its first parameter and its final byte, SS3 with its final
// byte. Modifiers (xterm's "CSI 1;5A", "CSI 3;2~", rxvt's "$" and "^" endings) are
// dropped there, so each key has one entry per form.
constexpr std::array sequences{
    // Cursor keys: CSI in the normal cursor mode (xterm, VT100, linux console, tmux,
    // screen), SS3 once application cursor keys are on. xterm sends "CSI 1;m A" with a
    // modifier.
    Sequence{"\x1b[A", up},
    Sequence{"\x1b[B", down},
    Sequence{"\x1b[C", right},
    Sequence{"\x1b[D", left},
    Sequence{"\x1bOA", up},
    Sequence{"\x1bOB", down},
    Sequence{"\x1bOC", right},
    Sequence{"\x1bOD", left},
    // rxvt: Shift with an arrow ends its CSI in a lower-case letter, Ctrl with an arrow
    // its SS3.
    Sequence{"\x1b[a", up},
    Sequence{"\x1b[b", down},
    Sequence{"\x1b[c", right},
    Sequence{"\x1b[d", left},
    Sequence{"\x1bOa", up},
    Sequence{"\x1bOb", down},
    Sequence{"\x1bOc", right},
    Sequence{"\x1bOd", left},
    // Home and End. xterm: CSI H and CSI F, SS3 H and SS3 F in application cursor mode.
    // VT220 numbering (linux console, tmux, screen, PuTTY): 1 and 4, the VT220's Find and
    // Select. rxvt: 7 and 8.
    Sequence{"\x1b[H", home},
    Sequence{"\x1b[F", end},
    Sequence{"\x1bOH", home},
    Sequence{"\x1bOF", end},
    Sequence{"\x1b[1~", home},
    Sequence{"\x1b[4~", end},
    Sequence{"\x1b[7~", home},
    Sequence{"\x1b[8~", end},
    // The editing block in VT220 numbering, which every terminal uses.
    Sequence{"\x1b[2~", insert},
    Sequence{"\x1b[3~", del},
    Sequence{"\x1b[5~", pageUp},
    Sequence{"\x1b[6~", pageDown},
    // F1 to F4: SS3 P to S (VT100, xterm, tmux, screen); xterm with a modifier sends
    // "CSI 1;m P"; VT220 numbering 11 to 14 (rxvt, PuTTY, xterm's VT220 keyboard).
    Sequence{"\x1bOP", functionKey(1)},
    Sequence{"\x1bOQ", functionKey(2)},
    Sequence{"\x1bOR", functionKey(3)},
    Sequence{"\x1bOS", functionKey(4)},
    Sequence{"\x1b[P", functionKey(1)},
    Sequence{"\x1b[Q", functionKey(2)},
    Sequence{"\x1b[R", functionKey(3)},
    Sequence{"\x1b[S", functionKey(4)},
    Sequence{"\x1b[11~", functionKey(1)},
    Sequence{"\x1b[12~", functionKey(2)},
    Sequence{"\x1b[13~", functionKey(3)},
    Sequence{"\x1b[14~", functionKey(4)},
    // The linux console: F1 to F5 as CSI [ A to CSI [ E.
    Sequence{"\x1b[[A", functionKey(1)},
    Sequence{"\x1b[[B", functionKey(2)},
    Sequence{"\x1b[[C", functionKey(3)},
    Sequence{"\x1b[[D", functionKey(4)},
    Sequence{"\x1b[[E", functionKey(5)},
    // F5 to F12 in VT220 numbering, which skips 16 and 22.
    Sequence{"\x1b[15~", functionKey(5)},
    Sequence{"\x1b[17~", functionKey(6)},
    Sequence{"\x1b[18~", functionKey(7)},
    Sequence{"\x1b[19~", functionKey(8)},
    Sequence{"\x1b[20~", functionKey(9)},
    Sequence{"\x1b[21~", functionKey(10)},
    Sequence{"\x1b[23~", functionKey(11)},
    Sequence{"\x1b[24~", functionKey(12)},
    // The numeric keypad in application mode (SS3 M, j to y), which a terminal may have
    // been left in: the keys it types with Num Lock on, with the keypad's scan codes.
    Sequence{"\x1bOM", KeyCode{13, scanEnter}},
    Sequence{"\x1bOj", KeyCode{'*', 55}},
    Sequence{"\x1bOk", KeyCode{'+', 78}},
    Sequence{"\x1bOm", KeyCode{'-', 74}},
    Sequence{"\x1bOn", KeyCode{'.', scanDelete}},
    Sequence{"\x1bOo", KeyCode{'/', 53}},
    Sequence{"\x1bOp", KeyCode{'0', scanInsert}},
    Sequence{"\x1bOq", KeyCode{'1', scanEnd}},
    Sequence{"\x1bOr", KeyCode{'2', scanDown}},
    Sequence{"\x1bOs", KeyCode{'3', scanPageDown}},
    Sequence{"\x1bOt", KeyCode{'4', scanLeft}},
    Sequence{"\x1bOu", KeyCode{'5', 76}},
    Sequence{"\x1bOv", KeyCode{'6', scanRight}},
    Sequence{"\x1bOw", KeyCode{'7', scanHome}},
    Sequence{"\x1bOx", KeyCode{'8', scanUp}},
    Sequence{"\x1bOy", KeyCode{'9', scanPageUp}},
};

std::optional<KeyCode> keyOfSequence(std::string_view canonical) {
    for (const Sequence& sequence : sequences) {
        if (sequence.bytes == canonical) return sequence.key;
    }
    return std::nullopt;
}

// How far the decoder got at one position: `length` bytes taken (0 when the bytes end
// inside a key and more must come), giving `key` or nothing (a byte or sequence that
// stands for no key of the PC keyboard).
struct Step {
    std::size_t length = 0;
    std::optional<KeyCode> key;
};

constexpr Step waitForMore{};

bool isLetter(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}
bool isParameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// A single byte: ASCII characters, and the control codes as the PC's Ctrl keys type them.
KeyCode keyOfByte(unsigned char byte) {
    switch (byte) {
        case 13:
            return KeyCode{13, scanEnter};
        // The erase key sends DEL on most terminals and ^H on some.
        case 8:
        case 127:
            return KeyCode{8, scanBackspace};
        case 9:
            return KeyCode{9, scanTab};
        case 27:
            return KeyCode{27, scanEscape};
        case 0:
            return noCharacter(scanCodeOfCharacter('2'));  // Ctrl+@, Ctrl+2, Ctrl+Space
        case 28:
            return KeyCode{28, scanCodeOfCharacter('\\')};
        case 29:
            return KeyCode{29, scanCodeOfCharacter(']')};
        case 30:
            return KeyCode{30, scanCodeOfCharacter('6')};
        case 31:
            return KeyCode{31, scanCodeOfCharacter('-')};
        default:
            break;
    }
    if (byte < 32) return ctrlKey(static_cast<char>('A' + byte - 1));
    return characterKey(byte);
}

// A UTF-8 character, typed as its code page 437 code; one without a code types nothing.
Step decodeCharacter(std::string_view bytes, std::size_t at, bool complete) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const auto length = static_cast<std::size_t>(utf8Length(lead));
    if (length == 0) return Step{1, std::nullopt};
    if (at + length > bytes.size()) {
        for (std::size_t k = at + 1; k < bytes.size(); ++k) {
            if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80) return Step{1, std::nullopt};
        }
        return complete ? Step{1, std::nullopt} : waitForMore;
    }
    std::size_t next = at;
    const std::optional<char32_t> character = decodeUtf8(bytes, next);
    if (!character) return Step{1, std::nullopt};
    const std::optional<std::uint8_t> code = cp437OfUnicode(*character);
    return Step{next - at, code ? std::optional<KeyCode>(characterKey(*code)) : std::nullopt};
}

// ESC [ parameters intermediates final. The canonical form keeps the first parameter and
// the final byte. xterm's placeholder parameter 1 before a modifier ("CSI 1;5A") goes,
// and rxvt's modifier endings "$" (Shift), "^" (Ctrl) and "@" (Ctrl+Shift) read as "~".
Step decodeCsi(std::string_view bytes, std::size_t at) {
    std::size_t i = at + 2;
    if (i < bytes.size() && bytes[i] == '[') {
        // The linux console's F1 to F5: one more byte, whatever it is.
        if (i + 1 >= bytes.size()) return waitForMore;
        return Step{4, keyOfSequence(bytes.substr(at, 4))};
    }
    const std::size_t parametersStart = i;
    while (i < bytes.size() && isParameter(static_cast<unsigned char>(bytes[i]))) ++i;
    const std::string_view parameters = bytes.substr(parametersStart, i - parametersStart);
    // rxvt's "$" is an intermediate byte by the syntax, but ends its sequences.
    const bool rxvtShift = i < bytes.size() && bytes[i] == '$' && !parameters.empty();
    if (!rxvtShift) {
        while (i < bytes.size() && isIntermediate(static_cast<unsigned char>(bytes[i]))) ++i;
    }
    if (i >= bytes.size())
        return i - at > longestSequence ? Step{i - at, std::nullopt} : waitForMore;
    const auto final = static_cast<unsigned char>(bytes[i]);
    if (!rxvtShift && !isFinal(final)) return Step{i - at, std::nullopt};  // broken: dropped

    std::string_view first = parameters.substr(0, parameters.find(';'));
    char ending = static_cast<char>(final);
    if (isLetter(final) && first == "1") first = {};
    if (!first.empty() && (ending == '$' || ending == '^' || ending == '@')) ending = '~';
    std::string canonical = "\x1b[";
    canonical.append(first);
    canonical.push_back(ending);
    return Step{i + 1 - at, keyOfSequence(canonical)};
}

// ESC O, optional modifier digits ("SS3 2P" from some xterms), final.
Step decodeSs3(std::string_view bytes, std::size_t at) {
    std::size_t i = at + 2;
    while (i < bytes.size() && isParameter(static_cast<unsigned char>(bytes[i]))) ++i;
    if (i >= bytes.size())
        return i - at > longestSequence ? Step{i - at, std::nullopt} : waitForMore;
    const auto final = static_cast<unsigned char>(bytes[i]);
    if (!isFinal(final)) return Step{i - at, std::nullopt};
    const char canonical[] = {escape, 'O', static_cast<char>(final), '\0'};
    return Step{i + 1 - at, keyOfSequence(canonical)};
}

Step decodeEscape(std::string_view bytes, std::size_t at, bool complete) {
    const KeyCode escapeKey = keyOfByte(27);
    if (at + 1 >= bytes.size()) return complete ? Step{1, escapeKey} : waitForMore;
    const auto next = static_cast<unsigned char>(bytes[at + 1]);
    if (next == '[' || next == 'O') {
        const Step step = next == '[' ? decodeCsi(bytes, at) : decodeSs3(bytes, at);
        if (step.length != 0 || !complete) return step;
        // Cut short and nothing more came: ESC O alone is Alt+O; anything longer is
        // dropped, since it cannot be told what it was.
        if (bytes.size() - at == 2) return next == 'O' ? Step{2, altKey('O')} : Step{1, escapeKey};
        return Step{bytes.size() - at, std::nullopt};
    }
    // Terminals send Alt with a letter as ESC and the letter. Anything else after an Esc
    // is a key of its own.
    if (isLetter(next)) return Step{2, altKey(static_cast<char>(next))};
    return Step{1, escapeKey};
}

Step decodeAt(std::string_view bytes, std::size_t at, bool complete) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 27) return decodeEscape(bytes, at, complete);
    if (byte < 0x80) return Step{1, keyOfByte(byte)};
    return decodeCharacter(bytes, at, complete);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now, std::vector<KeyCode>& keys) {
    if (bytes.empty()) return;
    held_.append(bytes);
    heldSince_ = now;
    decode(false, keys);
}

void KeyDecoder::expire(Clock::time_point now, std::vector<KeyCode>& keys) {
    if (held_.empty() || now - heldSince_ < escapeTimeout) return;
    decode(true, keys);
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
    if (held_.empty()) return std::nullopt;
    return heldSince_ + escapeTimeout;
}

void KeyDecoder::decode(bool complete, std::vector<KeyCode>& keys) {
    std::size_t at = 0;
    while (at < held_.size()) {
        const Step step = decodeAt(held_, at, complete);
        if (step.length == 0) break;
        if (step.key) keys.push_back(*step.key);
        at += step.length;
    }
    held_.erase(0, at);
}

}  // namespace zerlo
