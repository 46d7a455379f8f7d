// What the tests ask of the operating system and the program never does: child
// processes, and writing this process's environment. One file per system, which the
// build chooses: test_system_linux.cpp (any POSIX system) and test_system_windows.cpp.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zerlo::testing {

// How a child process ended.
struct ChildProcessEnd {
    bool exited = false;  // it ended by itself, not by a signal or the time limit
    int status = -1;      // its exit status when it exited
    bool timedOut = false;
    long peakResidentKiB = 0;  // its peak memory use, as the system counts it
};

// Runs `arguments` (the program first, by path) with exactly the `environment` entries
// given, standard input empty and standard output and error written to the files named;
// a child still running after `limit` is ended.
ChildProcessEnd runChildProcess(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment,
                                const std::string& outPath, const std::string& errPath,
                                std::chrono::milliseconds limit);

// Sets the environment entry `name` to `value` for this process and the libraries it
// loads, or removes it.
void setSystemEnvironment(const char* name, const char* value);
void removeSystemEnvironment(const char* name);

}  // namespace zerlo::testing
