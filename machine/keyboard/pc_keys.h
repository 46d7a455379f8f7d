// The PC keyboard's codes looked up in its table: keys by name, by character, and the
// chords with a letter.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/keyboard/key_code.h"
#include "machine/keyboard/pc_key_table.h"

namespace zerlo {

// Scan codes by name, for code that names keys.
inline constexpr std::uint8_t scanEscape = pcKey("Esc").scan;
inline constexpr std::uint8_t scanBackspace = pcKey("Backspace").scan;
inline constexpr std::uint8_t scanTab = pcKey("Tab").scan;
inline constexpr std::uint8_t scanEnter = pcKey("Enter").scan;
inline constexpr std::uint8_t scanF1 = pcKey("F1").scan;
inline constexpr std::uint8_t scanHome = pcKey("Home").scan;
inline constexpr std::uint8_t scanUp = pcKey("Up").scan;
inline constexpr std::uint8_t scanPageUp = pcKey("PgUp").scan;
inline constexpr std::uint8_t scanLeft = pcKey("Left").scan;
inline constexpr std::uint8_t scanRight = pcKey("Right").scan;
inline constexpr std::uint8_t scanEnd = pcKey("End").scan;
inline constexpr std::uint8_t scanDown = pcKey("Down").scan;
inline constexpr std::uint8_t scanPageDown = pcKey("PgDn").scan;
inline constexpr std::uint8_t scanInsert = pcKey("Insert").scan;
inline constexpr std::uint8_t scanDelete = pcKey("Delete").scan;
inline constexpr std::uint8_t scanF11 = pcKey("F11").scan;
inline constexpr std::uint8_t scanF12 = pcKey("F12").scan;

// A key by its name as keystroke scripts write it ("Enter", "F1", "PgUp", ...), names
// compared without regard to case: its row, and its plain code.
const PcKey* keyNamed(std::string_view name);
std::optional<KeyCode> namedKey(std::string_view name);

// The modifiers that count in a chord (AltGr is neither Ctrl nor Alt).
struct HeldModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The code the PC gives the key with the modifiers held: Alt wins over Ctrl, Ctrl over
// Shift. A key without a character passes a chord it has no code of its own for on to
// the next modifier.
KeyCode chordCode(const PcKey& key, HeldModifiers held);

// The typing key that gives an ASCII character on the US layout, plain or with Shift.
const PcKey* typingKeyOf(std::uint8_t character);

// The scan code of the key that types an ASCII character, 0 for other characters.
std::uint8_t scanCodeOfCharacter(std::uint8_t character);

// The key that types a character: its code page 437 code and, for ASCII, its scan code.
KeyCode characterKey(std::uint8_t code);

// The typing key whose Ctrl chord gives a control code (0 to 31), and that chord.
std::optional<KeyCode> controlCodeKey(std::uint8_t code);

// Ctrl with a letter: the control code and the letter's scan code.
KeyCode ctrlKey(char letter);
// Alt with a letter: no character, the key's scan code.
KeyCode altKey(char letter);

}  // namespace zerlo
