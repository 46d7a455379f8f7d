// Turns the bytes a terminal sends for keys into the PC keyboard's key codes.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard/key_code.h"

namespace zerlo {

// Whether a terminal has an escape sequence for the key (the keys without a character of
// their own, and the keypad in application mode).
bool terminalSendsKey(KeyCode key);

// One escape sequence a terminal sends for the key, which the decoder gives back as the
// key; empty for a key without one.
std::string_view terminalSequenceOf(KeyCode key);

class KeyDecoder {
public:
    using Clock = std::chrono::steady_clock;

    // How long an Esc waits for the rest of an escape sequence before it counts as the
    // Esc key. A terminal sends a whole sequence in one write, so its bytes arrive
    // together; a person cannot type Esc and the next key that fast.
    static constexpr std::chrono::milliseconds escapeTimeout{50};

    // Decodes bytes that arrived at `now`, appending every complete key to `keys`. The
    // start of a sequence at the end of the bytes is held until the rest arrives.
    void feed(std::string_view bytes, Clock::time_point now, std::vector<KeyCode>& keys);

    // Once the timeout has passed since the held bytes arrived, decodes them as they
    // stand: a lone Esc becomes the Esc key.
    void expire(Clock::time_point now, std::vector<KeyCode>& keys);

    // When the held bytes expire; nothing when none are held.
    std::optional<Clock::time_point> deadline() const;

private:
    void decode(bool complete, std::vector<KeyCode>& keys);

    std::string held_;
    Clock::time_point heldSince_{};
};

}  // namespace zerlo
