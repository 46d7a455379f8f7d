#include "frontends/browser/browser_keys.h"

#include <array>
#include <utility>

#include "frontends/common/keystroke_script.h"
#include "frontends/common/utf8.h"
#include "machine/display/codepage437.h"
#include "machine/keyboard/pc_keys.h"

namespace zerlo {
namespace {

using Names = std::pair<std::string_view, std::string_view>;

// KeyboardEvent.code → keystroke-script name of the keys the text input gives nothing for.
constexpr std::array<Names, 27> namedPlaces{{
    {"Enter", "Enter"},
    {"NumpadEnter", "Enter"},
    {"Escape", "Esc"},
    {"Backspace", "Backspace"},
    {"Tab", "Tab"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"Home", "Home"},
    {"End", "End"},
    {"Insert", "Insert"},
    {"Delete", "Delete"},
    {"PageUp", "PgUp"},
    {"PageDown", "PgDn"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"F11", "F11"},
    {"F12", "F12"},
}};

// KeyboardEvent.key of a keypad key with Num Lock off → its keystroke-script name.
constexpr std::array<Names, 10> keypadWithoutNumLock{{
    {"Home", "Home"},
    {"End", "End"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"PageUp", "PgUp"},
    {"PageDown", "PgDn"},
    {"Insert", "Insert"},
    {"Delete", "Delete"},
}};

// Keys of the typing block by place → the character the key types on a US layout, whose
// scan code the PC keyboard table gives.
constexpr std::array<std::pair<std::string_view, char>, 12> punctuationPlaces{{
    {"Minus", '-'},
    {"Equal", '='},
    {"BracketLeft", '['},
    {"BracketRight", ']'},
    {"Backslash", '\\'},
    {"Semicolon", ';'},
    {"Quote", '\''},
    {"Backquote", '`'},
    {"Comma", ','},
    {"Period", '.'},
    {"Slash", '/'},
    {"Space", ' '},
}};

// The keypad's scan codes by place.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 15> keypadPlaces{{
    {"Numpad7", 71},
    {"Numpad8", 72},
    {"Numpad9", 73},
    {"Numpad4", 75},
    {"Numpad5", 76},
    {"Numpad6", 77},
    {"Numpad1", 79},
    {"Numpad2", 80},
    {"Numpad3", 81},
    {"Numpad0", 82},
    {"NumpadDecimal", 83},
    {"NumpadSubtract", 74},
    {"NumpadAdd", 78},
    {"NumpadMultiply", 55},
    {"NumpadDivide", 53},
}};

// The chords every web page leaves to the browser: reload, the address bar, find, full
// screen, the developer tools, back and forward, and Tab, which moves the focus between the
// picture and the page's controls. The page's on-screen keys still type them.
struct BrowserChord {
    std::string_view code;
    unsigned modifiers;
    bool withAnyModifiers = false;
};
constexpr std::array<BrowserChord, 14> browserChords{{
    {"F5", 0, true},
    {"F11", 0, true},
    {"F12", 0, true},
    {"KeyR", modifierCtrl},
    {"KeyR", modifierCtrl | modifierShift},
    {"KeyL", modifierCtrl},
    {"KeyF", modifierCtrl},
    {"KeyI", modifierCtrl | modifierShift},
    {"KeyJ", modifierCtrl | modifierShift},
    {"KeyC", modifierCtrl | modifierShift},
    {"ArrowLeft", modifierAlt},
    {"ArrowRight", modifierAlt},
    {"Tab", 0},
    {"Tab", modifierShift},
}};

bool isBrowserChord(std::string_view code, unsigned modifiers) {
    for (const BrowserChord& chord : browserChords) {
        if (chord.code == code && (chord.withAnyModifiers || chord.modifiers == modifiers))
            return true;
    }
    return false;
}

// On-screen keyboards often send the keys without a character of their own with an empty
// KeyboardEvent.code; their KeyboardEvent.key is then the name of the place.
std::string_view placeOf(std::string_view code, std::string_view key) {
    if (!code.empty()) return code;
    for (const auto& [place, name] : namedPlaces) {
        if (place == key && place != "NumpadEnter") return place;
    }
    return code;
}

// The ISO keyboard's key between left Shift and Z, and the key left of Enter, which sits
// where the US key of backslash is wired.
constexpr std::uint8_t scanIntlBackslash = 86;

