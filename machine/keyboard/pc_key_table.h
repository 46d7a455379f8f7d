// The PC keyboard, one row per physical key: its scan code, the codes it gives plain and
// with Shift, Ctrl or Alt held, and the name keystroke scripts and the front-ends call it
// by. Keys with a legend of their own are named by it ("Enter", "F1", "PgUp"); the main
// block and the keypad by their place ("KeyA", "Digit1", "Minus", "Numpad0"), since their
// characters depend on the layout. A new key is one row here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/keyboard/key_code.h"

namespace zerlo {

enum class KeyKind : std::uint8_t {
    typing,       // the main block: the layout gives its character (the codes: the US layout)
    control,      // a character of its own, whatever the layout (Enter, Esc, Backspace, Tab)
    noCharacter,  // function and cursor keys
    keypad,       // the numeric keypad: its character with Num Lock on, as the PC starts up
};

// Codes as the BIOS keyboard service hands them over: the character (0 for a key that
// gives none) and the scan code. A chord the PC has no code of its own for gives the plain
// code; `noKey` marks a chord that gives no key at all (Ctrl with most digits).
struct PcKey {
    std::string_view name;
    KeyKind kind;
    std::uint8_t scan;
    KeyCode plain;
    KeyCode shift;
    KeyCode ctrl;
    KeyCode alt;
    // A second name keystroke scripts accept: the key's KeyboardEvent.code, where the
    // browser's name of the place is not `name`.
    std::string_view otherName = {};
};

inline constexpr KeyCode noKey{0, 0};

namespace key_rows {

// A key of the main block with its US characters. Ctrl gives a control code on only some
// keys; Alt gives no character and, unless it has one of its own, the key's scan code.
constexpr PcKey typing(std::string_view name, std::uint8_t scan, char plain, char shift,
                       std::optional<std::uint8_t> ctrl = std::nullopt, std::uint8_t altScan = 0) {
    return PcKey{name,
                 KeyKind::typing,
                 scan,
                 {static_cast<std::uint8_t>(plain), scan},
                 {static_cast<std::uint8_t>(shift), scan},
                 ctrl ? KeyCode{*ctrl, scan} : noKey,
                 {0, altScan != 0 ? altScan : scan}};
}
// A letter ("KeyA"): lower case plain, upper case with Shift, its control code with Ctrl.
constexpr PcKey letter(std::string_view name, std::uint8_t scan) {
    const char upper = name.back();
    return typing(name, scan, static_cast<char>(upper - 'A' + 'a'), upper,
                  static_cast<std::uint8_t>(upper - 'A' + 1));
}
constexpr PcKey control(std::string_view name, std::uint8_t scan, std::uint8_t character,
                        KeyCode shift, std::uint8_t ctrl, std::uint8_t altScan,
                        std::string_view otherName = {}) {
    return PcKey{name,  KeyKind::control, scan,         {character, scan},
                 shift, {ctrl, scan},     {0, altScan}, otherName};
}
// A key without a character; 0 for a chord that gives the plain scan code.
constexpr PcKey noCharacter(std::string_view name, std::uint8_t scan, std::uint8_t shiftScan = 0,
                            std::uint8_t ctrlScan = 0, std::uint8_t altScan = 0,
                            std::string_view otherName = {}) {
    auto code = [scan](std::uint8_t chord) { return KeyCode{0, chord != 0 ? chord : scan}; };
    return PcKey{name,           KeyKind::noCharacter, scan,     {0, scan}, code(shiftScan),
                 code(ctrlScan), code(altScan),        otherName};
}
// A keypad key that doubles as a cursor key: with Shift (Num Lock inverted) it is that
// key, with Ctrl the cursor key's Ctrl code; Alt with the keypad's digits composes a
// character code, so it gives no key of its own.
constexpr PcKey keypadDigit(std::string_view name, std::uint8_t scan, char numLock,
                            std::uint8_t ctrlScan = 0) {
    return PcKey{name,      KeyKind::keypad,
                 scan,      {static_cast<std::uint8_t>(numLock), scan},
                 {0, scan}, {0, ctrlScan != 0 ? ctrlScan : scan},
                 noKey};
}
// A keypad key with the same character whatever Num Lock says.
constexpr PcKey keypadSign(std::string_view name, std::uint8_t scan, char character) {
    const KeyCode code{static_cast<std::uint8_t>(character), scan};
    return PcKey{name, KeyKind::keypad, scan, code, code, code, {0, scan}};
}

}  // namespace key_rows

// The keys by the scan codes the keyboard controller delivers. Where two keys of the
// 101-key keyboard give one code (the grey cursor block and the keypad, the two Enter
// keys) each has its row; a character is typed by the first typing row that has it.
inline constexpr auto pcKeys = [] {
    using namespace key_rows;
    return std::to_array<PcKey>({
        letter("KeyA", 30),
        letter("KeyB", 48),
        letter("KeyC", 46),
        letter("KeyD", 32),
        letter("KeyE", 18),
        letter("KeyF", 33),
        letter("KeyG", 34),
        letter("KeyH", 35),
        letter("KeyI", 23),
        letter("KeyJ", 36),
        letter("KeyK", 37),
        letter("KeyL", 38),
        letter("KeyM", 50),
        letter("KeyN", 49),
        letter("KeyO", 24),
        letter("KeyP", 25),
        letter("KeyQ", 16),
        letter("KeyR", 19),
        letter("KeyS", 31),
        letter("KeyT", 20),
        letter("KeyU", 22),
        letter("KeyV", 47),
        letter("KeyW", 17),
        letter("KeyX", 45),
        letter("KeyY", 21),
        letter("KeyZ", 44),
        // Alt with a key of the digit row gives codes of its own, 120 for Alt+1 to 131
        // for Alt+=. Ctrl gives NUL on the key of "2", the ASCII codes 30 and 31 on the
        // keys of "^" and "_", and nothing on the others.
        typing("Digit1", 2, '1', '!', std::nullopt, 120),
        typing("Digit2", 3, '2', '@', 0, 121),
        typing("Digit3", 4, '3', '#', std::nullopt, 122),
        typing("Digit4", 5, '4', '$', std::nullopt, 123),
        typing("Digit5", 6, '5', '%', std::nullopt, 124),
        typing("Digit6", 7, '6', '^', 30, 125),
        typing("Digit7", 8, '7', '&', std::nullopt, 126),
        typing("Digit8", 9, '8', '*', std::nullopt, 127),
        typing("Digit9", 10, '9', '(', std::nullopt, 128),
        typing("Digit0", 11, '0', ')', std::nullopt, 129),
        typing("Minus", 12, '-', '_', 31, 130),
        typing("Equal", 13, '=', '+', std::nullopt, 131),
        typing("BracketLeft", 26, '[', '{', 27),
        typing("BracketRight", 27, ']', '}', 29),
        typing("Backslash", 43, '\\', '|', 28),
        typing("Semicolon", 39, ';', ':'),
        typing("Quote", 40, '\'', '"'),
        typing("Backquote", 41, '`', '~'),
        typing("Comma", 51, ',', '<'),
        typing("Period", 52, '.', '>'),
        typing("Slash", 53, '/', '?'),
        typing("Space", 57, ' ', ' ', ' '),
        // The 102nd key of ISO keyboards, between left Shift and Z.
        typing("IntlBackslash", 86, '\\', '|', 28),

        // Ctrl+Enter gives line feed and Ctrl+Backspace delete; Shift+Tab gives no
        // character.
        control("Enter", 28, 13, {13, 28}, 10, 28),
        control("NumpadEnter", 28, 13, {13, 28}, 10, 28),
        control("Esc", 1, 27, {27, 1}, 27, 1, "Escape"),
        control("Backspace", 14, 8, {8, 14}, 127, 14),
        control("Tab", 15, 9, {0, 15}, 9, 15),

        noCharacter("F1", 59, 84, 94, 104),
        noCharacter("F2", 60, 85, 95, 105),
        noCharacter("F3", 61, 86, 96, 106),
        noCharacter("F4", 62, 87, 97, 107),
        noCharacter("F5", 63, 88, 98, 108),
        noCharacter("F6", 64, 89, 99, 109),
        noCharacter("F7", 65, 90, 100, 110),
        noCharacter("F8", 66, 91, 101, 111),
        noCharacter("F9", 67, 92, 102, 112),
        noCharacter("F10", 68, 93, 103, 113),
        noCharacter("F11", 133, 135, 137, 139),
        noCharacter("F12", 134, 136, 138, 140),
        // The grey cursor block gives the codes of the keypad keys it copies.
        noCharacter("Insert", 82),
        noCharacter("Delete", 83),
        noCharacter("Home", 71, 0, 119),
        noCharacter("End", 79, 0, 117),
        noCharacter("PgUp", 73, 0, 132, 0, "PageUp"),
        noCharacter("PgDn", 81, 0, 118, 0, "PageDown"),
        noCharacter("Up", 72, 0, 0, 0, "ArrowUp"),
        noCharacter("Down", 80, 0, 0, 0, "ArrowDown"),
        noCharacter("Left", 75, 0, 115, 0, "ArrowLeft"),
        noCharacter("Right", 77, 0, 116, 0, "ArrowRight"),

        keypadDigit("Numpad7", 71, '7', 119),
        keypadDigit("Numpad8", 72, '8'),
        keypadDigit("Numpad9", 73, '9', 132),
        keypadDigit("Numpad4", 75, '4', 115),
        keypadDigit("Numpad5", 76, '5'),
        keypadDigit("Numpad6", 77, '6', 116),
        keypadDigit("Numpad1", 79, '1', 117),
        keypadDigit("Numpad2", 80, '2'),
        keypadDigit("Numpad3", 81, '3', 118),
        keypadDigit("Numpad0", 82, '0'),
        keypadDigit("NumpadDecimal", 83, '.'),
        keypadSign("NumpadSubtract", 74, '-'),
        keypadSign("NumpadAdd", 78, '+'),
        keypadSign("NumpadMultiply", 55, '*'),
        // The keypad's slash is wired as an extended copy of the main block's.
        keypadSign("NumpadDivide", 53, '/'),
    });
}();

// The row of a key by its name, for code that names keys; a name not in the table does
// not build.
consteval std::size_t pcKeyRow(std::string_view name) {
    for (std::size_t row = 0; row < pcKeys.size(); ++row) {
        if (pcKeys[row].name == name) return row;
    }
    throw "no key of that name";
}
consteval const PcKey& pcKey(std::string_view name) { return pcKeys[pcKeyRow(name)]; }

}  // namespace zerlo
