// The system calls of system.h on Linux (and any POSIX system).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "frontends/system/system.h"

namespace zerlo {
namespace {

// An unset variable and an empty one both come back as "", so callers test only for empty.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// XDG_PICTURES_DIR of user-dirs.dirs, whose lines are XDG_NAME_DIR="$HOME/folder" or
// XDG_NAME_DIR="/folder" (with \" and \\ escaped); empty when it names none.
std::string userDirsPictures(const std::string& home) {
    const std::string config = environmentValue("XDG_CONFIG_HOME");
    std::ifstream file((config.empty() ? home + "/.config" : config) + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string found;
    for (std::string line; std::getline(file, line);) {
        // The key must start the line, so commented or indented entries are passed over.
        if (!line.starts_with(key)) continue;
        std::string value;
        for (std::size_t i = key.size(); i < line.size() && line[i] != '"'; ++i) {
            // A backslash is skipped and the character after it taken as it is, so \" adds a quote
            // instead of ending the value.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        // With home /home/u, "$HOME/Art" becomes /home/u/Art.
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        // Values that are not absolute paths are ignored, and a later valid line replaces an
        // earlier one.
        if (value.starts_with("/")) found = value;
    }
    return found;
}

}  // namespace

std::string picturesFolder() {
    const std::string home = environmentValue("HOME");
    std::string folder = userDirsPictures(home);
    if (folder.empty()) folder = environmentValue("XDG_PICTURES_DIR");
    return folder.empty() ? home : folder;
}

int systemMajorVersion() {
    utsname name{};
    if (uname(&name) != 0) return 0;
    // atoi stops at the first character that is not a digit, so a release of "6.8.0" gives 6.
    return std::atoi(name.release);
}

void systemSleep(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

void useBinaryStandardStreams() {}

void* loadSharedLibrary(std::initializer_list<const char*> files, std::string& error) {
    for (const char* file : files) {
        if (void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL)) return library;
        // Each failure overwrites the last, so when nothing loads, error describes the final file
        // tried.
        error = dlerror();
    }
    return nullptr;
}

void* loadedSharedLibrary(const char* file) {
    // RTLD_NOLOAD makes dlopen find a library already in the process without loading it.
    return dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

void* sharedLibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

int silenceStandardError() {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return -1;
    // The duplicate keeps the real standard error open for the restore, and is closed on exec so
    // that child programs do not inherit it.
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved >= 0) dup2(null, STDERR_FILENO);
    // Descriptor 2 now holds the null device open by itself, so this one is no longer needed.
    close(null);
    return saved;
}

void restoreStandardError(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    // This closes the null device on descriptor 2 as it puts the old stream back; saved is closed
    // next, so it serves for one restore only.
    dup2(saved, STDERR_FILENO);
    close(saved);
}

}  // namespace zerlo
