// zerlow.exe, the windowed program of Windows: the command line of zerlo.exe, built for the
// system's GUI, so that no console opens beside the window, and with the window as its
// front-end when the command line names none. It has no console to write to: what it
// says on standard error (a wrong option, a window that cannot open) is shown in a
// message box when it ends, unless standard error was given to it (redirected).
#include <windows.h>

#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "frontends/window/window_front_end.h"

namespace {

// Standard error into a temporary file, whose path this returns; empty when it cannot.
// (The program's manifest makes UTF-8 the code page of the system's narrow calls.)
std::string captureStandardError() {
    char folder[MAX_PATH + 1];
    char path[MAX_PATH + 1];
    if (GetTempPathA(MAX_PATH + 1, folder) == 0 || GetTempFileNameA(folder, "zer", 0, path) == 0)
        return {};
    if (std::freopen(path, "w+b", stderr) == nullptr) {
        DeleteFileA(path);
        return {};
    }
    return path;
}

void showCapturedStandardError(const std::string& path) {
    std::fflush(stderr);
    std::string text;
    std::rewind(stderr);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stderr)) > 0;)
        text.append(buffer, got);
    std::fclose(stderr);
    DeleteFileA(path.c_str());
    if (!text.empty()) MessageBoxA(nullptr, text.c_str(), "Zerlo", MB_OK | MB_ICONERROR);
}

}  // namespace

int main(int argc, char** argv) {
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    const std::string captured =
        errors == nullptr || errors == INVALID_HANDLE_VALUE ? captureStandardError() : "";
    const int status = zerlo::runCommandLine(argc, argv, &zerlo::windowEntry);
    if (!captured.empty()) showCapturedStandardError(captured);
    return status;
}
