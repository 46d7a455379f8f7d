/*
 * Decides what a second-degree equation describes from the signs of exact rationals, so rounding
 * cannot move a conic from one kind to another. conicKind first sets aside equations without
 * quadratic terms, then branches on det3, on det2 and, when both are 0, on a sum of cofactors. The
 * words for a kind come from a table indexed by the enum's own value.
 */
#include "explain/conic_kind.h"

#include <iterator>

namespace zerlo::explain {

Determinants determinants(const ExactCoefficients& a) {
    const auto& [a11, a12, a22, a13, a23, a33] = a;
    Determinants d;
    d.det2 = a11 * a22 - a12 * a12;
    d.det3 = a11 * (a22 * a33 - a23 * a23) - a12 * (a12 * a33 - a23 * a13) +
             a13 * (a12 * a23 - a13 * a22);
    return d;
}

ConicKind conicKind(const ExactCoefficients& a) {
    const auto& [a11, a12, a22, a13, a23, a33] = a;
    // This test has to come first: without quadratic terms both determinants are 0, and x - 1 = 0
    // (a13 = 1/2, a33 = -1) would reach the cofactor sum, get -1/4 and pass for parallel lines.
    if (a11 == 0 && a12 == 0 && a22 == 0) {
        if (a13 != 0 || a23 != 0) return ConicKind::line;
        return a33 == 0 ? ConicKind::wholePlane : ConicKind::noPoint;
    }
    const Determinants d = determinants(a);
    const int det2 = sign(d.det2);
    // x² + y² - 1 = 0 has det2 = 1 and det3 = -1; a11 = 1 differs in sign from det3, so the curve
    // is real, and a11 = a22 with a12 = 0 makes it a circle.
    if (d.det3 != 0) {
        if (det2 < 0) return ConicKind::hyperbola;
        if (det2 == 0) return ConicKind::parabola;
        // a11 has the sign of the trace when det2 > 0: real points when it and det3 differ.
        if (sign(a11) * sign(d.det3) > 0) return ConicKind::imaginaryEllipse;
        return a11 == a22 && a12 == 0 ? ConicKind::circle : ConicKind::realEllipse;
    }
    if (det2 < 0) return ConicKind::crossingLines;
    if (det2 > 0) return ConicKind::singlePoint;
    // The sum of the two cofactors decides the pair of parallel lines.
    const int cofactors = sign(a11 * a33 - a13 * a13 + a22 * a33 - a23 * a23);
    // With both determinants 0, x² - 1 = 0 gives -1, x² = 0 gives 0 and x² + 1 = 0 gives 1.
    if (cofactors < 0) return ConicKind::parallelLines;
    return cofactors == 0 ? ConicKind::doubleLine : ConicKind::imaginaryParallelLines;
}

namespace {

// A row per kind, in the order of ConicKind.
struct KindRow {
    std::string_view key, name;
    bool curve;
};
constexpr KindRow kindRows[] = {
    {"circle", "a circle", true},
    {"real_ellipse", "a real ellipse", true},
    {"imaginary_ellipse", "an imaginary ellipse (no real point)", false},
    {"single_point", "a single point", false},
    {"hyperbola", "a hyperbola", true},
    {"crossing_lines", "two crossing lines", true},
    {"parabola", "a parabola", true},
    {"parallel_lines", "two parallel lines", true},
    {"double_line", "one double line", true},
    {"imaginary_parallel_lines", "two imaginary parallel lines (no real point)", false},
    {"line", "a line", true},
    {"whole_plane", "the whole plane", false},
    {"no_point", "no point", false},
};
// This checks the number of rows, not their order: a kind added in the middle of the enum needs
// its row at the same place.
static_assert(std::size(kindRows) == static_cast<std::size_t>(ConicKind::noPoint) + 1);

const KindRow& rowOf(ConicKind kind) { return kindRows[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view kindName(ConicKind kind) { return rowOf(kind).name; }
std::string_view kindKey(ConicKind kind) { return rowOf(kind).key; }
bool kindIsCurve(ConicKind kind) { return rowOf(kind).curve; }

std::string_view programTypeWord(int det2Sign) {
    return det2Sign < 0 ? "iperbole" : det2Sign == 0 ? "parabola" : "ellisse";
}

std::string_view programDegeneracyWord(bool det3IsZero) {
    return det3IsZero ? " degenere" : " non degenere";
}

}  // namespace zerlo::explain
