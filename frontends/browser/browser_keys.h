// The page's keyboard events turned into the keys of the PC keyboard: the scan code from
// the physical key (KeyboardEvent.code), the character from the page's text input, so that
// every layout, dead key and input method works.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard/key_code.h"

namespace zerlo {

// What the page does with a key-down event.
enum class KeyAction : int {
    toPage = 0,       // not the program's: the browser acts on it as usual
    toProgram = 1,    // typed into the type-ahead buffer; the page prevents its default action
    textFollows = 2,  // its character comes from the text input that follows
};

// KeyboardEvent's modifier flags as the page passes them.
inline constexpr unsigned modifierShift = 1;
inline constexpr unsigned modifierCtrl = 2;
inline constexpr unsigned modifierAlt = 4;
inline constexpr unsigned modifierMeta = 8;

// Appends the PC keys to `buffer` in typing order.
class BrowserKeyboard {
public:
    explicit BrowserKeyboard(std::deque<KeyCode>& buffer) : buffer_(buffer) {}

    KeyAction keyDown(std::string_view code, std::string_view key, unsigned modifiers);
    // Characters from the page's text input; the first belongs to the last key that went
    // down with textFollows. Characters code page 437 lacks are dropped.
    void text(std::string_view utf8);
    // Text from the clipboard: each character its key, a line end Enter, a tab Tab.
    void paste(std::string_view utf8);
    // A key of the page's on-screen keys, by its keystroke-script name; unknown names type
    // nothing.
    void named(std::string_view name);

    // Keys that were put in the buffer before (the run's keystroke script), written down
    // as typed.
    void recordTyped(const std::vector<KeyCode>& keys);

    // The keys typed so far as a keystroke script that types them again, and the part of
    // it that types the first `keys` of them.
    const std::string& typed() const { return typed_; }
    std::string typedBefore(std::size_t keys) const;
    std::size_t keysTyped() const { return keyEnds_.size(); }

private:
    void typeCharacter(char32_t character, std::uint8_t scan);
    void type(KeyCode key);

    std::deque<KeyCode>& buffer_;
    std::uint8_t pendingScan_ = 0;
    std::string typed_;
    std::vector<std::size_t> keyEnds_;  // where each key's part of typed_ ends
};

}  // namespace zerlo
