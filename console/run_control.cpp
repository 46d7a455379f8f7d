/*
 * Runs a program from set-up to exit code: reads the environment, selects the arithmetic unit,
 * checks the machine, starts the screen and turns the program's stop into a message and calls to
 * the host. Errors and regular ends arrive as exceptions, which runUntilStop catches. Arithmetic
 * faults arrive through the fault recorder instead and wait in state_ as a pending error number,
 * which outranks the number of the RuntimeError reported next unless startProgram clears it first.
 */
#include "console/run_control.h"

#include <string_view>
#include <utility>

#include "console/screen.h"
#include "machine/platform.h"

namespace zerlo {
namespace {

constexpr std::size_t memoryNeeded = 89904;
constexpr int lowestOsMajor = 2;

// The first entry with this exact name decides, even when its value is unreadable. Only the
// character after the first "=" or blank counts: "87=no" gives false, while "87=1" and a bare "87"
// give nothing, the same as no entry at all.
std::optional<bool> settingValue(const std::vector<std::string>& entries, std::string_view name) {
    for (const std::string& entry : entries) {
        const std::size_t end = entry.find_first_of("= ");
        const std::string_view entryName =
            std::string_view(entry).substr(0, end == std::string::npos ? entry.size() : end);
        if (entryName != name) continue;
        if (end == std::string::npos || end + 1 >= entry.size()) return std::nullopt;
        switch (entry[end + 1]) {
            case 'T':
            case 't':
            case 'Y':
            case 'y':
                return true;
            case 'F':
            case 'f':
            case 'N':
            case 'n':
                return false;
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// One sign character (blank or "-") and the digits, as the error message writes numbers.
std::string signedNumber(std::int32_t value) {
    std::string text = value < 0 ? "-" : " ";
    // Widened before negating, since the magnitude of the lowest 32-bit value does not fit 32
    // bits.
    const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    text += std::to_string(magnitude);
    return text;
}

}  // namespace

EnvironmentSettings readEnvironmentSettings(const std::vector<std::string>& entries) {
    return EnvironmentSettings{
        settingValue(entries, "87"),
        settingValue(entries, "CGASNOWCHK"),
        settingValue(entries, "HERC"),
        settingValue(entries, "VGA"),
    };
}

// The operation matters only for an invalid operation: one in an integer store counts as overflow,
// one in a division as division by zero.
std::uint16_t errorNumberOfFault(FaultKind kind, OperationClass operation) {
    switch (kind) {
        case FaultKind::overflow:
            return errorOverflow;
        case FaultKind::divisionByZero:
            return errorDivisionByZero;
        case FaultKind::invalidOperation:
            break;
    }
    switch (operation) {
        case OperationClass::integerStore:
            return errorOverflow;
        case OperationClass::division:
            return errorDivisionByZero;
        case OperationClass::arithmetic:
        case OperationClass::other:
            return errorIllegalFunctionCall;
    }
    return errorIllegalFunctionCall;
}

// The blank in the sign position separates words and numbers: error 6 at position 100 gives "Error
// 6 at pgm-ctr: 100". Position 0 means none is known.
std::string runtimeErrorMessage(std::uint16_t error, std::uint32_t position) {
    std::string message = "Error" + signedNumber(error);
    if (error < 256 && position != 0) {
        message += " at pgm-ctr:" + signedNumber(static_cast<std::int32_t>(position));
    }
    return message;
}

int RunControl::runProcess(const std::function<void()>& program) {
    state_ = RunState{};
    const std::vector<std::string> environment = host_.environment();
    settings_ = readEnvironmentSettings(environment);
    const int osMajor = host_.osMajorVersion();
    // Clamped before narrowing, as a plain cast would turn 256 into 0 and fail the version check.
    state_.osMajor = static_cast<std::uint8_t>(osMajor < 0 ? 0 : (osMajor > 255 ? 255 : osMajor));

    // "87": yes uses the processor's unit without testing, no the software arithmetic.
    const ExtendedUnit* native = nativeUnit();
    // A missing or unreadable setting counts as yes, but yes cannot help where there is no native
    // unit. The flag therefore also guards the dereference below.
    state_.coprocessorPresent = native != nullptr && settings_.coprocessor.value_or(true);
    selectUnit(state_.coprocessorPresent ? *native : portableUnit());

    // The start-up display is an 80-column colour text mode on a VGA-class adapter. A
    // given "CGASNOWCHK" skips the enquiry and takes it for a plain colour adapter,
    // which has no 640 × 200 16-colour mode.
    const bool plainColourAdapter = settings_.cgaSnowCheck.has_value() && state_.startMode <= 6;

    installHooks();
    if (passStartUpChecks()) {
        screen_.startUp(state_.startMode, !plainColourAdapter);
        runUntilStop(program);
    }
    removeHooks();
    return state_.exitCode & 0xFF;
}

// Returns false, telling the host nothing, when the steps simply return, and true once an error or
// a program end has been reported.
bool RunControl::runUntilStop(const std::function<void()>& steps) {
    std::string message;
    ProgramState stopped{ProgramStep::stopped};
    try {
        steps();
        return false;
    } catch (const RuntimeError& raised) {
        // Must come first: it settles the number and position that the message and the host's
        // state are built from.
        reportError(raised);
        message = runtimeErrorMessage(state_.lastError, state_.errorPosition);
        screen_.writeText(message);
        stopped.error = state_.lastError;
        stopped.position = state_.errorPosition;
    } catch (const ProgramEnd&) {
        screen_.restoreStartMode();
    }
    host_.stateChanged(stopped);
    host_.finish(message);
    return true;
}

void RunControl::installHooks() { setFaultRecorder(this); }

void RunControl::removeHooks() {
    // Leaves a recorder that someone else has installed since in place.
    if (faultRecorder() == this) setFaultRecorder(nullptr);
}

bool RunControl::passStartUpChecks() {
    if (state_.osMajor < lowestOsMajor) {
        host_.writeStandardOutput("Requires DOS 2/3.XX");
    } else if (!host_.canClaimMemory(memoryNeeded)) {
        host_.writeStandardOutput("Program too big");
    } else {
        return true;
    }
    host_.stateChanged(ProgramState{ProgramStep::stopped});
    host_.finish("");
    return false;
}

void RunControl::startProgram() {
    state_.pendingError = 0;
    state_.lastError = 0;
    applySettings(standardSettings);
}

// The first fault wins until its number is consumed or cleared; the standard settings are applied
// again on every fault, recorded or not.
void RunControl::recordFault(FaultKind kind, OperationClass operation) {
    if (state_.pendingError == 0) state_.pendingError = errorNumberOfFault(kind, operation);
    applySettings(standardSettings);
}

// The error's number (a pending fault's first), its position, and the start-up screen
// ready for the message on the line below the cursor.
void RunControl::reportError(const RuntimeError& raised) {
    applySettings(standardSettings);
    const std::uint16_t pending = std::exchange(state_.pendingError, std::uint16_t{0});
    state_.lastError = pending != 0 ? pending : raised.error;
    // From 241 up the earlier position stays.
    if (state_.lastError < 241) state_.errorPosition = raised.position;
    screen_.restoreStartMode();
    screen_.setTextAttribute(7);
    screen_.endLine();
}

}  // namespace zerlo
