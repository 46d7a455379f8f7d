// The program's entry point, for the front-ends' command line.
#pragma once

#include "machine/platform.h"

namespace zerlo {

// Runs the program on the platform: the process start-up, then the plotter, until it
// stops. Gives the exit code.
int runProgram(const Platform& platform);

}  // namespace zerlo
