#include "frontends/terminal/key_decoder.h"

#include <array>

#include "frontends/common/utf8.h"
#include "machine/display/codepage437.h"
#include "machine/keyboard/pc_keys.h"

namespace zerlo {
namespace {

constexpr char escape = '\x1b';
// The longest escape sequence taken apart; a longer one is dropped as noise.
constexpr std::size_t longestSequence = 32;

// The plain code of a key of the table, by its name.
consteval KeyCode key(std::string_view name) { return pcKey(name).plain; }

struct Sequence {
    std::string_view bytes;
    KeyCode key;
};

consteval Sequence sequence(std::string_view bytes, std::string_view keyName) {
    return Sequence{bytes, key(keyName)};
}

// The escape sequences of the keys, in the canonical form that canonicalCsi and
// canonicalSs3 give: CSI with its first parameter and its final byte, SS3 with its final
// byte. Modifiers (xterm's "CSI 1;5A", "CSI 3;2~", rxvt's "$" and "^" endings) are
// dropped there, so each key has one entry per form.
constexpr std::array sequences{
    // Cursor keys: CSI in the normal cursor mode (xterm, VT100, linux console, tmux,
    // screen), SS3 once application cursor keys are on. xterm sends "CSI 1;m A" with a
    // modifier.
    sequence("\x1b[A", "Up"),
    sequence("\x1b[B", "Down"),
    sequence("\x1b[C", "Right"),
    sequence("\x1b[D", "Left"),
    sequence("\x1bOA", "Up"),
    sequence("\x1bOB", "Down"),
    sequence("\x1bOC", "Right"),
    sequence("\x1bOD", "Left"),
    // rxvt: Shift with an arrow ends its CSI in a lower-case letter, Ctrl with an arrow
    // its SS3.
    sequence("\x1b[a", "Up"),
    sequence("\x1b[b", "Down"),
    sequence("\x1b[c", "Right"),
    sequence("\x1b[d", "Left"),
    sequence("\x1bOa", "Up"),
    sequence("\x1bOb", "Down"),
    sequence("\x1bOc", "Right"),
    sequence("\x1bOd", "Left"),
    // Home and End. xterm: CSI H and CSI F, SS3 H and SS3 F in application cursor mode.
    // VT220 numbering (linux console, tmux, screen, PuTTY): 1 and 4, the VT220's Find and
    // Select. rxvt: 7 and 8.
    sequence("\x1b[H", "Home"),
    sequence("\x1b[F", "End"),
    sequence("\x1bOH", "Home"),
    sequence("\x1bOF", "End"),
    sequence("\x1b[1~", "Home"),
    sequence("\x1b[4~", "End"),
    sequence("\x1b[7~", "Home"),
    sequence("\x1b[8~", "End"),
    // The editing block in VT220 numbering, which every terminal uses.
    sequence("\x1b[2~", "Insert"),
    sequence("\x1b[3~", "Delete"),
    sequence("\x1b[5~", "PgUp"),
    sequence("\x1b[6~", "PgDn"),
    // F1 to F4: SS3 P to S (VT100, xterm, tmux, screen); xterm with a modifier sends
    // "CSI 1;m P"; VT220 numbering 11 to 14 (rxvt, PuTTY, xterm's VT220 keyboard).
    sequence("\x1bOP", "F1"),
    sequence("\x1bOQ", "F2"),
    sequence("\x1bOR", "F3"),
    sequence("\x1bOS", "F4"),
    sequence("\x1b[P", "F1"),
    sequence("\x1b[Q", "F2"),
    sequence("\x1b[R", "F3"),
    sequence("\x1b[S", "F4"),
    sequence("\x1b[11~", "F1"),
    sequence("\x1b[12~", "F2"),
    sequence("\x1b[13~", "F3"),
    sequence("\x1b[14~", "F4"),
    // The linux console: F1 to F5 as CSI [ A to CSI [ E.
    sequence("\x1b[[A", "F1"),
    sequence("\x1b[[B", "F2"),
    sequence("\x1b[[C", "F3"),
    sequence("\x1b[[D", "F4"),
    sequence("\x1b[[E", "F5"),
    // F5 to F12 in VT220 numbering, which skips 16 and 22.
    sequence("\x1b[15~", "F5"),
    sequence("\x1b[17~", "F6"),
    sequence("\x1b[18~", "F7"),
    sequence("\x1b[19~", "F8"),
    sequence("\x1b[20~", "F9"),
    sequence("\x1b[21~", "F10"),
    sequence("\x1b[23~", "F11"),
    sequence("\x1b[24~", "F12"),
    // The numeric keypad in application mode (SS3 M, j to y), which a terminal may have
    // been left in: the keys it types with Num Lock on, with the keypad's scan codes.
    sequence("\x1bOM", "NumpadEnter"),
    sequence("\x1bOj", "NumpadMultiply"),
    sequence("\x1bOk", "NumpadAdd"),
    sequence("\x1bOm", "NumpadSubtract"),
    sequence("\x1bOn", "NumpadDecimal"),
    sequence("\x1bOo", "NumpadDivide"),
    sequence("\x1bOp", "Numpad0"),
    sequence("\x1bOq", "Numpad1"),
    sequence("\x1bOr", "Numpad2"),
    sequence("\x1bOs", "Numpad3"),
    sequence("\x1bOt", "Numpad4"),
    sequence("\x1bOu", "Numpad5"),
    sequence("\x1bOv", "Numpad6"),
    sequence("\x1bOw", "Numpad7"),
    sequence("\x1bOx", "Numpad8"),
    sequence("\x1bOy", "Numpad9"),
};

}  // namespace

std::string_view terminalSequenceOf(KeyCode key) {
    for (const Sequence& entry : sequences) {
        if (entry.key == key) return entry.bytes;
    }
    return {};
}

bool terminalSendsKey(KeyCode key) { return !terminalSequenceOf(key).empty(); }

namespace {

std::optional<KeyCode> keyOfSequence(std::string_view canonical) {
    for (const Sequence& entry : sequences) {
        if (entry.bytes == canonical) return entry.key;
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
            return key("Enter");
        // The erase key sends DEL on most terminals and ^H on some.
        case 8:
        case 127:
            return key("Backspace");
        case 9:
            return key("Tab");
        case 27:
            return key("Esc");
        default:
            break;
    }
    // Every control code is the Ctrl chord of a typing key (NUL: Ctrl+2, as Ctrl+@ and
    // Ctrl+Space send it).
    if (byte < 32) return *controlCodeKey(byte);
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
