// Running a program as a child process, for tests of the command as a whole: its exit,
// what it wrote and its peak resident memory.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zerlo::testing {

struct ChildResult {
    bool exited = false;  // by exit(), not by a signal or the time limit
    int status = -1;      // the exit status when it exited
    bool timedOut = false;
    std::string out;  // standard output
    std::string err;  // standard error
    long peakResidentKiB = 0;
};

// Runs `arguments` (the program first, by path) with exactly the environment entries
// given, or with this process's environment when none are given; standard input is
// /dev/null. A child still running after `limit` is killed: a guard against a hang, far
// above the slowest machine (qemu, sanitizers, two busy cores) and below ctest's timeout,
// so that the test reports it.
// The zerlo program of this build as the first words of a command: its path, behind the
// emulator that runs it when the build is for another processor.
std::vector<std::string> zerloCommand();
// Whether zerloCommand() runs the program under an emulator.
bool runsUnderEmulator();

ChildResult runChild(const std::vector<std::string>& arguments,
                     const std::optional<std::vector<std::string>>& environment = std::nullopt,
                     std::chrono::seconds limit = std::chrono::seconds(540));

}  // namespace zerlo::testing
