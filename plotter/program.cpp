#include "plotter/plotter.h"
#include "console/console.h"

namespace zerlo {
namespace {
Console* activeConsole = nullptr;
}  // namespace

Console& console() { return *activeConsole; }

int runProgram(Platform& platform) {
    Console con(platform);
    Console* const previous = activeConsole;
    activeConsole = &con;
    const int exitCode = con.run.runProcess(runPlotter, clearPlotterVariables);
    activeConsole = previous;
    return exitCode;
}

}  // namespace zerlo
