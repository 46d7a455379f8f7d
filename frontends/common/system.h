// What differs between the operating systems the program runs on, behind one interface:
// system_linux.cpp (and any POSIX system), system_wasm.cpp (WebAssembly, under node or
// in a web page) and system_windows.cpp, one of which the build compiles. Code outside
// those files asks the system through these calls alone.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zerlo {

// The operating system's major version, for the start-up check; 0 when it cannot tell.
int systemMajorVersion();

// The process's environment entries, as the system keeps them ("NAME=value" as a rule).
std::vector<std::string> systemEnvironment();

// Waits for `duration`, giving the system its turn where it needs one (a web page).
void systemSleep(std::chrono::nanoseconds duration);

// Makes standard input, output and error carry bytes unchanged, with no line-end
// translation (a PNG written to standard output, a message ending in "\n").
void useBinaryStandardStreams();

// How a child process ended.
struct ChildProcessEnd {
    bool exited = false;  // it ended by itself, not by a signal or the time limit
    int status = -1;      // its exit status when it exited
    bool timedOut = false;
    long peakResidentKiB = 0;  // its peak memory use, as the system counts it
};

// Runs `arguments` (the program first, by path) with exactly the `environment` entries
// given, standard input empty and standard output and error written to the files named;
// a child still running after `limit` is ended. For the tests of the program as a whole.
ChildProcessEnd runChildProcess(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment,
                                const std::string& outPath, const std::string& errPath,
                                std::chrono::milliseconds limit);

}  // namespace zerlo
