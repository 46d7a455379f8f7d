// One whole pass of the ellipse example, and the floor under it: the pass's own
// arithmetic and glyph stores with nothing around them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "bench_support.h"
#include "console/arithmetic.h"
#include "console/number_text.h"
#include "machine/display/text_cells.h"

namespace zerlo::bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsOfRun(const std::vector<KeyCode>& keys, const std::vector<std::string>& environment) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(runHeadless(keys, environment));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A run with one pass minus a run that stops at the first coefficient prompt: what is
// left is the pass alone, from the typed coefficients to the answer.
void wholePass(benchmark::State& state, Arithmetic arithmetic) {
    if (arithmetic == Arithmetic::native && nativeUnit() == nullptr) {
        state.SkipWithError("this build has no native unit");
        return;
    }
    const std::vector<KeyCode> onePass = ellipsePassKeys(1);
    const std::vector<KeyCode> noPass = ellipsePassKeys(0);
    const std::vector<std::string> environment = environmentFor(arithmetic);
    for (auto _ : state) {
        const double withPass = secondsOfRun(onePass, environment);
        const double withoutPass = secondsOfRun(noPass, environment);
        state.SetIterationTime(withPass - withoutPass);
    }
}

// The length of a number's text, as the progress line writes it.
int textLength(Single value) {
    const std::optional<NumberText> text = formatSingle(value);
    return text ? text->length : 0;
}

// The glyph cells that the progress texts of one pass write: X, " ", Y, four blanks
// at each of the 200 × 200 grid points.
struct ProgressCells {
    std::array<int, gridSize> perPoint{};  // by Y, without the X text
    std::array<int, gridSize> ofX{};
    long total = 0;
};

ProgressCells progressCells() {
    ProgressCells cells;
    const auto& grid = gridValues();
    for (int i = 0; i < gridSize; ++i) {
        cells.ofX[static_cast<std::size_t>(i)] = textLength(grid[static_cast<std::size_t>(i)]);
        cells.perPoint[static_cast<std::size_t>(i)] =
            1 + textLength(grid[static_cast<std::size_t>(i)]) + 4;
    }
    for (int x : cells.ofX) {
        for (int rest : cells.perPoint) cells.total += x + rest;
    }
    return cells;
}

// Eight 8-byte row stores of a fixed pattern per cell, along row 2 from column 1, as
// the progress text lies.
void storeCells(Surface& surface, int count) {
    constexpr std::uint64_t pattern = 0x0F000F0F0F0F000FULL;
    for (int column = 1; column <= count; ++column) {
        std::uint8_t* cell = cellPixels(surface, 2, column);
        for (int y = 0; y < cellSize; ++y)
            std::memcpy(cell + y * screenWidth, &pattern, sizeof pattern);
    }
}

void floorOfPass(benchmark::State& state, Arithmetic arithmetic) {
    if (!selectArithmetic(arithmetic)) {
        state.SkipWithError("this build has no native unit");
        return;
    }
    const auto& grid = gridValues();
    const ProgressCells cells = progressCells();
    // The coefficients as the input stores them.
    const Single a11 = Single::fromFloat(0.2f), a12{}, a22 = Single::fromFloat(4.0f), a13{}, a23{},
                 a33 = Single::fromFloat(-1.0f);
    const Single tolerance = Single::fromFloat(0.35f);
    const Extended two = widenInt(2);
    Surface surface;
    benchmark::DoNotOptimize(surface.pixels.data());
    for (auto _ : state) {
        int onCurve = 0;
        for (std::size_t i = 0; i < gridSize; ++i) {
            const Single x = grid[i];
            for (std::size_t j = 0; j < gridSize; ++j) {
                const Single y = grid[j];
                Extended f = power(widen(x), two, 0) * a11;
                f = f + a12 * 2 * x * y;
                f = f + power(widen(y), two, 0) * a22;
                f = f + a13 * 2 * x;
                f = f + a23 * 2 * y;
                f = f + a33;
                const Single stored = storeSingle(f);
                onCurve += isLess(absolute(widen(stored)), widen(tolerance)) ? 1 : 0;
                storeCells(surface, cells.ofX[i] + cells.perPoint[j]);
                benchmark::ClobberMemory();
            }
        }
        benchmark::DoNotOptimize(onCurve);
    }
    state.counters["cells"] = static_cast<double>(cells.total);
}

BENCHMARK_CAPTURE(wholePass, native, Arithmetic::native)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePass, portable, Arithmetic::portable)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floorOfPass, native, Arithmetic::native)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floorOfPass, portable, Arithmetic::portable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zerlo::bench
