// The console: the one process-wide service object through which the plotter reaches
// the machine, one member per concern.
#pragma once

#include <cstdint>

#include "console/drawing.h"
#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/number_text_memo.h"
#include "console/run_control.h"
#include "console/run_stop.h"
#include "console/screen.h"
#include "console/string_store.h"
#include "machine/x87/single.h"

namespace zerlo {

struct Platform;

class Console {
public:
    explicit Console(const Platform& platform);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Writes a number's text exactly as printString writes a text; error 6, with nothing
    // written, for an infinity or a NaN.
    void printNumber(Single value, std::uint16_t position);

    // Tells `watcher` what the run reads and draws from now on (nullptr: no one).
    void watch(RunWatcher* watcher) {
        input.watch(watcher);
        drawing.watch(watcher);
    }

    // Each member sees only those above it; run control, last, catches what the others
    // raise.
    Platform platform;
    StringStore strings;
    Screen screen;
    Keyboard keyboard;
    LineInput input;
    Drawing drawing;
    RunControl run;

private:
    NumberTextMemo numberTexts_;
};

}  // namespace zerlo
