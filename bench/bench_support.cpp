/*
 * Turns a choice of arithmetic and a number of ellipse passes into what the benchmarks run. For
 * whole runs, environmentFor and ellipsePassKeys make the arguments that runHeadless takes. Code
 * timed outside a run calls selectArithmetic first and can then take operands from gridValues,
 * which are computed once and shared.
 */
#include "bench_support.h"
#include "plotter/program.h"

#include <stdexcept>

#include "console/arithmetic.h"
#include "console/console.h"
#include "frontends/common/keystroke_script.h"
#include "frontends/headless/headless_front_end.h"

namespace zerlo::bench {

std::vector<std::string> environmentFor(Arithmetic arithmetic) {
    if (arithmetic == Arithmetic::portable) return {"87=N"};
    return {};
}

bool selectArithmetic(Arithmetic arithmetic) {
    if (arithmetic == Arithmetic::portable) {
        selectUnit(portableUnit());
    } else if (const ExtendedUnit* native = nativeUnit()) {
        selectUnit(*native);
    } else {
        // Neither unit nor settings have been changed here, so the caller must stop.
        return false;
    }
    applySettings(standardSettings);
    return true;
}

std::vector<KeyCode> ellipsePassKeys(int passes) {
    std::string script = " ";
    // Zero passes leave only the space, so the run ends at the first prompt; two give
    // coefficients, "s", coefficients, "n".
    for (int pass = 1; pass <= passes; ++pass) {
        script += "0.2,0,4,0,0,-1\n";
        script += pass < passes ? "s\n" : "n\n";
    }
    std::string error;
    std::optional<std::vector<KeyCode>> keys = parseKeystrokeScript(script, error);
    if (!keys) throw std::invalid_argument(error);
    return *keys;
}

int runHeadless(const std::vector<KeyCode>& keys, const std::vector<std::string>& environment) {
    std::string output;  // keeps any message off the benchmark's own output
    HeadlessFrontEnd platform(keys, environment, &output);
    return runProgram(platform.platform());
}

const std::array<Single, gridSize>& gridValues() {
    static const std::array<Single, gridSize> values = [] {
        std::array<Single, gridSize> grid{};
        const ScopedSettings quiet(faultsOff);
        const Single step = Single::fromFloat(0.1f);
        Single value = storeSingle(-widenInt(10));
        for (Single& entry : grid) {
            // Stored before stepping: the first entry is -10 and the last is near 9.9, with the
            // rounding of each sum carried along.
            entry = value;
            value = storeSingle(widen(step) + widen(value));
        }
        return grid;
    }();
    return values;
}

}  // namespace zerlo::bench
