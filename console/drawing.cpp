#include "console/drawing.h"

#include <cstdlib>

#include "console/arithmetic.h"
#include "console/run_stop.h"
#include "console/run_watcher.h"
#include "console/screen.h"

namespace zerlo {
namespace {

struct PixelPoint {
    int x = 0, y = 0;
    bool outOfRange = false;
};

PixelPoint convert(Extended x, Extended y) {
    PixelPoint p;
    bool xBad = false, yBad = false;
    p.x = toInt16(x, &xBad);
    p.y = toInt16(y, &yBad);
    p.outOfRange = xBad || yBad;
    return p;
}

bool inside(const PixelPoint& p, const ClipRect& clip) {
    return p.x >= clip.xmin && p.x <= clip.xmax && p.y >= clip.ymin && p.y <= clip.ymax;
}

// A point during clipping, its coordinates held as singles.
struct ClipPoint {
    Single x, y;
};

Single single(int value) { return storeSingle(widenInt(value)); }

struct ClipBounds {
    Single xmin, xmax, ymin, ymax;

    int outcode(const ClipPoint& p) const {
        return (isLess(widen(p.x), widen(xmin)) ? 1 : 0) +
               (isGreater(widen(p.x), widen(xmax)) ? 2 : 0) +
               (isLess(widen(p.y), widen(ymin)) ? 4 : 0) +
               (isGreater(widen(p.y), widen(ymax)) ? 8 : 0);
    }
};

// Moves the endpoints onto the clip rectangle in single precision, from the slope and
// intercept of the unclipped line. False when the line misses the rectangle.
bool clipLine(ClipPoint& p1, ClipPoint& p2, const ClipBounds& bounds) {
    const bool vertical = isEqual(widen(p1.x), widen(p2.x));
    Single m, b;
    if (!vertical) {
        m = storeSingle((widen(p2.y) - widen(p1.y)) / (widen(p2.x) - widen(p1.x)));
        b = storeSingle(widen(p1.y) - widen(p1.x) * m);
    }
    // Every move puts one coordinate on a bound, so a handful of moves settles any line;
    // the limit only guards against rounding that keeps a point outside.
    for (int moves = 0; moves < 16; ++moves) {
        const int code1 = bounds.outcode(p1);
        const int code2 = bounds.outcode(p2);
        if (code1 == 0 && code2 == 0) return true;
        if ((code1 & code2) != 0) return false;
        ClipPoint& p = code1 != 0 ? p1 : p2;
        const int code = code1 != 0 ? code1 : code2;
        if (vertical) {
            if (code & 4) p.y = bounds.ymin;
            if (code & 8) p.y = bounds.ymax;
        } else if (code & 1) {
            p.x = bounds.xmin;
            p.y = storeSingle(widen(bounds.xmin) * m + b);
        } else if (code & 2) {
            p.x = bounds.xmax;
            p.y = storeSingle(widen(bounds.xmax) * m + b);
        } else if (code & 4) {
            p.y = bounds.ymin;
            p.x = storeSingle((widen(bounds.ymin) - widen(b)) / widen(m));
        } else {
            p.y = bounds.ymax;
            p.x = storeSingle((widen(bounds.ymax) - widen(b)) / widen(m));
        }
    }
    return false;
}

}  // namespace

void Drawing::requireGraphics(std::uint16_t position) {
    if (!screen_.inGraphicsMode()) throw RuntimeError{errorIllegalFunctionCall, position};
}

void Drawing::plotPoint(Extended x, Extended y, std::uint16_t position) {
    requireGraphics(position);
    const PixelPoint p = convert(x, y);
    const bool onScreen = !p.outOfRange && inside(p, screen_.clipRect());
    if (watcher_ != nullptr && !p.outOfRange) watcher_->pointPlotted(p.x, p.y, onScreen);
    if (!onScreen) return;
    screen_.surface().at(p.x, p.y) = screen_.drawColour();
    screen_.surfaceChanged();
}

void Drawing::drawLine(Single x1, Single y1, Extended x2, Extended y2, std::uint16_t position) {
    requireGraphics(position);
    PixelPoint a = convert(widen(x1), widen(y1));
    PixelPoint b = convert(x2, y2);
    const ClipRect& clip = screen_.clipRect();
    if (!inside(a, clip) || !inside(b, clip)) {
        const ClipBounds bounds{single(clip.xmin), single(clip.xmax), single(clip.ymin),
                                single(clip.ymax)};
        ClipPoint p1{single(a.x), single(a.y)};
        ClipPoint p2{single(b.x), single(b.y)};
        if (!clipLine(p1, p2, bounds)) return;
        a = convert(widen(p1.x), widen(p1.y));
        b = convert(widen(p2.x), widen(p2.y));
    }
    rasterise(a.x, a.y, b.x, b.y);
    screen_.surfaceChanged();
}

void Drawing::rasterise(int x1, int y1, int x2, int y2) {
    // From the left end; with both ends in one column, from the second point.
    const bool fromFirst = x1 < x2;
    const int xs = fromFirst ? x1 : x2, ys = fromFirst ? y1 : y2;
    const int xe = fromFirst ? x2 : x1, ye = fromFirst ? y2 : y1;
    const int dx = xe - xs;
    const int dy = std::abs(ye - ys);
    const int sy = ys < ye ? 1 : -1;
    const std::uint8_t colour = screen_.drawColour();
    const ClipRect& clip = screen_.clipRect();
    auto put = [&](int x, int y) {
        // The clipped ends are on the screen; the test keeps a pixel that rounding put
        // one step outside from reaching beyond the surface.
        if (x >= clip.xmin && x <= clip.xmax && y >= clip.ymin && y <= clip.ymax) {
            screen_.surface().at(x, y) = colour;
        }
    };
    int x = xs, y = ys;
    if (dx >= dy) {
        int d = 2 * dy - dx;
        put(x, y);
        for (int i = 1; i <= dx; ++i) {
            ++x;
            if (d >= 0) {
                y += sy;
                d += 2 * dy - 2 * dx;
            } else {
                d += 2 * dy;
            }
            put(x, y);
        }
    } else {
        int d = 2 * dx - dy;
        put(x, y);
        for (int j = 1; j <= dy; ++j) {
            y += sy;
            if (d >= 0) {
                ++x;
                d += 2 * dx - 2 * dy;
            } else {
                d += 2 * dx;
            }
            put(x, y);
        }
    }
}

}  // namespace zerlo
