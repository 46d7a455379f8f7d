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
auto compute(ArithFlags& flags, Operands... operands) {
    if constexpr (onlyPortableUnit) {
        if (computingUnit == nullptr || computingUnit == &portableUnit()) [[likely]]
            return (portableUnit().*operation)(operands..., flags);
    }
    return (unit().*operation)(operands..., flags);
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
    Extended r = compute<&ExtendedUnit::fromSingle>(flags, value);
    check(flags, OperationClass::other);
    return r;
}

Extended operator+(Extended a, Extended b) {
    if (const std::optional<Extended> exact = exactSumOfShortValues(a, b)) {
        ++arithmeticSteps;
        return *exact;
    }
    ArithFlags flags = 0;
    Extended r = compute<&ExtendedUnit::add>(flags, a, b);
    check(flags, OperationClass::arithmetic);
    return r;
}

Extended operator-(Extended a, Extended b) {
    ArithFlags flags = 0;
    Extended r = compute<&ExtendedUnit::subtract>(flags, a, b);
    check(flags, OperationClass::arithmetic);
    return r;
}

Extended operator*(Extended a, Extended b) {
    ArithFlags flags = 0;
    Extended r = compute<&ExtendedUnit::multiply>(flags, a, b);
    check(flags, OperationClass::arithmetic);
    return r;
}

Extended operator/(Extended a, Extended b) {
    ArithFlags flags = 0;
    Extended r = compute<&ExtendedUnit::divide>(flags, a, b);
    check(flags, OperationClass::division);
    return r;
}

Ordering orderByUnit(Extended a, Extended b) {
    ArithFlags flags = 0;
    Ordering r = compute<&ExtendedUnit::compare>(flags, a, b);
    check(flags, OperationClass::arithmetic);
    return r;
}

Single storeSingle(Extended value) {
    if (const std::optional<Single> rounded = singleInNormalRange(value)) {
        ++arithmeticSteps;
        return *rounded;
    }
    ArithFlags flags = 0;
    Single r = compute<&ExtendedUnit::toSingle>(flags, value);
    check(flags, OperationClass::other);
    return r;
}

std::int16_t toInt16(Extended value, bool* outOfRange) {
    ArithFlags flags = 0;
    std::int16_t r = compute<&ExtendedUnit::toInt16>(flags, value);
    if (outOfRange != nullptr) *outOfRange = (flags & flagInvalid) != 0;
    check(flags, OperationClass::integerStore);
    return r;
}

std::int32_t toInt32(Extended value) {
    ArithFlags flags = 0;
    std::int32_t r = compute<&ExtendedUnit::toInt32>(flags, value);
    check(flags, OperationClass::integerStore);
    return r;
}

Extended roundToIntegral(Extended value) {
    ArithFlags flags = 0;
    Extended r = compute<&ExtendedUnit::roundToIntegral>(flags, value);
    check(flags, OperationClass::other);
    return r;
}

}  // namespace zerlo
