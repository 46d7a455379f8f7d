// The picture as seen, at the window's size at the start: what the window spends on each
// frame it presents, and a recording with --picture seen on each frame it takes.
#include <benchmark/benchmark.h>

#include "frontends/picture/seen_picture.h"

namespace zerlo::bench {
namespace {

Surface stripes() {
    Surface surface;
    for (std::size_t i = 0; i < surface.pixels.size(); ++i)
        surface.pixels[i] = static_cast<std::uint8_t>((i / 3 + i / 640) % 16);
    return surface;
}

void seenPicture1280x960(benchmark::State& state) {
    const Surface surface = stripes();
    RgbPicture picture;
    for (auto _ : state) {
        drawSeenPicture(surface, Size{1280, 960}, picture);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}

// The rows of the progress text changed, as on most frames of a pass.
void seenRows8to15(benchmark::State& state) {
    Surface surface = stripes();
    SeenPicture seen;
    seen.resize(Size{1280, 960});
    seen.update(surface);
    std::uint8_t colour = 0;
    for (auto _ : state) {
        colour = static_cast<std::uint8_t>((colour + 1) % 16);
        for (int y = 8; y < 16; ++y) surface.row(y)[100] = colour;
        benchmark::DoNotOptimize(seen.update(surface));
    }
}

BENCHMARK(seenPicture1280x960)->Unit(benchmark::kMillisecond);
BENCHMARK(seenRows8to15)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zerlo::bench
