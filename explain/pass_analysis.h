// The explanation of one pass: each coefficient from the typed text to the stored single,
// the determinants as the program computed them and as exact arithmetic gives them, the
// conic's exact kind and geometry, and how the scan covered the true curve.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "explain/conic_geometry.h"
#include "explain/conic_kind.h"
#include "explain/exact_number.h"
#include "explain/pass_record.h"
#include "explain/scan_coverage.h"

namespace zerlo::explain {

enum class Reading {
    number,      // the reader read a number
    missing,     // the line had no item left: read as 0
    notANumber,  // the item does not begin a number: read as 0
};

struct CoefficientAnalysis {
    const char* name = "";
    std::string typed;  // the item's text (UTF-8)
    Reading reading = Reading::number;
    std::optional<Rational> typedValue;  // the typed decimal's value, when it is one
    Rational readValue;                  // the reader's Extended value, exactly
    bool readChanged = false;            // the reader's value is not the typed one
    bool overflow = false;               // too large for a single: error 6
    Single stored;
    Rational storedValue;
    bool storeChanged = false;  // the stored single is not the reader's value
};

struct DeterminantAnalysis {
    const char* name = "";
    std::optional<Single> program;      // the run's stored single, when the pass got there
    Rational overStored;                // exactly, over the stored singles
    std::optional<Rational> overTyped;  // exactly, over the typed decimals
    std::vector<std::string> notes;     // where they differ, and why
};

struct PassAnalysis {
    int number = 0;
    bool traced = false;      // the pass reached the end of its trace
    std::string stopMessage;  // the run-time error that stopped the run in it
    std::string line;         // as typed (UTF-8)
    std::vector<CoefficientAnalysis> coefficients;
    bool finite = true;  // every coefficient fits a single (else the run stopped, error 6)
    DeterminantAnalysis det2, det3;
    std::string programVerdict;  // the program's words, when the pass got there
    std::string verdictOverStored, verdictOverTyped;  // the same words from exact values
    ConicKind kind = ConicKind::noPoint;              // of the stored singles' equation
    std::optional<ConicKind> kindOfTyped;             // of the typed decimals' equation
    ConicGeometry geometry;
    ScanCoverage scan;
    std::vector<std::string> why;  // plain sentences: what the verdict and picture mean
};

PassAnalysis analysePass(const PassRecord& record);

// The six stored coefficients as doubles (exact: every single is a double).
std::array<double, 6> coefficientDoubles(const Coefficients& c);

}  // namespace zerlo::explain
