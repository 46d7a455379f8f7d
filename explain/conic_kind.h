// What the equation a11·x² + 2·a12·x·y + a22·y² + 2·a13·x + 2·a23·y + a33 = 0 is, decided
// exactly from its coefficients.
#pragma once

#include <array>
#include <string_view>

#include "explain/exact_number.h"

namespace zerlo::explain {

enum class ConicKind {
    circle,
    realEllipse,
    imaginaryEllipse,  // no real point
    singlePoint,
    hyperbola,
    crossingLines,
    parabola,
    parallelLines,
    doubleLine,
    imaginaryParallelLines,  // no real point
    line,
    wholePlane,
    noPoint,
};

// The exact coefficients in input order: a11, a12, a22, a13, a23, a33.
using ExactCoefficients = std::array<Rational, 6>;

struct Determinants {
    Rational det2, det3;
};

Determinants determinants(const ExactCoefficients& a);
ConicKind conicKind(const ExactCoefficients& a);

// "a real ellipse", "two crossing lines", …; and its name in the JSON output.
std::string_view kindName(ConicKind kind);
std::string_view kindKey(ConicKind kind);
// Whether the kind has real points but is neither the whole plane nor one point.
bool kindIsCurve(ConicKind kind);

// The program's words for the signs of det2 and det3: "ellisse", " non degenere".
std::string_view programTypeWord(int det2Sign);
std::string_view programDegeneracyWord(bool det3IsZero);

}  // namespace zerlo::explain
