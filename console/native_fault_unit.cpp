#include "console/native_fault_unit.h"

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

// Clears a fault flag left set by other x87 code (the full-flag operations of the
// native unit do not clear after themselves), so that the status read after an
// instruction shows its own faults only. Inexact, underflow and denormal stay set.
inline void clearStaleFaults() {
    std::uint16_t status;
    asm volatile("fnstsw %%ax" : "=a"(status));
    if ((status & faultBits) != 0) [[unlikely]] {
        asm volatile("fnclex");
    }
}

inline ArithFlags faults(std::uint16_t status) {
    return static_cast<ArithFlags>(status & faultBits);
}

// st(0) = a, st(1) = b, then `op` leaves its result in st(0).
#define ZERLO_X87_BINARY(op)        \
    clearStaleFaults();             \
    const Memory x(a), y(b);        \
    Memory r;                       \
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
    flags |= faults(status);        \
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
    clearStaleFaults();
    const Memory x(a);
    Memory r;
    std::uint16_t status;
    asm volatile(
        "fldt %[x]\n\t"
        "frndint\n\t"
        "fstpt %[r]\n\t"
        "fnstsw %%ax"
        : [r] "=m"(r), "=a"(status)
        : [x] "m"(x)
        : "st");
    flags |= faults(status);
    return r.value();
}

Ordering compare(Extended a, Extended b, ArithFlags& flags) {
    clearStaleFaults();
    const Memory x(a), y(b);
    std::uint16_t status;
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
    flags |= faults(status);
    const bool c0 = status & 0x0100, c2 = status & 0x0400, c3 = status & 0x4000;
    if (c0 && c2 && c3) return Ordering::unordered;
    if (c3) return Ordering::equal;
    if (c0) return Ordering::less;
    return Ordering::greater;
}

Extended fromSingle(Single a, ArithFlags& flags) {
    clearStaleFaults();
    Memory r;
    std::uint16_t status;
    asm volatile(
        "flds %[a]\n\t"
        "fstpt %[r]\n\t"
        "fnstsw %%ax"
        : [r] "=m"(r), "=a"(status)
        : [a] "m"(a.bits)
        : "st");
    flags |= faults(status);
    return r.value();
}

// fldt, then `store` into `result`.
#define ZERLO_X87_STORE(store, result)            \
    clearStaleFaults();                           \
    const Memory x(a);                            \
    std::uint16_t status;                         \
    asm volatile("fldt %[x]\n\t" store            \
                 " %[r]\n\t"                      \
                 "fnstsw %%ax"                    \
                 : [r] "=m"(result), "=a"(status) \
                 : [x] "m"(x)                     \
                 : "st");                         \
    flags |= faults(status)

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
