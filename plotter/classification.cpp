// The conic's type from the determinants of its matrix, printed on row 20.
#include "console/arithmetic.h"
#include "console/console.h"
#include "plotter/plotter.h"
#include "plotter/positions.h"

namespace zerlo {

void classifyConic(Console& con, PlotterVariables& v) {
    const Coefficients& c = v.coefficients;
    const Extended zero = widen(std::int16_t{0});

    // Products of singles are exact in Extended and their sums cannot overflow it, so
    // the one rounding that matters is the store.
    v.det3 = storeSingle((c.a33 * c.a22 - c.a23 * c.a23) * c.a11 -
                         (c.a33 * c.a12 - c.a23 * c.a13) * c.a12 +
                         (c.a23 * c.a12 - c.a13 * c.a22) * c.a13);
    con.run.pollPendingError(position::afterDet3);
    v.det2 = storeSingle(c.a22 * c.a11 - c.a12 * c.a12);
    con.run.pollPendingError(position::afterDet2);

    con.screen.locate(20, 1, position::locateVerdict);
    const Extended det2 = widen(v.det2);
    const Extended det3 = widen(v.det3);

    const bool hyperbola = isGreater(zero, det2);
    con.run.pollPendingError(position::testDet2Negative);
    if (hyperbola) con.screen.printString("iperbole");
    const bool parabola = isEqual(zero, det2);
    con.run.pollPendingError(position::testDet2Zero);
    if (parabola) con.screen.printString("parabola");
    const bool ellipse = isLess(zero, det2);
    con.run.pollPendingError(position::testDet2Positive);
    if (ellipse) con.screen.printString("ellisse");

    const bool degenerate = isEqual(det3, zero);
    con.run.pollPendingError(position::testDet3Zero);
    if (degenerate) {
        con.screen.printString(" degenere");
        con.screen.endLine();
    }
    const bool nonDegenerate = isNotEqual(det3, zero);
    con.run.pollPendingError(position::testDet3NonZero);
    if (nonDegenerate) {
        con.screen.printString(" non degenere");
        con.screen.endLine();
    }
}

}  // namespace zerlo
