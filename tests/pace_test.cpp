#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "cli/pace.h"
#include "console/arithmetic.h"
#include "console/console.h"
#include "frontends/headless/headless_front_end.h"
#include "plotter/program.h"
#include "support/headless_run.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using std::chrono::duration;
using std::chrono::nanoseconds;

// The time a pass of the ellipse example takes when paced on a machine whose clock
// moves only when the pacing sleeps.
double pacedPassSeconds(std::string_view machine) {
    std::chrono::steady_clock::time_point now{};
    const PaceClock clock = modelledPaceClock(now);
    HeadlessFrontEnd headless(testing::keysOf(" 0.2,0,4,0,0,-1\n"), {});
    Pacing paced(headless.platform(), *findPacedMachine(machine), clock);
    runProgram(paced.platform());
    return duration<double>(now.time_since_epoch()).count();
}

TEST(Pace, APassTakesAsLongAsOnThePeriodMachine) {
    EXPECT_NEAR(pacedPassSeconds("pc"), 8.5 * 60, 15);
    EXPECT_NEAR(pacedPassSeconds("at"), 3 * 60, 15);
    EXPECT_NEAR(pacedPassSeconds("386"), 30, 3);
}

// The time a pass is said to take (the progress line's) is the time the pacing gives it,
// to within the slices too short to sleep.
TEST(Pace, APassTakesTheTimeItIsSaidToTake) {
    for (const PacedMachine& machine : pacedMachines()) {
        EXPECT_NEAR(pacedPassSeconds(machine.name), duration<double>(passTime(machine)).count(),
                    0.01)
            << machine.name;
    }
}

// The pacing counts arithmetic steps: a run must count exactly as many, on either unit,
// however the program comes by its results. The counts of the help screen's examples, of
// two passes and of an overflowing coefficient.
TEST(Pace, EveryRunCountsItsSteps) {
    struct Case {
        const char* keys;
        std::uint64_t steps;
    };
    const Case cases[] = {
        {" 1,0,0,0,-1,0\nn\n", 2127647},
        {" 0.2,0,4,0,0,-1\nn\n", 2127264},
        {" 0,1,0,0,0,0,1\nn\n", 2130199},
        {" 0.2,0,4,0,0,-1\ns\n1,0,0,0,-1,0\nn\n", 4254828},
        {" 1e39\n", 91},
    };
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{}, std::vector<std::string>{"87=N"}}) {
        for (const Case& c : cases) {
            const std::uint64_t before = arithmeticSteps();
            testing::runScript(c.keys, environment);
            EXPECT_EQ(arithmeticSteps() - before, c.steps)
                << c.keys << (environment.empty() ? "" : " with 87=N");
        }
    }
}

TEST(Pace, MachinesByName) {
    EXPECT_NE(findPacedMachine("pc"), nullptr);
    EXPECT_EQ(findPacedMachine("vax"), nullptr);
    EXPECT_EQ(pacedMachineNames(), "pc, at, 386");
    // The named machines are the table's rows, the one the name finds.
    for (const auto& [machine, name] :
         {std::pair{PeriodMachine::pc, "pc"}, std::pair{PeriodMachine::at, "at"},
          std::pair{PeriodMachine::fast386, "386"}})
        EXPECT_EQ(&pacedMachine(machine), findPacedMachine(name)) << name;
}

}  // namespace
}  // namespace zerlo
