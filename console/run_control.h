// Run control: the process start-up and its checks, pending arithmetic errors, the
// run-time error message and the stop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/arithmetic.h"

namespace zerlo {

class Host;
class Screen;

// Thrown by the stop to leave the plotter, whose steps after it are never reached.
struct ProgramStopped {};

enum class ProcessorClass : std::uint8_t { i8086, i80286OrLater };

// The run's state as the original kept it. Fields marked "kept" are recorded at the start
// and never read: on this machine nothing depends on them (the cursor shape of the
// start-up text mode is the front-end's, and no check looks at the minor version or the
// processor class).
struct RunState {
    std::uint16_t pendingError = 0;
    std::uint16_t lastError = 0;
    std::uint32_t errorPosition = 0;
    std::uint16_t exitCode = 0;
    std::int16_t startMode = 3;
    std::uint16_t startCursorShape = 0x0607;  // kept
    bool coprocessorPresent = false;
    ProcessorClass processorClass = ProcessorClass::i80286OrLater;  // kept
    std::uint8_t osMajor = 0;
    std::uint8_t osMinor = 0;  // kept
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

class RunControl {
public:
    explicit RunControl(Host& host);
    void attach(Screen& screen) { screen_ = &screen; }

    // The process: start-up and its checks, then `plotter`, which never returns. Gives
    // the process exit code. `clearPlotterVariables` is startProgram's reset of the
    // plotter's own variables.
    int runProcess(void (*plotter)(), void (*clearPlotterVariables)());

    // Routes the arithmetic's faults and immediate errors to this run; the process
    // start-up does it, and a run that is driven step by step calls it itself.
    void installHooks();
    void removeHooks();

    void startProgram();
    void pollPendingError(std::uint16_t position) {
        if (state_.pendingError != 0) [[unlikely]]
            runtimeError(0, position);
    }
    void recordFault(FaultKind kind, OperationClass operation);
    [[noreturn]] void runtimeError(std::uint16_t error, std::uint16_t position);
    [[noreturn]] void endProgram();

    const RunState& state() const { return state_; }
    const EnvironmentSettings& settings() const { return settings_; }

private:
    bool passStartUpChecks();
    void restoreDisplay();
    [[noreturn]] void stop(const std::string& message);

    Host& host_;
    Screen* screen_ = nullptr;
    RunState state_;
    EnvironmentSettings settings_;
    void (*clearPlotterVariables_)() = nullptr;
};

}  // namespace zerlo
