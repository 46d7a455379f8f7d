#include "cli/pace.h"

#include <array>

#include "frontends/system/system.h"
#include "machine/x87/step_count.h"

namespace zerlo {
namespace {

using std::chrono::nanoseconds;

// Costs fitted to a run of the ellipse example, which takes 2,127,264 arithmetic steps
// (the form, the loop tests and two number conversions at each of the 40,000 grid points)
// and 160,288 console operations that draw (four texts per grid point, the help screen and
// the prompts), as the pacing counts them: Pace.EveryRunCountsItsSteps pins the steps, and
// Pace.APassTakesTheTimeItIsSaidToTake this estimate against the pacing's own time.
constexpr std::int64_t passSteps = 2'127'264;
constexpr std::int64_t passOperations = 160'288;
constexpr std::array<PacedMachine, 3> machines{{
    {"pc", "IBM PC, 8088 at 4.77 MHz with an 8087: a pass in about 8.5 minutes",
     nanoseconds(1'000'000), nanoseconds(165'000)},
    {"at", "IBM PC/AT, 80286 at 8 MHz with an 80287: a pass in about three minutes",
     nanoseconds(330'000), nanoseconds(55'000)},
    {"386", "a fast 386 at 33 MHz with its 387: a pass in about half a minute", nanoseconds(55'000),
     nanoseconds(9'300)},
}};

// Sleeping is worth it only in slices the system timer can honour.
constexpr nanoseconds smallestSleep{1'000'000};

}  // namespace

const PacedMachine* findPacedMachine(std::string_view name) {
    for (const PacedMachine& machine : machines) {
        if (machine.name == name) return &machine;
    }
    return nullptr;
}

const PacedMachine& pacedMachine(PeriodMachine machine) {
    return machines[static_cast<std::size_t>(machine)];
}

std::span<const PacedMachine> pacedMachines() { return machines; }

nanoseconds passTime(const PacedMachine& machine) {
    return machine.perArithmeticStep * passSteps + machine.perConsoleOperation * passOperations;
}

std::string pacedMachineNames() {
    std::string names;
    for (const PacedMachine& machine : machines) {
        if (!names.empty()) names += ", ";
        names += machine.name;
    }
    return names;
}

PaceClock systemPaceClock() {
    return PaceClock{[] { return std::chrono::steady_clock::now(); }, systemSleep};
}

PaceClock modelledPaceClock(std::chrono::steady_clock::time_point& now) {
    return PaceClock{[&now] { return now; }, [&now](nanoseconds duration) { now += duration; }};
}

Pacing::Pacing(const Platform& inner, const PacedMachine& machine, PaceClock clock)
    : inner_(inner),
      machine_(machine),
      clock_(std::move(clock)),
      start_(clock_.now()),
      stepsSeen_(arithmeticSteps()) {}

void Pacing::surfaceChanged() {
    ++operations_;
    keepPace();
    inner_.display.surfaceChanged();
}

std::optional<KeyCode> Pacing::takeKey() {
    keepPace();
    return inner_.keyboard.takeKey();
}

bool Pacing::waitForKey() {
    // Time spent waiting for the user is not the machine's.
    const bool keysMayCome = inner_.keyboard.waitForKey();
    start_ = clock_.now();
    stepsSeen_ = arithmeticSteps();
    operations_ = 0;
    return keysMayCome;
}

void Pacing::keepPace() {
    // A run being ended does not wait for the period machine.
    if (inner_.host.stopRequested()) return;
    const std::uint64_t steps = arithmeticSteps() - stepsSeen_;
    const nanoseconds modelled =
        machine_.perConsoleOperation * static_cast<std::int64_t>(operations_) +
        machine_.perArithmeticStep * static_cast<std::int64_t>(steps);
    const auto elapsed = clock_.now() - start_;
    const nanoseconds ahead = modelled - std::chrono::duration_cast<nanoseconds>(elapsed);
    if (ahead >= smallestSleep) clock_.sleep(ahead);
}

}  // namespace zerlo
