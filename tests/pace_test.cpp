#include <gtest/gtest.h>

#include <chrono>

#include "console/arithmetic.h"
#include "console/console.h"
#include "frontends/common/pace.h"
#include "frontends/headless/headless_front_end.h"
#include "plotter/program.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

using std::chrono::duration;
using std::chrono::nanoseconds;

// The time a pass of the ellipse example takes when paced on a machine whose clock
// moves only when the pacing sleeps.
double pacedPassSeconds(const char* machine) {
    std::chrono::steady_clock::time_point now{};
    const PaceClock clock = modelledPaceClock(now);
    HeadlessFrontEnd headless(testing::keysOf(" 0.2,0,4,0,0,-1\n"), {});
    Pacing paced(headless.platform(), *findPacedMachine(machine), arithmeticSteps, clock);
    runProgram(paced.platform());
    return duration<double>(now.time_since_epoch()).count();
}

TEST(Pace, APassTakesAsLongAsOnThePeriodMachine) {
    EXPECT_NEAR(pacedPassSeconds("pc"), 9 * 60, 30);
    EXPECT_NEAR(pacedPassSeconds("at"), 3 * 60, 15);
    EXPECT_NEAR(pacedPassSeconds("386"), 30, 3);
}

TEST(Pace, MachinesByName) {
    EXPECT_NE(findPacedMachine("pc"), nullptr);
    EXPECT_EQ(findPacedMachine("vax"), nullptr);
    EXPECT_EQ(pacedMachineNames(), "pc, at, 386");
}

}  // namespace
}  // namespace zerlo
