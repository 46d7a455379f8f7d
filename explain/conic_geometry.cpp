/*
 * Works out the figures that describe a conic, such as its centre, axes, foci and canonical form,
 * from its six coefficients and a kind decided beforehand. The quadratic part gives two
 * perpendicular axes with their eigenvalues, and the kind then selects one of three calculations:
 * one zero eigenvalue, two of the same sign, or two of opposite signs. Lines are brought to a unit
 * normal with a fixed sign, so that equal lines read alike. The kind is not checked against the
 * coefficients; a mismatch can lead to a division by zero or the root of a negative number.
 */
#include "explain/conic_geometry.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace zerlo::explain {
namespace {

// What rounding leaves of a zero, as a zero.
double cleaned(double value) { return std::fabs(value) < 1e-12 ? 0 : value; }

// A unit vector pointing right (or up, when it is vertical).
Point oriented(Point d) {
    // Cleaning comes first, so that a cosine of about 6e-17 at 90° counts as vertical and its sign
    // does not decide the flip.
    d = Point{cleaned(d.x), cleaned(d.y)};
    return d.x < 0 || (d.x == 0 && d.y < 0) ? Point{-d.x, -d.y} : d;
}

// The normal's first non-zero coefficient positive.
LineEquation lineOf(double a, double b, double c) {
    // The coefficients a and b must not both be zero. For -3, 4, 10 the length is 5 and the sign
    // flips, which gives 0.6, -0.8, -2.
    const double length = std::hypot(a, b);
    const double s = cleaned(a / length) < 0 || (cleaned(a / length) == 0 && b < 0) ? -1 : 1;
    return LineEquation{cleaned(s * a / length), cleaned(s * b / length), cleaned(s * c / length)};
}

LineEquation lineThrough(Point point, Point direction) {
    // The normal is the direction turned a quarter.
    return lineOf(-direction.y, direction.x, direction.y * point.x - direction.x * point.y);
}

// The distance is a true length only when the direction is a unit vector, as the axes are.
Point along(Point from, Point direction, double distance) {
    return Point{from.x + direction.x * distance, from.y + direction.y * distance};
}

std::string term(double coefficient, const char* name, bool first) {
    std::string text;
    if (first) {
        text = coefficient < 0 ? "-" : "";
    } else {
        text = coefficient < 0 ? " - " : " + ";
    }
    const double magnitude = std::fabs(coefficient);
    // "x" for "1·x" (the "·" is two bytes).
    if (magnitude == 1 && *name != 0) return text + (name + 2);
    return text + numberText(magnitude) + name;
}

}  // namespace

