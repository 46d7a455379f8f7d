// The processor's x87 unit, where the compiler's long double is the 80-bit format, in its
// two forms: the native unit, which reports every exception flag, and its fault form,
// which the arithmetic layer computes with and which reports only the faults.
//
// Each operation is one asm statement: it loads its operands from memory, runs the
// instruction, stores the result to memory and reads the status word. Keeping all of it in
// one statement means the compiler can neither fold the operation nor move other x87 code
// in between, at any optimisation level or under instrumentation. The stack registers it
// uses are declared clobbered, which keeps them free. Every exception stays masked
// (setNativeControlWord): faults come back as flags. The two forms run the same
// instructions and differ only in how they read the status word (StatusReading).
#include <cstddef>

#include "machine/x87/extended.h"
#include "machine/x87/native_fault_unit.h"
#include "machine/x87/specialize.h"

#if defined(ZERLO_NATIVE_X87)

namespace zerlo {
namespace {

using x87::exceptionBits;
using x87::faultFlags;

enum class StatusReading {
    // Clears the exception flags before the instruction and reads all of them after it.
    // fnclex waits for the unit to drain and costs several operations, so it runs only
    // when a flag is actually set.
    everyFlag,
    // Reads the status after the instruction without clearing it first: clearing costs
    // several times the operation once the inexact flag is set, and nearly every
    // operation sets it. A fault flag found set may have been left by other x87 code, so
    // the instruction then runs again on a clear status, which tells its own faults, and
    // the status is cleared once more so that the next instruction starts without a fault
    // flag. Inexact, underflow and denormal accumulate unread.
    faultsOnly,
};

// An Extended as fldt and fstpt read and write it: the significand, then the sign and
// exponent in the low two bytes of the next word. Stored as two whole words, an
// operand reaches the x87 load sooner than when its last two bytes are a store of their
// own.
struct alignas(16) Memory {
    std::uint64_t significand = 0;
    std::uint64_t signExponent = 0;

    Memory() = default;
    explicit Memory(Extended a) : significand(a.significand), signExponent(a.signExponent) {}
    Extended value() const {
        return Extended{significand, static_cast<std::uint16_t>(signExponent)};
    }
};
static_assert(offsetof(Extended, significand) == 0 && offsetof(Memory, signExponent) == 8);

// A lambda that runs `instructions` (which load the operands, compute, store the result to
// %[r] and leave the stack as they found it) and gives the status word after them, read as
// `reading` says. The asm inputs follow `result`.
#define ZERLO_X87(reading, instructions, result, ...)                            \
    [&] {                                                                        \
        std::uint16_t status;                                                    \
        if constexpr (reading == StatusReading::everyFlag) {                     \
            std::uint16_t before;                                                \
            asm volatile(                                                        \
                "fnstsw %[before]\n\t"                                           \
                "testb %[exceptions], %[before]\n\t"                             \
                "jz 1f\n\t"                                                      \
                "fnclex\n"                                                       \
                "1:\n\t" instructions                                            \
                "\n\t"                                                           \
                "fnstsw %[status]"                                               \
                : [r] "=m"(result), [status] "=m"(status), [before] "=m"(before) \
                : [exceptions] "i"(exceptionBits), __VA_ARGS__                   \
                : "st", "st(1)", "cc");                                          \
        } else {                                                                 \
            asm volatile(instructions "\n\tfnstsw %[status]"                     \
                         : [r] "=m"(result), [status] "=a"(status)               \
                         : __VA_ARGS__                                           \
                         : "st", "st(1)");                                       \
        }                                                                        \
        return status;                                                           \
    }

inline void clearStatus() { asm volatile("fnclex"); }

struct Outcome {
    ArithFlags flags;
    std::uint16_t status;  // the last status word read
};

// Runs the operation (a ZERLO_X87 lambda) and tells its flags as `reading` reads them.
template <StatusReading reading, typename Run>
inline Outcome execute(Run run) {
    if constexpr (reading == StatusReading::everyFlag) {
        const std::uint16_t status = run();
        return {static_cast<ArithFlags>(status & exceptionBits), status};
    } else {
        const std::uint16_t status = run();
        if ((status & faultFlags) == 0) [[likely]]
            return {0, status};
        clearStatus();
        const std::uint16_t again = run();
        clearStatus();
        return {static_cast<ArithFlags>(again & faultFlags), again};
    }
}

// The instructions of every operation, once for both forms.
template <StatusReading reading>
struct Operations {
    // st(0) = a, st(1) = b; `op` is a non-popping form with st(0) as destination, so that
    // st(0) = st(0) op st(1) = a op b. (The popping and st(i)-destination forms of fsub
    // and fdiv are the ones whose AT&T spelling is reversed.)
#define ZERLO_X87_BINARY(operation, op)                                       \
    static Extended operation(Extended a, Extended b, ArithFlags& flags) {    \
        const Memory x(a), y(b);                                              \
        Memory r;                                                             \
        flags |= execute<reading>(ZERLO_X87(reading,                          \
                                            "fldt %[y]\n\tfldt %[x]\n\t" op   \
                                            "\n\tfstpt %[r]\n\tfstp %%st(0)", \
                                            r, [x] "m"(x), [y] "m"(y)))       \
                     .flags;                                                  \
        return r.value();                                                     \
    }
    ZERLO_X87_BINARY(add, "fadd %%st(1), %%st")
    ZERLO_X87_BINARY(subtract, "fsub %%st(1), %%st")
    ZERLO_X87_BINARY(multiply, "fmul %%st(1), %%st")
    ZERLO_X87_BINARY(divide, "fdiv %%st(1), %%st")
#undef ZERLO_X87_BINARY

