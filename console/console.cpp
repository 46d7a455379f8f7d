#include "console/console.h"

#include "console/number_text.h"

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
    char text[numberTextRoom];
    const std::size_t length = writeNumberText(value, text);
    if (length == 0) run.runtimeError(6, position);
    screen.printString(Bytes(text, length));
}

}  // namespace zerlo
