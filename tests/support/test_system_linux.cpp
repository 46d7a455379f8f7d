// The calls of test_system.h on Linux (and any POSIX system).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/test_system.h"

namespace zerlo::testing {
namespace {

// The pointers lead into the strings' own buffers, so the strings must outlive the result and stay
// unchanged. The closing null ends the list for execve.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

ChildProcessEnd runChildProcess(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment,
                                const std::string& outPath, const std::string& errPath,
                                std::chrono::milliseconds limit) {
    ChildProcessEnd end;
    // Copies, because execve takes pointers to non-const char. Both arrays are ready before the
    // fork, so the child need not allocate.
    std::vector<std::string> argv = arguments;
    std::vector<std::string> envp = environment;
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envpPointers = pointers(envp);
    const int outFile = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The caller then gets the defaults: not exited, status -1.
    if (outFile < 0 || errFile < 0) {
        std::perror("runChildProcess: open");
        return end;
    }

    const auto deadline = std::chrono::steady_clock::now() + limit;
    const pid_t child = fork();
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, STDIN_FILENO);
        dup2(outFile, STDOUT_FILENO);
        dup2(errFile, STDERR_FILENO);
        execve(argvPointers[0], argvPointers.data(), envpPointers.data());
        // Standard error is already redirected, so this text lands in the file at `errPath`.
        std::perror("execve");
        // _exit skips the exit handlers and the stdio buffers copied from the parent. The caller
        // sees an ordinary exit with status 127.
        _exit(127);
    }
    close(outFile);
    close(errFile);
    int status = 0;
    rusage usage{};
    for (;;) {
        // With WNOHANG the call gives 0 while the child still runs; the loop then sleeps 5 ms and
        // asks again.
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends soon; it reaps the child and
            // fills `usage`.
            wait4(child, &status, 0, &usage);
            end.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    end.exited = !end.timedOut && WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : -1;
    // Linux counts ru_maxrss in KiB.
    end.peakResidentKiB = usage.ru_maxrss;
    return end;
}

void setSystemEnvironment(const char* name, const char* value) { setenv(name, value, 1); }

void removeSystemEnvironment(const char* name) { unsetenv(name); }

}  // namespace zerlo::testing