std::string numberText(double value) {
    // Negative zero also compares equal to 0, so it is not written as "-0".
    if (value == 0) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

std::string lineText(const LineEquation& line) {
    std::string text;
    bool first = true;
    if (std::fabs(line.a) > 1e-12) {
        text += term(line.a, "·x", first);
        first = false;
    }
    if (std::fabs(line.b) > 1e-12) {
        text += term(line.b, "·y", first);
        first = false;
    }
    // With 0.6, -0.8, -2 the text is "0.6·x - 0.8·y - 2 = 0". A zero constant is written only when
    // nothing stands before it, so the left side is never empty.
    if (line.c != 0 || first) text += term(line.c, "", first);
    return text + " = 0";
}

ConicGeometry conicGeometry(const std::array<double, 6>& a, ConicKind kind, double det2,
                            double det3) {
    // The order is quadratic, linear, constant, and the mixed and linear coefficients are halves:
    // a11·x² + 2·a12·xy + a22·y² + 2·a13·x + 2·a23·y + a33 = 0.
    const auto [a11, a12, a22, a13, a23, a33] = a;
    ConicGeometry g;

    if (kind == ConicKind::line) {
        g.lines.push_back(lineOf(2 * a13, 2 * a23, a33));
        g.canonicalForm = lineText(g.lines.back());
        return g;
    }
    if (kind == ConicKind::wholePlane || kind == ConicKind::noPoint) return g;

    // The axes: the eigenvectors of the quadratic part, at angle θ and θ + 90°.
    const double theta = 0.5 * std::atan2(2 * a12, a11 - a22);
    // This angle belongs to the larger eigenvalue, (trace + spread) / 2, so u pairs with lambdaU.
    // Flipping an axis leaves its eigenvalue unchanged.
    const Point u = oriented(Point{std::cos(theta), std::sin(theta)});
    const Point v = oriented(Point{-u.y, u.x});
    // The eigenvalues (T ± R) / 2 of u and v, the one that cancels from det2 = λu·λv.
    const double trace = a11 + a22, spread = std::hypot(a11 - a22, 2 * a12);
    double lambdaU = (trace + spread) / 2, lambdaV = (trace - spread) / 2;
    // With a positive trace, trace - spread loses digits when the two are close, while the
    // quotient keeps them. For 5x² + 6xy + 5y² the trace is 10 and the spread 6, so lambdaU = 8
    // and lambdaV = 16 / 8 = 2.
    if (trace > 0 && lambdaU != 0) lambdaV = det2 / lambdaU;
    if (trace < 0 && lambdaV != 0) lambdaU = det2 / lambdaV;
    const auto degrees = [](Point d) {
        double angle = std::atan2(d.y, d.x) * 180 / std::numbers::pi;
        // An axis has no direction, so its angle is folded into the range above -90° up to and
        // including 90°.
        if (angle <= -90) angle += 180;
        if (angle > 90) angle -= 180;
        return angle;
    };

    if (kind == ConicKind::parabola || kind == ConicKind::parallelLines ||
        kind == ConicKind::doubleLine || kind == ConicKind::imaginaryParallelLines) {
        // One eigenvalue is zero: q across the axis (eigenvalue t), p along it.
        const bool uIsZero = std::fabs(lambdaU) < std::fabs(lambdaV);
        const Point p = uIsZero ? u : v, q = uIsZero ? v : u;
        const double t = a11 + a22;
        // In coordinates s along q and t' along p the equation reads t·s² + 2·d·s + 2·e·t' + a33 =
        // 0. Completing the square in s gives s0.
        const double d = a13 * q.x + a23 * q.y, e = a13 * p.x + a23 * p.y;
        g.axes = {p, q};
        g.rotationDegrees = degrees(p);
        const double s0 = -d / t;
        if (kind == ConicKind::parabola) {
            // t·(s - s0)² + 2·e·t' = 0 with t' along p from the vertex.
            const double t0 = -(a33 - d * d / t) / (2 * e);
            // The sign tells which way along p the curve opens. For x² - 4y = 0, t = 1 and e = -2,
            // so focal = 1: the focus is (0, 1) and the directrix y = -1.
            const double focal = -e / (2 * t);
            g.vertex = Point{s0 * q.x + t0 * p.x, s0 * q.y + t0 * p.y};
            g.focalDistance = std::fabs(focal);
            g.foci.push_back(along(*g.vertex, p, focal));
            g.directrices.push_back(lineOf(p.x, p.y, -(t0 - focal)));
            g.eccentricity = 1;
            g.canonicalForm = "v² = " + numberText(4 * std::fabs(focal)) + "·u";
            return g;
        }
        const double discriminant = d * d - t * a33;
        const auto lineAt = [&](double s) { return lineOf(q.x, q.y, -s); };
        if (kind == ConicKind::doubleLine) {
            g.lines.push_back(lineAt(s0));
            g.canonicalForm = "v² = 0";
        } else if (kind == ConicKind::parallelLines) {
            // The clamp keeps a discriminant that rounding made negative from giving NaN. For x² -
            // 2x - 3 = 0, s0 = 1 and half = 2, giving x = -1 and x = 3; since t may be negative,
            // fabs keeps them in rising order along q.
            const double half = std::sqrt(std::max(discriminant, 0.0)) / t;
            g.lines.push_back(lineAt(s0 - std::fabs(half)));
            g.lines.push_back(lineAt(s0 + std::fabs(half)));
            g.canonicalForm = "v² = " + numberText(half * half);
        } else {
            g.canonicalForm = "v² = -" + numberText(-discriminant / (t * t));
        }
        return g;
    }

    // A centre: det2 ≠ 0, and the form's value there is det3 / det2.
    const Point centre{(a12 * a23 - a22 * a13) / det2, (a12 * a13 - a11 * a23) / det2};
    // The stored centre is cleaned of rounding; the foci and lines below start from the uncleaned
    // one.
    g.centre = Point{cleaned(centre.x), cleaned(centre.y)};
    // For 5x² + 6xy + 5y² - 8 = 0, det2 = 16 and det3 = -128, so k = 8.
    const double k = -det3 / det2;  // λu·u² + λv·v² = k, -F at the centre

    if (kind == ConicKind::circle || kind == ConicKind::realEllipse ||
        kind == ConicKind::imaginaryEllipse || kind == ConicKind::singlePoint) {
        // The major axis has the smaller eigenvalue (in magnitude).
        const bool uMajor = std::fabs(lambdaU) <= std::fabs(lambdaV);
        // A smaller eigenvalue means a longer axis. With k = 8 and eigenvalues 8 and 2, v is the
        // major axis: a2 = 8 / 2 = 4, b2 = 8 / 8 = 1, and the semi-axes are 2 and 1.
        const double lMajor = uMajor ? lambdaU : lambdaV, lMinor = uMajor ? lambdaV : lambdaU;
        const Point major = uMajor ? u : v, minor = uMajor ? v : u;
        g.axes = {major, minor};
        g.rotationDegrees = degrees(major);
        if (kind == ConicKind::singlePoint) {
            g.canonicalForm = term(lMajor, "·u²", true) + term(lMinor, "·v²", false) + " = 0";
            return g;
        }
        const double a2 = k / lMajor, b2 = k / lMinor;
        if (kind == ConicKind::imaginaryEllipse) {
            // Both quotients are negative for an imaginary ellipse, so their signs are turned and
            // the right side becomes -1.
            g.canonicalForm = "u²/" + numberText(-a2) + " + v²/" + numberText(-b2) + " = -1";
            return g;
        }
        g.semiMajor = std::sqrt(a2);
        g.semiMinor = std::sqrt(b2);
        const double c = std::sqrt(std::max(a2 - b2, 0.0));
        g.eccentricity = c / *g.semiMajor;
        g.foci = {along(centre, major, -c), along(centre, major, c)};
        // A circle has its foci in the centre and no preferred axis. It gets no directrices, as c
        // would be zero in a2 / c.
        if (kind == ConicKind::circle) {
            g.foci = {centre};
            g.eccentricity = 0;
            g.axes.clear();
            g.rotationDegrees.reset();
            g.canonicalForm = "u² + v² = " + numberText(a2);
        } else {
            const double d = a2 / c;
            g.directrices = {lineThrough(along(centre, major, -d), minor),
                             lineThrough(along(centre, major, d), minor)};
            g.canonicalForm = "u²/" + numberText(a2) + " + v²/" + numberText(b2) + " = 1";
        }
        return g;
    }

    // Hyperbola or crossing lines: λu and λv of opposite signs.
    const double slope = std::sqrt(-lambdaU / lambdaV);  // v = ±slope·u on the asymptotes
    // These directions are not unit vectors, which is fine for lineThrough because lineOf divides
    // by the length.
    const Point d1{u.x + slope * v.x, u.y + slope * v.y}, d2{u.x - slope * v.x, u.y - slope * v.y};
    if (kind == ConicKind::crossingLines) {
        g.axes = {u, v};
        g.rotationDegrees = degrees(u);
        g.lines = {lineThrough(centre, d1), lineThrough(centre, d2)};
        g.canonicalForm = term(lambdaU, "·u²", true) + term(lambdaV, "·v²", false) + " = 0";
        return g;
    }
    // The transverse axis is the one whose eigenvalue has the sign of k.
    const bool uTransverse = lambdaU * k > 0;
    // For 4y² - x² - 4 = 0, k = 4, lambdaU = 4 with u vertical, and lambdaV = -1. So u is
    // transverse, with a2 = 1 and b2 = 4, both positive because lC has the sign opposite to k.
    const double lT = uTransverse ? lambdaU : lambdaV, lC = uTransverse ? lambdaV : lambdaU;
    const Point transverse = uTransverse ? u : v, conjugate = uTransverse ? v : u;
    const double a2 = k / lT, b2 = -k / lC;
    g.axes = {transverse, conjugate};
    g.rotationDegrees = degrees(transverse);
    g.semiMajor = std::sqrt(a2);
    g.semiMinor = std::sqrt(b2);
    // Here the squares add, where the ellipse subtracts them: 1 + 4 gives c ≈ 2.236. The foci thus
    // lie beyond the vertices, and the directrices, at a2 / c ≈ 0.447, between them.
    const double c = std::sqrt(a2 + b2);
    g.eccentricity = c / *g.semiMajor;
    g.foci = {along(centre, transverse, -c), along(centre, transverse, c)};
    const double d = a2 / c;
    g.directrices = {lineThrough(along(centre, transverse, -d), conjugate),
                     lineThrough(along(centre, transverse, d), conjugate)};
    g.asymptotes = {lineThrough(centre, d1), lineThrough(centre, d2)};
    g.canonicalForm = "u²/" + numberText(a2) + " - v²/" + numberText(b2) + " = 1";
    return g;
}

}  // namespace zerlo::explain
