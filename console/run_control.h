// Run control: the process start-up and its checks, pending arithmetic errors, the
// run-time error message and the stop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/arithmetic.h"
#include "console/run_stop.h"

namespace zerlo {

class Host;
class Screen;

// The run's state: its errors, its exit code, the mode it started in and what the start-up
// found.
struct RunState {
    std::uint16_t pendingError = 0;
    std::uint16_t lastError = 0;
    std::uint32_t errorPosition = 0;
    std::uint16_t exitCode = 0;
    std::int16_t startMode = 3;
    bool coprocessorPresent = false;
    std::uint8_t osMajor = 0;
};

// The four settings; each yes, no, or not given. "HERC" and "VGA" are read as the original
// read them, but with the display always a VGA-class colour adapter they change nothing.
struct EnvironmentSettings {
    std::optional<bool> coprocessor;   // "87"
    std::optional<bool> cgaSnowCheck;  // "CGASNOWCHK"
    std::optional<bool> hercules;      // "HERC"
    std::optional<bool> vga;           // "VGA"
};

EnvironmentSettings readEnvironmentSettings(const std::vector<std::string>& entries);

// The error number for a fault of the given kind in the given class of operation.
std::uint16_t errorNumberOfFault(FaultKind kind, OperationClass operation);

// The run-time error message, such as "Error 6 at pgm-ctr: 950".
std::string runtimeErrorMessage(std::uint16_t error, std::uint32_t position);

// The run: its start, its pending arithmetic error and its one stop. It sits above the
// other services, which raise their errors and stops as values (run_stop.h) that reach it.
class RunControl final : public FaultRecorder {
public:
    RunControl(Host& host, Screen& screen) : host_(host), screen_(screen) {}
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;
    // The hook never points at a run that has ended, however it ended.
    ~RunControl() { removeHooks(); }

    // The process: start-up and its checks, then `program`, the plotter, until it stops.
    // Gives the process exit code.
    int runProcess(const std::function<void()>& program);

    // Runs `steps` as the plotter's, up to the stop that ends them: the one place where
    // every stop ends. A run-time error is reported on the start-up screen; the display is
    // given back and the host told, by its finish, that the run has ended. False when the
    // steps return without a stop.
    bool runUntilStop(const std::function<void()>& steps);

    // Routes the arithmetic's faults to this run; the process start-up does it, and a run
    // that is driven step by step calls it itself.
    void installHooks();
    void removeHooks();

    void startProgram();
    void pollPendingError(std::uint16_t position) const {
        if (state_.pendingError != 0) [[unlikely]]
            throw RuntimeError{0, position};
    }
    void recordFault(FaultKind kind, OperationClass operation) override;
    [[noreturn]] void endProgram() const { throw ProgramEnd{}; }

    const RunState& state() const { return state_; }
    const EnvironmentSettings& settings() const { return settings_; }

private:
    bool passStartUpChecks();
    void reportError(const RuntimeError& raised);

    Host& host_;
    Screen& screen_;
    RunState state_;
    EnvironmentSettings settings_;
};

}  // namespace zerlo
