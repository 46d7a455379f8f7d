// A console on a recording platform, for testing the console services one by one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontends/headless/headless_front_end.h"

namespace zerlo::testing {

// A console in mode 8, as the plotter has it after its start, with `keys` waiting.
class TestConsole {
public:
    explicit TestConsole(std::vector<KeyCode> keys = {});

    // Runs `body` as the plotter would; gives the error number if it raised one
    // (0 when it returned normally), and the message in `message`.
    std::uint16_t run(const std::function<void(Console&)>& body);

    Console& console() { return *console_; }
    Screen& screen() { return console_->screen; }
    Surface& surface() { return console_->screen.surface(); }
    std::string output;
    std::string message;

private:
    HeadlessFrontEnd platform_;
    std::unique_ptr<Console> console_;
};

// Keys of a keystroke script.
std::vector<KeyCode> keysOf(std::string_view script);

// The screen read back by the cell reader, row and column 1-based. Whether the cell shows
// the glyph of `code` in colour 15 on colour 0 (as the reader names it: where codes share
// a pattern, the one it prefers).
bool cellShows(const Surface& surface, int row, int column, std::uint8_t code);
// Whether every pixel of the cell is colour 0.
bool cellBlank(const Surface& surface, int row, int column);
// The row as `zerlo --text` writes it, without its line feed: UTF-8, a drawn cell as
// its braille pattern.
std::string rowText(const Surface& surface, int row);

}  // namespace zerlo::testing
