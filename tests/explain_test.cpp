/*
 * Feeds scripted keys to the program through a headless front end and checks the exact analysis of
 * its passes. A helper runs a script and collects one analysis per recorded pass; a second narrows
 * that to a single line of coefficients. The tests compare three views of a conic: what the
 * program computed, exact arithmetic over the stored singles, and exact arithmetic over the typed
 * decimals. Further tests check the geometry, the scan's coverage and the true curve handed to a
 * front end. The last one runs scripts with and without the record and demands equal results, so
 * analysing a pass must not disturb the run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/explanation_file.h"
#include "explain/explain_output.h"
#include "explain/pass_analysis.h"
#include "frontends/headless/headless_front_end.h"
#include "machine/x87/step_count.h"
#include "plotter/program.h"
#include "support/test_console.h"

namespace zerlo::explain {
namespace {

// The analysis of every pass of a headless run of the keys.
std::vector<PassAnalysis> explainedPasses(std::string_view script) {
    std::vector<PassAnalysis> passes;
    // Declared before the front end, which holds a pointer to it, and so destroyed after it.
    std::string output;
    HeadlessFrontEnd platform(testing::keysOf(script), {}, &output);
    // The callback also comes for a pass that an error cut short, so a stopped run still yields
    // its last analysis.
    runRecorded(platform.platform(),
                [&](const PassRecord& pass) { passes.push_back(analysePass(pass)); });
    return passes;
}

// Runs one line of coefficients. The leading space is a key that a script needs once, at its
// start; coefficient lines after a further "s" go without it.
PassAnalysis explainedPass(const std::string& coefficients) {
    const std::vector<PassAnalysis> passes = explainedPasses(" " + coefficients + "\n");
    // EXPECT and not ASSERT, because ASSERT can only return from a void function. The next line
    // therefore has to cope with an empty list itself, since front() on it would be undefined.
    EXPECT_EQ(passes.size(), 1u) << coefficients;
    return passes.empty() ? PassAnalysis{} : passes.front();
}

// Expected values as exact fractions: ratio(1, 10) is a tenth, which no double literal can be.
Rational ratio(long long numerator, long long denominator) {
    return Rational(Integer(numerator), Integer(denominator));
}

// The program's words rest on two signs: det2 = a·c − b² gives ellisse above 0, parabola at 0 and
// iperbole below, and det3 = 0 gives degenere. ConicKind is finer: "1,0,1,0,0,1" is x² + y² = −1,
// in words a plain ellipse, in kind an imaginary one.
TEST(Explain, TheProgramsVerdictBesideTheExactKind) {
    struct Case {
        const char* coefficients;
        const char* program;      // the program's words
        const char* exactStored;  // the same words from exact values over the stored singles
        const char* exactTyped;   // … over the typed decimals
        ConicKind kind;           // of the stored singles
        // Differs from the kind of the stored singles in one row: 0.1,0.3,0.9,0,0,-1 is 0.1·(x +
        // 3y)² = 1 as typed, two parallel lines, but a hyperbola once stored.
        ConicKind kindOfTyped;
    };
    using K = ConicKind;
    for (const Case& c : {
             // The six numbers are a to f of a·x² + 2b·xy + c·y² + 2d·x + 2e·y + f = 0, with the
             // mixed and linear terms halved. This row is thus x² − 2y = 0.
             Case{"1,0,0,0,-1,0", "parabola non degenere", "parabola non degenere",
                  "parabola non degenere", K::parabola, K::parabola},
             Case{"0.2,0,4,0,0,-1", "ellisse non degenere", "ellisse non degenere",
                  "ellisse non degenere", K::realEllipse, K::realEllipse},
             Case{"0,1,0,0,0,0,1", "iperbole degenere", "iperbole degenere", "iperbole degenere",
                  K::crossingLines, K::crossingLines},
             Case{"1,0,1,0,0,1", "ellisse non degenere", "ellisse non degenere",
                  "ellisse non degenere", K::imaginaryEllipse, K::imaginaryEllipse},
             Case{"", "parabola degenere", "parabola degenere", "parabola degenere", K::wholePlane,
                  K::wholePlane},
             Case{"3,1,0.33333334,0,0,0", "ellisse degenere", "ellisse degenere",
                  "ellisse degenere", K::singlePoint, K::singlePoint},
             // det3 = 1e-48 exactly, below the smallest single: stored as 0.
             Case{"1e-16,0,1e-16,0,0,1e-16", "ellisse degenere", "ellisse non degenere",
                  "ellisse non degenere", K::imaginaryEllipse, K::imaginaryEllipse},
             // 0.1·0.9 − 0.3² = 0 on paper; not over the singles.
             Case{"0.1,0.3,0.9,0,0,-1", "iperbole non degenere", "iperbole non degenere",
                  "parabola degenere", K::hyperbola, K::parallelLines},
             Case{"1,0,-1,0,0,0", "iperbole degenere", "iperbole degenere", "iperbole degenere",
                  K::crossingLines, K::crossingLines},
             Case{"1,0,0,0,0,-4", "parabola degenere", "parabola degenere", "parabola degenere",
                  K::parallelLines, K::parallelLines},
             Case{"1,0,0,0,0,0", "parabola degenere", "parabola degenere", "parabola degenere",
                  K::doubleLine, K::doubleLine},
             Case{"1,0,0,0,0,1", "parabola degenere", "parabola degenere", "parabola degenere",
                  K::imaginaryParallelLines, K::imaginaryParallelLines},
             Case{"1,0,1,0,0,-25", "ellisse non degenere", "ellisse non degenere",
                  "ellisse non degenere", K::circle, K::circle},
             Case{"0,0,0,1,0,1", "parabola degenere", "parabola degenere", "parabola degenere",
                  K::line, K::line},
             Case{"0,0,0,0,0,3", "parabola degenere", "parabola degenere", "parabola degenere",
                  K::noPoint, K::noPoint},
         }) {
        const PassAnalysis pass = explainedPass(c.coefficients);
        EXPECT_TRUE(pass.traced) << c.coefficients;
        EXPECT_EQ(pass.programVerdict, c.program) << c.coefficients;
        EXPECT_EQ(pass.verdictOverStored, c.exactStored) << c.coefficients;
        EXPECT_EQ(pass.verdictOverTyped, c.exactTyped) << c.coefficients;
        EXPECT_EQ(pass.kind, c.kind) << c.coefficients;
        EXPECT_EQ(pass.kindOfTyped, c.kindOfTyped) << c.coefficients;
    }
}

TEST(Explain, Det2OfThreeOneAndAThirdIsTwoToTheMinus25) {
    const PassAnalysis pass = explainedPass("3,1,0.33333334,0,0,0");
    ASSERT_TRUE(pass.det2.program);
    // The single nearest 0.33333334 is 11184811 / 2^25. Three times that is (2^25 + 1) / 2^25, so
    // taking away b² = 1 leaves 2^-25, with no rounding on the way.
    EXPECT_EQ(exactValue(*pass.det2.program), ratio(1, 1 << 25));
    EXPECT_EQ(pass.det2.overStored, ratio(1, 1 << 25));
    EXPECT_EQ(pass.det2.overTyped, ratio(1, 50'000'000));  // 3 × 0.33333334 − 1
    EXPECT_EQ(pass.coefficients[2].storedValue, exactValue(Single::fromFloat(0.33333334f)));
    // With d = e = f = 0 the last row of the determinant is zero, whatever det2 is.
    EXPECT_EQ(pass.det3.overStored, 0);
}

TEST(Explain, Det3UnderflowsToZeroWhereExactArithmeticDoesNot) {
    const PassAnalysis pass = explainedPass("1e-16,0,1e-16,0,0,1e-16");
    ASSERT_TRUE(pass.det3.program);
    EXPECT_TRUE(pass.det3.program->isZero());
    const Rational a = exactValue(Single::fromFloat(1e-16f));
    // Only the diagonal is filled, so det3 is the product a·c·f. The factor is the stored single
    // and not the decimal 1e-16, hence the cube of its exact value.
    EXPECT_EQ(pass.det3.overStored, a * a * a);
    ASSERT_FALSE(pass.det3.notes.empty());
    EXPECT_NE(pass.det3.notes.front().find("made it 0 (underflow)"), std::string::npos);
    EXPECT_NE(
        pass.det3.notes.front().find("\"degenere\" where exact arithmetic says \"non degenere\""),
        std::string::npos)
        << pass.det3.notes.front();
}

TEST(Explain, SinglesMakeAHyperbolaOfTheTypedParabola) {
    const PassAnalysis pass = explainedPass("0.1,0.3,0.9,0,0,-1");
    // The products of two singles are exact in double, and so is their difference.
    const double det2 = double{0.1f} * double{0.9f} - double{0.3f} * double{0.3f};
    ASSERT_TRUE(pass.det2.program);
    EXPECT_EQ(toDouble(exactValue(*pass.det2.program)), det2);
    EXPECT_NEAR(det2, -8.2e-9, 0.01e-9);
    EXPECT_EQ(toDouble(pass.det2.overStored), det2);
    // 0.09 − 0.09 in decimals, so the sign that makes the hyperbola comes from storing the
    // coefficients as singles.
    EXPECT_EQ(pass.det2.overTyped, 0);
    ASSERT_EQ(pass.det2.notes.size(), 1u);
    EXPECT_NE(pass.det2.notes[0].find("turns \"parabola\" into \"iperbole\""), std::string::npos)
        << pass.det2.notes[0];
}

TEST(Explain, EachCoefficientFromTheTypedTextToTheSingle) {
    // Blanks separate items as commas do. The line yields 0.1, &H10, 1e5000, 1.5, .25 and x; the 2
    // is a seventh item and has no place among the six coefficients.
    const PassAnalysis pass = explainedPass("  0.1 ,&H10, 1e5000 1.5.25 x,2");
    ASSERT_EQ(pass.coefficients.size(), 6u);
    const CoefficientAnalysis& tenth = pass.coefficients[0];
    EXPECT_EQ(tenth.typed, "0.1");
    EXPECT_EQ(tenth.typedValue, ratio(1, 10));
    // A tenth has no finite binary form, so it is rounded once when read and again, more coarsely,
    // when stored as a single.
    EXPECT_TRUE(tenth.readChanged);
    EXPECT_TRUE(tenth.storeChanged);
    EXPECT_EQ(shortestText(tenth.stored), "0.1");
    EXPECT_EQ(decimalText(tenth.storedValue), "0.100000001490116119384765625");
    EXPECT_EQ(pass.coefficients[1].typed, "&H10");
    // Hexadecimal 10, a small integer that a single holds exactly.
    EXPECT_EQ(pass.coefficients[1].storedValue, 16);
    EXPECT_FALSE(pass.coefficients[1].storeChanged);
    // The reader's limit on the magnitude: 2^127.
    EXPECT_EQ(pass.coefficients[2].readValue, Rational(Integer(1) << 127));
    EXPECT_TRUE(pass.coefficients[2].readChanged);
    // A second point ends the number: ".25" is the next item.
    EXPECT_EQ(pass.coefficients[3].typed, "1.5");
    EXPECT_EQ(pass.coefficients[4].typed, ".25");
    EXPECT_EQ(pass.coefficients[5].reading, Reading::notANumber);
    EXPECT_EQ(pass.coefficients[5].typed, "x");
    // An item that is no number counts as 0 and does not stop the run.
    EXPECT_EQ(pass.coefficients[5].storedValue, 0);

    const PassAnalysis shortLine = explainedPass("1,2");
    EXPECT_EQ(shortLine.coefficients[2].reading, Reading::missing);
}

TEST(Explain, ACoefficientBeyondTheSingleRangeStopsTheRun) {
    // The largest single is about 3.4e38, so the first coefficient already fails to store.
    const std::vector<PassAnalysis> passes = explainedPasses(" 1e39,0,1,0,0,-1\n");
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_FALSE(passes[0].traced);
    EXPECT_FALSE(passes[0].finite);
    EXPECT_TRUE(passes[0].coefficients[0].overflow);
    // The counter shows how far a run came: 462 here, while storing coefficients, against 560 for
    // det3 and 950 for the tracing in the later test of unfinished passes.
    EXPECT_EQ(passes[0].stopMessage, "Error 6 at pgm-ctr: 462");
    EXPECT_NE(explainText(passes[0]).find("error 6"), std::string::npos);
    EXPECT_NE(explainJson(passes[0]).find("\"finite\":false"), std::string::npos);
}

TEST(Explain, GeometryOfARotatedEllipse) {
    // Centre (1, 2), semi-axes 3 and 1.5, the major axis at 30°: the coefficients from
    // the ellipse's own equation, typed to nine digits.
    const double h = 1, k = 2, a = 3, b = 1.5, angle = 30 * std::acos(-1.0) / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    // The matrix of the ellipse turned by the angle. With cos² = 0.75 and sin² = 0.25, p = 0.75/9
    // + 0.25/2.25 ≈ 0.194 and q = 0.25/9 + 0.75/2.25 ≈ 0.361.
    const double p = c * c / (a * a) + s * s / (b * b), q = s * s / (a * a) + c * c / (b * b);
    const double r = c * s * (1 / (a * a) - 1 / (b * b));
    // Moving the centre to (h, k) leaves p, r and q alone and brings in the linear and constant
    // terms. They are entered without their factor 2, as the program's equation supplies it.
    const double coefficients[6] = {
        p, r, q, -(p * h + r * k), -(r * h + q * k), p * h * h + 2 * r * h * k + q * k * k - 1};
    std::string line;
    for (const double value : coefficients) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%.9g", line.empty() ? "" : ",", value);
        line += text;
    }
    const PassAnalysis pass = explainedPass(line);
    ASSERT_EQ(pass.kind, ConicKind::realEllipse) << line;
    const ConicGeometry& g = pass.geometry;
    // Wide enough for the rounding of the coefficients to nine digits and then to singles.
    const double tolerance = 1e-4;
    // Stops the test here if a value is absent, as the lines below dereference each of these
    // optionals.
    ASSERT_TRUE(g.centre && g.semiMajor && g.semiMinor && g.rotationDegrees && g.eccentricity);
    EXPECT_NEAR(g.centre->x, h, tolerance);
    EXPECT_NEAR(g.centre->y, k, tolerance);
    EXPECT_NEAR(*g.semiMajor, a, tolerance);
    EXPECT_NEAR(*g.semiMinor, b, tolerance);
    EXPECT_NEAR(*g.rotationDegrees, 30, 1e-2);
    // √(9 − 2.25) ≈ 2.598, which puts the foci near (3.25, 3.299) and (−1.25, 0.701).
    const double focal = std::sqrt(a * a - b * b);
    EXPECT_NEAR(*g.eccentricity, focal / a, tolerance);
    ASSERT_EQ(g.foci.size(), 2u);
    for (const double side : {-1.0, 1.0}) {
        const double fx = h + side * focal * c, fy = k + side * focal * s;
        // Searches the list, so the test does not depend on the order of the foci.
        const bool found = std::any_of(g.foci.begin(), g.foci.end(), [&](const Point& f) {
            return std::fabs(f.x - fx) < tolerance && std::fabs(f.y - fy) < tolerance;
        });
        EXPECT_TRUE(found) << "focus " << fx << ", " << fy;
    }
    // The major axis's direction, either way round.
    ASSERT_EQ(g.axes.size(), 2u);
    EXPECT_NEAR(std::fabs(g.axes[0].x * c + g.axes[0].y * s), 1, tolerance);
}

TEST(Explain, GeometryOfLinesParabolaAndCircle) {
    const PassAnalysis parallel = explainedPass("1,0,0,0,0,-4");
    ASSERT_EQ(parallel.geometry.lines.size(), 2u);
    EXPECT_EQ(lineText(parallel.geometry.lines[0]), "x + 2 = 0");
    EXPECT_EQ(lineText(parallel.geometry.lines[1]), "x - 2 = 0");
    const PassAnalysis crossing = explainedPass("1,0,-1,0,0,0");
    ASSERT_EQ(crossing.geometry.lines.size(), 2u);
    for (const LineEquation& l : crossing.geometry.lines)
        EXPECT_NEAR(std::fabs(l.a), std::fabs(l.b), 1e-12);       // y = ±x
    const PassAnalysis parabola = explainedPass("1,0,0,0,-1,0");  // y = x²/2
    ASSERT_TRUE(parabola.geometry.vertex);
    ASSERT_EQ(parabola.geometry.foci.size(), 1u);
    // x² = 2y has the form x² = 4·p·y with p = 0.5: the focus lies that far above the vertex and
    // the directrix as far below.
    EXPECT_NEAR(parabola.geometry.foci[0].y, 0.5, 1e-12);
    EXPECT_EQ(lineText(parabola.geometry.directrices.at(0)), "y + 0.5 = 0");
    const PassAnalysis circle = explainedPass("1,0,1,-1,0,-24");  // (x − 1)² + y² = 25
    ASSERT_TRUE(circle.geometry.semiMajor && circle.geometry.centre);
    // A circle reports its radius as the semi-major axis.
    EXPECT_NEAR(*circle.geometry.semiMajor, 5, 1e-12);
    EXPECT_NEAR(circle.geometry.centre->x, 1, 1e-12);
    EXPECT_EQ(circle.geometry.eccentricity, 0);
}

TEST(Explain, TheScanAgainstTheTrueCurve) {
    // The help screen's ellipse is covered; F = 100·(x² + y² − 1) changes by up to 20 a
    // step, and much of its circle is missed, for that reason.
    const PassAnalysis ellipse = explainedPass("0.2,0,4,0,0,-1");
    EXPECT_EQ(ellipse.scan.lit, ellipse.scan.litOnScreen);
    EXPECT_GT(ellipse.scan.lit, 0);
    // The perimeter, by Ramanujan's approximation, within a part in 10⁴ here.
    const double a = std::sqrt(5.0), b = 0.5, pi = std::acos(-1.0);
    const double perimeter = pi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
    EXPECT_NEAR(ellipse.scan.lengthInFrame, perimeter, 0.02);
    EXPECT_EQ(ellipse.scan.missedLength, 0);
    EXPECT_FALSE(ellipse.scan.leavesFrame);

    const PassAnalysis steep = explainedPass("100,0,100,0,0,-100");
    EXPECT_NEAR(steep.scan.lengthInFrame, 2 * std::acos(-1.0), 0.05);
    EXPECT_GT(steep.scan.missedLength, steep.scan.lengthInFrame / 4);
    ASSERT_FALSE(steep.scan.missed.empty());
    EXPECT_EQ(steep.scan.missed.front().reason, MissReason::steep);

    // The whole plane: every grid point, the row below the screen not drawn.
    const PassAnalysis plane = explainedPass("");
    // 200 × 200 grid points; the row that is not drawn accounts for the 200 missing from the next
    // count.
    EXPECT_EQ(plane.scan.lit, 40000);
    EXPECT_EQ(plane.scan.litOnScreen, 39800);
}

TEST(Explain, TheTrueCurvesSamplesLieOnItInsideTheFrame) {
    for (const char* coefficients : {"0.2,0,4,0,0,-1", "1,0,0,0,-1,0", "0,1,0,0,0,-1",
                                     "0.3,0.2,-0.5,0.4,-0.2,-1", "1,0,0,0,0,-4"}) {
        const PassAnalysis pass = explainedPass(coefficients);
        ASSERT_EQ(pass.coefficients.size(), 6u);
        std::array<double, 6> a{};
        // The stored values, not the typed ones, because kind and geometry describe those. The
        // single for 0.2 is about 3e-9 too large, which at x² = 5 would already shift F by 1.5e-8,
        // beyond the 1e-9 allowed below.
        for (std::size_t i = 0; i < 6; ++i) a[i] = toDouble(pass.coefficients[i].storedValue);
        const std::vector<CurveSample> samples = curveSamples(a, pass.kind, pass.geometry);
        // Also keeps the loop below from passing on an empty list.
        ASSERT_GT(samples.size(), 100u) << coefficients;
        for (const CurveSample& s : samples) {
            const double x = s.at.x, y = s.at.y;
            const double f =
                a[0] * x * x + 2 * a[1] * x * y + a[2] * y * y + 2 * a[3] * x + 2 * a[4] * y + a[5];
            ASSERT_NEAR(f, 0, 1e-9) << coefficients << " at " << x << ", " << y;
            ASSERT_LE(std::fabs(x), 10);
            ASSERT_LE(std::fabs(y), 10);
        }
    }
}

// A headless front-end that takes the true curves, as the window does.
class CurveTaker : public HeadlessFrontEnd {
public:
    using HeadlessFrontEnd::HeadlessFrontEnd;
    bool showsPasses() const override { return true; }
    void passExplained(const std::string&, std::vector<PicturePoint> curve) override {
        curves.push_back(curve);
    }
    // One curve per call, in the order of the passes.
    std::vector<std::vector<PicturePoint>> curves;
};

TEST(Explain, TheFrontEndGetsEachPassesTrueCurveInPicturePixels) {
    std::string output;
    // "s" asks for another pass and "n" ends the run, so two curves are expected.
    CurveTaker frontEnd(testing::keysOf(" 0.2,0,4,0,0,-1\ns\n1,0,0,0,-1,0\nn\n"), {}, &output);
    EXPECT_EQ(runExplained(frontEnd.platform(), frontEnd, nullptr), 0);
    ASSERT_EQ(frontEnd.curves.size(), 2u);
    // Back to the plane by the frame's scale: on 0.2·x² + 4·y² = 1, then on x² = 2·y.
    for (const PicturePoint& p : frontEnd.curves[0]) {
        // The origin is at pixel (300, 100), with 20 pixels to the unit across and 10 down; pixel
        // rows grow downwards, hence the reversed difference for y.
        const double x = (p.x - 300) / 20, y = (100 - p.y) / 10;
        ASSERT_NEAR(0.2 * x * x + 4 * y * y, 1, 1e-6);
    }
    for (const PicturePoint& p : frontEnd.curves[1]) {
        const double x = (p.x - 300) / 20, y = (100 - p.y) / 10;
        ASSERT_NEAR(x * x, 2 * y, 1e-6);
    }
}

TEST(Explain, EveryPassOfARunAndAnUnfinishedOne) {
    // The second pass's trace is cut short by the overflow of F at its first point.
    const std::vector<PassAnalysis> passes =
        explainedPasses(" 0.2,0,4,0,0,-1\ns\n1,0,1,0,0,1\nS\n4e36,0,0,0,0,0\n");
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_TRUE(passes[0].traced);
    EXPECT_EQ(passes[1].number, 2);
    EXPECT_EQ(passes[1].kind, ConicKind::imaginaryEllipse);
    // Stopped after the verdict: the run's determinants are this pass's.
    EXPECT_FALSE(passes[2].traced);
    EXPECT_EQ(passes[2].stopMessage, "Error 6 at pgm-ctr: 950");
    EXPECT_EQ(passes[2].programVerdict, "parabola degenere");
    EXPECT_EQ(passes[2].scan.lit, 0);
    // Stopped before it: the run's are not.
    const std::vector<PassAnalysis> det3 =
        explainedPasses(" 0.2,0,4,0,0,-1\ns\n1e13,0,1e13,0,0,1e13\n");
    ASSERT_EQ(det3.size(), 2u);
    EXPECT_EQ(det3[1].stopMessage, "Error 6 at pgm-ctr: 560");
    EXPECT_FALSE(det3[1].det2.program);
    EXPECT_TRUE(det3[1].programVerdict.empty());
}

}  // namespace
}  // namespace zerlo::explain

namespace zerlo::explain {
namespace {

// What a run leaves behind, copied out so that it outlives its front end. The exit code starts at
// −1, so a run that was not made does not look like a success.
struct WatchedRun {
    Surface picture;
    TextScreen text;
    std::string output;
    std::uint64_t steps = 0;
    int exitCode = -1;
};

WatchedRun runWatchedOrNot(std::string_view script, bool recorded) {
    WatchedRun run;
    HeadlessFrontEnd platform(testing::keysOf(script), {}, &run.output);
    // The step counter runs on across runs, so a run's own steps are a difference. The analysis is
    // called inside the measured span, and any step it added to the counter would show.
    const std::uint64_t before = arithmeticSteps();
    run.exitCode = recorded ? runRecorded(platform.platform(),
                                          [](const PassRecord& pass) { analysePass(pass); })
                            : runProgram(platform.platform());
    run.steps = arithmeticSteps() - before;
    // Without a picture the surface stays as constructed, and two such runs still compare equal.
    if (platform.lastPicture() != nullptr) run.picture = *platform.lastPicture();
    run.text = platform.lastTextScreen();
    return run;
}

TEST(Explain, TheRunIsTheSameWithAndWithoutTheRecord) {
    // The scripts cover a run of three passes ended by "n", the last from an empty line; an
    // underflow followed by a stop while tracing; and a stop at the first coefficient.
    for (const char* script : {" 0.2,0,4,0,0,-1\ns\n0.1,0.3,0.9,0,0,-1\nS\n\nn\n",
                               " 1e-16,0,1e-16,0,0,1e-16\ns\n4e36,0,0,0,0,0\n", " 1e39\n"}) {
        const WatchedRun plain = runWatchedOrNot(script, false);
        const WatchedRun watched = runWatchedOrNot(script, true);
        // Guards the comparison below, which two counts of 0 would also satisfy.
        EXPECT_GT(plain.steps, 0u);
        EXPECT_EQ(watched.steps, plain.steps) << script;
        EXPECT_TRUE(watched.picture.pixels == plain.picture.pixels) << script;
        EXPECT_TRUE(watched.text.cells == plain.text.cells) << script;
        EXPECT_EQ(watched.output, plain.output);
        EXPECT_EQ(watched.exitCode, plain.exitCode);
    }
}

}  // namespace
}  // namespace zerlo::explain
