// Reading the whole screen back as text, which a front end may do on every frame: a screen
// full of glyphs (every cell a table lookup) and one full of drawing (every cell braille).
#include <benchmark/benchmark.h>

#include "machine/display/font.h"
#include "machine/display/surface.h"
#include "frontends/common/cell_reader.h"

namespace zerlo::bench {
namespace {

Surface screenOfGlyphs() {
    Surface surface;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const int cell = (y / cellSize) * textColumns + x / cellSize;
            const auto code = static_cast<std::uint8_t>(33 + cell % 94);
            const auto row = glyphRows[code][static_cast<std::size_t>(y % cellSize)];
            surface.at(x, y) = (row >> (7 - x % cellSize) & 1) != 0 ? 15 : 0;
        }
    }
    return surface;
}

Surface screenOfDrawing() {
    Surface surface;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x)
            surface.at(x, y) = static_cast<std::uint8_t>((x * y) % 7);
    }
    return surface;
}

void screenTextOf(benchmark::State& state, const Surface& surface) {
    for (auto _ : state) benchmark::DoNotOptimize(screenText(surface));
    state.SetItemsProcessed(state.iterations() * textRows * textColumns);
}

void screenTextOfGlyphs(benchmark::State& state) {
    screenTextOf(state, screenOfGlyphs());
}
void screenTextOfDrawing(benchmark::State& state) {
    screenTextOf(state, screenOfDrawing());
}

BENCHMARK(screenTextOfGlyphs);
BENCHMARK(screenTextOfDrawing);

}  // namespace
}  // namespace zerlo::bench
