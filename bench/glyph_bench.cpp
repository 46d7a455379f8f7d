// Glyph output on a console in mode 8: a progress-line sized text and one character,
// each written at row 2, column 1, as the trace writes its progress text.
#include <benchmark/benchmark.h>

#include "support/test_console.h"

namespace zerlo::bench {
namespace {

constexpr std::uint16_t noPosition = 0;

void locateAndPrintString25(benchmark::State& state) {
    testing::TestConsole console;
    Screen& screen = console.screen();
    constexpr Bytes text = " 9.900003   9.900003     ";
    static_assert(text.size() == 25);
    for (auto _ : state) {
        screen.locate(2, 1, noPosition);
        screen.printString(text);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void locateAndWriteText1(benchmark::State& state) {
    testing::TestConsole console;
    Screen& screen = console.screen();
    for (auto _ : state) {
        screen.locate(2, 1, noPosition);
        screen.writeText("A");
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(locateAndPrintString25);
BENCHMARK(locateAndWriteText1);

}  // namespace
}  // namespace zerlo::bench
