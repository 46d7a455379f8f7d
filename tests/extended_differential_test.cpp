// The portable unit against the processor's x87 unit, operation by operation, on
// operands drawn from every class: zeros of both signs, extended denormals, normals of
// every magnitude, values next to the single overflow limit 2^128 − 2^103 and the
// integer limits, operands built so that sums and products land exactly on a half ulp,
// infinities, quiet and signalling NaNs. Result bits and flags must agree (the
// denormal-operand flag excepted: the portable unit does not raise it).
//
// By default each operation runs a quick fixed count of cases. For a long run set
//     ZERLO_DIFF_CASES=100000000   (cases per operation)
// and optionally ZERLO_DIFF_THREADS (default: up to 8). Every case is fixed by the
// seed, the operation and its index, so any run is reproducible whatever the threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "machine/x87/extended.h"

namespace zerlo {
namespace {

constexpr std::uint64_t seed = 0x5EED'2A11'7E57'0001;
constexpr std::uint64_t defaultCases = 200'000;
constexpr std::uint64_t casesPerChunk = 1 << 16;
constexpr ArithFlags comparedFlags = static_cast<ArithFlags>(~flagDenormal);

std::uint64_t environmentCount(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtoull(text, nullptr, 10);
}

// splitmix64: small, fast, and any state is a fine seed.
class Random {
  public:
    explicit Random(std::uint64_t state) : state_(state) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high].
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool chance(int percent) { return between(0, 99) < percent; }

  private:
    std::uint64_t state_;
};

constexpr int bias = Extended::bias;
constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;

std::uint16_t withSign(Random& random, int exponent) {
    return static_cast<std::uint16_t>((random.chance(50) ? 0x8000 : 0) | exponent);
}

// A significand (integer bit excluded) whose low bits are patterned so that rounding
// meets ties, runs of ones and exact values.
std::uint64_t fraction(Random& random) {
    const std::uint64_t bits = random.next() >> 1;
    const int kept = random.between(1, 62);  // leading fraction bits taken from `bits`
    const std::uint64_t highMask = ~std::uint64_t{0} << (64 - kept) >> 1;
    const std::uint64_t lowMask = (integerBit - 1) & ~highMask;
    switch (random.between(0, 5)) {
        case 0:
            return bits;
        case 1:
            return bits & highMask;  // short
        case 2:
            return (bits & highMask) | (std::uint64_t{1} << (62 - kept));  // a tie
        case 3:
            return bits | lowMask;  // ones
        case 4:
            return ((random.next() >> 31) | 1) << 31 & ~integerBit;  // products tie
        default:
            return random.chance(50) ? 0 : lowMask;
    }
}

int exponentNear(Random& random, int centre, int spread) {
    return std::clamp(centre + random.between(-spread, spread), 1, 0x7FFE);
}

Extended nan(Random& random, bool quiet) {
    std::uint64_t payload = random.chance(30) ? 0 : (random.next() >> 2);
    if (!quiet && payload == 0) payload = 1;
    const std::uint64_t quietBit = quiet ? std::uint64_t{1} << 62 : 0;
    return Extended{integerBit | quietBit | payload, withSign(random, 0x7FFF)};
}

// An operand of any class; `related`, when given, is an operand it should interact with
// (nearby exponents, so that sums cancel, carry and land on ties).
Extended operand(Random& random, const Extended* related = nullptr) {
    const int pick = random.between(0, 99);
    if (pick < 3) return Extended{0, withSign(random, 0)};
    if (pick < 7) return Extended{fraction(random) >> random.between(0, 63), withSign(random, 0)};
    if (pick < 9) return Extended{integerBit, withSign(random, 0x7FFF)};
    if (pick < 11) return nan(random, true);
    if (pick < 13) return nan(random, false);
    const std::uint64_t significand = integerBit | fraction(random);
    int exponent;
    if (related != nullptr && related->biasedExponent() != 0x7FFF && pick < 55) {
        exponent = exponentNear(random, std::max(related->biasedExponent(), 1), 70);
    } else if (pick < 65) {
        exponent = random.between(1, 0x7FFE);  // every magnitude
    } else if (pick < 75) {
        exponent = exponentNear(random, bias, 40);  // integers and fractions
    } else if (pick < 80) {
        exponent = exponentNear(random, bias + 127, 2);  // next to the single limit
    } else if (pick < 85) {
        exponent = exponentNear(random, bias - 126, 30);  // single subnormals
    } else if (pick < 90) {
        exponent =
            random.chance(50) ? exponentNear(random, 1, 70) : exponentNear(random, 0x7FFE, 70);
    } else {
        // Exact singles (their products are exact) of ordinary size.
        return Extended{integerBit | (fraction(random) & 0x7FFFFF00'00000000),
                        withSign(random, exponentNear(random, bias, 60))};
    }
    return Extended{significand, withSign(random, exponent)};
}

// Values next to 2^128 − 2^103, the smallest magnitude whose store to single overflows.
Extended nearSingleLimit(Random& random) {
    const std::uint64_t limit = 0xFFFFFF80'00000000;
    const std::uint64_t delta = random.next() >> random.between(40, 63);
    const std::uint64_t significand = random.chance(50) ? limit + delta : limit - delta;
    return Extended{significand | integerBit, withSign(random, bias + 127)};
}

Extended nearOne(Random& random) {
    return Extended{integerBit | fraction(random), withSign(random, bias - random.between(0, 1))};
}

Single singleOperand(Random& random) {
    const std::uint32_t word = static_cast<std::uint32_t>(random.next());
    const std::uint32_t sign = word & 0x80000000;
    switch (random.between(0, 9)) {
        case 0:
            return Single{sign};
        case 1:
            return Single{sign | (word & 0x7FFFFF)};  // subnormal
        case 2:
            return Single{sign | 0x7F800000};  // infinity
        case 3:
            return Single{sign | 0x7FC00000 | (word & 0x3FFFFF)};  // quiet NaN
        case 4:
            return Single{sign | 0x7F800000 | ((word & 0x3FFFFF) | 1)};  // signalling
        default:
            return Single{word};
    }
}

std::string hex(Extended a) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, a.signExponent, a.significand);
    return text;
}

