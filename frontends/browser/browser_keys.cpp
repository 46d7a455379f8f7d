#include "frontends/browser/browser_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "frontends/browser/browser_key_table.h"
#include "frontends/common/keystroke_script.h"
#include "frontends/common/utf8.h"
#include "machine/display/codepage437.h"
#include "machine/keyboard/pc_keys.h"

namespace zerlo {
namespace {

// The keys every web page leaves to the browser besides the chords with Ctrl or Alt
// (editsTheLine): reload, full screen, the developer tools, and Tab, which moves the focus
// between the picture and the page's controls. The page's on-screen keys still type them.
struct BrowserChord {
    std::string_view code;
    unsigned modifiers;
    bool withAnyModifiers = false;
};
constexpr std::array<BrowserChord, 5> browserChords{{
    {"F5", 0, true},
    {"F11", 0, true},
    {"F12", 0, true},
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

// The PC key at a KeyboardEvent.code; none for places the PC keyboard lacks.
const PcKey* keyAtPlace(std::string_view code) {
    for (const BrowserKey& key : browserKeys) {
        if (key.code == code) return &pcKeys[key.row];
    }
    return nullptr;
}

// A chord with Ctrl or Alt is the browser's (print, save, bookmarks, history, downloads,
// the home page, ...) unless the line editor acts on what it types: Ctrl+H erases as
// Backspace does, Ctrl+M ends the line as Enter does. The page's own keys and keystroke
// scripts still type every chord.
bool editsTheLine(KeyCode key) {
    return key.character == pcKey("Backspace").plain.character ||
           key.character == pcKey("Enter").plain.character ||
           key.character == pcKey("Esc").plain.character;
}

bool hasNoCharacterOfItsOwn(const PcKey* key) {
    return key != nullptr && (key->kind == KeyKind::control || key->kind == KeyKind::noCharacter);
}

// On-screen keyboards often send the keys without a character of their own with an empty
// KeyboardEvent.code; their KeyboardEvent.key is then the name of the place.
const PcKey* keyOfEvent(std::string_view code, std::string_view key) {
    if (!code.empty()) {
        const PcKey* place = keyAtPlace(code);
        // The keypad with Num Lock off: KeyboardEvent.key names the cursor key it stands for.
        if (place != nullptr && place->kind == KeyKind::keypad) {
            if (const PcKey* cursor = keyAtPlace(key); hasNoCharacterOfItsOwn(cursor))
                return cursor;
        }
        return place;
    }
    const PcKey* named = keyAtPlace(key);
    return hasNoCharacterOfItsOwn(named) ? named : nullptr;
}

}  // namespace

KeyAction BrowserKeyboard::keyDown(std::string_view code, std::string_view key,
                                   unsigned modifiers) {
    pendingScan_ = 0;
    const PcKey* place = keyOfEvent(code, key);
    if (code.empty() && place != nullptr) code = key;
    if ((modifiers & modifierMeta) != 0 || isBrowserChord(code, modifiers))
        return KeyAction::toPage;
    const bool ctrl = (modifiers & modifierCtrl) != 0;
    const bool alt = (modifiers & modifierAlt) != 0;
    if (hasNoCharacterOfItsOwn(place)) {
        // Ctrl with Alt is AltGr on many layouts, neither of the two.
        const HeldModifiers held{(modifiers & modifierShift) != 0, ctrl && !alt, alt && !ctrl};
        const KeyCode chord = chordCode(*place, held);
        if ((held.ctrl || held.alt) && !editsTheLine(chord)) return KeyAction::toPage;
        type(chord);
        return KeyAction::toProgram;
    }
    const bool isLetter = place != nullptr && place->kind == KeyKind::typing &&
                          place->name.size() == 4 && place->name.starts_with("Key");
    const char letter = isLetter ? static_cast<char>(place->name[3] - 'A' + 'a') : '\0';
    // Ctrl with Alt is AltGr on many layouts: a character of the text input.
    // (Ctrl+V pastes: the clipboard's text comes in the paste event.)
    if (ctrl && !alt) {
        if (!isLetter || !editsTheLine(ctrlKey(letter))) return KeyAction::toPage;
        type(ctrlKey(letter));
        return KeyAction::toProgram;
    }
    if (alt && !ctrl) return KeyAction::toPage;
    const std::uint8_t scan = place != nullptr ? place->scan : 0;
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
    recordTyped({key});
}

void BrowserKeyboard::recordTyped(const std::vector<KeyCode>& keys) {
    for (const KeyCode key : keys) {
        typed_ += keystrokeScriptOf(key);
        keyEnds_.push_back(typed_.size());
    }
}

std::string BrowserKeyboard::typedBefore(std::size_t keys) const {
    if (keys == 0) return "";
    return typed_.substr(0, keyEnds_[std::min(keys, keyEnds_.size()) - 1]);
}

}  // namespace zerlo
