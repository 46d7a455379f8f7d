/*
 * Answers key lookups by linear scans of pcKeys, in table order, so the first matching row wins.
 * Name lookups consider every row, while character and control-code lookups go through
 * firstTypingKey and see typing keys only. The pointers returned point into the table, and a
 * failed search gives nullptr, nullopt, noKey or scan code 0.
 */
#include "machine/keyboard/pc_keys.h"

#include <cctype>

namespace zerlo {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 may be, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

template <typename Test>
const PcKey* firstTypingKey(Test test) {
    for (const PcKey& key : pcKeys) {
        if (key.kind == KeyKind::typing && test(key)) return &key;
    }
    return nullptr;
}

}  // namespace

const PcKey* keyNamed(std::string_view name) {
    for (const PcKey& key : pcKeys) {
        if (equalIgnoringCase(key.name, name)) return &key;
        // Without the empty check, an empty name would match the first row that has no second
        // name.
        if (!key.otherName.empty() && equalIgnoringCase(key.otherName, name)) return &key;
    }
    return nullptr;
}

std::optional<KeyCode> namedKey(std::string_view name) {
    if (const PcKey* key = keyNamed(name)) return key->plain;
    return std::nullopt;
}

KeyCode chordCode(const PcKey& key, HeldModifiers held) {
    const bool passOn = key.kind == KeyKind::noCharacter;
    // With Ctrl+Alt held, a noCharacter key whose alt equals plain falls through to its ctrl code;
    // a typing key returns alt here whatever it holds.
    if (held.alt && !(passOn && key.alt == key.plain)) return key.alt;
    if (held.ctrl && !(passOn && key.ctrl == key.plain)) return key.ctrl;
    if (held.shift) return key.shift;
    return key.plain;
}

const PcKey* typingKeyOf(std::uint8_t character) {
    return firstTypingKey([character](const PcKey& key) {
        return key.plain.character == character || key.shift.character == character;
    });
}

std::uint8_t scanCodeOfCharacter(std::uint8_t character) {
    const PcKey* key = typingKeyOf(character);
    return key != nullptr ? key->scan : 0;
}

KeyCode characterKey(std::uint8_t code) { return KeyCode{code, scanCodeOfCharacter(code)}; }

std::optional<KeyCode> controlCodeKey(std::uint8_t code) {
    const PcKey* key = firstTypingKey([code](const PcKey& candidate) {
        // Skipping noKey entries keeps the character stored in noKey from matching a code.
        return candidate.ctrl != noKey && candidate.ctrl.character == code;
    });
    if (key == nullptr) return std::nullopt;
    return key->ctrl;
}

KeyCode ctrlKey(char letter) {
    const PcKey* key = typingKeyOf(static_cast<std::uint8_t>(letter));
    return key != nullptr ? key->ctrl : noKey;
}

KeyCode altKey(char letter) {
    const PcKey* key = typingKeyOf(static_cast<std::uint8_t>(letter));
    return key != nullptr ? key->alt : noKey;
}

}  // namespace zerlo
