#include "frontends/window/window_keys.h"

#include <array>
#include <cstddef>
#include <utility>

#include "frontends/common/utf8.h"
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

// A physical key. `character` and `ctrlCharacter` belong to fixed keys. The other scan
// codes are those the PC gives with Shift, Ctrl or Alt held, 0 where it gives the plain
// one.
struct PcKey {
    SDL_Scancode sdl;
    Role role;
    std::uint8_t scan;
    std::uint8_t character = 0;
    std::uint8_t ctrlCharacter = 0;
    std::uint8_t shiftScan = 0;
    std::uint8_t ctrlScan = 0;
    std::uint8_t altScan = 0;
};

constexpr PcKey typing(SDL_Scancode sdl, std::uint8_t scan, std::uint8_t altScan = 0) {
    return PcKey{sdl, Role::typing, scan, 0, 0, 0, 0, altScan};
}
constexpr PcKey keypad(SDL_Scancode sdl, std::uint8_t scan) {
    return PcKey{sdl, Role::keypad, scan};
}
constexpr PcKey fixed(SDL_Scancode sdl, std::uint8_t scan, std::uint8_t character,
                      std::uint8_t ctrlCharacter, std::uint8_t shiftScan = 0) {
    return PcKey{sdl, Role::fixed, scan, character, ctrlCharacter, shiftScan};
}
constexpr PcKey noCharacter(SDL_Scancode sdl, std::uint8_t scan, std::uint8_t shiftScan = 0,
                            std::uint8_t ctrlScan = 0, std::uint8_t altScan = 0) {
    return PcKey{sdl, Role::noCharacter, scan, 0, 0, shiftScan, ctrlScan, altScan};
}
constexpr PcKey modifier(SDL_Scancode sdl) { return PcKey{sdl, Role::modifier, 0}; }

