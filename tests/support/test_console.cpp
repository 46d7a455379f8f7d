#include "support/test_console.h"

#include <stdexcept>

#include "frontends/common/keystroke_script.h"
#include "machine/display/font.h"
#include "machine/display/text_cells.h"

namespace zerlo::testing {

TestConsole::TestConsole(std::vector<KeyCode> keys)
    : platform_(std::move(keys), {}, &output), console_(std::make_unique<Console>(platform_)) {
    console_->run.installHooks();
    applySettings(standardSettings);
    console_->screen.startUp(startTextMode, true);
    console_->screen.setMode(graphicsMode, 1);
}

TestConsole::~TestConsole() { console_->run.removeHooks(); }

std::uint16_t TestConsole::run(const std::function<void(Console&)>& body) {
    std::uint16_t error = 0;
    try {
        body(*console_);
    } catch (const ProgramStopped&) {
        error = console_->run.state().lastError;
        message = output;
    }
    return error;
}

std::vector<KeyCode> keysOf(std::string_view script) {
    std::string error;
    auto keys = parseKeystrokeScript(script, error);
    if (!keys) throw std::invalid_argument(error);
    return *keys;
}

bool cellShows(const Surface& surface, int row, int column, std::uint8_t code) {
    const std::uint8_t* cell = cellPixels(surface, row, column);
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) {
            const bool ink = glyphPixelLit(glyphRows[code][static_cast<std::size_t>(y)], x);
            if (cell[y * screenWidth + x] != (ink ? 15 : 0)) return false;
        }
    }
    return true;
}

bool cellBlank(const Surface& surface, int row, int column) {
    return cellShows(surface, row, column, ' ');
}

std::string rowText(const Surface& surface, int row) {
    std::string text;
    for (int column = 1; column <= textColumns; ++column) {
        char shown = '?';
        for (int code = 32; code < 127; ++code) {
            if (cellShows(surface, row, column, static_cast<std::uint8_t>(code))) {
                shown = static_cast<char>(code);
                break;
            }
        }
        text += shown;
    }
    return text;
}

}  // namespace zerlo::testing
