#include "plotter/program.h"

#include "console/console.h"
#include "plotter/plotter.h"

namespace zerlo {
namespace {
Console* activeConsole = nullptr;
}  // namespace

Console& console() { return *activeConsole; }

int runProgram(const Platform& platform) {
    Console con(platform);
    Console* const previous = activeConsole;
    activeConsole = &con;
    const int exitCode = con.run.runProcess(runPlotter, clearPlotterVariables);
    activeConsole = previous;
    return exitCode;
}

}  // namespace zerlo