// The PC keyboard by physical key: SDL numbers keys by their USB usage, the PC by the
// scan codes the keyboard controller delivers, as the BIOS keyboard service hands them
// over.
constexpr std::array pcKeys{
    typing(SDL_SCANCODE_A, 30),
    typing(SDL_SCANCODE_B, 48),
    typing(SDL_SCANCODE_C, 46),
    typing(SDL_SCANCODE_D, 32),
    typing(SDL_SCANCODE_E, 18),
    typing(SDL_SCANCODE_F, 33),
    typing(SDL_SCANCODE_G, 34),
    typing(SDL_SCANCODE_H, 35),
    typing(SDL_SCANCODE_I, 23),
    typing(SDL_SCANCODE_J, 36),
    typing(SDL_SCANCODE_K, 37),
    typing(SDL_SCANCODE_L, 38),
    typing(SDL_SCANCODE_M, 50),
    typing(SDL_SCANCODE_N, 49),
    typing(SDL_SCANCODE_O, 24),
    typing(SDL_SCANCODE_P, 25),
    typing(SDL_SCANCODE_Q, 16),
    typing(SDL_SCANCODE_R, 19),
    typing(SDL_SCANCODE_S, 31),
    typing(SDL_SCANCODE_T, 20),
    typing(SDL_SCANCODE_U, 22),
    typing(SDL_SCANCODE_V, 47),
    typing(SDL_SCANCODE_W, 17),
    typing(SDL_SCANCODE_X, 45),
    typing(SDL_SCANCODE_Y, 21),
    typing(SDL_SCANCODE_Z, 44),
    // Alt with a key of the digit row gives codes of its own, 120 for Alt+1 to 131 for
    // Alt+=, instead of the key's scan code.
    typing(SDL_SCANCODE_1, 2, 120),
    typing(SDL_SCANCODE_2, 3, 121),
    typing(SDL_SCANCODE_3, 4, 122),
    typing(SDL_SCANCODE_4, 5, 123),
    typing(SDL_SCANCODE_5, 6, 124),
    typing(SDL_SCANCODE_6, 7, 125),
    typing(SDL_SCANCODE_7, 8, 126),
    typing(SDL_SCANCODE_8, 9, 127),
    typing(SDL_SCANCODE_9, 10, 128),
    typing(SDL_SCANCODE_0, 11, 129),
    typing(SDL_SCANCODE_MINUS, 12, 130),
    typing(SDL_SCANCODE_EQUALS, 13, 131),
    typing(SDL_SCANCODE_LEFTBRACKET, 26),
    typing(SDL_SCANCODE_RIGHTBRACKET, 27),
    typing(SDL_SCANCODE_BACKSLASH, 43),
    // The ISO keyboard's key left of Enter sits where the US key of backslash is wired.
    typing(SDL_SCANCODE_NONUSHASH, 43),
    typing(SDL_SCANCODE_SEMICOLON, 39),
    typing(SDL_SCANCODE_APOSTROPHE, 40),
    typing(SDL_SCANCODE_GRAVE, 41),
    typing(SDL_SCANCODE_COMMA, 51),
    typing(SDL_SCANCODE_PERIOD, 52),
    typing(SDL_SCANCODE_SLASH, 53),
    typing(SDL_SCANCODE_SPACE, 57),
    // The 102nd key of ISO keyboards, between left Shift and Z.
    typing(SDL_SCANCODE_NONUSBACKSLASH, 86),

    // Ctrl+Enter gives line feed and Ctrl+Backspace delete; Shift+Tab gives no character.
    fixed(SDL_SCANCODE_RETURN, 28, 13, 10),
    fixed(SDL_SCANCODE_KP_ENTER, 28, 13, 10),
    fixed(SDL_SCANCODE_ESCAPE, 1, 27, 27),
    fixed(SDL_SCANCODE_BACKSPACE, 14, 8, 127),
    fixed(SDL_SCANCODE_TAB, 15, 9, 9, 15),

    noCharacter(SDL_SCANCODE_F1, 59, 84, 94, 104),
    noCharacter(SDL_SCANCODE_F2, 60, 85, 95, 105),
    noCharacter(SDL_SCANCODE_F3, 61, 86, 96, 106),
    noCharacter(SDL_SCANCODE_F4, 62, 87, 97, 107),
    noCharacter(SDL_SCANCODE_F5, 63, 88, 98, 108),
    noCharacter(SDL_SCANCODE_F6, 64, 89, 99, 109),
    noCharacter(SDL_SCANCODE_F7, 65, 90, 100, 110),
    noCharacter(SDL_SCANCODE_F8, 66, 91, 101, 111),
    noCharacter(SDL_SCANCODE_F9, 67, 92, 102, 112),
    noCharacter(SDL_SCANCODE_F10, 68, 93, 103, 113),
    noCharacter(SDL_SCANCODE_F11, scanF11, 135, 137, 139),
    noCharacter(SDL_SCANCODE_F12, scanF12, 136, 138, 140),
    // The grey cursor block gives the codes of the keypad keys it copies.
    noCharacter(SDL_SCANCODE_INSERT, scanInsert),
    noCharacter(SDL_SCANCODE_DELETE, scanDelete),
    noCharacter(SDL_SCANCODE_HOME, scanHome, 0, 119),
    noCharacter(SDL_SCANCODE_END, scanEnd, 0, 117),
    noCharacter(SDL_SCANCODE_PAGEUP, scanPageUp, 0, 132),
    noCharacter(SDL_SCANCODE_PAGEDOWN, scanPageDown, 0, 118),
    noCharacter(SDL_SCANCODE_UP, scanUp),
    noCharacter(SDL_SCANCODE_DOWN, scanDown),
    noCharacter(SDL_SCANCODE_LEFT, scanLeft, 0, 115),
    noCharacter(SDL_SCANCODE_RIGHT, scanRight, 0, 116),

    keypad(SDL_SCANCODE_KP_7, 71),
    keypad(SDL_SCANCODE_KP_8, 72),
    keypad(SDL_SCANCODE_KP_9, 73),
    keypad(SDL_SCANCODE_KP_4, 75),
    keypad(SDL_SCANCODE_KP_5, 76),
    keypad(SDL_SCANCODE_KP_6, 77),
    keypad(SDL_SCANCODE_KP_1, 79),
    keypad(SDL_SCANCODE_KP_2, 80),
    keypad(SDL_SCANCODE_KP_3, 81),
    keypad(SDL_SCANCODE_KP_0, 82),
    keypad(SDL_SCANCODE_KP_PERIOD, 83),
    keypad(SDL_SCANCODE_KP_MINUS, 74),
    keypad(SDL_SCANCODE_KP_PLUS, 78),
    keypad(SDL_SCANCODE_KP_MULTIPLY, 55),
    // The keypad's slash is wired as an extended copy of the main block's.
    keypad(SDL_SCANCODE_KP_DIVIDE, 53),

    modifier(SDL_SCANCODE_LSHIFT),
    modifier(SDL_SCANCODE_RSHIFT),
    modifier(SDL_SCANCODE_LCTRL),
    modifier(SDL_SCANCODE_RCTRL),
    modifier(SDL_SCANCODE_LALT),
    modifier(SDL_SCANCODE_RALT),
    modifier(SDL_SCANCODE_LGUI),
    modifier(SDL_SCANCODE_RGUI),
    modifier(SDL_SCANCODE_MODE),
    modifier(SDL_SCANCODE_CAPSLOCK),
    modifier(SDL_SCANCODE_NUMLOCKCLEAR),
    modifier(SDL_SCANCODE_SCROLLLOCK),
    // Print Screen and Pause never reach the PC's type-ahead buffer.
    modifier(SDL_SCANCODE_PRINTSCREEN),
    modifier(SDL_SCANCODE_PAUSE),
};

