// The whole program, headless, fed arbitrary key sequences.
//
// The first byte picks the environment (its low three bits) and how many passes may
// start (0, 1 or 2: the next bits); every further byte is a key:
//   0xF0 c   the character code c (any of the 256, with its scan code where it has one)
//   0xF1 s   a key without a character: character 0, scan code s (Left arrow is 75)
//   0xF2     Enter, as the keyboard gives it (13, scan code 28)
//   0xF3     the answer "s" and Enter: one more pass
//   0xF4 n   the next key, typed 2·(n + 1) times: long lines
//   0xF5 i   a number text from a small table (overflows, the example lines, ...)
//   other    the character code of that value (8 Backspace, 13 Enter, 27 Esc, ...)
// A pass traces 40,000 grid points, so the platform lets at most two passes start: after
// that many coefficient lines it has no more keys, and the run ends as a used-up script
// does. Inputs allowed no pass at all explore the help screen and the line editor fast. Checked:
// the run ends only by its own ways out (no keys left, an answer other than yes, or one of the
// run-time errors this program can raise), with exit code 0; the cursor stays inside the 80 × 25
// grid at every key and at the end; every pixel of the picture is a colour index 0 to 15.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "frontends/headless/headless_front_end.h"
#include "fuzz/fuzz_check.h"
#include "machine/keyboard/pc_keys.h"
#include "plotter/plotter.h"
#include "plotter/program.h"

namespace zerlo {
namespace {

constexpr int maxPasses = 2;
constexpr std::size_t maxKeys = 3000;

const std::array<std::string_view, 16> numberTexts{"1e39",           "1e13,0,1e13,0,0,1e13",
                                                   "1e20,0,1e20",    "1e37",
                                                   "4e36",           "0.2,0,4,0,0,-1",
                                                   "1,0,0,0,-1,0",   "0,1,0,0,0,0,1",
                                                   "1e4932",         "1E-5000",
                                                   "&HFFFF",         "-",
                                                   "3.4e38",         "1234567890123456789",
                                                   "3,1,0.33333334", "1,0,1,0,0,1"};

std::vector<std::string> environmentOf(std::uint8_t choice) {
    switch (choice % 8) {
        case 1:
            return {"87=N"};
        case 2:
            return {"87=Y"};
        case 3:
            return {"87", "87=", "HOME=/", "87=n", "87=y"};  // the first match decides
        case 4:
            return {"87=\xC3\xA9", std::string("87=") + std::string(5000, 'N')};
        case 5:
            return {"CGASNOWCHK=N"};
        default:
            return {};
    }
}

std::vector<KeyCode> keysOf(const std::uint8_t* data, std::size_t size) {
    std::vector<KeyCode> keys;
    auto type = [&](std::string_view text) {
        for (char c : text) keys.push_back(characterKey(static_cast<std::uint8_t>(c)));
    };
    std::size_t i = 0;
    auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
    std::size_t repeats = 1;
    while (i < size && keys.size() < maxKeys) {
        const std::size_t before = keys.size();
        switch (const std::uint8_t byte = next()) {
            case 0xF0:
                keys.push_back(characterKey(next()));
                break;
            case 0xF1:
                keys.push_back(KeyCode{0, next()});
                break;
            case 0xF2:
                keys.push_back(*namedKey("Enter"));
                break;
            case 0xF3:
                type("s");
                keys.push_back(*namedKey("Enter"));
                break;
            case 0xF4:
                repeats = 2 * (std::size_t{next()} + 1);
                continue;
            case 0xF5:
                type(numberTexts[next() % numberTexts.size()]);
                break;
            default:
                keys.push_back(KeyCode{byte, 0});
                break;
        }
        const std::vector<KeyCode> typed(keys.begin() + static_cast<std::ptrdiff_t>(before),
                                         keys.end());
        for (std::size_t r = 1; r < repeats; ++r)
            keys.insert(keys.end(), typed.begin(), typed.end());
        repeats = 1;
    }
    if (keys.size() > maxKeys) keys.resize(maxKeys);
    return keys;
}

void checkCursor(int row, int column, const char* when) {
    FUZZ_CHECK(row >= 1 && row <= textRows && column >= 1 && column <= textColumns,
               std::string("cursor at row ") + std::to_string(row) + ", column " +
                   std::to_string(column) + " " + when);
}

class FuzzPlatform : public HeadlessFrontEnd {
public:
    FuzzPlatform(std::vector<KeyCode> keys, std::vector<std::string> environment, int passes)
        : HeadlessFrontEnd(std::move(keys), std::move(environment), &output_), passes_(passes) {}

