// How the pass's lit points cover the true curve inside the plot frame (X and Y from -10
// to 10): which parts of it have no lit pixel near them, and why the scan missed them.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "explain/conic_geometry.h"
#include "explain/pass_record.h"

namespace zerlo::explain {

enum class MissReason {
    steep,              // F changes by more than the tolerance 0.35 from one grid point to the next
    betweenGrid,        // the band |F| < 0.35 fell between the grid points
    belowScreen,        // the grid row Y = -10 is pixel row 200, below the screen
    pastLastGridPoint,  // the grid's last column and row are at 9.9, not 10
};

struct MissedPart {
    Point from, to;  // the corners of the box around it
    double length = 0;
    MissReason reason = MissReason::betweenGrid;
    double steepest = 0;  // the largest change of F per grid step along it
};

struct ScanCoverage {
    int lit = 0;  // grid points where the pass plotted
    int litOnScreen = 0;
    bool hasCurve = false;     // a curve or point to cover (not the plane, not nothing)
    bool entersFrame = false;  // some of it lies in the frame
    double lengthInFrame = 0;  // of the true curve; 0 for a single point
    double missedLength = 0;
    bool pointMissed = false;  // a single point with no lit pixel near it
    bool leavesFrame = false;  // the curve goes on outside the frame
    std::vector<MissedPart> missed;
};

// The grid's step (0.1) and the tolerance, as they act on F.
inline constexpr double gridStep = 0.1;
inline constexpr double tolerance = 0.35;

ScanCoverage scanCoverage(const std::array<double, 6>& a, ConicKind kind,
                          const ConicGeometry& geometry, const std::vector<LitPoint>& points);

std::string_view missReasonKey(MissReason reason);
std::string_view missReasonText(MissReason reason);

// The pixel of the plot frame's point (X, Y), unrounded.
inline Point pixelOf(Point p) { return Point{p.x * 20 + 300, 100 - p.y * 10}; }

// Points of the true curve inside the frame, each with the length of curve it stands
// for: the sample the coverage and the page's overlay are made of.
struct CurveSample {
    Point at;
    double length = 0;
};
std::vector<CurveSample> curveSamples(const std::array<double, 6>& a, ConicKind kind,
                                      const ConicGeometry& geometry, bool* leavesFrame = nullptr);

}  // namespace zerlo::explain
