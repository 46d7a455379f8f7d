/*
 * Builds a console on a headless platform, runs test bodies against it and reads the screen back
 * as cells or text. The constructor installs the run hooks, applies the standard settings, then
 * goes through the text start-up into graphics mode. run() turns a stop raised by a body into its
 * error number, and the free functions read a Surface through the cell reader.
 */
#include "support/test_console.h"

#include <stdexcept>

#include "frontends/common/keystroke_script.h"
#include "frontends/picture/cell_reader.h"
#include "machine/display/font.h"

namespace zerlo::testing {

TestConsole::TestConsole(std::vector<KeyCode> keys)
    : platform_(std::move(keys), {}, &output),
      console_(std::make_unique<Console>(platform_.platform())) {
    console_->run.installHooks();
    applySettings(standardSettings);
    console_->screen.startUp(startTextMode, true);
    console_->screen.setMode(graphicsMode, 1);
}

std::uint16_t TestConsole::run(const std::function<void(Console&)>& body) {
    // A body that returns normally leaves `message` as an earlier run set it.
    if (!console_->run.runUntilStop([&] { body(*console_); })) return 0;
    message = output;
    return console_->run.state().lastError;
}

std::vector<KeyCode> keysOf(std::string_view script) {
    std::string error;
    auto keys = parseKeystrokeScript(script, error);
    if (!keys) throw std::invalid_argument(error);
    return *keys;
}

bool cellShows(const Surface& surface, int row, int column, std::uint8_t code) {
    return readCell(surface, row, column) == CellContent{CellKind::glyph, code};
}

bool cellBlank(const Surface& surface, int row, int column) {
    return readCell(surface, row, column).kind == CellKind::blank;
}

std::string rowText(const Surface& surface, int row) {
    const std::string text = screenText(surface);
    std::size_t start = 0;
    // Each pass steps over one line feed, so row 3 begins after the second.
    for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace zerlo::testing
