// Each operation of every Extended unit of the build, called through the
// unit's table as the arithmetic layer calls it, on a fixed array of ordinary operands
// (magnitudes from 10^-3 to 10^3 with full significands, as the plotter's expressions
// produce).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "machine/x87/extended.h"
#include "support/build_units.h"

namespace zerlo::bench {
namespace {

constexpr std::size_t operandCount = 1024;

struct Operands {
    std::array<Extended, operandCount> a, b;
    std::array<Single, operandCount> singles;
};

const Operands& operands() {
    static const Operands table = [] {
        Operands t;
        const ExtendedUnit& unit = portableUnit();
        std::uint64_t state = 0x0DD0'5EED;
        auto next = [&] {
            state = state * 6364136223846793005 + 1442695040888963407;
            return static_cast<std::int64_t>(state >> 40) - (std::int64_t{1} << 23);
        };
        ArithFlags flags = 0;
        const Extended thousand = extendedFromInt64(1000);
        for (std::size_t i = 0; i < operandCount; ++i) {
            // A random integer over 1000 (or 1000²): full significands, ordinary sizes.
            t.a[i] = unit.divide(extendedFromInt64(next()), thousand, flags);
            t.b[i] = unit.divide(unit.divide(extendedFromInt64(next()), thousand, flags),
                                 i % 2 == 0 ? thousand : extendedFromInt64(1), flags);
            t.singles[i] = unit.toSingle(t.a[i], flags);
        }
        return t;
    }();
    return table;
}

template <typename Body>
void loop(benchmark::State& state, Body body) {
    const Operands& o = operands();
    for (auto _ : state) {
        for (std::size_t i = 0; i < operandCount; ++i) {
            ArithFlags flags = 0;
            benchmark::DoNotOptimize(body(o, i, flags));
            benchmark::DoNotOptimize(flags);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * operandCount));
}

// Each operation on the operands of its kind: binary ones on a[i] and b[i], the others on
// b[i] or the single.
template <typename Result>
Result call(Result (*f)(Extended, Extended, ArithFlags&), const Operands& o, std::size_t i,
            ArithFlags& flags) {
    return f(o.a[i], o.b[i], flags);
}
template <typename Result>
Result call(Result (*f)(Extended, ArithFlags&), const Operands& o, std::size_t i,
            ArithFlags& flags) {
    return f(o.b[i], flags);
}
template <typename Result>
Result call(Result (*f)(Single, ArithFlags&), const Operands& o, std::size_t i, ArithFlags& flags) {
    return f(o.singles[i], flags);
}

void registerUnit(const testing::BuildUnit& build) {
    const ExtendedUnit& unit = *build.unit;
#define ZERLO_BENCH_OPERATION(operation, ...)                                      \
    benchmark::RegisterBenchmark(                                                  \
        (std::string("Extended/") + #operation + "/" + build.tag).c_str(),         \
        [&unit](benchmark::State& state) {                                         \
            loop(state, [&](const Operands& o, std::size_t i, ArithFlags& flags) { \
                return call(unit.operation, o, i, flags);                          \
            });                                                                    \
        });
    ZERLO_EXTENDED_OPERATIONS(ZERLO_BENCH_OPERATION)
#undef ZERLO_BENCH_OPERATION
}

// Every unit of the build; buildUnits() sets the native control word.
const bool registered = [] {
    for (const testing::BuildUnit& unit : testing::buildUnits()) registerUnit(unit);
    return true;
}();

}  // namespace
}  // namespace zerlo::bench
