/*
 * Measures how much of a conic's curve inside the plot frame has a lit pixel close by, and gives a
 * likely reason for each stretch that has none. scanCoverage marks the pass's on-screen points in
 * a 640 × 200 bitmap, takes samples of the curve from curveSamples and looks around each one's
 * pixel. Samples with nothing lit near them are binned into coarse cells, touching cells are
 * joined into parts, and each part takes the reason that holds for at least half of its samples.
 * The samples carry the length they stand for, so the lengths are plain sums over them.
 */
#include "explain/scan_coverage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace zerlo::explain {
namespace {

constexpr double frame = 10;
// A twentieth of the grid step. It must stay well below the 0.25 cell of scanCoverage, so that
// neighbouring missed samples fall in the same or touching cells and one gap is not split into
// several parts.
constexpr double sweepStep = 0.005;

bool inFrame(Point p) { return std::fabs(p.x) <= frame && std::fabs(p.y) <= frame; }

// The real roots of a·t² + b·t + c = 0 (a linear or empty equation too).
std::vector<double> roots(double a, double b, double c) {
    const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    if (scale == 0) return {};
    // The test is relative to the largest coefficient, so scaling the whole equation does not
    // change the outcome. Dividing by an a this small would throw one root far away, so the
    // equation is solved as linear.
    if (std::fabs(a) <= 1e-14 * scale) {
        if (b == 0) return {};
        return {-c / b};
    }
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) return {};
    // Giving the root b's sign makes the two terms add and never cancel, which keeps the smaller
    // root accurate; it then comes from the product of the roots, c / a. For t² - 3t + 2 the
    // discriminant is 1, q is 2, and the roots are 2 / 1 = 2 and 2 / 2 = 1.
    const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    // With b and c both 0, c / q would be 0 / 0; the double root is 0.
    if (q == 0) return {0};
    return {q / a, c / q};
}

struct Gradient {
    double x, y;
};

// The coefficients stand for F = a11·x² + 2·a12·xy + a22·y² + 2·a13·x + 2·a23·y + a33, hence the
// common factor 2.
Gradient gradientAt(const std::array<double, 6>& a, Point p) {
    const auto [a11, a12, a22, a13, a23, a33] = a;
    return Gradient{2 * (a11 * p.x + a12 * p.y + a13), 2 * (a12 * p.x + a22 * p.y + a23)};
}

// Needs a² + b² = 1: only then does the foot lie on the line and s measure length along it.
void sampleLine(const LineEquation& line, std::vector<CurveSample>& samples, bool& leaves) {
    // Along the line from its point nearest the origin.
    const Point foot{-line.a * line.c, -line.b * line.c};
    const Point direction{-line.b, line.a};
    leaves = true;
    // The frame's corners are about 14.2 from the origin, so 30 either way covers any chord of the
    // frame.
    for (double s = -30; s <= 30; s += sweepStep) {
        const Point p{foot.x + direction.x * s, foot.y + direction.y * s};
        if (inFrame(p)) samples.push_back(CurveSample{p, sweepStep});
    }
}

}  // namespace

