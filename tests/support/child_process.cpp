#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace zerlo::testing {
namespace {

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

std::string readAndRemove(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    return text;
}

}  // namespace

std::vector<std::string> zerloCommand() {
    std::vector<std::string> command{ZERLO_LAUNCHER};
    command.emplace_back(ZERLO_BINARY);
    return command;
}

bool runsUnderEmulator() { return zerloCommand().size() > 1; }

ChildResult runChild(const std::vector<std::string>& arguments,
                     const std::optional<std::vector<std::string>>& environment,
                     std::chrono::seconds limit) {
    ChildResult result;
    std::string outPath = std::filesystem::temp_directory_path() / "zerlo-child-out-XXXXXX";
    std::string errPath = std::filesystem::temp_directory_path() / "zerlo-child-err-XXXXXX";
    const int outFile = mkstemp(outPath.data());
    const int errFile = mkstemp(errPath.data());
    std::vector<std::string> argv = arguments;
    std::vector<std::string> envp;
    if (environment) {
        envp = *environment;
    } else {
        for (char** entry = environ; *entry != nullptr; ++entry) envp.emplace_back(*entry);
    }
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envpPointers = pointers(envp);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, STDIN_FILENO);
        dup2(outFile, STDOUT_FILENO);
        dup2(errFile, STDERR_FILENO);
        execve(argvPointers[0], argvPointers.data(), envpPointers.data());
        std::perror("execve");
        _exit(127);
    }
    close(outFile);
    close(errFile);
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (std::chrono::steady_clock::now() - start > limit) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.exited = !result.timedOut && WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.peakResidentKiB = usage.ru_maxrss;
    result.out = readAndRemove(outPath);
    result.err = readAndRemove(errPath);
    return result;
}

}  // namespace zerlo::testing
