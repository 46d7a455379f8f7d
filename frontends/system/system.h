// What differs between the operating systems the program runs on, behind one interface:
// system_linux.cpp (and any POSIX system), system_wasm.cpp (WebAssembly, under node or
// in a web page) and system_windows.cpp, one of which the build compiles. Code outside
// those files asks the system through these calls alone.
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

namespace zerlo {

// The operating system's major version, for the start-up check; 0 when it cannot tell.
int systemMajorVersion();

// The process's environment entries, as the system keeps them ("NAME=value" as a rule).
std::vector<std::string> systemEnvironment();

// The folder where the user keeps pictures (UTF-8): the system's Pictures folder on
// Windows; on Linux the XDG pictures folder (~/.config/user-dirs.dirs, as xdg-user-dir
// reads it, else $XDG_PICTURES_DIR), else the home folder; empty when there is none.
std::string picturesFolder();

// Waits for `duration`, giving the system its turn where it needs one (a web page).
void systemSleep(std::chrono::nanoseconds duration);

// Makes standard input, output and error carry bytes unchanged, with no line-end
// translation (a PNG written to standard output, a message ending in "\n").
void useBinaryStandardStreams();

// A shared library loaded at run time: the first of `files` (its file names on the
// systems the program runs on) that this system loads, or nullptr with the reason in
// `error`. It stays loaded.
void* loadSharedLibrary(std::initializer_list<const char*> files, std::string& error);
// The library `file` if the process has loaded it already, else nullptr.
void* loadedSharedLibrary(const char* file);
// The address of `name` in a loaded library, or nullptr.
void* sharedLibrarySymbol(void* library, const char* name);

// Sends standard error to the null device until restoreStandardError is given what this
// returned (-1 when it could not).
int silenceStandardError();
void restoreStandardError(int saved);

}  // namespace zerlo
