#include "console/arithmetic.h"

#include "machine/x87/exact_operations.h"
#include "machine/x87/native_fault_unit.h"

namespace zerlo {

// The arithmetic state belongs to a thread, as the x87 control word it models does: each
// thread selects its unit and settings, and counts its own steps.
namespace {

thread_local const ExtendedUnit* selectedUnit = nullptr;
thread_local ArithmeticSettings settings = standardSettings;
thread_local FaultRecorder* recorder = nullptr;

// What the operations below call: the selected unit, or for the native one its fault
// form, since this layer looks at no other flag.
thread_local const ExtendedUnit* computingUnit = nullptr;

void choose(const ExtendedUnit& chosen) {
    selectedUnit = &chosen;
    computingUnit = &chosen == nativeUnit() ? nativeFaultUnit() : &chosen;
}

const ExtendedUnit& unit() {
    if (computingUnit == nullptr) [[unlikely]]
        choose(nativeUnit() ? *nativeUnit() : portableUnit());
    return *computingUnit;
}

// Hands the first enabled fault among the flags to the recorder. One operation raises at
// most one of the three faults.
inline void check(ArithFlags flags, OperationClass operation) {
    ++arithmeticSteps;
    const ArithFlags faults = flags & settings.faultMask;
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

}  // namespace

void selectUnit(const ExtendedUnit& chosen) { choose(chosen); }
const ExtendedUnit& currentUnit() {
    unit();
    return *selectedUnit;
}

void applySettings(ArithmeticSettings newSettings) {
    if (&currentUnit() == nativeUnit()) setNativeControlWord();
    installSettings(newSettings);
}
void installSettings(ArithmeticSettings newSettings) { settings = newSettings; }
ArithmeticSettings currentSettings() { return settings; }

void setFaultRecorder(FaultRecorder* newRecorder) { recorder = newRecorder; }
FaultRecorder* faultRecorder() { return recorder; }

Extended widenNonFinite(Single value) {
    ArithFlags flags = 0;
    Extended r = unit().fromSingle(value, flags);
    check(flags, OperationClass::other);
    return r;
}

Extended operator+(Extended a, Extended b) {
    if (const std::optional<Extended> exact = exactSumOfShortValues(a, b)) {
        ++arithmeticSteps;
        return *exact;
    }
    ArithFlags flags = 0;
    Extended r = unit().add(a, b, flags);
    check(flags, OperationClass::arithmetic);
    return r;
}

Extended operator-(Extended a, Extended b) {
    ArithFlags flags = 0;
    Extended r = unit().subtract(a, b, flags);
    check(flags, OperationClass::arithmetic);
    return r;
}

Extended operator*(Extended a, Extended b) {
    ArithFlags flags = 0;
    Extended r = unit().multiply(a, b, flags);
    check(flags, OperationClass::arithmetic);
    return r;
}

Extended operator/(Extended a, Extended b) {
    ArithFlags flags = 0;
    Extended r = unit().divide(a, b, flags);
    check(flags, OperationClass::division);
    return r;
}

Ordering orderByUnit(Extended a, Extended b) {
    ArithFlags flags = 0;
    Ordering r = unit().compare(a, b, flags);
    check(flags, OperationClass::arithmetic);
    return r;
}

Single storeSingle(Extended value) {
    if (const std::optional<Single> rounded = singleInNormalRange(value)) {
        ++arithmeticSteps;
        return *rounded;
    }
    ArithFlags flags = 0;
    Single r = unit().toSingle(value, flags);
    check(flags, OperationClass::other);
    return r;
}

std::int16_t toInt16(Extended value, bool* outOfRange) {
    ArithFlags flags = 0;
    std::int16_t r = unit().toInt16(value, flags);
    if (outOfRange != nullptr) *outOfRange = (flags & flagInvalid) != 0;
    check(flags, OperationClass::integerStore);
    return r;
}

std::int32_t toInt32(Extended value) {
    ArithFlags flags = 0;
    std::int32_t r = unit().toInt32(value, flags);
    check(flags, OperationClass::integerStore);
    return r;
}

Extended roundToIntegral(Extended value) {
    ArithFlags flags = 0;
    Extended r = unit().roundToIntegral(value, flags);
    check(flags, OperationClass::other);
    return r;
}

}  // namespace zerlo
