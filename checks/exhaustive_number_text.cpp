// The number text of every single: all 2^32 bit patterns are formatted by the 18-digit
// route in Extended with the portable unit and with the native x87 unit, and the two
// texts must be the same; formatSingle, whose digits come from integer arithmetic, must
// give the route's text and count the route's arithmetic steps, on each unit. A subset
// (every pattern by default, every N-th with --reference-every N) is also checked
// against the exact reference. Along the way each pattern's square and its sum with the tracer's
// step 0.1, stored to single, must agree in bits and flags on the two units, and on the
// native unit's fault form (the one the arithmetic layer computes with) in its fault
// flags. Threads share the patterns in blocks; a progress line shows how far it got, and
// a summary ends the run. Exit status 0 only when nothing mismatched.
//
// With --sample N only about N patterns are visited, spread over every binade: N evenly
// strided patterns (an odd stride, so that the low fraction bits vary too), and in each
// binade of each sign the smallest, next-to-smallest and largest fraction.
//
// Usage: zerlo_exhaustive [--threads N] [--reference-every N] [--first HEX] [--count N]
//                         [--sample N]
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/arithmetic.h"
#include "console/number_text.h"
#include "support/build_units.h"
#include "support/number_text_reference.h"

namespace zerlo {
namespace {

constexpr std::uint64_t blockSize = 1 << 16;
constexpr int mismatchesShown = 20;

struct Options {
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::uint64_t referenceEvery = 1;
    std::uint64_t first = 0;
    std::uint64_t count = std::uint64_t{1} << 32;
    std::uint64_t sample = 0;  // patterns strided over the whole range; 0: every one
};

constexpr std::uint64_t allPatterns = std::uint64_t{1} << 32;
constexpr std::uint64_t binades = 512;  // 256 exponents, two signs
constexpr std::uint32_t edgeFractions[] = {0, 1, 0x7FFFFF};
constexpr std::uint64_t edgePatterns = binades * std::size(edgeFractions);

// How many patterns the run visits, and the index-th of them.
std::uint64_t patternCount(const Options& options) {
    return options.sample == 0 ? options.count : edgePatterns + options.sample;
}

std::uint32_t patternAt(const Options& options, std::uint64_t index) {
    if (options.sample == 0) return static_cast<std::uint32_t>(options.first + index);
    if (index < edgePatterns) {
        const std::uint64_t binade = index / std::size(edgeFractions);
        return static_cast<std::uint32_t>(binade << 23) |
               edgeFractions[index % std::size(edgeFractions)];
    }
    const std::uint64_t stride = (allPatterns / options.sample) | 1;
    return static_cast<std::uint32_t>((index - edgePatterns) * stride);
}

struct Tally {
    std::atomic<std::uint64_t> patterns{0};
    std::atomic<std::uint64_t> unitsCompared{0};
    std::atomic<std::uint64_t> referenceChecked{0};
    std::atomic<std::uint64_t> nearHalfWay{0};
    std::atomic<std::uint64_t> tookAlternative{0};
    std::atomic<std::uint64_t> noText{0};
    std::atomic<std::uint64_t> mismatches{0};
};

std::mutex reportLock;

void reportMismatch(Tally& tally, std::uint32_t bits, const std::string& what) {
    const std::uint64_t seen = tally.mismatches.fetch_add(1);
    if (seen >= mismatchesShown) return;
    const std::lock_guard<std::mutex> lock(reportLock);
    std::fprintf(stderr, "\nmismatch at bits %08" PRIX32 ": %s\n", bits, what.c_str());
}

// A text and the arithmetic steps taken or counted for it.
struct Formatted {
    std::optional<std::string> text;
    std::uint64_t steps = 0;
    friend bool operator==(const Formatted&, const Formatted&) = default;
};

using Format = std::optional<NumberText> (*)(Single);

Formatted formattedOn(const ExtendedUnit& unit, Format format, Single value) {
    selectUnit(unit);
    applySettings(standardSettings);
    const std::uint64_t stepsBefore = arithmeticSteps();
    const std::optional<NumberText> text = format(value);
    Formatted out;
    out.steps = arithmeticSteps() - stepsBefore;
    if (text) out.text = std::string(text->chars.data(), text->length);
    return out;
}

// Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict) in the
// inlined chain of std::string operator+ that starts from a literal.
std::string describe(const Formatted& formatted) {
    std::string description = "\"";
    description += formatted.text.value_or("(none)");
    description += "\" in ";
    description += std::to_string(formatted.steps);
    description += " steps";
    return description;
}

// formatSingle against the route on one unit.
void compareWithRoute(Tally& tally, std::uint32_t bits, const ExtendedUnit& unit,
                      const Formatted& route) {
    const Formatted fast = formattedOn(unit, formatSingle, Single{bits});
    if (fast != route) {
        reportMismatch(tally, bits,
                       std::string(unit.name) + ": formatSingle " + describe(fast) + ", route " +
                           describe(route));
    }
}

// The tracer's own operations on the pattern: its square and its sum with 0.1.
struct Arithmetic {
    Single square, sum;
    ArithFlags flags = 0;
    friend bool operator==(const Arithmetic&, const Arithmetic&) = default;
};

Arithmetic arithmeticOn(const ExtendedUnit& unit, Single value) {
    constexpr Single step{0x3DCCCCCD};
    Arithmetic out;
    const Extended x = unit.fromSingle(value, out.flags);
    out.square = unit.toSingle(unit.multiply(x, x, out.flags), out.flags);
    out.sum = unit.toSingle(unit.add(unit.fromSingle(step, out.flags), x, out.flags), out.flags);
    return out;
}

void checkPattern(std::uint32_t bits, const Options& options, Tally& tally) {
    const Single value{bits};
    const Formatted portableRoute = formattedOn(portableUnit(), formatSingleByExtendedRoute, value);
    const std::optional<std::string>& portable = portableRoute.text;
    if (!portable) tally.noText.fetch_add(1, std::memory_order_relaxed);
    compareWithRoute(tally, bits, portableUnit(), portableRoute);
    const std::vector<testing::BuildUnit>& units = testing::buildUnits();
    for (auto other = units.begin() + 1; other != units.end(); ++other) {
        if (other->selectable) {
            const Formatted route = formattedOn(*other->unit, formatSingleByExtendedRoute, value);
            if (route != portableRoute) {
                reportMismatch(tally, bits,
                               "route on the portable unit " + describe(portableRoute) + ", on " +
                                   other->tag + " " + describe(route));
            }
            compareWithRoute(tally, bits, *other->unit, route);
        }
        // Of the flags, those that both units report.
        const auto compared =
            static_cast<ArithFlags>(units.front().reportedFlags & other->reportedFlags);
        Arithmetic expected = arithmeticOn(portableUnit(), value);
        Arithmetic theirs = arithmeticOn(*other->unit, value);
        expected.flags &= compared;
        theirs.flags &= compared;
        if (theirs != expected) {
            reportMismatch(tally, bits,
                           std::string("square or sum with 0.1 differs on ") + other->tag);
        }
    }
    if (units.size() > 1) tally.unitsCompared.fetch_add(1, std::memory_order_relaxed);
    if (bits % options.referenceEvery == 0) {
        std::optional<std::string> expected;
        if (value.isZero()) {
            expected = " 0 ";
        } else if (value.isFinite()) {
            const testing::ReferenceText reference = testing::referenceText(value);
            expected = reference.text;
            if (reference.alternative) {
                tally.nearHalfWay.fetch_add(1, std::memory_order_relaxed);
                if (portable == reference.alternative) {
                    tally.tookAlternative.fetch_add(1, std::memory_order_relaxed);
                    expected = reference.alternative;
                }
            }
        }
        if (portable != expected) {
            reportMismatch(tally, bits,
                           "text \"" + portable.value_or("(none)") + "\", reference \"" +
                               expected.value_or("(none)") + "\"");
        }
        tally.referenceChecked.fetch_add(1, std::memory_order_relaxed);
    }
}

std::uint64_t number(const char* text, int base) {
    char* end = nullptr;
    const std::uint64_t value = std::strtoull(text, &end, base);
    if (end == text || *end != '\0') {
        std::fprintf(stderr, "zerlo_exhaustive: not a number: %s\n", text);
        std::exit(2);
    }
    return value;
}

[[noreturn]] void usage(int status) {
    std::fprintf(status == 0 ? stdout : stderr,
                 "usage: zerlo_exhaustive [--threads N] [--reference-every N] [--first HEX] "
                 "[--count N] [--sample N]\n");
    std::exit(status);
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") usage(0);
        if (i + 1 >= argc) usage(2);
        const char* value = argv[++i];
        if (option == "--threads") {
            options.threads = static_cast<unsigned>(std::max<std::uint64_t>(1, number(value, 10)));
        } else if (option == "--reference-every") {
            options.referenceEvery = std::max<std::uint64_t>(1, number(value, 10));
        } else if (option == "--first") {
            options.first = number(value, 16);
        } else if (option == "--count") {
            options.count = number(value, 10);
        } else if (option == "--sample") {
            options.sample = std::min(number(value, 10), allPatterns);
        } else {
            std::fprintf(stderr, "zerlo_exhaustive: unknown option %s\n", option.c_str());
            std::exit(2);
        }
    }
    options.count = std::min(options.count, allPatterns - std::min(options.first, allPatterns));
    return options;
}

// On a terminal the progress line is rewritten in place; into a file a line is added.
void showProgress(const Options& options, const Tally& tally, double seconds, bool last) {
    static const bool terminal = isatty(STDERR_FILENO) == 1;
    const std::uint64_t done = tally.patterns.load();
    const std::uint64_t total = patternCount(options);
    const double share = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    const double left = share > 0 ? seconds / share - seconds : 0;
    std::fprintf(stderr,
                 "%s%" PRIu64 " of %" PRIu64 " patterns (%.1f%%), %" PRIu64
                 " mismatches, %.0f s, about %.0f s left   %s",
                 terminal ? "\r" : "", done, total, 100 * share, tally.mismatches.load(), seconds,
                 left, terminal && !last ? "" : "\n");
    std::fflush(stderr);
}

}  // namespace
}  // namespace zerlo

