/*
 * Runs the whole program on a headless platform and gathers what it leaves behind. Both entry
 * points turn the script into keys, build a platform that writes to a local string and pass the
 * two to one shared routine, which copies the results out before the platform goes away.
 */
#include "support/headless_run.h"
#include "plotter/program.h"

#include "console/console.h"
#include "support/test_console.h"

namespace zerlo::testing {
namespace {

// Answers the two start-up queries with fixed values; the amount of memory asked for is ignored.
class Machine : public HeadlessFrontEnd {
public:
    Machine(std::vector<KeyCode> keys, std::vector<std::string> environment, std::string* output,
            int osMajor, bool enoughMemory)
        : HeadlessFrontEnd(std::move(keys), std::move(environment), output),
          osMajor_(osMajor),
          enoughMemory_(enoughMemory) {}
    int osMajorVersion() override { return osMajor_; }
    bool canClaimMemory(std::size_t) override { return enoughMemory_; }

private:
    int osMajor_;
    bool enoughMemory_;
};

RunResult runOn(HeadlessFrontEnd& platform, std::string& output) {
    RunResult result;
    result.exitCode = runProgram(platform.platform());
    result.output = output;
    // The picture stays null when the platform has none. It is copied because the platform is
    // destroyed when the caller returns.
    if (platform.lastPicture() != nullptr)
        result.picture = std::make_unique<Surface>(*platform.lastPicture());
    result.text = platform.lastTextScreen();
    return result;
}

}  // namespace

RunResult runScript(std::string_view script, std::vector<std::string> environment) {
    // Declared before the platform, which keeps a pointer to it, so that it outlives the platform.
    std::string output;
    HeadlessFrontEnd platform(keysOf(script), std::move(environment), &output);
    return runOn(platform, output);
}

RunResult runOnMachine(std::string_view script, int osMajor, bool enoughMemory) {
    std::string output;
    Machine platform(keysOf(script), {}, &output, osMajor, enoughMemory);
    return runOn(platform, output);
}

}  // namespace zerlo::testing