template <typename Table>
auto lookUp(const Table& table, std::string_view name) -> std::optional<decltype(table[0].second)> {
    for (const auto& [from, to] : table) {
        if (from == name) return to;
    }
    return std::nullopt;
}

// "KeyQ" → 'q', "Digit1" → '1', "Minus" → '-'; 0 for other places.
char usCharacterOfPlace(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char>(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return code[5];
    return lookUp(punctuationPlaces, code).value_or('\0');
}

}  // namespace

std::optional<std::string_view> scriptNameOfKey(std::string_view code, std::string_view key) {
    if (std::optional<std::string_view> name = lookUp(namedPlaces, code)) return name;
    if (code.starts_with("Numpad")) return lookUp(keypadWithoutNumLock, key);
    return std::nullopt;
}

std::uint8_t scanCodeOfPlace(std::string_view code) {
    if (const char us = usCharacterOfPlace(code); us != '\0')
        return scanCodeOfCharacter(static_cast<std::uint8_t>(us));
    if (code == "IntlBackslash") return scanIntlBackslash;
    if (code == "IntlHash") return scanCodeOfCharacter('\\');
    return lookUp(keypadPlaces, code).value_or(0);
}

KeyAction BrowserKeyboard::keyDown(std::string_view code, std::string_view key,
                                   unsigned modifiers) {
    pendingScan_ = 0;
    code = placeOf(code, key);
    if ((modifiers & modifierMeta) != 0 || isBrowserChord(code, modifiers))
        return KeyAction::toPage;
    const bool ctrl = (modifiers & modifierCtrl) != 0;
    const bool alt = (modifiers & modifierAlt) != 0;
    if (std::optional<std::string_view> name = scriptNameOfKey(code, key)) {
        // Ctrl with Alt is AltGr on many layouts, neither of the two.
        const HeldModifiers held{(modifiers & modifierShift) != 0, ctrl && !alt, alt && !ctrl};
        type(chordCode(*keyNamed(*name), held));
        return KeyAction::toProgram;
    }
    const char letter = usCharacterOfPlace(code);
    const bool isLetter = letter >= 'a' && letter <= 'z';
    // Ctrl with Alt is AltGr on many layouts: a character of the text input.
    if (ctrl && !alt) {
        // Ctrl+V pastes: the clipboard's text comes in the paste event.
        if (!isLetter || letter == 'v') return KeyAction::toPage;
        type(ctrlKey(letter));
        return KeyAction::toProgram;
    }
    if (alt && !ctrl) {
        if (!isLetter) return KeyAction::toPage;
        type(altKey(letter));
        return KeyAction::toProgram;
    }
    const std::uint8_t scan = scanCodeOfPlace(code);
    // A key of unknown place types what its key name says (a single character).
    if (scan == 0 && utf8Length(static_cast<unsigned char>(key.empty() ? 0 : key[0])) !=
                         static_cast<int>(key.size()))
        return KeyAction::toPage;
    pendingScan_ = scan;
    return KeyAction::textFollows;
}

void BrowserKeyboard::text(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const std::optional<char32_t> character = decodeUtf8(utf8, i);
        if (!character) {
            ++i;
            continue;
        }
        typeCharacter(*character, std::exchange(pendingScan_, 0));
    }
}

void BrowserKeyboard::paste(std::string_view utf8) {
    pendingScan_ = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\r' || utf8[i] == '\n') {
            // CR LF and a lone CR are one line end.
            if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            type(*namedKey("Enter"));
            ++i;
            continue;
        }
        if (utf8[i] == '\t') {
            type(*namedKey("Tab"));
            ++i;
            continue;
        }
        const std::optional<char32_t> character = decodeUtf8(utf8, i);
        if (!character) {
            ++i;
            continue;
        }
        typeCharacter(*character, 0);
    }
}

void BrowserKeyboard::typeCharacter(char32_t character, std::uint8_t scan) {
    if (character < 0x20) return;
    const std::optional<std::uint8_t> code = cp437OfUnicode(character);
    if (!code) return;
    type(KeyCode{*code, scan != 0 ? scan : scanCodeOfCharacter(*code)});
}

void BrowserKeyboard::named(std::string_view name) {
    pendingScan_ = 0;
    if (std::optional<KeyCode> key = namedKey(name)) type(*key);
}

void BrowserKeyboard::type(KeyCode key) {
    buffer_.push_back(key);
    typed_ += keystrokeScriptOf(key);
}

}  // namespace zerlo
