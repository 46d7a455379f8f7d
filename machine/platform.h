// What the program needs of the machine: the display, the keyboard and the operating
// system. One back end per front-end (headless, window, terminal) implements it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/display/surface.h"
#include "machine/display/text_screen.h"

namespace zerlo {

// A key as the PC keyboard delivers it: the character code (0 for a key without a
// character) and the scan code.
struct KeyCode {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    friend constexpr bool operator==(KeyCode, KeyCode) = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // The display switched into the 640 × 200 graphics mode; `surface` stays valid and
    // is what the display shows from now on.
    virtual void showGraphics(const Surface& surface) = 0;
    // Pixels of the graphics surface changed. Called after every console operation that
    // draws, so it must be cheap; a back end presents at most at its refresh rate.
    virtual void surfaceChanged() = 0;
    // The display went back to the start-up text mode; `screen` stays valid.
    virtual void showText(const TextScreen& screen) = 0;
    // The text screen changed.
    virtual void textChanged() {}

    // The next key of the type-ahead buffer, without waiting.
    virtual std::optional<KeyCode> takeKey() = 0;
    // Sleeps until a key may be waiting. False when no key can ever come (a keystroke
    // script that is used up): the run then ends.
    virtual bool waitForKey() = 0;

    // Environment entries as "NAME=value" strings, in their order.
    virtual std::vector<std::string> environment() = 0;
    // The operating system's major version.
    virtual int osMajorVersion() = 0;
    // Whether a working block of `bytes` can be had.
    virtual bool canClaimMemory(std::size_t bytes) = 0;
    // Standard output of the start-up text screen.
    virtual void writeStandardOutput(std::string_view text) = 0;

    // The program has stopped: the display is back in its start-up mode and `message` is
    // the run-time error message (empty after a normal end). The back end gives the
    // display back and shows the message where its user will see it.
    virtual void finish(std::string_view message) = 0;

    // The last graphics picture of a finished run (the one shown before the display went
    // back to text mode), for a screenshot or a text dump; nullptr if there was none.
    virtual const Surface* lastPicture() const { return nullptr; }
};

}  // namespace zerlo
