// The portable unit against the processor's x87 unit in both its forms (every flag, and
// the fault form the arithmetic layer computes with), operation by operation, on
// operands drawn from every class: zeros of both signs, extended denormals, normals of
// every magnitude, values next to the single overflow limit 2^128 − 2^103 and the
// integer limits, operands built so that sums and products land exactly on a half ulp,
// infinities, quiet and signalling NaNs, and the encodings that no operation delivers:
// pseudo-denormals, unnormals and pseudo-zeros, pseudo-infinities and pseudo-NaNs (the
// table encodingClasses). Result bits must agree, and so must the flags that both units
// report (the portable unit does not raise the denormal-operand flag; the fault form
// reports only the faults).
//
// By default each operation runs a quick fixed count of cases. For a long run set
//     ZERLO_DIFF_CASES=100000000   (cases per operation)
// and optionally ZERLO_DIFF_THREADS (default: up to 8). Every case is fixed by the
// seed, the operation and its index, so any run is reproducible whatever the threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "machine/x87/extended.h"
#include "machine/x87/specialize.h"
#include "support/build_units.h"
#include "support/extended_operations.h"
#include "support/extended_print.h"

namespace zerlo {
namespace {

constexpr std::uint64_t seed = 0x5EED'2A11'7E57'0001;
constexpr std::uint64_t defaultCases = 200'000;
constexpr std::uint64_t casesPerChunk = 1 << 16;

using testing::Arguments;
using testing::BuildUnit;
using testing::extendedText;
using testing::Operation;
using testing::Outcome;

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
using x87::integerBit;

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
    const std::uint64_t quietBit = quiet ? x87::quietBit : 0;
    return Extended{integerBit | quietBit | payload, withSign(random, 0x7FFF)};
}

// A normal operand; `related`, when given, is an operand it should interact with (nearby
// exponents, so that sums cancel, carry and land on ties).
Extended normal(Random& random, const Extended* related) {
    const int pick = random.between(0, 99);
    const std::uint64_t significand = integerBit | fraction(random);
    int exponent;
    if (related != nullptr && related->biasedExponent() != 0x7FFF && pick < 50) {
        exponent = exponentNear(random, std::max(related->biasedExponent(), 1), 70);
    } else if (pick < 60) {
        exponent = random.between(1, 0x7FFE);  // every magnitude
    } else if (pick < 71) {
        exponent = exponentNear(random, bias, 40);  // integers and fractions
    } else if (pick < 77) {
        exponent = exponentNear(random, bias + 127, 2);  // next to the single limit
    } else if (pick < 83) {
        exponent = exponentNear(random, bias - 126, 30);  // single subnormals
    } else if (pick < 89) {
        exponent =
            random.chance(50) ? exponentNear(random, 1, 70) : exponentNear(random, 0x7FFE, 70);
    } else {
        // Exact singles (their products are exact) of ordinary size.
        return Extended{integerBit | (fraction(random) & 0x7FFFFF00'00000000),
                        withSign(random, exponentNear(random, bias, 60))};
    }
    return Extended{significand, withSign(random, exponent)};
}

// A clear integer bit under an exponent other than 0, now and then a zero significand (a
// pseudo-zero), at any magnitude or next to the related operand.
Extended unnormal(Random& random, const Extended* related) {
    const std::uint64_t significand =
        random.chance(10) ? 0 : fraction(random) >> random.between(0, 63);
    const int exponent = related != nullptr && random.chance(50)
                             ? exponentNear(random, std::max(related->biasedExponent(), 1), 70)
                             : random.between(1, 0x7FFE);
    return Extended{significand, withSign(random, exponent)};
}

// The classes of 80-bit encodings an operand is drawn from, with their weights (in
// percent of the operands): the canonical ones, and those that no operation delivers
// but any bit pattern may hold.
struct EncodingClass {
    const char* name;
    int weight;
    Extended (*draw)(Random& random, const Extended* related);
};

constexpr EncodingClass encodingClasses[] = {
    {"zero", 3,
     [](Random& r, const Extended*) {
         return Extended{0, withSign(r, 0)};
     }},
    {"denormal", 4,
     [](Random& r, const Extended*) {
         return Extended{fraction(r) >> r.between(0, 63), withSign(r, 0)};
     }},
    {"infinity", 2,
     [](Random& r, const Extended*) {
         return Extended{integerBit, withSign(r, 0x7FFF)};
     }},
    {"quiet NaN", 2, [](Random& r, const Extended*) { return nan(r, true); }},
    {"signalling NaN", 2, [](Random& r, const Extended*) { return nan(r, false); }},
    {"normal", 79, normal},
    {"pseudo-denormal", 3,
     [](Random& r, const Extended*) {
         return Extended{integerBit | fraction(r), withSign(r, 0)};
     }},
    {"unnormal", 3, unnormal},
    {"pseudo-infinity", 1,
     [](Random& r, const Extended*) {
         return Extended{0, withSign(r, 0x7FFF)};
     }},
    {"pseudo-NaN", 1,
     [](Random& r, const Extended*) {
         Extended pseudo = nan(r, r.chance(50));
         pseudo.significand &= ~integerBit;
         return pseudo;
     }},
};

constexpr int totalWeight() {
    int total = 0;
    for (const EncodingClass& encoding : encodingClasses) total += encoding.weight;
    return total;
}
static_assert(totalWeight() == 100);

// An operand of any class.
Extended operand(Random& random, const Extended* related = nullptr) {
    int pick = random.between(0, 99);
    for (const EncodingClass& encoding : encodingClasses) {
        if (pick < encoding.weight) return encoding.draw(random, related);
        pick -= encoding.weight;
    }
    return normal(random, related);  // not reached: the weights make 100
}

// The same value in the other encoding where it has two: a normal of the exponent 1 and
// the pseudo-denormal of its significand; any other operand as it is.
Extended otherEncoding(Extended a) {
    if (a.biasedExponent() > 1 || (a.significand & integerBit) == 0) return a;
    return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent ^ 1)};
}

