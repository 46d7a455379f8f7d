#include "console/arithmetic.h"

#include "machine/x87/exact_operations.h"
#include "machine/x87/native_fault_unit.h"

namespace zerlo {

// The arithmetic state belongs to a thread, as the x87 control word it models does: each
// thread selects its unit and settings, and counts its own steps. What every operation
// reads is the thread's ArithmeticThread block; the recorder, read only on a fault, is
// kept beside it.
namespace {

thread_local FaultRecorder* recorder = nullptr;

// The settings are their fault mask alone, and the block starts with the standard ones.
static_assert(sizeof(ArithmeticSettings) == sizeof(ArithFlags));
static_assert(ArithmeticThread{}.faultMask == standardSettings.faultMask);

void choose(ArithmeticThread& thread, const ExtendedUnit& chosen) {
    thread.selectedUnit = &chosen;
    thread.computingUnit = &chosen == nativeUnit() ? nativeFaultUnit() : &chosen;
}

const ExtendedUnit& unit(ArithmeticThread& thread) {
    if (thread.computingUnit == nullptr) [[unlikely]]
        choose(thread, nativeUnit() ? *nativeUnit() : portableUnit());
    return *thread.computingUnit;
}

#if defined(ZERLO_NATIVE_X87)
constexpr bool onlyPortableUnit = false;
#else
constexpr bool onlyPortableUnit = true;
#endif

// The unit's operation on the operands. Where the build has no unit but the portable one
// (WebAssembly), its operation is called directly unless a test has selected a unit of
// its own: with link-time optimisation the load from its constant table folds away, and
// the hot path has no indirect call.
template <auto operation, typename... Operands>
auto compute(ArithmeticThread& thread, ArithFlags& flags, const Operands&... operands) {
    if constexpr (onlyPortableUnit) {
        if (thread.computingUnit == nullptr || thread.computingUnit == &portableUnit()) [[likely]]
            return (portableUnit().*operation)(operands..., flags);
    }
    return (unit(thread).*operation)(operands..., flags);
}

// Hands the first enabled fault among the flags to the recorder. One operation raises at
// most one of the three faults.
inline void check(ArithmeticThread& thread, ArithFlags flags, OperationClass operation) {
    ++thread.steps;
    const ArithFlags faults = flags & thread.faultMask;
    if (faults == 0) [[likely]]
        return;
    if (recorder == nullptr) return;
    if (faults & flagInvalid) {
        recorder->recordFault(FaultKind::invalidOperation, operation);
    } else if (faults & flagDivideByZero) {
        recorder->recordFault(FaultKind::divisionByZero, operation);
    } else {
        recorder->recordFault(FaultKind::overflow, operation);
    }
}

// An operation of the units' table: its place in ExtendedUnit and its fault class, both
// from ZERLO_EXTENDED_OPERATIONS.
template <auto unitMember, OperationClass operationFaultClass>
struct UnitOperation {
    static constexpr auto member = unitMember;
    static constexpr OperationClass faultClass = operationFaultClass;
};

namespace unitOperation {
#define ZERLO_UNIT_OPERATION(operation, faultClass, ...) \
    constexpr UnitOperation<&ExtendedUnit::operation, OperationClass::faultClass> operation{};
ZERLO_EXTENDED_OPERATIONS(ZERLO_UNIT_OPERATION)
#undef ZERLO_UNIT_OPERATION
}  // namespace unitOperation

// An operation on the thread's unit, one step, its faults handed on as its fault class
// says; `flags` receives what it raised. The operands go down by reference to the unit's
// call: with a copy at each level GCC kept them in saved registers, which cost the exact
// fast paths of + and storeSingle a few instructions a call.
template <typename Operation, typename... Operands>
auto operate(ArithmeticThread& thread, ArithFlags& flags, Operation, const Operands&... operands) {
    const auto r = compute<Operation::member>(thread, flags, operands...);
    check(thread, flags, Operation::faultClass);
    return r;
}

template <typename Operation, typename... Operands>
auto operate(ArithmeticThread& thread, Operation operation, const Operands&... operands) {
    ArithFlags flags = 0;
    return operate(thread, flags, operation, operands...);
}

template <typename Operation, typename... Operands>
auto operate(Operation operation, const Operands&... operands) {
    return operate(arithmeticThread(), operation, operands...);
}

}  // namespace

void selectUnit(const ExtendedUnit& chosen) { choose(arithmeticThread(), chosen); }
const ExtendedUnit& currentUnit() {
    ArithmeticThread& thread = arithmeticThread();
    unit(thread);
    return *thread.selectedUnit;
}

void applySettings(ArithmeticSettings newSettings) {
    if (&currentUnit() == nativeUnit()) setNativeControlWord();
    installSettings(newSettings);
}
void installSettings(ArithmeticSettings newSettings) {
    arithmeticThread().faultMask = newSettings.faultMask;
}
ArithmeticSettings currentSettings() { return ArithmeticSettings{arithmeticThread().faultMask}; }

void setFaultRecorder(FaultRecorder* newRecorder) { recorder = newRecorder; }
FaultRecorder* faultRecorder() { return recorder; }

Extended widenNonFinite(Single value) { return operate(unitOperation::fromSingle, value); }

Extended operator+(Extended a, Extended b) {
    ArithmeticThread& thread = arithmeticThread();
    if (const std::optional<Extended> exact = exactSumOfShortValues(a, b)) {
        ++thread.steps;
        return *exact;
    }
    return operate(thread, unitOperation::add, a, b);
}

Extended operator-(Extended a, Extended b) { return operate(unitOperation::subtract, a, b); }

Extended operator*(Extended a, Extended b) { return operate(unitOperation::multiply, a, b); }

Extended operator/(Extended a, Extended b) { return operate(unitOperation::divide, a, b); }

Ordering orderByUnit(Extended a, Extended b) { return operate(unitOperation::compare, a, b); }

Single storeSingle(Extended value) {
    ArithmeticThread& thread = arithmeticThread();
    if (const std::optional<Single> rounded = singleInNormalRange(value)) {
        ++thread.steps;
        return *rounded;
    }
    return operate(thread, unitOperation::toSingle, value);
}

std::int16_t toInt16(Extended value, bool* outOfRange) {
    ArithFlags flags = 0;
    const std::int16_t r = operate(arithmeticThread(), flags, unitOperation::toInt16, value);
    if (outOfRange != nullptr) *outOfRange = (flags & flagInvalid) != 0;
    return r;
}

std::int32_t toInt32(Extended value) { return operate(unitOperation::toInt32, value); }

Extended roundToIntegral(Extended value) { return operate(unitOperation::roundToIntegral, value); }

}  // namespace zerlo
