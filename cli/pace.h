// Running at the speed of a period machine: a cost per console operation and per
// arithmetic step, and a platform that sleeps whenever the program gets ahead of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/platform.h"

namespace zerlo {

struct PacedMachine {
    std::string_view name;
    std::string_view description;
    std::chrono::nanoseconds perConsoleOperation;
    std::chrono::nanoseconds perArithmeticStep;
};

// The machines by name: the rows of pacedMachines(), in their order.
enum class PeriodMachine { pc, at, fast386 };

const PacedMachine& pacedMachine(PeriodMachine machine);
const PacedMachine* findPacedMachine(std::string_view name);
std::span<const PacedMachine> pacedMachines();
// How long the machine takes for a pass of the ellipse example.
std::chrono::nanoseconds passTime(const PacedMachine& machine);

// The time source and the sleep of the pacing: the system's, or a test's.
struct PaceClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::nanoseconds)> sleep;
};
PaceClock systemPaceClock();
// A clock that moves only when the pacing sleeps, kept in `now`: the paced run goes at
// once, and its clock tells the period machine's time.
PaceClock modelledPaceClock(std::chrono::steady_clock::time_point& now);
std::string pacedMachineNames();

// Wraps the display and the keyboard of a platform: before each drawing and each key it
// sleeps for as long as the period machine would still have been busy, by the console
// operations that drew and the thread's arithmetic steps. The host is the wrapped
// platform's own.
class Pacing final : public Display, public KeyboardPort {
public:
    Pacing(const Platform& inner, const PacedMachine& machine, PaceClock clock = systemPaceClock());

    Platform platform() { return Platform{*this, *this, inner_.host}; }

    void showGraphics(const Surface& surface) override { inner_.display.showGraphics(surface); }
    void surfaceChanged() override;
    void showText(const TextScreen& screen) override { inner_.display.showText(screen); }
    void textChanged() override { inner_.display.textChanged(); }
    std::optional<KeyCode> takeKey() override;
    bool waitForKey() override;

private:
    void keepPace();

    Platform inner_;
    const PacedMachine& machine_;
    PaceClock clock_;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t operations_ = 0;
    std::uint64_t stepsSeen_ = 0;
};

}  // namespace zerlo
