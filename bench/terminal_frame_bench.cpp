// One frame of the terminal front-end: the 2000 cells read from the surface and the
// escape sequences for the cells that changed. It runs at most 60 times a second while the
// program draws, so it must stay far below a frame's 16 ms.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "frontends/common/keystroke_script.h"
#include "frontends/headless/headless_front_end.h"
#include "frontends/terminal/terminal_frame.h"
#include "plotter/program.h"

namespace zerlo::bench {
namespace {

// The picture after the ellipse example: axes, curve and text.
Surface ellipsePicture() {
    std::string error;
    HeadlessFrontEnd platform(*parseKeystrokeScript(" 0.2,0,4,0,0,-1\n", error), {});
    runProgram(platform.platform());
    return *platform.lastPicture();
}

// A frame after one text cell changed, as while the tracer rewrites the scan position.
void terminalFrameOneCellChanged(benchmark::State& state) {
    Surface surface = ellipsePicture();
    FrameWriter writer(ColourDepth::trueColour);
    ScreenCells cells;
    TerminalFrame frame;
    std::string out;
    cells.ofSurface(surface, frame);
    writer.update(frame, out);
    std::uint8_t ink = 0;
    for (auto _ : state) {
        ink ^= 15;
        for (int y = 8; y < 16; ++y) surface.at(4, y) = ink;  // a stroke in row 2, column 1
        out.clear();
        cells.ofSurface(surface, frame);
        writer.update(frame, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(terminalFrameOneCellChanged)->Unit(benchmark::kMicrosecond);

// The whole screen rewritten, as after a resize.
void terminalFrameRedraw(benchmark::State& state) {
    const Surface surface = ellipsePicture();
    FrameWriter writer(ColourDepth::trueColour);
    ScreenCells cells;
    TerminalFrame frame;
    std::string out;
    for (auto _ : state) {
        out.clear();
        writer.forget();
        cells.ofSurface(surface, frame);
        writer.update(frame, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(terminalFrameRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zerlo::bench
