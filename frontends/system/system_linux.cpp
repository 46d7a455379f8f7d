// The system calls of system.h on Linux (and any POSIX system).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frontends/system/system.h"

namespace zerlo {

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

}  // namespace zerlo
