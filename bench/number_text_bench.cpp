// formatSingle against std::to_chars (general format, 7 significant digits) on the same
// values: the 200 grid values of the trace and random finite singles.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <random>

#include "bench_support.h"
#include "console/number_text.h"

namespace zerlo::bench {
namespace {

// Copies the grid array into a vector so that both sources of values have the same type and can be
// passed as the same kind of function pointer.
const std::vector<Single>& gridSingles() {
    static const std::vector<Single> values(gridValues().begin(), gridValues().end());
    return values;
}

// Finite singles of every magnitude, from uniformly random bit patterns.
const std::vector<Single>& randomSingles() {
    static const std::vector<Single> values = [] {
        // The fixed seed gives the same values in each run, so timings can be compared between
        // runs.
        std::mt19937 random(20240601);
        std::vector<Single> singles;
        while (singles.size() < 1024) {
            const Single value{static_cast<std::uint32_t>(random())};
            // Patterns with all exponent bits set are infinities or NaNs, about 1 in 256, and are
            // drawn again. The loop counts accepted values, so the list always ends with 1024.
            if (value.isFinite()) singles.push_back(value);
        }
        return singles;
    }();
    return values;
}

// The values come as a function, not a list, so that they are first asked for after a unit has
// been selected: building the grid needs the arithmetic layer. The call also stands before the
// timed loop, which keeps the building out of the measurement.
void formatSingles(benchmark::State& state, const std::vector<Single>& (*values)(),
                   Arithmetic arithmetic) {
    if (!selectArithmetic(arithmetic)) {
        state.SkipWithError("this build has no native unit");
        return;
    }
    const std::vector<Single>& singles = values();
    for (auto _ : state) {
        for (Single value : singles) benchmark::DoNotOptimize(formatSingle(value));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(singles.size()));
}

void toCharsFloats(benchmark::State& state, const std::vector<Single>& (*values)()) {
    const std::vector<Single>& singles = values();
    // Room to spare: seven digits in general format need at most 13 characters, as in
    // -1.234567e-38. to_chars writes no terminating zero.
    char text[32];
    for (auto _ : state) {
        for (Single value : singles) {
            const std::to_chars_result result = std::to_chars(
                text, text + sizeof text, value.toFloat(), std::chars_format::general, 7);
            // Passing out a pointer into text makes the buffer visible to the outside, and
            // ClobberMemory then forces the characters to be written. Without the pair the
            // compiler could drop the stores.
            benchmark::DoNotOptimize(result.ptr);
            benchmark::ClobberMemory();
        }
    }
    // Items are values, so the rates for the 200 grid values and the 1024 random ones can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(singles.size()));
}

// The to_chars cases take no arithmetic argument because they use no Extended unit; each stands
// beside the native case on the same values.
BENCHMARK_CAPTURE(formatSingles, grid_native, gridSingles, Arithmetic::native);
BENCHMARK_CAPTURE(toCharsFloats, grid, gridSingles);
BENCHMARK_CAPTURE(formatSingles, random_native, randomSingles, Arithmetic::native);
BENCHMARK_CAPTURE(toCharsFloats, random, randomSingles);
BENCHMARK_CAPTURE(formatSingles, grid_portable, gridSingles, Arithmetic::portable);
BENCHMARK_CAPTURE(formatSingles, random_portable, randomSingles, Arithmetic::portable);

}  // namespace
}  // namespace zerlo::bench