template <typename T>
std::string show(T value) {
    if constexpr (std::is_same_v<T, Extended>) {
        return hex(value);
    } else if constexpr (std::is_same_v<T, Single>) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", value.bits);
        return text;
    } else {
        return std::to_string(static_cast<long long>(value));
    }
}

// One operation: draws its operands from the generator, runs it on both units and
// describes the first disagreement.
using Check = std::function<std::string(Random&, const ExtendedUnit&, const ExtendedUnit&)>;

template <typename R>
std::string verdict(const std::string& operands, R portable, ArithFlags portableFlags, R native,
                    ArithFlags nativeFlags) {
    portableFlags &= comparedFlags;
    nativeFlags &= comparedFlags;
    if (portable == native && portableFlags == nativeFlags) return {};
    char flags[64];
    std::snprintf(flags, sizeof flags, " flags portable %02X native %02X", portableFlags,
                  nativeFlags);
    return operands + ": portable " + show(portable) + " native " + show(native) + flags;
}

using Binary = Extended (*ExtendedUnit::*)(Extended, Extended, ArithFlags&);

Check binaryCheck(Binary op) {
    return [op](Random& random, const ExtendedUnit& p, const ExtendedUnit& n) {
        const Extended a = random.chance(5) ? nearSingleLimit(random) : operand(random);
        // Now and then a factor or divisor next to 1, which keeps the result next to a,
        // such as just below the smallest normal.
        const Extended b = random.chance(10) ? nearOne(random) : operand(random, &a);
        ArithFlags fp = 0, fn = 0;
        const Extended rp = (p.*op)(a, b, fp), rn = (n.*op)(a, b, fn);
        return verdict(hex(a) + " , " + hex(b), rp, fp, rn, fn);
    };
}

template <typename R>
Check unaryCheck(R (*ExtendedUnit::*op)(Extended, ArithFlags&)) {
    return [op](Random& random, const ExtendedUnit& p, const ExtendedUnit& n) {
        const Extended a = random.chance(20) ? nearSingleLimit(random) : operand(random);
        ArithFlags fp = 0, fn = 0;
        const R rp = (p.*op)(a, fp), rn = (n.*op)(a, fn);
        return verdict(hex(a), rp, fp, rn, fn);
    };
}

std::string compareCheck(Random& random, const ExtendedUnit& p, const ExtendedUnit& n) {
    const Extended a = operand(random);
    // Equal and nearly equal pairs as well as unrelated ones.
    Extended b = random.chance(20) ? a : operand(random, &a);
    if (random.chance(10)) b.significand ^= 1;
    ArithFlags fp = 0, fn = 0;
    const auto rp = static_cast<int>(p.compare(a, b, fp));
    const auto rn = static_cast<int>(n.compare(a, b, fn));
    return verdict(hex(a) + " , " + hex(b), rp, fp, rn, fn);
}

std::string fromSingleCheck(Random& random, const ExtendedUnit& p, const ExtendedUnit& n) {
    const Single a = singleOperand(random);
    ArithFlags fp = 0, fn = 0;
    const Extended rp = p.fromSingle(a, fp), rn = n.fromSingle(a, fn);
    return verdict(show(a), rp, fp, rn, fn);
}

struct Operation {
    const char* name;
    Check check;
};

std::vector<Operation> operations() {
    return {
        {"add", binaryCheck(&ExtendedUnit::add)},
        {"subtract", binaryCheck(&ExtendedUnit::subtract)},
        {"multiply", binaryCheck(&ExtendedUnit::multiply)},
        {"divide", binaryCheck(&ExtendedUnit::divide)},
        {"roundToIntegral", unaryCheck(&ExtendedUnit::roundToIntegral)},
        {"compare", compareCheck},
        {"fromSingle", fromSingleCheck},
        {"toSingle", unaryCheck(&ExtendedUnit::toSingle)},
        {"toInt16", unaryCheck(&ExtendedUnit::toInt16)},
        {"toInt32", unaryCheck(&ExtendedUnit::toInt32)},
    };
}

