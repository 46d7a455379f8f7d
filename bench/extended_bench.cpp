// Each operation of the Extended units, portable against native, called through the
// unit's table as the arithmetic layer calls it, on a fixed array of ordinary operands
// (magnitudes from 10^-3 to 10^3 with full significands, as the plotter's expressions
// produce).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "machine/x87/extended.h"

namespace zerlo::bench {
namespace {

constexpr std::size_t operandCount = 1024;

struct Operands {
    std::array<Extended, operandCount> a, b;
    std::array<Single, operandCount> singles;
};

// The operands are built once, always by the portable unit and from a fixed start value, so both
// units are timed on identical inputs in every run. The flags raised while building are dropped.
const Operands& operands() {
    static const Operands table = [] {
        Operands t;
        const ExtendedUnit& unit = portableUnit();
        std::uint64_t state = 0x0DD0'5EED;
        auto next = [&] {
            // The unsigned product wraps modulo 2^64, which serves as the generator's modulus. The
            // low bits of such a generator repeat quickly, so only the top 24 are used;
            // subtracting 2^23 centres them on zero, from -8388608 to 8388607.
            state = state * 6364136223846793005 + 1442695040888963407;
            return static_cast<std::int64_t>(state >> 40) - (std::int64_t{1} << 23);
        };
        ArithFlags flags = 0;
        const Extended thousand = extendedFromInt64(1000);
        for (std::size_t i = 0; i < operandCount; ++i) {
            // A random integer over 1000 (or 1000²): full significands, ordinary sizes.
            t.a[i] = unit.divide(extendedFromInt64(next()), thousand, flags);
            // Even entries are divided by 1000 twice and odd ones once, so b mixes two sizes:
            // 1234567 becomes 1.234567 at an even index and 1234.567 at an odd one. The division
            // by 1 keeps one expression for both.
            t.b[i] = unit.divide(unit.divide(extendedFromInt64(next()), thousand, flags),
                                 i % 2 == 0 ? thousand : extendedFromInt64(1), flags);
            t.singles[i] = unit.toSingle(t.a[i], flags);
        }
        return t;
    }();
    return table;
}

// Times body over the whole table; body gets the operands, an index and the flags to raise. The
// table is fetched before the timed loop, so building it is not measured.
template <typename Body>
void loop(benchmark::State& state, Body body) {
    const Operands& o = operands();
    for (auto _ : state) {
        for (std::size_t i = 0; i < operandCount; ++i) {
            // Fresh flags for each call keep one operation's flags out of the next. They are
            // passed to DoNotOptimize as well as the result, or the work of raising them could be
            // dropped.
            ArithFlags flags = 0;
            benchmark::DoNotOptimize(body(o, i, flags));
            benchmark::DoNotOptimize(flags);
        }
    }
    // Counting 1024 items per iteration makes the reported rate one of single operations.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * operandCount));
}

using Binary = Extended (*ExtendedUnit::*)(Extended, Extended, ArithFlags&);

void registerUnit(const ExtendedUnit& unit, const std::string& unitName) {
    auto add = [&](const std::string& op, auto body) {
        // The benchmark runs after registerUnit has returned, so body is copied into the closure.
        // The unit is held by reference and must outlive the run.
        benchmark::RegisterBenchmark(
            ("Extended/" + op + "/" + unitName).c_str(), [&unit, body](benchmark::State& state) {
                loop(state, [&](const Operands& o, std::size_t i, ArithFlags& flags) {
                    return body(unit, o, i, flags);
                });
            });
    };
    // These point to members of the table that are themselves function pointers, so u.*op reads
    // the entry at each call and one body serves all four operations.
    const std::pair<const char*, Binary> binaries[] = {{"add", &ExtendedUnit::add},
                                                       {"subtract", &ExtendedUnit::subtract},
                                                       {"multiply", &ExtendedUnit::multiply},
                                                       {"divide", &ExtendedUnit::divide}};
    for (const auto& binary : binaries) {
        const Binary op = binary.second;  // a structured binding is not captured by clang 14
        add(binary.first, [op](const ExtendedUnit& u, const Operands& o, std::size_t i,
                               ArithFlags& flags) { return (u.*op)(o.a[i], o.b[i], flags); });
    }
    add("roundToIntegral", [](const ExtendedUnit& u, const Operands& o, std::size_t i,
                              ArithFlags& flags) { return u.roundToIntegral(o.b[i], flags); });
    add("compare", [](const ExtendedUnit& u, const Operands& o, std::size_t i, ArithFlags& flags) {
        return u.compare(o.a[i], o.b[i], flags);
    });
    add("fromSingle", [](const ExtendedUnit& u, const Operands& o, std::size_t i,
                         ArithFlags& flags) { return u.fromSingle(o.singles[i], flags); });
    add("toSingle", [](const ExtendedUnit& u, const Operands& o, std::size_t i, ArithFlags& flags) {
        return u.toSingle(o.b[i], flags);
    });
    // The values of a stay within ±8388.608, inside the 16-bit range of ±32767, so ordinary
    // conversions are timed and not the overflow case.
    add("toInt16", [](const ExtendedUnit& u, const Operands& o, std::size_t i, ArithFlags& flags) {
        return u.toInt16(o.a[i], flags);
    });
    add("toInt32", [](const ExtendedUnit& u, const Operands& o, std::size_t i, ArithFlags& flags) {
        return u.toInt32(o.b[i], flags);
    });
}

// Initialising this constant registers the benchmarks before main runs. Without a native unit only
// the portable set appears.
const bool registered = [] {
    registerUnit(portableUnit(), "portable");
    if (nativeUnit() != nullptr) {
        // The entries are called directly here, without selectUnit or applySettings, so the x87
        // control word, which governs precision and rounding, is set before any native benchmark
        // can run.
        setNativeControlWord();
        registerUnit(*nativeUnit(), "native");
    }
    return true;
}();

}  // namespace
}  // namespace zerlo::bench
