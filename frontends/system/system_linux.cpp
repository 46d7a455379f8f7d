// The system calls of system.h on Linux (and any POSIX system).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frontends/system/system.h"

namespace zerlo {
namespace {

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

int systemMajorVersion() {
    utsname name{};
    if (uname(&name) != 0) return 0;
    return std::atoi(name.release);
}

void systemSleep(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

void useBinaryStandardStreams() {}

void* loadSharedLibrary(std::initializer_list<const char*> files, std::string& error) {
    for (const char* file : files) {
        if (void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL)) return library;
        error = dlerror();
    }
    return nullptr;
}

void* loadedSharedLibrary(const char* file) {
    return dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

void* sharedLibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

int silenceStandardError() {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return -1;
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved >= 0) dup2(null, STDERR_FILENO);
    close(null);
    return saved;
}

void restoreStandardError(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

ChildProcessEnd runChildProcess(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment,
                                const std::string& outPath, const std::string& errPath,
                                std::chrono::milliseconds limit) {
    ChildProcessEnd end;
    std::vector<std::string> argv = arguments;
    std::vector<std::string> envp = environment;
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envpPointers = pointers(envp);
    const int outFile = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            end.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    end.exited = !end.timedOut && WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : -1;
    end.peakResidentKiB = usage.ru_maxrss;
    return end;
}

}  // namespace zerlo