    // The console and the plotter's variables of the run, watched at every key and at the end.
    void watch(const Console& console, const PlotterVariables& variables) {
        console_ = &console;
        variables_ = &variables;
    }

    std::optional<KeyCode> takeKey() override {
        const Screen& screen = console_->screen;
        checkCursor(screen.cursorRow(), screen.cursorColumn(), "when a key was asked for");
        if (usedUp()) return std::nullopt;
        std::optional<KeyCode> key = HeadlessFrontEnd::takeKey();
        if (key && key->character == 13) ++enters_;
        return key;
    }
    bool waitForKey() override {
        saidNoMoreKeys_ = usedUp() || !HeadlessFrontEnd::waitForKey();
        return !saidNoMoreKeys_;
    }
    void finish(std::string_view message) override {
        ++finishes_;
        const Screen& screen = console_->screen;
        checkCursor(screen.cursorRow(), screen.cursorColumn(), "when the run ended");
        message_ = message;
        // The answer's string lives in the console's string store, which ends with the run.
        answer_ = std::string(variables_->answer.view());
        HeadlessFrontEnd::finish(message);
    }

    int finishes() const { return finishes_; }
    bool saidNoMoreKeys() const { return saidNoMoreKeys_; }
    const std::string& message() const { return message_; }
    // The answer line's item as it stood when the run ended.
    const std::string& answer() const { return answer_; }

private:
    // Every pass reads its coefficient line and its answer line, each ended by Enter;
    // one more Enter may end the wait after the help screen.
    bool usedUp() const { return enters_ >= 2 * passes_ + 1; }

    const Console* console_ = nullptr;
    const PlotterVariables* variables_ = nullptr;
    std::string output_;
    std::string message_;
    std::string answer_;
    int passes_;
    int enters_ = 0;
    int finishes_ = 0;
    bool saidNoMoreKeys_ = false;
};

void checkMessage(const std::string& message, bool plainColourAdapter) {
    if (message.empty()) return;
    static const std::set<std::string> overflows{
        "Error 6 at pgm-ctr: 462", "Error 6 at pgm-ctr: 560", "Error 6 at pgm-ctr: 591",
        "Error 6 at pgm-ctr: 950"};
    const bool expected = overflows.count(message) != 0 ||
                          (plainColourAdapter && message == "Error 5 at pgm-ctr: 138");
    FUZZ_CHECK(expected, "unexpected run-time error: " + message);
}

}  // namespace
}  // namespace zerlo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zerlo;
    if (size == 0) return 0;
    const std::vector<std::string> environment = environmentOf(data[0]);
    // A given CGASNOWCHK takes the display for a plain colour adapter.
    const bool plainColourAdapter = readEnvironmentSettings(environment).cgaSnowCheck.has_value();
    const int passes = (data[0] >> 3) % (maxPasses + 1);
    FuzzPlatform platform(keysOf(data + 1, size - 1), environment, passes);
    Console console(platform.platform());
    PlotterVariables variables;
    platform.watch(console, variables);
    const int exitCode = runProgram(console, variables);

    FUZZ_CHECK(exitCode == 0, "exit code " + std::to_string(exitCode));
    FUZZ_CHECK(platform.finishes() == 1,
               "the run finished " + std::to_string(platform.finishes()) + " times");
    checkMessage(platform.message(), plainColourAdapter);
    if (platform.message().empty()) {
        const std::string& answer = platform.answer();
        FUZZ_CHECK(platform.saidNoMoreKeys() || (answer != "s" && answer != "S"),
                   "the run ended normally while keys were left and the answer was yes");
    }
    const TextScreen& text = platform.lastTextScreen();
    checkCursor(text.cursorRow, text.cursorColumn, "on the text screen at the end");
    if (const Surface* picture = platform.lastPicture()) {
        for (std::size_t p = 0; p < picture->pixels.size(); ++p) {
            FUZZ_CHECK(picture->pixels[p] <= 15, "pixel " + std::to_string(p) + " has colour " +
                                                     std::to_string(picture->pixels[p]));
        }
    }
    return 0;
}
