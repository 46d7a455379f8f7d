// Reading the whole screen back as text, which a front end may do on every frame: a screen
// full of glyphs (every cell a table lookup) and one full of drawing (every cell braille).
#include <benchmark/benchmark.h>

#include "frontends/picture/cell_reader.h"
#include "machine/display/text_cells.h"

namespace zerlo::bench {
namespace {

Surface screenOfGlyphs() {
    Surface surface;
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const auto code = static_cast<std::uint8_t>(33 + cellIndex(row, column) % 94);
            drawGlyph(cellPixels(surface, row, column), glyphMasks[code], eightPixels(15));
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

void screenTextOfGlyphs(benchmark::State& state) { screenTextOf(state, screenOfGlyphs()); }
void screenTextOfDrawing(benchmark::State& state) { screenTextOf(state, screenOfDrawing()); }

BENCHMARK(screenTextOfGlyphs);
BENCHMARK(screenTextOfDrawing);

}  // namespace
}  // namespace zerlo::bench