std::vector<CurveSample> curveSamples(const std::array<double, 6>& a, ConicKind kind,
                                      const ConicGeometry& geometry, bool* leavesFrame) {
    std::vector<CurveSample> samples;
    bool leaves = false;
    if (kind == ConicKind::singlePoint && geometry.centre) {
        // A single point has length 0, so it adds nothing to the length sums.
        if (inFrame(*geometry.centre)) samples.push_back(CurveSample{*geometry.centre, 0});
        leaves = !inFrame(*geometry.centre);
    } else if (!geometry.lines.empty()) {
        for (const LineEquation& line : geometry.lines) sampleLine(line, samples, leaves);
    } else if (kindIsCurve(kind)) {
        const auto [a11, a12, a22, a13, a23, a33] = a;
        // Sweeps across x and across y: each keeps the points where the curve is flatter
        // in its direction, so that every stretch is sampled at most a step apart.
        for (int sweep = 0; sweep < 2; ++sweep) {
            // Runs one unit past the frame on both sides, so that a closed curve bulging just over
            // the edge is still noticed as leaving.
            for (double s = -frame - 1; s <= frame + 1; s += sweepStep) {
                const std::vector<double> found =
                    sweep == 0 ? roots(a22, 2 * (a12 * s + a23), a11 * s * s + 2 * a13 * s + a33)
                               : roots(a11, 2 * (a12 * s + a13), a22 * s * s + 2 * a23 * s + a33);
                for (const double r : found) {
                    const Point p = sweep == 0 ? Point{s, r} : Point{r, s};
                    if (!inFrame(p)) {
                        leaves = true;
                        continue;
                    }
                    const Gradient g = gradientAt(a, p);
                    const double along = sweep == 0 ? g.y : g.x, across = sweep == 0 ? g.x : g.y;
                    if (std::fabs(across) > std::fabs(along) || (sweep == 1 && across == along))
                        continue;
                    // At most 1 in size after the test above, so a sample stands for at most 0.005
                    // · √2, about 0.0071. The sign is dropped by squaring.
                    const double slope = along == 0 ? 0 : across / along;
                    samples.push_back(CurveSample{p, sweepStep * std::sqrt(1 + slope * slope)});
                }
            }
        }
        // The other curves are unbounded, so they leave the frame even if no root outside it was
        // found.
        if (kind != ConicKind::circle && kind != ConicKind::realEllipse) leaves = true;
    }
    if (leavesFrame != nullptr) *leavesFrame = leaves;
    return samples;
}

namespace {

// A row per reason, in the order of MissReason.
struct ReasonRow {
    std::string_view key, text;
};
constexpr ReasonRow reasonRows[] = {
    {"steep",
     "F changes there by more than 0.35 from one grid point to the next, so the band "
     "|F| < 0.35 is thinner than the grid"},
    {"between_grid_points", "the band |F| < 0.35 fell between the grid points there"},
    {"below_screen", "the grid's row Y = -10 is pixel row 200, below the screen"},
    {"past_last_grid_point",
     "the grid's last column and row are at 9.9: the scan never looks closer to 10"},
};
// Checks the number of rows, not their order: a change of order in MissReason must be made in the
// table too.
static_assert(std::size(reasonRows) == static_cast<std::size_t>(MissReason::pastLastGridPoint) + 1);

}  // namespace

std::string_view missReasonKey(MissReason reason) {
    return reasonRows[static_cast<std::size_t>(reason)].key;
}

std::string_view missReasonText(MissReason reason) {
    return reasonRows[static_cast<std::size_t>(reason)].text;
}

