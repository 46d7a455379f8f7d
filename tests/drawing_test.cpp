/*
 * Draws lines and points on a test console and compares the set of non-zero pixels on its surface
 * with an expected set. Line cases call the drawing code directly, while point cases go through
 * the console's run, whose result is 0 or an error number. Each case builds its own console, so
 * pixels and pending errors can't carry over from one to the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "console/arithmetic.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using testing::TestConsole;
using Pixels = std::set<std::pair<int, int>>;

Pixels litPixels(const Surface& surface) {
    Pixels lit;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (surface.at(x, y) != 0) lit.insert({x, y});
        }
    }
    return lit;
}

Single single(float value) { return Single::fromFloat(value); }
Extended extended(float value) { return widen(Single::fromFloat(value)); }

// The first point goes in as Single and the second as Extended, as drawLine takes them.
Pixels line(float x1, float y1, float x2, float y2) {
    TestConsole t;
    t.console().drawing.drawLine(single(x1), single(y1), extended(x2), extended(y2), 1);
    return litPixels(t.surface());
}

// Fills the whole rectangle between the corners, so it is a line only when x1 == x2 or y1 == y2.
// The y values may come in either order, but x1 > x2 gives an empty set.
Pixels segment(int x1, int y1, int x2, int y2) {
    Pixels pixels;
    for (int x = x1; x <= x2; ++x) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) pixels.insert({x, y});
    }
    return pixels;
}

TEST(DrawLine, PixelsOfTheRasteriserAndTheClipping) {
    struct Case {
        float x1, y1, x2, y2;
        Pixels lit;
    };
    // The slope is 100 / 200 = 0.5, so the line crosses column 0 at 50 + 100 * 0.5 = 100.
    const Pixels leftClipped = line(-100, 50, 100, 150);
    for (const Case& c : {
             Case{0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
             Case{4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
             Case{0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
             Case{5, 5, 5, 5, {{5, 5}}},
             Case{0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
             Case{100, 100, 500, 100, segment(100, 100, 500, 100)},
             Case{300, 0, 300, 200, segment(300, 0, 300, 199)},
             Case{300, 200, 300, 0, segment(300, 0, 300, 199)},
             Case{-10, -5, -1, -900, {}},
             Case{700, 10, 5000, 100, {}},
             Case{-500, 250, 1000, 250, {}},
             Case{300.5f, 10, 301.5f, 10, {{300, 10}, {301, 10}, {302, 10}}},
         }) {
        EXPECT_EQ(line(c.x1, c.y1, c.x2, c.y2), c.lit)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    // Clipped at the left edge: from (0, 100) to (100, 150), one pixel per column.
    EXPECT_EQ(leftClipped.size(), 101u);
    EXPECT_TRUE(leftClipped.count({0, 100}));
    EXPECT_TRUE(leftClipped.count({100, 150}));
    EXPECT_FALSE(leftClipped.count({0, 99}));
}

TEST(PlotPoint, RoundsTiesToEvenAndIgnoresPointsOffTheScreen) {
    struct Case {
        float x, y;
        Pixels lit;
    };
    for (const Case& c : {
             // Rounding comes before the screen test: 639.5 becomes 640 and is off the screen,
             // 639.49 becomes 639 and is lit, and -0.5 becomes 0.
             Case{300, 200, {}},
             Case{300.5f, 100, {{300, 100}}},
             Case{301.5f, 100, {{302, 100}}},
             Case{-0.5f, 0, {{0, 0}}},
             Case{639.5f, 0, {}},
             Case{639.49f, 199.4f, {{639, 199}}},
             Case{-3, 5, {}},
         }) {
        TestConsole t;
        EXPECT_EQ(t.run([&](Console& con) {
            con.drawing.plotPoint(extended(c.x), extended(c.y), 1);
            con.run.pollPendingError(1017);
        }),
                  0);
        EXPECT_EQ(litPixels(t.surface()), c.lit) << c.x << "," << c.y;
    }
}

TEST(PlotPoint, ACoordinateBeyond16BitsIsError6AtTheEndOfTheStep) {
    for (float x : {40000.f, -32769.f}) {
        TestConsole t;
        bool reachedPoll = false;
        EXPECT_EQ(t.run([&](Console& con) {
            // The call returns normally and leaves the error pending, so the message carries the
            // poll's 1017 and not the 1000 given here.
            con.drawing.plotPoint(extended(x), extended(0), 1000);
            reachedPoll = true;
            con.run.pollPendingError(1017);
        }),
                  6);
        EXPECT_TRUE(reachedPoll);
        EXPECT_EQ(t.output, "Error 6 at pgm-ctr: 1017\n");
        EXPECT_TRUE(litPixels(t.surface()).empty());
    }
}

TEST(Drawing, OutsideAGraphicsModeIsError5) {
    TestConsole t;
    t.screen().restoreStartMode();
    // Unlike the coordinate error, this one needs no poll and is reported with the position given
    // to plotPoint.
    EXPECT_EQ(t.run([](Console& con) { con.drawing.plotPoint(extended(1), extended(1), 1017); }),
              5);
    EXPECT_EQ(t.output, "Error 5 at pgm-ctr: 1017\n");
}

}  // namespace
}  // namespace zerlo
