// The SDL column of the PC keyboard table: SDL numbers keys by their USB usage, the PC by
// the scan codes of the machine's table, whose rows this names.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "machine/keyboard/pc_key_table.h"

namespace zerlo {

// Pairs SDL scancodes with row indexes into pcKeys, so that an SDL key can be matched to the PC
// key it stands for. Each entry is written with the row's name, and sdlKey turns that name into an
// index while compiling, so no names are looked up at run time. A second list holds the scancodes
// that deliberately have no row. The two lists share no scancode, which lets a key that is left
// out on purpose be told from one that neither list mentions.
struct SdlKey {
    SDL_Scancode sdl;
    // An index and not a copy of the row, so the codes themselves stay in pcKeys alone; if rows
    // are added or moved there, the next build works the indexes out again.
    std::size_t row;  // in pcKeys
};

// Being consteval, this can only run in the compiler: both arguments must be constants, and
// pcKeyRow must give its result as a constant expression too. It cannot be used to look up a name
// that is known only at run time.
consteval SdlKey sdlKey(SDL_Scancode sdl, std::string_view name) {
    return SdlKey{sdl, pcKeyRow(name)};
}

// The order follows groups of keys, not scancode numbers (Digit0 comes after Digit9, and the
// keypad starts at 7), so an entry's position says nothing about its scancode and a lookup has to
// compare the sdl field. Scancodes are unique here but rows are not: BACKSLASH and NONUSHASH both
// lead to the row "Backslash", so going from a row back to SDL can find two entries. Keypad keys
// have rows apart from their twins: KP_7 is "Numpad7", neither "Digit7" nor "Home". The array's
// length is deduced from the entries.
inline constexpr std::array sdlKeys{
    sdlKey(SDL_SCANCODE_A, "KeyA"),
    sdlKey(SDL_SCANCODE_B, "KeyB"),
    sdlKey(SDL_SCANCODE_C, "KeyC"),
    sdlKey(SDL_SCANCODE_D, "KeyD"),
    sdlKey(SDL_SCANCODE_E, "KeyE"),
    sdlKey(SDL_SCANCODE_F, "KeyF"),
    sdlKey(SDL_SCANCODE_G, "KeyG"),
    sdlKey(SDL_SCANCODE_H, "KeyH"),
    sdlKey(SDL_SCANCODE_I, "KeyI"),
    sdlKey(SDL_SCANCODE_J, "KeyJ"),
    sdlKey(SDL_SCANCODE_K, "KeyK"),
    sdlKey(SDL_SCANCODE_L, "KeyL"),
    sdlKey(SDL_SCANCODE_M, "KeyM"),
    sdlKey(SDL_SCANCODE_N, "KeyN"),
    sdlKey(SDL_SCANCODE_O, "KeyO"),
    sdlKey(SDL_SCANCODE_P, "KeyP"),
    sdlKey(SDL_SCANCODE_Q, "KeyQ"),
    sdlKey(SDL_SCANCODE_R, "KeyR"),
    sdlKey(SDL_SCANCODE_S, "KeyS"),
    sdlKey(SDL_SCANCODE_T, "KeyT"),
    sdlKey(SDL_SCANCODE_U, "KeyU"),
    sdlKey(SDL_SCANCODE_V, "KeyV"),
    sdlKey(SDL_SCANCODE_W, "KeyW"),
    sdlKey(SDL_SCANCODE_X, "KeyX"),
    sdlKey(SDL_SCANCODE_Y, "KeyY"),
    sdlKey(SDL_SCANCODE_Z, "KeyZ"),
    sdlKey(SDL_SCANCODE_1, "Digit1"),
    sdlKey(SDL_SCANCODE_2, "Digit2"),
    sdlKey(SDL_SCANCODE_3, "Digit3"),
    sdlKey(SDL_SCANCODE_4, "Digit4"),
    sdlKey(SDL_SCANCODE_5, "Digit5"),
    sdlKey(SDL_SCANCODE_6, "Digit6"),
    sdlKey(SDL_SCANCODE_7, "Digit7"),
    sdlKey(SDL_SCANCODE_8, "Digit8"),
    sdlKey(SDL_SCANCODE_9, "Digit9"),
    sdlKey(SDL_SCANCODE_0, "Digit0"),
    sdlKey(SDL_SCANCODE_MINUS, "Minus"),
    sdlKey(SDL_SCANCODE_EQUALS, "Equal"),
    sdlKey(SDL_SCANCODE_LEFTBRACKET, "BracketLeft"),
    sdlKey(SDL_SCANCODE_RIGHTBRACKET, "BracketRight"),
    sdlKey(SDL_SCANCODE_BACKSLASH, "Backslash"),
    // The ISO keyboard's key left of Enter sits where the US key of backslash is wired.
    sdlKey(SDL_SCANCODE_NONUSHASH, "Backslash"),
    sdlKey(SDL_SCANCODE_SEMICOLON, "Semicolon"),
    sdlKey(SDL_SCANCODE_APOSTROPHE, "Quote"),
    sdlKey(SDL_SCANCODE_GRAVE, "Backquote"),
    sdlKey(SDL_SCANCODE_COMMA, "Comma"),
    sdlKey(SDL_SCANCODE_PERIOD, "Period"),
    sdlKey(SDL_SCANCODE_SLASH, "Slash"),
    sdlKey(SDL_SCANCODE_SPACE, "Space"),
    sdlKey(SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"),

    sdlKey(SDL_SCANCODE_RETURN, "Enter"),
    sdlKey(SDL_SCANCODE_KP_ENTER, "NumpadEnter"),
    sdlKey(SDL_SCANCODE_ESCAPE, "Esc"),
    sdlKey(SDL_SCANCODE_BACKSPACE, "Backspace"),
    sdlKey(SDL_SCANCODE_TAB, "Tab"),

    sdlKey(SDL_SCANCODE_F1, "F1"),
    sdlKey(SDL_SCANCODE_F2, "F2"),
    sdlKey(SDL_SCANCODE_F3, "F3"),
    sdlKey(SDL_SCANCODE_F4, "F4"),
    sdlKey(SDL_SCANCODE_F5, "F5"),
    sdlKey(SDL_SCANCODE_F6, "F6"),
    sdlKey(SDL_SCANCODE_F7, "F7"),
    sdlKey(SDL_SCANCODE_F8, "F8"),
    sdlKey(SDL_SCANCODE_F9, "F9"),
    sdlKey(SDL_SCANCODE_F10, "F10"),
    sdlKey(SDL_SCANCODE_F11, "F11"),
    sdlKey(SDL_SCANCODE_F12, "F12"),
    sdlKey(SDL_SCANCODE_INSERT, "Insert"),
    sdlKey(SDL_SCANCODE_DELETE, "Delete"),
    sdlKey(SDL_SCANCODE_HOME, "Home"),
    sdlKey(SDL_SCANCODE_END, "End"),
    sdlKey(SDL_SCANCODE_PAGEUP, "PgUp"),
    sdlKey(SDL_SCANCODE_PAGEDOWN, "PgDn"),
    sdlKey(SDL_SCANCODE_UP, "Up"),
    sdlKey(SDL_SCANCODE_DOWN, "Down"),
    sdlKey(SDL_SCANCODE_LEFT, "Left"),
    sdlKey(SDL_SCANCODE_RIGHT, "Right"),

    sdlKey(SDL_SCANCODE_KP_7, "Numpad7"),
    sdlKey(SDL_SCANCODE_KP_8, "Numpad8"),
    sdlKey(SDL_SCANCODE_KP_9, "Numpad9"),
    sdlKey(SDL_SCANCODE_KP_4, "Numpad4"),
    sdlKey(SDL_SCANCODE_KP_5, "Numpad5"),
    sdlKey(SDL_SCANCODE_KP_6, "Numpad6"),
    sdlKey(SDL_SCANCODE_KP_1, "Numpad1"),
    sdlKey(SDL_SCANCODE_KP_2, "Numpad2"),
    sdlKey(SDL_SCANCODE_KP_3, "Numpad3"),
    sdlKey(SDL_SCANCODE_KP_0, "Numpad0"),
    sdlKey(SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"),
    sdlKey(SDL_SCANCODE_KP_MINUS, "NumpadSubtract"),
    sdlKey(SDL_SCANCODE_KP_PLUS, "NumpadAdd"),
    sdlKey(SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"),
    sdlKey(SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"),
};

// Shift, Ctrl, Alt and the locks are no keys of their own; Print Screen and Pause never
// reach the PC's type-ahead buffer.
inline constexpr std::array sdlKeysWithoutCode{
    SDL_SCANCODE_LSHIFT,      SDL_SCANCODE_RSHIFT,       SDL_SCANCODE_LCTRL,
    SDL_SCANCODE_RCTRL,       SDL_SCANCODE_LALT,         SDL_SCANCODE_RALT,
    SDL_SCANCODE_LGUI,        SDL_SCANCODE_RGUI,         SDL_SCANCODE_MODE,
    SDL_SCANCODE_CAPSLOCK,    SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_SCROLLLOCK,
    SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_PAUSE,
};

}  // namespace zerlo
