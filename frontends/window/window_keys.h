// SDL's keyboard events turned into the keys of the PC keyboard: the scan code from the
// physical key, the character from SDL's text input, so that every layout, dead key and
// input method works.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "machine/keyboard/key_code.h"

namespace zerlo {

// Keys the window keeps for itself; the program never sees them.
enum class WindowCommand {
    none,
    toggleFullscreen,
    saveScreenshot,
    toggleRecording,
    toggleTrueCurve
};

// Feed it the keyboard events in the order SDL delivers them, and `eventsDrained` each
// time the event queue is empty; it appends the PC keys to `buffer` in typing order.
//
// A key that may type a character is held back until the text event that follows it
// within the same batch of events, which gives the character; it delivers nothing when
// no text comes (a dead key) or its character-less code (a keypad key with Num Lock off).
class KeyTranslator {
public:
    explicit KeyTranslator(std::deque<KeyCode>& buffer) : buffer_(buffer) {}

    WindowCommand keyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers);
    void textInput(std::string_view utf8);
    void eventsDrained();

private:
    void settleHeldKey();

    std::deque<KeyCode>& buffer_;
    // The key waiting for its text: its scan code, and what it gives when none comes.
    struct HeldKey {
        std::uint8_t scan;
        std::optional<KeyCode> withoutText;
    };
    std::optional<HeldKey> held_;
    // The key went down with Ctrl or Alt and has been delivered: its text, if SDL sends
    // one, is not a character of its own.
    bool swallowText_ = false;
};

}  // namespace zerlo