struct RunResult {
    std::uint64_t mismatches = 0;
    std::vector<std::string> examples;
};

// Runs `cases` cases of one operation in chunks over several threads; the chunk index
// seeds each chunk, so the cases do not depend on the scheduling.
RunResult run(const Operation& operation, std::size_t index, std::uint64_t cases) {
    const ExtendedUnit& portable = portableUnit();
    const ExtendedUnit& native = *nativeUnit();
    const std::uint64_t chunks = (cases + casesPerChunk - 1) / casesPerChunk;
    const auto threads = static_cast<unsigned>(std::min<std::uint64_t>(
        environmentCount("ZERLO_DIFF_THREADS", std::min(8u, std::thread::hardware_concurrency())),
        chunks));
    std::atomic<std::uint64_t> nextChunk{0};
    std::mutex mutex;
    RunResult result;
    auto worker = [&] {
        setNativeControlWord();  // the control word belongs to each thread
        for (std::uint64_t chunk; (chunk = nextChunk++) < chunks;) {
            Random random(seed ^ (std::uint64_t{index} << 56) ^ (chunk * 0xD1B54A32D192ED03));
            const std::uint64_t end = std::min(cases, (chunk + 1) * casesPerChunk);
            for (std::uint64_t i = chunk * casesPerChunk; i < end; ++i) {
                std::string failure = operation.check(random, portable, native);
                if (failure.empty()) continue;
                std::lock_guard lock(mutex);
                ++result.mismatches;
                if (result.examples.size() < 10) result.examples.push_back(std::move(failure));
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& thread : pool) thread.join();
    return result;
}

// Operand pairs that random drawing seldom meets, run through every binary operation.
// (2^63 + k)(2^64 − 2k) = 2^127 − 2k²: a product just below the smallest normal that
// rounds up to it, tiny before rounding but not after.
TEST(ExtendedDifferentialDirected, BinaryOperationsAgreeOnBoundaryOperands) {
    if (nativeUnit() == nullptr) GTEST_SKIP() << "this build has no native x87 unit";
    setNativeControlWord();
    const Extended pairs[][2] = {
        {{0x8000000000000001, 0x0001}, {0xFFFFFFFFFFFFFFFE, 0x3FFE}},
        {{0x8000000040000000, 0x0001}, {0xFFFFFFFF80000000, 0x3FFE}},
        {{0x8000000000000000, 0x0001}, {0x8000000000000001, 0x3FFF}},  // quotient just below
        {{0x8000000000000000, 0x0001}, {0xFFFFFFFFFFFFFFFF, 0x3FFE}},  // quotient just above
        {{0xFFFFFFFFFFFFFFFF, 0x7FFE}, {0xFFFFFFFFFFFFFFFF, 0x7FFE}},  // overflow of a sum
        {{0x8000000000000000, 0x0001}, {0x8000000000000000, 0x8001}},  // x − x
        {{0xC000000000000000, 0x7FFF}, {0xC000000000000000, 0xFFFF}},  // NaNs that tie
        {{0xA000000000000000, 0xFFFF}, {0xA000000000000000, 0x7FFF}},
    };
    const Binary operations[] = {&ExtendedUnit::add, &ExtendedUnit::subtract,
                                 &ExtendedUnit::multiply, &ExtendedUnit::divide};
    for (const auto& pair : pairs) {
        for (Binary op : operations) {
            for (int order = 0; order < 2; ++order) {
                const Extended a = pair[order], b = pair[1 - order];
                ArithFlags fp = 0, fn = 0;
                const Extended rp = (portableUnit().*op)(a, b, fp);
                const Extended rn = (nativeUnit()->*op)(a, b, fn);
                EXPECT_EQ(verdict(hex(a) + " , " + hex(b), rp, fp, rn, fn), "");
            }
        }
    }
}

class ExtendedDifferential : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ExtendedDifferential, PortableMatchesNative) {
    if (nativeUnit() == nullptr) GTEST_SKIP() << "this build has no native x87 unit";
    const Operation operation = operations()[GetParam()];
    const std::uint64_t cases = environmentCount("ZERLO_DIFF_CASES", defaultCases);
    const RunResult result = run(operation, GetParam(), cases);
    std::string examples;
    for (const auto& example : result.examples) examples += "\n  " + example;
    EXPECT_EQ(result.mismatches, 0u) << operation.name << " of " << cases << " cases:" << examples;
    RecordProperty("cases", std::to_string(cases));
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, ExtendedDifferential,
                         ::testing::Range<std::size_t>(0, operations().size()),
                         [](const auto& test) { return operations()[test.param].name; });

}  // namespace
}  // namespace zerlo
