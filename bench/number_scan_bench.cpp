// The number scan of a coefficient line against std::from_chars (float) of the same
// six numbers. Both read the numbers one after the other, skipping the commas, and
// both end with a single per number.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string_view>

#include "bench_support.h"
#include "console/arithmetic.h"
#include "console/number_scan.h"

namespace zerlo::bench {
namespace {

constexpr std::string_view shortLine = "0.2,0,4,0,0,-1";
// Signs, exponents, a small fraction and up to nine digits take the scan through more cases than
// the short line does.
constexpr std::string_view longLine = "-1.234567,2.5E-3,12345.67,-0.0001234,3.14159265,1E+10";
// Both lines must hold exactly this many numbers, since the loops count items and do not look for
// the end of the line.
constexpr int numbersPerLine = 6;

// Each benchmark selects its own unit before the timed loop, so the result does not depend on
// which benchmarks ran earlier.
void scanLine(benchmark::State& state, std::string_view line, Arithmetic arithmetic) {
    if (!selectArithmetic(arithmetic)) {
        state.SkipWithError("this build has no native unit");
        return;
    }
    const auto* text = reinterpret_cast<const std::uint8_t*>(line.data());
    for (auto _ : state) {
        std::size_t position = 0;
        for (int item = 0; item < numbersPerLine; ++item) {
            // The scan moves position past the number it read: in the short line "0.2" takes it
            // from 0 to 3, and the comma step below to 4, where the next number starts.
            benchmark::DoNotOptimize(storeSingle(scanNumber(text, line.size(), position)));
            if (position < line.size() && line[position] == ',') ++position;
        }
    }
    state.SetItemsProcessed(state.iterations() * numbersPerLine);
}

void fromCharsLine(benchmark::State& state, std::string_view line) {
    for (auto _ : state) {
        const char* next = line.data();
        const char* const end = line.data() + line.size();
        for (int item = 0; item < numbersPerLine; ++item) {
            float value = 0;
            // The returned pointer is the first character not used, which here is a comma or the
            // end. from_chars accepts no leading blank or plus sign, so the lines have none; the
            // plus in 1E+10 belongs to the exponent and is allowed.
            next = std::from_chars(next, end, value).ptr;
            benchmark::DoNotOptimize(value);
            if (next < end && *next == ',') ++next;
        }
    }
    state.SetItemsProcessed(state.iterations() * numbersPerLine);
}

BENCHMARK_CAPTURE(scanLine, short_native, shortLine, Arithmetic::native);
BENCHMARK_CAPTURE(fromCharsLine, short, shortLine);
BENCHMARK_CAPTURE(scanLine, long_native, longLine, Arithmetic::native);
BENCHMARK_CAPTURE(fromCharsLine, long, longLine);
BENCHMARK_CAPTURE(scanLine, short_portable, shortLine, Arithmetic::portable);
BENCHMARK_CAPTURE(scanLine, long_portable, longLine, Arithmetic::portable);

}  // namespace
}  // namespace zerlo::bench
