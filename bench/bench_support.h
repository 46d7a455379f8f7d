// What several benchmarks share: whole headless runs and the grid the tracer visits.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard/key_code.h"
#include "machine/x87/single.h"

namespace zerlo::bench {

// The arithmetic of a run: the processor's x87 unit or the portable software one.
enum class Arithmetic { native, portable };

// The environment entries that choose the arithmetic of a whole run.
std::vector<std::string> environmentFor(Arithmetic arithmetic);

// Selects the unit for code that runs outside a whole run; false when this build has
// no native unit.
bool selectArithmetic(Arithmetic arithmetic);

// The keys of a run that leaves the help screen and then makes `passes` passes of the
// ellipse example, answering "s" between them and "n" after the last.
std::vector<KeyCode> ellipsePassKeys(int passes);

// One whole run of the program on the headless back end; gives its exit code.
int runHeadless(const std::vector<KeyCode>& keys, const std::vector<std::string>& environment);

// The 200 values that each loop variable of the trace takes: -10 stepped by the single
// 0.1 in single precision.
inline constexpr int gridSize = 200;
const std::array<Single, gridSize>& gridValues();

}  // namespace zerlo::bench
