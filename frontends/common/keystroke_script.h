// Keystroke scripts: the keys a run is fed, written as text.
//
// Each character types its key (UTF-8, mapped to code page 437); a line feed types
// Enter (a carriage return before it is dropped); {Name} types a key of the PC keyboard
// table by its name, plain (Enter, Esc, Backspace, Tab, Left, Right, Up, Down, Home, End,
// Insert, Delete, PgUp, PgDn, F1 to F12, and the main block's and keypad's keys as KeyA,
// Digit1, Minus, Numpad0, ...), {Ctrl+H} and {Alt+X} chords with a letter, {138} a
// character code by its number; {{ types a literal "{". A tab types Tab; any other control
// character, NUL included, types its own code with no scan code (so NUL is a key without a
// character, which the line editor stores as the byte 0). A script that is not valid UTF-8 (a
// stray, cut-short, overlong or surrogate sequence), names an unknown key or leaves a "{" open is
// refused whole: no key is typed, and the error names the first offending byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard/key_code.h"

namespace zerlo {

// The keys of the script, or nothing with `error` saying what is wrong and where.
std::optional<std::vector<KeyCode>> parseKeystrokeScript(std::string_view script,
                                                         std::string& error);

// A key written as a script types it: Enter as a line feed, a key with a name of its own by
// that name, a chord with a letter as {Ctrl+X} or {Alt+X}, a character as itself (its
// code for those outside printable ASCII). The character of a typing key stands for it
// whatever its scan code; a chord the script has no form for gives "".
std::string keystrokeScriptOf(KeyCode key);

}  // namespace zerlo
