// One pass of the ellipse example in the window, which shows the picture as it is drawn,
// against the same pass headless. Needs a display (DISPLAY=:N, an Xvfb server will do);
// without one the window benchmark reports an error and the rest runs on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "console/console.h"
#include "frontends/window/window_front_end.h"
#include "plotter/program.h"

namespace zerlo::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The seconds that the program runs for, from the first key to the window's closing;
// nothing when no window can be opened.
std::optional<double> secondsInWindow(const std::vector<KeyCode>& keys, std::string& error) {
    std::unique_ptr<FrontEnd> window = openWindowFrontEnd(FrontEndOptions{keys}, error);
    if (!window) return std::nullopt;
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(runProgram(window->platform()));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double secondsHeadless(const std::vector<KeyCode>& keys) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(runHeadless(keys, environmentFor(Arithmetic::native)));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A run of eleven passes minus a run of one, per pass: the window presents at most at the
// refresh rate, and less often where a frame is slow to draw, so a pass is timed among
// others rather than alone.
constexpr int passesTimed = 10;

void windowPass(benchmark::State& state) {
    const std::vector<KeyCode> manyPasses = ellipsePassKeys(passesTimed + 1);
    const std::vector<KeyCode> onePass = ellipsePassKeys(1);
    for (auto _ : state) {
        std::string error;
        const std::optional<double> withPasses = secondsInWindow(manyPasses, error);
        const std::optional<double> withoutPasses = secondsInWindow(onePass, error);
        if (!withPasses || !withoutPasses) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        state.SetIterationTime((*withPasses - *withoutPasses) / passesTimed);
    }
}

void headlessPass(benchmark::State& state) {
    const std::vector<KeyCode> manyPasses = ellipsePassKeys(passesTimed + 1);
    const std::vector<KeyCode> onePass = ellipsePassKeys(1);
    for (auto _ : state) {
        state.SetIterationTime((secondsHeadless(manyPasses) - secondsHeadless(onePass)) /
                               passesTimed);
    }
}

// The machine's other work only ever adds time: the fastest repetition shows the cost best.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(windowPass)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(headlessPass)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

}  // namespace
}  // namespace zerlo::bench
