/*
 * Runs a command with its output and error streams sent to two scratch files, then returns their
 * contents with the way the child ended. Tests build the command from zerloCommand, append their
 * arguments and pass it to runChild.
 */
#include "support/child_process.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frontends/system/system.h"
#include "support/test_system.h"

namespace zerlo::testing {
namespace {

// A file name of this process alone for one of a child's streams.
std::string scratchStreamPath(const char* stream) {
    static std::atomic<int> children{0};
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // the children of one process, even when several threads start them.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zerlo-child-" + std::to_string(getpid()) + "-" +
                                                  std::to_string(children++) + "." + stream);
    return path.string();
}

std::string readAndRemove(const std::string& path) {
    std::string text;
    {
        // The inner block closes the file before it is removed. A file that was never made reads
        // as empty text.
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(path);
    return text;
}

}  // namespace

std::vector<std::string> zerloCommand() {
    // The launcher macro may expand to nothing, which leaves the program's path as the only word;
    // runsUnderEmulator relies on that.
    std::vector<std::string> command{ZERLO_LAUNCHER};
    command.emplace_back(ZERLO_BINARY);
    return command;
}

bool runsUnderEmulator() { return zerloCommand().size() > 1; }

ChildResult runChild(const std::vector<std::string>& arguments,
                     const std::optional<std::vector<std::string>>& environment,
                     std::chrono::seconds limit) {
    const std::string outPath = scratchStreamPath("out");
    const std::string errPath = scratchStreamPath("err");
    const ChildProcessEnd end = runChildProcess(
        arguments, environment ? *environment : systemEnvironment(), outPath, errPath, limit);
    ChildResult result;
    result.exited = end.exited;
    result.status = end.status;
    result.timedOut = end.timedOut;
    result.peakResidentKiB = end.peakResidentKiB;
    result.out = readAndRemove(outPath);
    result.err = readAndRemove(errPath);
    return result;
}

}  // namespace zerlo::testing
