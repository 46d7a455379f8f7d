// The conic plotter: the driver, the classification and the curve tracer, over the
// plotter's own variables, on the console.
#pragma once

#include "console/string_store.h"
#include "machine/x87/single.h"

namespace zerlo {

class Console;

// a11·x² + 2·a12·x·y + a22·y² + 2·a13·x + 2·a23·y + a33 = 0
struct Coefficients {
    Single a11, a12, a22, a13, a23, a33;
};

// Every variable of the plotter, alive for the whole run, zero at its start.
struct PlotterVariables {
    Coefficients coefficients;
    Single det2, det3;
    Single x, xLimit, xStep;
    Single y, yLimit, yStep;
    Single f;
    ConsoleString answer;
};

// The driver: never returns; the run ends in endProgram or a run-time error.
void runPlotter(Console& con, PlotterVariables& v);

void classifyConic(Console& con, PlotterVariables& v);
void drawAxes(Console& con);
void traceCurve(Console& con, PlotterVariables& v);

}  // namespace zerlo
