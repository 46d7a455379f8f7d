#include "console/console.h"

namespace zerlo {

Console::Console(const Platform& platformOfRun)
    : platform(platformOfRun),
      run(platformOfRun.host),
      strings(run),
      screen(platformOfRun.display, platformOfRun.host, run),
      keyboard(platformOfRun.keyboard, run, strings),
      input(screen, keyboard, strings),
      drawing(screen, run) {
    run.attach(screen);
}

void Console::printNumber(Single value, std::uint16_t position) {
    const Bytes text = numberTexts_.textOf(value);
    if (text.empty()) run.runtimeError(6, position);
    screen.printString(text);
}

}  // namespace zerlo
