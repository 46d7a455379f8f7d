// The arithmetic rules of the run: Extended intermediates, one rounding at every store,
// and faults for invalid operation, division by zero and overflow.
//
// Every operation here goes through the selected ExtendedUnit and hands a fault to the
// installed fault recorder (run control's recordFault) when that fault is enabled in the
// current ArithmeticSettings.
#pragma once

#include <cstdint>

#include "machine/x87/exact_operations.h"
#include "machine/x87/extended.h"
#include "machine/x87/single.h"
#include "machine/x87/specialize.h"
#include "machine/x87/step_count.h"

namespace zerlo {

enum class FaultKind : std::uint8_t { invalidOperation, divisionByZero, overflow };

// The class of the operation that faulted; it decides the error number.
enum class OperationClass : std::uint8_t {
    integerStore,  // conversion and store to a 16- or 32-bit integer
    division,
    arithmetic,  // addition, subtraction, multiplication, comparison
    other,       // loads, stores to single, functions
};

// Where the operations hand their faults. The hook is the one word the arithmetic shares
// with the run: the installed recorder, as the fault signal's vector on the PC.
class FaultRecorder {
public:
    virtual void recordFault(FaultKind kind, OperationClass operation) = 0;

protected:
    ~FaultRecorder() = default;
};

struct ArithmeticSettings {
    // Flags (flagInvalid, flagDivideByZero, flagOverflow) that are faults.
    ArithFlags faultMask = x87::faultFlags;

    friend bool operator==(ArithmeticSettings, ArithmeticSettings) = default;
};

// The one configuration of the run, as startProgram establishes it.
inline constexpr ArithmeticSettings standardSettings{};
inline constexpr ArithmeticSettings faultsOff{0};

// The unit in use; the native one where the build has it until selectUnit is called.
void selectUnit(const ExtendedUnit& unit);
const ExtendedUnit& currentUnit();

// Puts the unit into the rounding and precision of the run (a no-op for the portable
// unit; the native one sets the x87 control word) and installs the settings.
void applySettings(ArithmeticSettings settings);
// Installs the settings alone: the unit's rounding and precision, the same under every
// settings, stay as applySettings left them.
void installSettings(ArithmeticSettings settings);
ArithmeticSettings currentSettings();

// The thread's recorder; nullptr, where faults are dropped, until one is installed.
void setFaultRecorder(FaultRecorder* recorder);
FaultRecorder* faultRecorder();

// Runs the rest of a scope with the given settings and restores the previous ones. The
// number conversion does so twice per number, so only the settings are swapped.
class ScopedSettings {
public:
    explicit ScopedSettings(ArithmeticSettings settings) : saved_(currentSettings()) {
        installSettings(settings);
    }
    ~ScopedSettings() { installSettings(saved_); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    ArithmeticSettings saved_;
};

// Widening, exact.
inline Extended widen(Single value);
constexpr Extended widen(std::int16_t value);
inline Extended widenInt(std::int64_t value) { return extendedFromInt64(value); }

// The four operations, each rounded once to Extended.
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
inline Extended operator-(Extended a) { return negate(a); }

// Mixed forms: a single widens exactly, a whole-number constant enters as that integer.
inline Extended operator+(Extended a, Single b) { return a + widen(b); }
inline Extended operator*(Extended a, Single b) { return a * widen(b); }
inline Extended operator*(Single a, Extended b) { return widen(a) * b; }
inline Extended operator*(Single a, Single b) { return widen(a) * widen(b); }
inline Extended operator+(Single a, Single b) { return widen(a) + widen(b); }
inline Extended operator*(Extended a, int b) { return a * widenInt(b); }
inline Extended operator*(Single a, int b) { return widen(a) * widenInt(b); }
inline Extended operator+(Extended a, int b) { return a + widenInt(b); }
inline Extended operator-(int a, Extended b) { return widenInt(a) - b; }

// Comparisons: exact, -0 equals +0; a NaN operand is an invalid-operation fault and
// every comparison with it is false except <>.
// (Extended's own == is bitwise identity, for tests; the plotter compares with these.)
// Inline, below.
inline bool isEqual(Extended a, Extended b);
inline bool isNotEqual(Extended a, Extended b);
inline bool isLess(Extended a, Extended b);
inline bool isGreater(Extended a, Extended b);

// Store into a single variable: one rounding; beyond the single range it is an
// overflow fault.
Single storeSingle(Extended value);

// Conversion to integers, ties to even; out of range is an invalid-operation fault of
// the integer-store class. `outOfRange`, when given, tells whether that happened.
std::int16_t toInt16(Extended value, bool* outOfRange = nullptr);
std::int32_t toInt32(Extended value);

// To the nearest integral value, ties to even.
Extended roundToIntegral(Extended value);

// power(base, exponent). A negative base with a fractional exponent raises error 5 at
// once, with the position of the call (a RuntimeError, not a pending fault).
Extended power(Extended base, Extended exponent, std::uint16_t position);

// An infinity or a NaN, which only the unit can widen (a signalling NaN is invalid).
Extended widenNonFinite(Single value);

inline Extended widen(Single value) {
    if (!value.isFinite()) [[unlikely]]
        return widenNonFinite(value);
    // Exact and without a fault on every unit: no need to ask the unit.
    ++arithmeticSteps();
    return extendedFromFiniteSingle(value);
}

constexpr Extended widen(std::int16_t value) { return extendedFromInt64(value); }

// The comparison by the unit, for operands of which one is not finite and canonical.
Ordering orderByUnit(Extended a, Extended b);

inline Ordering order(Extended a, Extended b) {
    // Finite canonical operands order alike on every unit and raise no fault: the unit
    // need not be asked.
    if (isCanonicalFinite(a) && isCanonicalFinite(b)) [[likely]] {
        ++arithmeticSteps();
        return orderOfNumbers(a, b);
    }
    return orderByUnit(a, b);
}

inline bool isEqual(Extended a, Extended b) { return order(a, b) == Ordering::equal; }
inline bool isNotEqual(Extended a, Extended b) { return order(a, b) != Ordering::equal; }
inline bool isLess(Extended a, Extended b) { return order(a, b) == Ordering::less; }
inline bool isGreater(Extended a, Extended b) { return order(a, b) == Ordering::greater; }

}  // namespace zerlo
