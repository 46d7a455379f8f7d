// Drawing primitives: lines and points in screen pixel coordinates.
#pragma once

#include <cstdint>

#include "machine/x87/extended.h"
#include "machine/x87/single.h"

namespace zerlo {

class RunWatcher;
class Screen;

class Drawing {
public:
    explicit Drawing(Screen& screen) : screen_(screen) {}

    // The segment from (x1, y1) to (x2, y2), both ends included, clipped to clipRect.
    void drawLine(Single x1, Single y1, Extended x2, Extended y2, std::uint16_t position);
    // The pixel at the rounded position, when it lies inside clipRect.
    void plotPoint(Extended x, Extended y, std::uint16_t position);

    void watch(RunWatcher* watcher) { watcher_ = watcher; }

private:
    void requireGraphics(std::uint16_t position);
    void rasterise(int x1, int y1, int x2, int y2);

    Screen& screen_;
    RunWatcher* watcher_ = nullptr;
};

}  // namespace zerlo