    static Extended roundToIntegral(Extended a, ArithFlags& flags) {
        const Memory x(a);
        Memory r;
        flags |= execute<reading>(
                     ZERLO_X87(reading, "fldt %[x]\n\tfrndint\n\tfstpt %[r]", r, [x] "m"(x)))
                     .flags;
        return r.value();
    }

    // fcompp compares st(0) = a with st(1) = b and pops both; nothing is stored.
    static Ordering compare(Extended a, Extended b, ArithFlags& flags) {
        const Memory x(a), y(b);
        std::uint16_t unused;
        const Outcome outcome = execute<reading>(
            ZERLO_X87(reading, "fldt %[y]\n\tfldt %[x]\n\tfcompp", unused, [x] "m"(x), [y] "m"(y)));
        flags |= outcome.flags;
        return x87::orderingOfStatus(outcome.status);
    }

    static Extended fromSingle(Single a, ArithFlags& flags) {
        if constexpr (reading == StatusReading::faultsOnly) {
            // FLD m32 is exact, and the portable unit's conversion gives its bits and
            // flags (the differential tests hold the units to that) in a few integer
            // instructions, where the x87 form waits on the stores before it.
            ArithFlags all = 0;
            const Extended r = portableUnit().fromSingle(a, all);
            flags |= static_cast<ArithFlags>(all & faultFlags);
            return r;
        } else {
            Memory r;
            flags |=
                execute<reading>(ZERLO_X87(reading, "flds %[a]\n\tfstpt %[r]", r, [a] "m"(a.bits)))
                    .flags;
            return r.value();
        }
    }

    // fldt, then `store` into the result.
#define ZERLO_X87_STORE(operation, Result, store)                                              \
    static Result operation(Extended a, ArithFlags& flags) {                                   \
        const Memory x(a);                                                                     \
        Result r;                                                                              \
        flags |=                                                                               \
            execute<reading>(ZERLO_X87(reading, "fldt %[x]\n\t" store " %[r]", r, [x] "m"(x))) \
                .flags;                                                                        \
        return r;                                                                              \
    }
    ZERLO_X87_STORE(toSingle, Single, "fstps")
    ZERLO_X87_STORE(toInt16, std::int16_t, "fistps")
    ZERLO_X87_STORE(toInt32, std::int32_t, "fistpl")
#undef ZERLO_X87_STORE
};

#undef ZERLO_X87

template <StatusReading reading>
constexpr ExtendedUnit unitOf(const char* name) {
#define ZERLO_NATIVE_ENTRY(operation, ...) &Operations<reading>::operation,
    return ExtendedUnit{name, ZERLO_EXTENDED_OPERATIONS(ZERLO_NATIVE_ENTRY)};
#undef ZERLO_NATIVE_ENTRY
}

constexpr ExtendedUnit native = unitOf<StatusReading::everyFlag>("native x87");
constexpr ExtendedUnit nativeFaults = unitOf<StatusReading::faultsOnly>("native x87, faults only");

}  // namespace

const ExtendedUnit* nativeUnit() { return &native; }
const ExtendedUnit* nativeFaultUnit() { return &nativeFaults; }

void setNativeControlWord() { asm volatile("fldcw %0" ::"m"(x87::runControlWord) : "memory"); }

}  // namespace zerlo

#else

namespace zerlo {
const ExtendedUnit* nativeUnit() { return nullptr; }
const ExtendedUnit* nativeFaultUnit() { return nullptr; }
void setNativeControlWord() {}
}  // namespace zerlo

#endif
