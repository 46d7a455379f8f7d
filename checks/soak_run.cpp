// A soak run: one headless run of the whole program through 10,000 passes with varied
// coefficients, in one process, its resident memory (VmRSS) sampled along the way. The
// memory must stay flat: from the sample after the first passes to the end it may grow
// by at most 1 MiB (the copy of the last picture made when the run ends comes after the
// last sample and is not counted). Prints the samples, the time per pass and a summary; exit status
// 0 when the run completed every pass normally and the memory stayed flat.
//
// Usage: zerlo_soak [--passes N] [--sample-every N]
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontends/headless/headless_front_end.h"
#include "machine/keyboard/pc_keys.h"
#include "plotter/program.h"

namespace zerlo {
namespace {

constexpr long allowedGrowthKiB = 1024;
constexpr int warmUpPasses = 20;

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Types the coefficient line and the answer of each pass as the run asks for keys, and
// samples the memory every `sampleEvery` passes.
class SoakPlatform : public HeadlessFrontEnd {
public:
    SoakPlatform(int passes, int sampleEvery)
        : HeadlessFrontEnd({}, {}, &output_), passes_(passes), sampleEvery_(sampleEvery) {}

    std::optional<KeyCode> takeKey() override {
        if (pending_.empty()) refill();
        if (pending_.empty()) return std::nullopt;
        const KeyCode key = pending_.front();
        pending_.erase(pending_.begin());
        return key;
    }
    bool waitForKey() override { return false; }

    int passesTyped() const { return passesTyped_; }
    const std::vector<std::pair<int, long>>& samples() const { return samples_; }

private:
    void type(const std::string& text) {
        for (char c : text) pending_.push_back(characterKey(static_cast<std::uint8_t>(c)));
        pending_.push_back(*namedKey("Enter"));
    }
    // A coefficient between -5 and 5 with up to two decimals; every curve stays finite.
    std::string coefficient() {
        const int hundredths = static_cast<int>(random_() % 1001) - 500;
        return std::to_string(hundredths / 100.0).substr(0, 5);
    }
    void refill() {
        if (!helpKeyTyped_) {
            helpKeyTyped_ = true;
            pending_.push_back(characterKey(' '));
            return;
        }
        if (passesTyped_ == passes_) return;
        if (passesTyped_ % sampleEvery_ == 0 || passesTyped_ == warmUpPasses ||
            passesTyped_ == passes_ - 1) {
            samples_.emplace_back(passesTyped_, residentKiB());
        }
        std::string line;
        for (int i = 0; i < 6; ++i) {
            if (i > 0) line += ',';
            line += coefficient();
        }
        type(line);
        ++passesTyped_;
        type(passesTyped_ < passes_ ? (passesTyped_ % 2 == 0 ? "s" : "S") : "n");
    }

    std::string output_;
    int passes_;
    int sampleEvery_;
    int passesTyped_ = 0;
    bool helpKeyTyped_ = false;
    std::vector<KeyCode> pending_;
    std::mt19937 random_{20261222};
    std::vector<std::pair<int, long>> samples_;
};

int argument(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    }
    return fallback;
}

}  // namespace
}  // namespace zerlo

int main(int argc, char** argv) {
    using namespace zerlo;
    const int passes = std::max(warmUpPasses + 1, argument(argc, argv, "--passes", 10000));
    const int sampleEvery = std::max(1, argument(argc, argv, "--sample-every", 500));
    SoakPlatform platform(passes, sampleEvery);
    const long before = residentKiB();
    const auto start = std::chrono::steady_clock::now();
    const int exitCode = runProgram(platform.platform());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = residentKiB();

    std::printf("VmRSS before the run: %ld KiB\n", before);
    for (const auto& [pass, kib] : platform.samples()) {
        std::printf("VmRSS before pass %5d: %ld KiB\n", pass + 1, kib);
    }
    std::printf("VmRSS after the run: %ld KiB\n", after);
    long warm = -1, highest = 0;
    for (const auto& [pass, kib] : platform.samples()) {
        if (pass == warmUpPasses) warm = kib;
        if (pass >= warmUpPasses) highest = std::max(highest, kib);
    }
    const bool completed = exitCode == 0 && platform.passesTyped() == passes &&
                           platform.finished() && platform.lastPicture() != nullptr;
    const bool flat = warm > 0 && highest - warm <= allowedGrowthKiB;
    std::printf("passes: %d of %d, exit code %d, %.1f s, %.2f ms per pass\n",
                platform.passesTyped(), passes, exitCode, seconds, 1000 * seconds / passes);
    std::printf("memory from pass %d on: %ld KiB, highest %ld KiB, growth %ld KiB (allowed %ld)\n",
                warmUpPasses + 1, warm, highest, highest - warm, allowedGrowthKiB);
    std::printf("%s\n", completed && flat ? "soak passed" : "soak FAILED");
    return completed && flat ? 0 : 1;
}
