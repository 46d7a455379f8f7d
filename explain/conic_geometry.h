// The conic's geometry in double precision, for the kind decided exactly.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "explain/conic_kind.h"

namespace zerlo::explain {

struct Point {
    double x = 0, y = 0;
};

// a·x + b·y + c = 0 with a² + b² = 1.
struct LineEquation {
    double a = 0, b = 0, c = 0;
};

struct ConicGeometry {
    std::optional<Point> centre;  // ellipses, hyperbolas, a point, crossing lines
    std::optional<Point> vertex;  // parabolas
    // The axes' directions, unit vectors: the major (transverse, or the parabola's own)
    // axis first; and the first one's angle to the x axis, in degrees, in (-90, 90].
    std::vector<Point> axes;
    std::optional<double> rotationDegrees;
    // Semi-major and semi-minor axes (hyperbola: semi-transverse and semi-conjugate).
    std::optional<double> semiMajor, semiMinor;
    std::optional<double> focalDistance;  // parabola: from the vertex to the focus
    std::vector<Point> foci;
    std::optional<double> eccentricity;
    std::vector<LineEquation> directrices, asymptotes, lines;
    std::string canonicalForm;  // in the coordinates u, v along the axes
};

// The coefficients in input order: a11, a12, a22, a13, a23, a33; det2 and det3 their
// exact determinants, rounded to double, which keep the small eigenvalue and the centre's
// value of a nearly degenerate conic from cancelling away.
ConicGeometry conicGeometry(const std::array<double, 6>& a, ConicKind kind, double det2,
                            double det3);

// "0.8·x + 0.6·y - 2 = 0"
std::string lineText(const LineEquation& line);
// A number for the texts: up to 7 significant digits.
std::string numberText(double value);

}  // namespace zerlo::explain
