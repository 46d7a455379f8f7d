#include "frontends/window/window_keys.h"

#include <array>
#include <cstddef>
#include <utility>

#include "frontends/common/utf8.h"
#include "frontends/window/sdl_key_table.h"
#include "machine/display/codepage437.h"
#include "machine/keyboard/pc_keys.h"

namespace zerlo {
namespace {

enum class Role : std::uint8_t {
    unknown,      // not on the PC keyboard: a character from text, if any, and no scan code
    typing,       // the main block: its character comes from text; Ctrl and Alt chords
    keypad,       // a character from text with Num Lock on, else the key's character-less code
    fixed,        // a character of its own that SDL sends no text for (Enter, Esc, ...)
    noCharacter,  // function and cursor keys
    modifier,     // Shift, Ctrl, Alt and the locks: no key of their own
};

constexpr Role roleOf(KeyKind kind) {
    switch (kind) {
        case KeyKind::typing:
            return Role::typing;
        case KeyKind::control:
            return Role::fixed;
        case KeyKind::noCharacter:
            return Role::noCharacter;
        case KeyKind::keypad:
            return Role::keypad;
    }
    return Role::unknown;
}

// What the window knows of a physical key: how SDL reports it, and its row of the table.
struct WindowKey {
    Role role;
    const PcKey* key;
};

constexpr std::uint8_t notListed = 0xFF;
constexpr std::uint8_t withoutCode = 0xFE;
static_assert(pcKeys.size() < withoutCode);

constexpr auto rowOfScancode = [] {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> rows{};
    rows.fill(notListed);
    for (const SdlKey& key : sdlKeys) rows[key.sdl] = static_cast<std::uint8_t>(key.row);
    for (SDL_Scancode scancode : sdlKeysWithoutCode) rows[scancode] = withoutCode;
    return rows;
}();

WindowKey windowKeyOf(SDL_Scancode scancode) {
    const std::size_t code = static_cast<std::size_t>(scancode);
    if (code >= rowOfScancode.size() || rowOfScancode[code] == notListed)
        return WindowKey{Role::unknown, nullptr};
    if (rowOfScancode[code] == withoutCode) return WindowKey{Role::modifier, nullptr};
    const PcKey& key = pcKeys[rowOfScancode[code]];
    return WindowKey{roleOf(key.kind), &key};
}

// The control character that Ctrl types with the key of a character, if the PC has one:
// that of the US key whose unshifted character the layout puts on this key, so that Ctrl
// goes by the letter printed on the key.
std::optional<std::uint8_t> controlCharacter(SDL_Keycode keycode) {
    if (keycode <= 0 || keycode >= 0x80) return std::nullopt;
    const auto character = static_cast<std::uint8_t>(keycode);
    const PcKey* key = typingKeyOf(character);
    if (key == nullptr || key->plain.character != character || key->ctrl == noKey)
        return std::nullopt;
    return key->ctrl.character;
}

// Right Alt is AltGr on most layouts (SDL reports it as Mode on X11; Windows sends it as
// Ctrl with right Alt): it types characters, so only left Alt makes Alt chords, and Ctrl
// makes chords only without right Alt.
bool altChord(std::uint16_t modifiers) {
    return (modifiers & KMOD_LALT) != 0 && (modifiers & KMOD_MODE) == 0;
}
bool ctrlChord(std::uint16_t modifiers) {
    return (modifiers & KMOD_CTRL) != 0 && (modifiers & (KMOD_RALT | KMOD_MODE)) == 0;
}

std::optional<WindowCommand> windowCommandOf(SDL_Scancode scancode, SDL_Keycode keycode,
                                             std::uint16_t modifiers) {
    const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    if (enter && (modifiers & KMOD_ALT) != 0) return WindowCommand::toggleFullscreen;
    if (scancode == SDL_SCANCODE_PRINTSCREEN) return WindowCommand::saveScreenshot;
    if (keycode == 's' && (modifiers & KMOD_CTRL) != 0 && altChord(modifiers)) {
        return WindowCommand::saveScreenshot;
    }
    if (keycode == 'r' && (modifiers & KMOD_CTRL) != 0 && altChord(modifiers)) {
        return WindowCommand::toggleRecording;
    }
    if (keycode == 't' && (modifiers & KMOD_CTRL) != 0 && altChord(modifiers)) {
        return WindowCommand::toggleTrueCurve;
    }
    return std::nullopt;
}

HeldModifiers heldModifiers(std::uint16_t modifiers) {
    return HeldModifiers{(modifiers & KMOD_SHIFT) != 0, ctrlChord(modifiers), altChord(modifiers)};
}

}  // namespace

WindowCommand KeyTranslator::keyDown(SDL_Scancode scancode, SDL_Keycode keycode,
                                     std::uint16_t modifiers) {
    settleHeldKey();
    swallowText_ = false;
    if (std::optional<WindowCommand> command = windowCommandOf(scancode, keycode, modifiers)) {
        swallowText_ = true;
        return *command;
    }
    const auto [role, key] = windowKeyOf(scancode);
    switch (role) {
        case Role::modifier:
            break;
        case Role::fixed:
        case Role::noCharacter:
            buffer_.push_back(chordCode(*key, heldModifiers(modifiers)));
            break;
        case Role::typing:
            if (altChord(modifiers)) {
                buffer_.push_back(key->alt);
                swallowText_ = true;
                break;
            }
            if (ctrlChord(modifiers)) {
                if (std::optional<std::uint8_t> control = controlCharacter(keycode)) {
                    buffer_.push_back(KeyCode{*control, key->scan});
                }
                swallowText_ = true;
                break;
            }
            held_ = HeldKey{key->scan, std::nullopt};
            break;
        case Role::keypad:
            held_ = HeldKey{key->scan, KeyCode{0, key->scan}};
            break;
        case Role::unknown:
            held_ = HeldKey{0, std::nullopt};
            break;
    }
    return WindowCommand::none;
}

void KeyTranslator::textInput(std::string_view utf8) {
    if (std::exchange(swallowText_, false)) return;
    std::optional<std::uint8_t> heldScan;
    if (held_) heldScan = held_->scan;
    held_.reset();
    for (std::size_t i = 0; i < utf8.size();) {
        const std::optional<char32_t> character = decodeUtf8(utf8, i);
        if (!character) return;
        const std::optional<std::uint8_t> code = cp437OfUnicode(*character);
        // Only the first character of the text comes from the key that went down.
        const std::uint8_t keyScan = std::exchange(heldScan, std::nullopt).value_or(0);
        if (!code) continue;
        buffer_.push_back(KeyCode{*code, keyScan != 0 ? keyScan : scanCodeOfCharacter(*code)});
    }
}

void KeyTranslator::eventsDrained() {
    settleHeldKey();
    swallowText_ = false;
}

void KeyTranslator::settleHeldKey() {
    if (held_ && held_->withoutText) buffer_.push_back(*held_->withoutText);
    held_.reset();
}

}  // namespace zerlo
