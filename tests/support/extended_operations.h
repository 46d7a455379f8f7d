// The operations of the Extended units as data, for code that runs every operation the
// same way (the differential test, the fuzz target, the benchmarks): their names, their
// shapes, and one call that runs any of them on any unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <type_traits>

#include "machine/x87/extended.h"

namespace zerlo::testing {

// In the order of the operations.
enum class Operation : std::uint8_t {
#define ZERLO_OPERATION_ENUMERATOR(operation, ...) operation,
    ZERLO_EXTENDED_OPERATIONS(ZERLO_OPERATION_ENUMERATOR)
#undef ZERLO_OPERATION_ENUMERATOR
};

// What an operation takes.
enum class Operands : std::uint8_t { twoExtended, oneExtended, oneSingle };

template <typename... Types>
constexpr Operands operandsOf() {
    if constexpr (sizeof...(Types) == 2) {
        return Operands::twoExtended;
    } else if constexpr (std::is_same_v<Types..., Single>) {
        return Operands::oneSingle;
    } else {
        return Operands::oneExtended;
    }
}

struct OperationInfo {
    Operation operation;
    const char* name;
    Operands operands;
    bool givesExtended;  // else an ordering, a single or an integer
};

inline constexpr OperationInfo operations[] = {
#define ZERLO_OPERATION_INFO(operation, faultClass, Result, ...) \
    {Operation::operation, #operation, operandsOf<__VA_ARGS__>(), std::is_same_v<Result, Extended>},
    ZERLO_EXTENDED_OPERATIONS(ZERLO_OPERATION_INFO)
#undef ZERLO_OPERATION_INFO
};
inline constexpr std::size_t operationCount = std::size(operations);

inline void PrintTo(const OperationInfo& info, std::ostream* out) { *out << info.name; }

constexpr const OperationInfo& infoOf(Operation operation) {
    return operations[static_cast<std::size_t>(operation)];
}

// The operands of any operation: each takes those of its kind, the Extended ones in the
// order a, b.
struct Arguments {
    Extended a{}, b{};
    Single single{};
};

// The result of any operation: an Extended one in `value`, any other (the ordering, the
// single's bits, the integer) in `whole`.
struct Outcome {
    Extended value{};
    std::int64_t whole = 0;
    ArithFlags flags = 0;
};

namespace detail {
template <typename Result>
Result call(Result (*f)(Extended, Extended, ArithFlags&), const Arguments& in, ArithFlags& flags) {
    return f(in.a, in.b, flags);
}
template <typename Result>
Result call(Result (*f)(Extended, ArithFlags&), const Arguments& in, ArithFlags& flags) {
    return f(in.a, flags);
}
template <typename Result>
Result call(Result (*f)(Single, ArithFlags&), const Arguments& in, ArithFlags& flags) {
    return f(in.single, flags);
}
inline void keep(Outcome& out, Extended r) { out.value = r; }
inline void keep(Outcome& out, Ordering r) { out.whole = static_cast<std::int64_t>(r); }
inline void keep(Outcome& out, Single r) { out.whole = r.bits; }
inline void keep(Outcome& out, std::int32_t r) { out.whole = r; }
}  // namespace detail

// Runs one operation on the unit.
inline Outcome apply(const ExtendedUnit& unit, Operation operation, const Arguments& in) {
    Outcome out;
    switch (operation) {
#define ZERLO_OPERATION_CASE(operation, ...)                            \
    case Operation::operation:                                          \
        detail::keep(out, detail::call(unit.operation, in, out.flags)); \
        break;
        ZERLO_EXTENDED_OPERATIONS(ZERLO_OPERATION_CASE)
#undef ZERLO_OPERATION_CASE
    }
    return out;
}

}  // namespace zerlo::testing
