#include "machine/x87/native_fault_unit.h"

#include "machine/x87/x87_status.h"

#if defined(ZERLO_NATIVE_X87)

namespace zerlo {
namespace {

constexpr std::uint16_t faultBits = flagInvalid | flagDivideByZero | flagOverflow;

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

inline void clearStatus() { asm volatile("fnclex"); }

// Runs the instruction (`run` gives the status word after it) and gives its faults.
// Faults are rare, so the status is not cleared before the instruction: a fault flag
// found set afterwards may instead have been left by other x87 code (the full-flag
// operations of the native unit do not clear after themselves). The instruction then
// runs again on a clear status, which tells its own faults, and the status is cleared
// once more so that the next instruction starts without a fault flag.
template <typename Run>
inline ArithFlags faultsOf(Run run) {
    if ((run() & faultBits) == 0) [[likely]]
        return 0;
    clearStatus();
    const auto faults = static_cast<ArithFlags>(run() & faultBits);
    clearStatus();
    return faults;
}

// st(0) = a, st(1) = b, then `op` leaves its result in st(0).
#define ZERLO_X87_BINARY(op)            \
    const Memory x(a), y(b);            \
    Memory r;                           \
    flags |= faultsOf([&] {             \
        std::uint16_t status;           \
        asm volatile(                   \
            "fldt %[y]\n\t"             \
            "fldt %[x]\n\t" op          \
            "\n\t"                      \
            "fstpt %[r]\n\t"            \
            "fstp %%st(0)\n\t"          \
            "fnstsw %%ax"               \
            : [r] "=m"(r), "=a"(status) \
            : [x] "m"(x), [y] "m"(y)    \
            : "st", "st(1)");           \
        return status;                  \
    });                                 \
    return r.value()

Extended add(Extended a, Extended b, ArithFlags& flags) { ZERLO_X87_BINARY("fadd %%st(1), %%st"); }
Extended subtract(Extended a, Extended b, ArithFlags& flags) {
    ZERLO_X87_BINARY("fsub %%st(1), %%st");
}
Extended multiply(Extended a, Extended b, ArithFlags& flags) {
    ZERLO_X87_BINARY("fmul %%st(1), %%st");
}
Extended divide(Extended a, Extended b, ArithFlags& flags) {
    ZERLO_X87_BINARY("fdiv %%st(1), %%st");
}

#undef ZERLO_X87_BINARY

Extended roundToIntegral(Extended a, ArithFlags& flags) {
    const Memory x(a);
    Memory r;
    flags |= faultsOf([&] {
        std::uint16_t status;
        asm volatile(
            "fldt %[x]\n\t"
            "frndint\n\t"
            "fstpt %[r]\n\t"
            "fnstsw %%ax"
            : [r] "=m"(r), "=a"(status)
            : [x] "m"(x)
            : "st");
        return status;
    });
    return r.value();
}

Ordering compare(Extended a, Extended b, ArithFlags& flags) {
    const Memory x(a), y(b);
    std::uint16_t status = 0;
    // fcom compares st(0) = a with st(1) = b.
    flags |= faultsOf([&] {
        asm volatile(
            "fldt %[y]\n\t"
            "fldt %[x]\n\t"
            "fcom %%st(1)\n\t"
            "fnstsw %%ax\n\t"
            "fstp %%st(0)\n\t"
            "fstp %%st(0)"
            : "=a"(status)
            : [x] "m"(x), [y] "m"(y)
            : "st", "st(1)");
        return status;
    });
    return orderingOfStatus(status);
}

// FLD m32 is exact, and the portable unit's conversion gives its bits and flags (the
// differential tests hold the two units to that) in a few integer instructions, where
// the x87 form waits on the stores before it.
Extended fromSingle(Single a, ArithFlags& flags) {
    ArithFlags all = 0;
    const Extended r = portableUnit().fromSingle(a, all);
    flags |= static_cast<ArithFlags>(all & faultBits);
    return r;
}

// fldt, then `store` into `result`.
#define ZERLO_X87_STORE(store, result)                \
    const Memory x(a);                                \
    flags |= faultsOf([&] {                           \
        std::uint16_t status;                         \
        asm volatile("fldt %[x]\n\t" store            \
                     " %[r]\n\t"                      \
                     "fnstsw %%ax"                    \
                     : [r] "=m"(result), "=a"(status) \
                     : [x] "m"(x)                     \
                     : "st");                         \
        return status;                                \
    })

Single toSingle(Extended a, ArithFlags& flags) {
    Single r;
    ZERLO_X87_STORE("fstps", r.bits);
    return r;
}

std::int16_t toInt16(Extended a, ArithFlags& flags) {
    std::int16_t r;
    ZERLO_X87_STORE("fistps", r);
    return r;
}

std::int32_t toInt32(Extended a, ArithFlags& flags) {
    std::int32_t r;
    ZERLO_X87_STORE("fistpl", r);
    return r;
}

#undef ZERLO_X87_STORE

constexpr ExtendedUnit unit{
    "native x87, faults only",
    add,
    subtract,
    multiply,
    divide,
    roundToIntegral,
    compare,
    fromSingle,
    toSingle,
    toInt16,
    toInt32,
};

}  // namespace

const ExtendedUnit* nativeFaultUnit() { return &unit; }

}  // namespace zerlo

#else

namespace zerlo {
const ExtendedUnit* nativeFaultUnit() { return nullptr; }
}  // namespace zerlo

#endif