int main(int argc, char** argv) {
    using namespace zerlo;
    const Options options = parse(argc, argv);
    Tally tally;
    std::atomic<std::uint64_t> nextBlock{0};
    const std::uint64_t total = patternCount(options);
    const std::uint64_t blocks = (total + blockSize - 1) / blockSize;
    const auto start = std::chrono::steady_clock::now();
    auto work = [&] {
        for (std::uint64_t block; (block = nextBlock.fetch_add(1)) < blocks;) {
            const std::uint64_t from = block * blockSize;
            const std::uint64_t to = std::min(from + blockSize, total);
            for (std::uint64_t index = from; index < to; ++index) {
                checkPattern(patternAt(options, index), options, tally);
            }
            tally.patterns.fetch_add(to - from);
        }
    };
    std::printf("formatSingle and the 18-digit route of %" PRIu64 " patterns %s%08" PRIX64
                " on %u threads, the exact "
                "reference on every %" PRIu64 ". Native unit: %s\n",
                total, options.sample != 0 ? "in every binade, strided from " : "from ",
                options.sample != 0 ? std::uint64_t{0} : options.first, options.threads,
                options.referenceEvery, nativeUnit() != nullptr ? "yes" : "none in this build");
    std::fflush(stdout);
    std::vector<std::thread> threads;
    if (options.threads == 1) {
        work();  // on this thread: a build without threads (WebAssembly under node) has one
    } else {
        for (unsigned t = 0; t < options.threads; ++t) threads.emplace_back(work);
    }
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const int secondsBetweenLines = isatty(STDERR_FILENO) == 1 ? 2 : 60;
    for (int waited = 0; tally.patterns.load() < total; ++waited) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (waited % secondsBetweenLines == secondsBetweenLines - 1) {
            showProgress(options, tally, elapsed(), false);
        }
    }
    for (std::thread& thread : threads) thread.join();
    showProgress(options, tally, elapsed(), true);

    std::printf("patterns: %" PRIu64 "\n", tally.patterns.load());
    std::printf("portable against native (texts and steps, square, sum): %" PRIu64 "\n",
                tally.unitsCompared.load());
    std::printf("against the exact reference: %" PRIu64 "\n", tally.referenceChecked.load());
    std::printf("  near a half-way point: %" PRIu64 ", of them rounded the other way: %" PRIu64
                "\n",
                tally.nearHalfWay.load(), tally.tookAlternative.load());
    std::printf("no text (infinities and NaNs): %" PRIu64 "\n", tally.noText.load());
    std::printf("mismatches: %" PRIu64 "\n", tally.mismatches.load());
    std::printf("time: %.0f s\n", elapsed());
    return tally.mismatches.load() == 0 ? 0 : 1;
}
