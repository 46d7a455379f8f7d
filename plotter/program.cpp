#include "plotter/program.h"

#include "console/console.h"
#include "plotter/plotter.h"

namespace zerlo {

int runProgram(const Platform& platform) {
    // The variables end before the console: the answer's string lives in its string store.
    Console console(platform);
    PlotterVariables variables;
    return runProgram(console, variables);
}

int runProgram(Console& console, PlotterVariables& variables) {
    return console.run.runProcess([&] { runPlotter(console, variables); });
}

}  // namespace zerlo
