// The plot frame and the curve: the two axes once, then on every pass a scan of the
// 200 × 200 grid that lights the points where the form is close to zero.
#include "console/arithmetic.h"
#include "console/console.h"
#include "plotter/plotter.h"
#include "plotter/positions.h"

namespace zerlo {
namespace {

constexpr Single gridStep = Single::fromFloat(0.1f);
constexpr Single tolerance = Single::fromFloat(0.35f);

// The end test of a FOR loop: with a positive step the loop goes on while the variable
// has not passed the limit.
bool loopEnded(Console& con, Single variable, Single limit, Single step, std::uint16_t signTest,
               std::uint16_t endTest) {
    const bool ascending = isGreater(widen(step), widen(std::int16_t{0}));
    con.run.pollPendingError(signTest);
    const bool ended = ascending ? isGreater(widen(variable), widen(limit))
                                 : isLess(widen(variable), widen(limit));
    con.run.pollPendingError(endTest);
    return ended;
}

}  // namespace

void drawAxes(Console& con) {
    con.drawing.drawLine(storeSingle(widenInt(100)), storeSingle(widenInt(100)), widenInt(500),
                         widenInt(100), position::drawXAxis);
    con.run.pollPendingError(position::afterXAxis);
    con.drawing.drawLine(storeSingle(widenInt(300)), storeSingle(widenInt(0)), widenInt(300),
                         widenInt(200), position::drawYAxis);
    con.run.pollPendingError(position::afterYAxis);
}

void traceCurve(Console& con, PlotterVariables& v) {
    const Coefficients& c = v.coefficients;
    Single& x = v.x;
    Single& y = v.y;
    const Extended two = widenInt(2);

    x = storeSingle(-widenInt(10));
    v.xLimit = storeSingle(widenInt(10));
    v.xStep = storeSingle(widen(gridStep));
    con.run.pollPendingError(position::startXLoop);
    while (!loopEnded(con, x, v.xLimit, v.xStep, position::testXStepSign, position::testXEnd)) {
        y = storeSingle(-widenInt(10));
        v.yLimit = storeSingle(widenInt(10));
        v.yStep = storeSingle(widen(gridStep));
        con.run.pollPendingError(position::startYLoop);
        while (!loopEnded(con, y, v.yLimit, v.yStep, position::testYStepSign, position::testYEnd)) {
            // F = X²·a11 + a12·2·X·Y + Y²·a22 + a13·2·X + a23·2·Y + a33, left to right.
            Extended f = power(widen(x), two, position::powerOfX) * c.a11;
            f = f + c.a12 * 2 * x * y;
            f = f + power(widen(y), two, position::powerOfY) * c.a22;
            f = f + c.a13 * 2 * x;
            f = f + c.a23 * 2 * y;
            f = f + c.a33;
            v.f = storeSingle(f);
            con.run.pollPendingError(position::afterF);

            const bool onCurve = isLess(absolute(widen(v.f)), widen(tolerance));
            con.run.pollPendingError(position::testF);
            if (onCurve) {
                con.drawing.plotPoint(widen(x) * 20 + 300, 100 - widen(y) * 10,
                                      position::plotCurvePoint);
                con.run.pollPendingError(position::afterPoint);
            }

            con.screen.locate(2, 1, position::locateProgress);
            con.printNumber(x, position::printX);
            con.screen.printString(" ");
            con.printNumber(y, position::printY);
            con.screen.printString("    ");

            y = storeSingle(widen(v.yStep) + widen(y));
            con.run.pollPendingError(position::stepY);
        }
        x = storeSingle(widen(v.xStep) + widen(x));
        con.run.pollPendingError(position::stepX);
    }
}

}  // namespace zerlo
