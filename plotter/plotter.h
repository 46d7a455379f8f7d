// The conic plotter: the driver, the classification and the curve tracer, over the
// plotter's own global variables.
#pragma once

#include "console/string_store.h"
#include "machine/x87/single.h"

namespace zerlo {

// a11·x² + 2·a12·x·y + a22·y² + 2·a13·x + 2·a23·y + a33 = 0
struct Coefficients {
    Single a11, a12, a22, a13, a23, a33;
};

// Every variable of the plotter, alive for the whole run.
struct PlotterVariables {
    Coefficients coefficients;
    Single det2, det3;
    Single x, xLimit, xStep;
    Single y, yLimit, yStep;
    Single f;
    ConsoleString answer;
};

extern PlotterVariables plotter;

void clearPlotterVariables();

// The driver: never returns; the run ends in endProgram or a run-time error.
void runPlotter();

void classifyConic(const Coefficients& c);
void drawAxes();
void traceCurve(const Coefficients& c);

}  // namespace zerlo
