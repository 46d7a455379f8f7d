// The program's entry point, for the front-ends' command line.
#pragma once

#include "machine/platform.h"

namespace zerlo {

class Console;
struct PlotterVariables;

// Runs the program on the platform: the process start-up, then the plotter, until it
// stops. The console and the plotter's variables live for the run. Gives the exit code.
int runProgram(const Platform& platform);

// The same on a fresh console and plotter variables of the caller's, which can watch them.
int runProgram(Console& console, PlotterVariables& variables);

}  // namespace zerlo
