// Whole runs of the program on the headless back end, as the command line makes them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless_front_end.h"
#include "machine/display/surface.h"
#include "machine/display/text_screen.h"

namespace zerlo::testing {

struct RunResult {
    int exitCode = -1;
    std::string output;                // standard output
    std::unique_ptr<Surface> picture;  // the last graphics picture
    TextScreen text;                   // the start-up text screen at the end
};

RunResult runScript(std::string_view script, std::vector<std::string> environment = {});

// The same, on a platform whose operating system or memory fails the start-up checks.
RunResult runOnMachine(std::string_view script, int osMajor, bool enoughMemory);

}  // namespace zerlo::testing
