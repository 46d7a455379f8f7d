// Running at the speed of a period machine: a cost per console operation and per
// arithmetic step, and a platform that sleeps whenever the program gets ahead of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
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

const PacedMachine* findPacedMachine(std::string_view name);

// The time source and the sleep of the pacing: the system's, or a test's.
struct PaceClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::nanoseconds)> sleep;
};
PaceClock systemPaceClock();
std::string pacedMachineNames();

// Forwards every call to the platform it wraps, after sleeping for as long as the period
// machine would still have been busy.
class PacedPlatform : public Platform {
public:
    // `steps` counts the arithmetic steps the program has taken so far.
    PacedPlatform(Platform& inner, const PacedMachine& machine, const std::uint64_t& steps,
                  PaceClock clock = systemPaceClock());

    void showGraphics(const Surface& surface) override { inner_.showGraphics(surface); }
    void surfaceChanged() override;
    void showText(const TextScreen& screen) override { inner_.showText(screen); }
    void textChanged() override { inner_.textChanged(); }
    std::optional<KeyCode> takeKey() override;
    bool waitForKey() override;
    std::vector<std::string> environment() override { return inner_.environment(); }
    int osMajorVersion() override { return inner_.osMajorVersion(); }
    bool canClaimMemory(std::size_t bytes) override { return inner_.canClaimMemory(bytes); }
    void writeStandardOutput(std::string_view text) override { inner_.writeStandardOutput(text); }
    void finish(std::string_view message) override { inner_.finish(message); }

private:
    void keepPace();

    Platform& inner_;
    const std::uint64_t& steps_;
    const PacedMachine& machine_;
    PaceClock clock_;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t operations_ = 0;
    std::uint64_t stepsSeen_ = 0;
};

}  // namespace zerlo