ScanCoverage scanCoverage(const std::array<double, 6>& a, ConicKind kind,
                          const ConicGeometry& geometry, const std::vector<LitPoint>& points) {
    ScanCoverage coverage;
    std::vector<bool> lit(640 * 200, false);
    for (const LitPoint& p : points) {
        ++coverage.lit;
        // Points off the screen are counted, but must not reach the bitmap, where their index
        // could be out of range.
        if (!p.onScreen) continue;
        ++coverage.litOnScreen;
        lit[static_cast<std::size_t>(p.y) * 640 + static_cast<std::size_t>(p.x)] = true;
    }
    coverage.hasCurve = kindIsCurve(kind) || kind == ConicKind::singlePoint;
    if (!coverage.hasCurve) return coverage;

    // Near: a lit pixel within a grid step, two pixels across and one row.
    const auto litNear = [&](Point at) {
        const Point pixel = pixelOf(at);
        const int cx = static_cast<int>(std::lround(pixel.x)),
                  cy = static_cast<int>(std::lround(pixel.y));
        // Clamped to the bitmap. A curve point at Y = -10 has cy = 200, so only row 199 is
        // searched.
        for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, 199); ++y)
            for (int x = std::max(cx - 2, 0); x <= std::min(cx + 2, 639); ++x)
                if (lit[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)])
                    return true;
        return false;
    };

    const std::vector<CurveSample> samples = curveSamples(a, kind, geometry, &coverage.leavesFrame);
    // The missed samples, gathered into parts by the cells of a coarse grid they touch.
    constexpr double cell = 0.25;
    std::map<std::pair<int, int>, std::vector<std::size_t>> cells;
    std::vector<std::pair<CurveSample, double>> missed;  // with F's change per grid step
    coverage.entersFrame = !samples.empty();
    for (const CurveSample& sample : samples) {
        coverage.lengthInFrame += sample.length;
        if (litNear(sample.at)) continue;
        // Kept as a flag because the point's zero length leaves missedLength at 0.
        if (kind == ConicKind::singlePoint) coverage.pointMissed = true;
        coverage.missedLength += sample.length;
        const Gradient g = gradientAt(a, sample.at);
        // The first-order change of F over one step along X or Y, whichever is larger. On x² + y²
        // - 25 = 0 at (3, 4) the gradient is (6, 8), giving 0.8, above the tolerance.
        missed.emplace_back(sample, std::max(std::fabs(g.x), std::fabs(g.y)) * gridStep);
        // floor, not truncation, so that the cells on either side of 0 stay distinct: -0.1 falls
        // in cell -1 and 0.1 in cell 0.
        cells[{static_cast<int>(std::floor(sample.at.x / cell)),
               static_cast<int>(std::floor(sample.at.y / cell))}]
            .push_back(missed.size() - 1);
    }
    std::map<std::pair<int, int>, bool> seen;
    for (const auto& [key, members] : cells) {
        if (seen[key]) continue;
        MissedPart part;
        part.from = part.to = missed[members.front()].first.at;
        int steep = 0, below = 0, past = 0, count = 0;
        std::vector<std::pair<int, int>> stack{key};
        // Marked when pushed, not when popped, so no cell is stacked twice and no sample is
        // counted twice.
        seen[key] = true;
        while (!stack.empty()) {
            const auto [cx, cy] = stack.back();
            stack.pop_back();
            for (const std::size_t index : cells[{cx, cy}]) {
                const auto& [sample, change] = missed[index];
                part.from =
                    Point{std::min(part.from.x, sample.at.x), std::min(part.from.y, sample.at.y)};
                part.to = Point{std::max(part.to.x, sample.at.x), std::max(part.to.y, sample.at.y)};
                part.length += sample.length;
                part.steepest = std::max(part.steepest, change);
                ++count;
                // The limits lie halfway between the last usable grid line and the frame's edge:
                // row 199.5 is Y = -9.95. Each sample counts for one cause at most, position
                // before steepness, since a steep F explains nothing where no visible grid point
                // exists.
                if (pixelOf(sample.at).y > 199.5)
                    ++below;
                else if (sample.at.x > 9.95 || sample.at.y > 9.95)
                    ++past;
                else if (change > tolerance)
                    ++steep;
            }
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const std::pair<int, int> next{cx + dx, cy + dy};
                    if (cells.count(next) != 0 && !seen[next]) {
                        seen[next] = true;
                        stack.push_back(next);
                    }
                }
        }
        // Ties go to the earlier test: of 10 samples, 5 below and 5 steep give belowScreen. With 3
        // below, 3 past and 4 steep none reaches half, and the part is betweenGrid. count is at
        // least 1, as a cell exists only once a sample is put in it.
        part.reason = below * 2 >= count   ? MissReason::belowScreen
                      : past * 2 >= count  ? MissReason::pastLastGridPoint
                      : steep * 2 >= count ? MissReason::steep
                                           : MissReason::betweenGrid;
        coverage.missed.push_back(part);
    }
    // Longest gap first.
    std::sort(coverage.missed.begin(), coverage.missed.end(),
              [](const MissedPart& l, const MissedPart& r) { return l.length > r.length; });
    return coverage;
}

}  // namespace zerlo::explain