constexpr std::uint8_t notListed = 0xFF;
static_assert(pcKeys.size() < notListed);

constexpr auto pcKeyIndex = [] {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> index{};
    index.fill(notListed);
    for (std::size_t i = 0; i < pcKeys.size(); ++i)
        index[pcKeys[i].sdl] = static_cast<std::uint8_t>(i);
    return index;
}();

PcKey pcKeyOf(SDL_Scancode scancode) {
    const std::size_t code = static_cast<std::size_t>(scancode);
    if (code >= pcKeyIndex.size() || pcKeyIndex[code] == notListed)
        return PcKey{scancode, Role::unknown, 0};
    return pcKeys[pcKeyIndex[code]];
}

// The control character that Ctrl types with the key of a character, if the PC has one:
// the letters, the ASCII punctuation of codes 27 to 31, and NUL on the key of "2".
std::optional<std::uint8_t> controlCharacter(SDL_Keycode keycode) {
    if (keycode >= 'a' && keycode <= 'z') return static_cast<std::uint8_t>(keycode - 'a' + 1);
    switch (keycode) {
        case '[':
            return 27;
        case '\\':
            return 28;
        case ']':
            return 29;
        case '6':
            return 30;
        case '-':
            return 31;
        case '2':
            return 0;
        case ' ':
            return 32;
        default:
            return std::nullopt;
    }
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
    return std::nullopt;
}

// The scan code the PC gives a character-less key with the modifiers held; Alt wins over
// Ctrl, Ctrl over Shift.
std::uint8_t chordScan(const PcKey& key, std::uint16_t modifiers) {
    if (altChord(modifiers) && key.altScan != 0) return key.altScan;
    if (ctrlChord(modifiers) && key.ctrlScan != 0) return key.ctrlScan;
    if ((modifiers & KMOD_SHIFT) != 0 && key.shiftScan != 0) return key.shiftScan;
    return key.scan;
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
    const PcKey key = pcKeyOf(scancode);
    switch (key.role) {
        case Role::modifier:
            break;
        case Role::fixed:
            if (altChord(modifiers)) {
                buffer_.push_back(KeyCode{0, key.scan});
            } else if (ctrlChord(modifiers)) {
                buffer_.push_back(KeyCode{key.ctrlCharacter, key.scan});
            } else if ((modifiers & KMOD_SHIFT) != 0 && key.shiftScan != 0) {
                buffer_.push_back(KeyCode{0, key.shiftScan});
            } else {
                buffer_.push_back(KeyCode{key.character, key.scan});
            }
            break;
        case Role::noCharacter:
            buffer_.push_back(KeyCode{0, chordScan(key, modifiers)});
            break;
        case Role::typing:
            if (altChord(modifiers)) {
                buffer_.push_back(KeyCode{0, chordScan(key, modifiers)});
                swallowText_ = true;
                break;
            }
            if (ctrlChord(modifiers)) {
                if (std::optional<std::uint8_t> control = controlCharacter(keycode)) {
                    buffer_.push_back(KeyCode{*control, key.scan});
                }
                swallowText_ = true;
                break;
            }
            held_ = HeldKey{key.scan, std::nullopt};
            break;
        case Role::keypad:
            held_ = HeldKey{key.scan, KeyCode{0, key.scan}};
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
