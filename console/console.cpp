/*
 * Wires the console's services to one platform and to each other, and prints numbers as text
 * through the screen.
 */
#include "console/console.h"

namespace zerlo {

// Members initialise in declaration order, so strings, absent from this list, exists before
// keyboard and input receive it.
Console::Console(const Platform& platformOfRun)
    : platform(platformOfRun),
      screen(platformOfRun.display, platformOfRun.host),
      keyboard(platformOfRun.keyboard, platformOfRun.host, strings),
      input(screen, keyboard, strings),
      drawing(screen),
      run(platformOfRun.host, screen) {}

void Console::printNumber(Single value, std::uint16_t position) {
    const Bytes text = numberTexts_.textOf(value);
    if (text.empty()) throw RuntimeError{errorOverflow, position};
    screen.printString(text);
}

}  // namespace zerlo