// The class of an encoding, by its bits alone, in the names of encodingClasses.
std::string classOf(Extended a) {
    const bool integer = (a.significand & integerBit) != 0;
    const std::uint64_t fractionBits = a.significand & ~integerBit;
    switch (a.biasedExponent()) {
        case 0:
            if (integer) return "pseudo-denormal";
            return fractionBits == 0 ? "zero" : "denormal";
        case 0x7FFF:
            if (!integer) return fractionBits == 0 ? "pseudo-infinity" : "pseudo-NaN";
            if (fractionBits == 0) return "infinity";
            return (a.significand & x87::quietBit) != 0 ? "quiet NaN" : "signalling NaN";
        default:
            return integer ? "normal" : "unnormal";
    }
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

// The operands of one case of the operation, drawn from the generator.
Arguments draw(Operation operation, Random& random) {
    Arguments in;
    switch (operation) {
        case Operation::compare:
            in.a = operand(random);
            // Equal and nearly equal pairs as well as unrelated ones.
            in.b = random.chance(20) ? in.a : operand(random, &in.a);
            if (random.chance(10)) in.b.significand ^= 1;
            if (random.chance(10)) in.b = otherEncoding(in.a);
            return in;
        case Operation::fromSingle:
            in.single = singleOperand(random);
            return in;
        default:
            break;
    }
    if (testing::infoOf(operation).operands == testing::Operands::oneExtended) {
        in.a = random.chance(20) ? nearSingleLimit(random) : operand(random);
        return in;
    }
    in.a = random.chance(5) ? nearSingleLimit(random) : operand(random);
    // Now and then a factor or divisor next to 1, which keeps the result next to a, such
    // as just below the smallest normal.
    in.b = random.chance(10) ? nearOne(random) : operand(random, &in.a);
    return in;
}

std::string describe(Operation operation, const Arguments& in) {
    switch (testing::infoOf(operation).operands) {
        case testing::Operands::twoExtended:
            return extendedText(in.a) + " , " + extendedText(in.b);
        case testing::Operands::oneExtended:
            return extendedText(in.a);
        case testing::Operands::oneSingle:
            return testing::singleText(in.single);
    }
    return {};
}

std::string describe(Operation operation, const Outcome& out) {
    char flags[8];
    std::snprintf(flags, sizeof flags, "%02X", out.flags);
    const std::string result = testing::infoOf(operation).givesExtended ? extendedText(out.value)
                                                                        : std::to_string(out.whole);
    return result + " flags " + flags;
}

// One case on the portable unit and the other: empty when they agree, else what differs.
std::string verdict(Operation operation, const Arguments& in, const BuildUnit& other) {
    const BuildUnit& portable = testing::buildUnits().front();
    const auto compared = static_cast<ArithFlags>(portable.reportedFlags & other.reportedFlags);
    Outcome p = testing::apply(*portable.unit, operation, in);
    Outcome n = testing::apply(*other.unit, operation, in);
    p.flags &= compared;
    n.flags &= compared;
    if (p.value == n.value && p.whole == n.whole && p.flags == n.flags) return {};
    return describe(operation, in) + ": portable " + describe(operation, p) + ", " + other.tag +
           " " + describe(operation, n);
}

struct RunResult {
    std::uint64_t mismatches = 0;
    std::vector<std::string> examples;
};

// Runs `cases` cases of one operation in chunks over several threads; the chunk index
// seeds each chunk, so the cases do not depend on the scheduling.
RunResult run(Operation operation, const BuildUnit& other, std::uint64_t cases) {
    const auto index = static_cast<std::uint64_t>(operation);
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
                std::string failure = verdict(operation, draw(operation, random), other);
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

// The units that the portable one is held to.
std::vector<BuildUnit> others() {
    const std::vector<BuildUnit>& all = testing::buildUnits();
    return std::vector<BuildUnit>(all.begin() + 1, all.end());
}

// Operand pairs that random drawing seldom meets, run through every binary operation.
// (2^63 + k)(2^64 − 2k) = 2^127 − 2k²: a product just below the smallest normal that
// rounds up to it, tiny before rounding but not after.
TEST(ExtendedDifferentialDirected, BinaryOperationsAgreeOnBoundaryOperands) {
    if (others().empty()) GTEST_SKIP() << "this build has no native x87 unit";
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
    for (const BuildUnit& other : others()) {
        for (const testing::OperationInfo& info : testing::operations) {
            if (info.operands != testing::Operands::twoExtended || !info.givesExtended) continue;
            for (const auto& pair : pairs) {
                for (int order = 0; order < 2; ++order) {
                    EXPECT_EQ(verdict(info.operation, {pair[order], pair[1 - order]}, other), "")
                        << info.name;
                }
            }
        }
    }
}

// One operand of each class of encoding that no operation delivers.
struct NonCanonical {
    const char* name;
    Extended value;
};
const NonCanonical nonCanonical[] = {
    {"pseudo-denormal", {0x8000000000000001, 0x0000}},
    {"negative pseudo-denormal", {0xC000000000000000, 0x8000}},
    {"unnormal", {0x4000000000000000, 0x3FFF}},
    {"unnormal with significand 1", {1, 0x3FFF}},
    {"pseudo-zero", {0, 0x4010}},
    {"pseudo-infinity", {0, 0xFFFF}},
    {"quiet pseudo-NaN", {0x4000000000000123, 0x7FFF}},
    {"signalling pseudo-NaN", {0x0000000000000123, 0xFFFF}},
};

// What they meet: canonical operands of each class, the divisor of 2^17 − 2^-47 by which
// the portable unit once stopped with a division trap, and the normal of the exponent 1
// that the first pseudo-denormal stands for.
const Extended partners[] = {
    {x87::integerBit, bias},
    {0, 0x8000},
    {0x100, 0},
    {x87::integerBit, 0x7FFF},
    {0xC000000000000123, 0x7FFF},
    {0x8000000000000123, 0xFFFF},
    {~std::uint64_t{0}, 0x4010},
    {0x8000000000000001, 0x0001},
    {~std::uint64_t{0}, 0x7FFE},
};

TEST(ExtendedDifferentialDirected, EveryOperationAgreesOnEachNonCanonicalClass) {
    if (others().empty()) GTEST_SKIP() << "this build has no native x87 unit";
    setNativeControlWord();
    std::vector<Extended> operands(std::begin(partners), std::end(partners));
    for (const NonCanonical& operand : nonCanonical) operands.push_back(operand.value);
    for (const BuildUnit& other : others()) {
        for (const NonCanonical& operand : nonCanonical) {
            for (const Extended partner : operands) {
                for (const testing::OperationInfo& info : testing::operations) {
                    for (const Arguments& in :
                         {Arguments{operand.value, partner}, Arguments{partner, operand.value}}) {
                        EXPECT_EQ(verdict(info.operation, in, other), "")
                            << info.name << " with the " << operand.name;
                    }
                }
            }
        }
    }
}

// What every operation delivers for an operand the x87 does not support: the indefinite
// of its result, with invalid and no other flag.
Outcome invalidOperandOutcome(Operation operation) {
    Outcome out{x87::defaultNaN, 0, flagInvalid};
    switch (operation) {
        case Operation::compare:
            out.whole = static_cast<std::int64_t>(Ordering::unordered);
            break;
        case Operation::toSingle:
            out.whole = x87::defaultSingleNaN.bits;
            break;
        case Operation::toInt16:
            out.whole = x87::integerIndefinite<std::int16_t>;
            break;
        case Operation::toInt32:
            out.whole = x87::integerIndefinite<std::int32_t>;
            break;
        default:
            break;
    }
    if (!testing::infoOf(operation).givesExtended) out.value = Extended{};
    return out;
}

// Facts of the x87, as measured on it, that hold on every unit of the build, the portable
// one alone included: unsupported encodings are invalid operands, ahead of any NaN, in
// every operation that takes an Extended; pseudo-denormals are read as normals of the
// exponent 1; and the division that once trapped gives the default NaN.
TEST(ExtendedEncodings, EveryUnitTakesThemAsTheX87Does) {
    setNativeControlWord();
    struct Case {
        Operation operation;
        Arguments in;
        Outcome wanted;  // the flags apart from denormal
    };
    const Extended pseudoDenormal = nonCanonical[0].value, negativePseudo = nonCanonical[1].value;
    std::vector<Case> cases{
        {Operation::divide,
         {{~std::uint64_t{0}, 0x4010}, {1, 0x3FFF}},
         invalidOperandOutcome(Operation::divide)},
        {Operation::add, {pseudoDenormal, {0, 0}}, {{0x8000000000000001, 0x0001}, 0, 0}},
        {Operation::add, {pseudoDenormal, negativePseudo}, {{0x3FFFFFFFFFFFFFFF, 0x8000}, 0, 0}},
        {Operation::subtract, {pseudoDenormal, pseudoDenormal}, {{0, 0}, 0, 0}},
        {Operation::divide, {pseudoDenormal, {0x100, 0}}, {{0x8000000000000001, 0x4036}, 0, 0}},
        {Operation::multiply,
         {pseudoDenormal, {x87::integerBit, bias}},
         {{0x8000000000000001, 0x0001}, 0, 0}},
        {Operation::compare,
         {pseudoDenormal, {0x8000000000000001, 0x0001}},
         {{}, static_cast<std::int64_t>(Ordering::equal), 0}},
        {Operation::roundToIntegral, {negativePseudo}, {{0, 0x8000}, 0, flagInexact}},
        {Operation::toSingle, {negativePseudo}, {{}, 0x80000000, flagUnderflow | flagInexact}},
    };
    for (const NonCanonical& operand : nonCanonical) {
        if (!x87::isUnsupported(operand.value)) continue;
        for (const testing::OperationInfo& info : testing::operations) {
            if (info.operation == Operation::fromSingle) continue;
            for (const Extended partner : partners) {
                cases.push_back({info.operation,
                                 {operand.value, partner},
                                 invalidOperandOutcome(info.operation)});
                if (info.operands == testing::Operands::twoExtended) {
                    cases.push_back({info.operation,
                                     {partner, operand.value},
                                     invalidOperandOutcome(info.operation)});
                }
            }
        }
    }
    for (const BuildUnit& unit : testing::buildUnits()) {
        const auto compared = static_cast<ArithFlags>(unit.reportedFlags & ~flagDenormal);
        for (const Case& c : cases) {
            Outcome got = testing::apply(*unit.unit, c.operation, c.in);
            got.flags &= compared;
            Outcome wanted = c.wanted;
            wanted.flags &= compared;
            EXPECT_EQ(describe(c.operation, got), describe(c.operation, wanted))
                << unit.tag << ": " << testing::infoOf(c.operation).name << " of "
                << describe(c.operation, c.in);
        }
    }
}

// The draws of the random cases reach every class of the table, each in about its share.
TEST(ExtendedDifferentialDraws, EveryEncodingClassIsSampled) {
    constexpr int draws = 100'000;
    Random random(seed);
    std::map<std::string, int> drawn;
    for (int i = 0; i < draws; ++i) ++drawn[classOf(operand(random))];
    for (const EncodingClass& encoding : encodingClasses) {
        EXPECT_GT(drawn[encoding.name], draws * encoding.weight / 200) << encoding.name;
    }
    EXPECT_EQ(drawn.size(), std::size(encodingClasses));
}

class ExtendedDifferential
    : public ::testing::TestWithParam<std::tuple<testing::OperationInfo, BuildUnit>> {};

TEST_P(ExtendedDifferential, PortableMatches) {
    const auto& [operation, other] = GetParam();
    const std::uint64_t cases = environmentCount("ZERLO_DIFF_CASES", defaultCases);
    const RunResult result = run(operation.operation, other, cases);
    std::string examples;
    for (const auto& example : result.examples) examples += "\n  " + example;
    EXPECT_EQ(result.mismatches, 0u)
        << operation.name << " on " << other.tag << " of " << cases << " cases:" << examples;
    RecordProperty("cases", std::to_string(cases));
}

// Where the build has no native unit there is nothing to instantiate.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ExtendedDifferential);
INSTANTIATE_TEST_SUITE_P(EveryOperation, ExtendedDifferential,
                         ::testing::Combine(::testing::ValuesIn(testing::operations),
                                            ::testing::ValuesIn(others())),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + "_" +
                                    std::get<1>(test.param).tag;
                         });

}  // namespace
}  // namespace zerlo
