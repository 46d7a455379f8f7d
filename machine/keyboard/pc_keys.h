// The PC keyboard's codes: named keys, and the scan codes of the keys that type ASCII
// characters on a US layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/platform.h"

namespace zerlo {

inline constexpr std::uint8_t scanEscape = 1;
inline constexpr std::uint8_t scanBackspace = 14;
inline constexpr std::uint8_t scanTab = 15;
inline constexpr std::uint8_t scanEnter = 28;
inline constexpr std::uint8_t scanF1 = 59;
inline constexpr std::uint8_t scanHome = 71;
inline constexpr std::uint8_t scanUp = 72;
inline constexpr std::uint8_t scanPageUp = 73;
inline constexpr std::uint8_t scanLeft = 75;
inline constexpr std::uint8_t scanRight = 77;
inline constexpr std::uint8_t scanEnd = 79;
inline constexpr std::uint8_t scanDown = 80;
inline constexpr std::uint8_t scanPageDown = 81;
inline constexpr std::uint8_t scanInsert = 82;
inline constexpr std::uint8_t scanDelete = 83;
inline constexpr std::uint8_t scanF11 = 133;
inline constexpr std::uint8_t scanF12 = 134;

// A key by its name as keystroke scripts write it ("Enter", "F1", "PgUp", ...), names
// compared without regard to case.
std::optional<KeyCode> namedKey(std::string_view name);

// The scan code of the key that types an ASCII character, 0 for other characters.
std::uint8_t scanCodeOfCharacter(std::uint8_t character);

// The key that types a character: its code page 437 code and, for ASCII, its scan code.
KeyCode characterKey(std::uint8_t code);

// Ctrl with a letter: the control code and the letter's scan code.
KeyCode ctrlKey(char letter);
// Alt with a letter or digit: no character, the key's scan code.
KeyCode altKey(char letter);

}  // namespace zerlo
