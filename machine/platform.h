// What the program needs of the machine, split by concern: the display, the keyboard's
// type-ahead buffer and the host operating system. A front-end plays all three; pacing
// wraps the display and the keyboard of another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/display/surface.h"
#include "machine/display/text_screen.h"
#include "machine/keyboard/key_code.h"

namespace zerlo {

class Display {
public:
    virtual ~Display() = default;

    // The display switched into the 640 × 200 graphics mode; `surface` stays valid and
    // is what the display shows from now on.
    virtual void showGraphics(const Surface& surface) = 0;
    // Pixels of the graphics surface changed. Called after every console operation that
    // draws, so it must be cheap; a front-end presents at most at its refresh rate.
    virtual void surfaceChanged() = 0;
    // The display went back to the start-up text mode; `screen` stays valid.
    virtual void showText(const TextScreen& screen) = 0;
    // The text screen changed.
    virtual void textChanged() = 0;
};

class KeyboardPort {
public:
    virtual ~KeyboardPort() = default;

    // The next key of the type-ahead buffer, without waiting.
    virtual std::optional<KeyCode> takeKey() = 0;
    // Sleeps until a key may be waiting. False when no key can ever come (a keystroke
    // script that is used up, a closed window): the run then ends.
    virtual bool waitForKey() = 0;
};

// What the program is doing, as the console tells its host: computing and drawing (keys
// typed meanwhile wait in the type-ahead buffer), reading from the keyboard (any one key,
// or an input line of numbers or of text), or stopped.
enum class ProgramStep : std::uint8_t {
    computing,
    readingKey,
    readingNumbers,
    readingText,
    stopped
};

struct ProgramState {
    ProgramStep step = ProgramStep::computing;
    // The position of the program's step that reads, or of the step a run-time error
    // stopped; 0 otherwise.
    std::uint32_t position = 0;
    // After a stop by a run-time error its number, 0 after a normal end.
    std::uint16_t error = 0;

    bool operator==(const ProgramState&) const = default;
};

class Host {
public:
    virtual ~Host() = default;

    // Environment entries as "NAME=value" strings, in their order.
    virtual std::vector<std::string> environment() = 0;
    // The operating system's major version.
    virtual int osMajorVersion() = 0;
    // Whether a working block of `bytes` can be had.
    virtual bool canClaimMemory(std::size_t bytes) = 0;
    // Standard output of the start-up text screen.
    virtual void writeStandardOutput(std::string_view text) = 0;

    // The program has stopped: the display is back in its start-up mode and `message` is
    // the run-time error message (empty after a normal end). The front-end gives the
    // display back and shows the message where its user will see it.
    virtual void finish(std::string_view message) = 0;

    // The program's state changed: told at each change (not at each key), the stop just
    // before finish. A front-end that shows no state ignores it.
    virtual void stateChanged(const ProgramState& state) { static_cast<void>(state); }

    // The user asked to stop (a closed window): the run ends at the next console
    // operation, as at every other stop. A plain flag, read after every drawing.
    bool stopRequested() const { return stopRequested_; }

protected:
    void requestStop() { stopRequested_ = true; }

private:
    bool stopRequested_ = false;
};

// The machine one run of the program plays on.
struct Platform {
    Display& display;
    KeyboardPort& keyboard;
    Host& host;
};

}  // namespace zerlo
