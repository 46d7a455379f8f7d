// The system calls of system.h on Windows. Texts cross the system's interfaces as UTF-16
// and are UTF-8 inside the program (its manifest makes UTF-8 the process's code page, so
// the arguments and file names of the C library are UTF-8 too).
#include <windows.h>
// After windows.h, whose types they use:
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>

#include <cstdio>
#include <thread>

#include "frontends/system/system.h"
#include "frontends/system/utf16_windows.h"

namespace zerlo {
namespace {

using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);

}  // namespace

// GetVersionEx reports the version the program's manifest claims to know; the system's
// own loader reports the real one.
int systemMajorVersion() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return 0;
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (rtlGetVersion == nullptr) return 0;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (rtlGetVersion(&version) != 0) return 0;
    return static_cast<int>(version.dwMajorVersion);
}

std::vector<std::string> systemEnvironment() {
    std::vector<std::string> entries;
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr) return entries;
    for (const wchar_t* entry = block; *entry != L'\0';) {
        const std::size_t length = std::wcslen(entry);
        // Entries starting with "=" are the system's own (the current folder of each drive).
        if (entry[0] != L'=') entries.push_back(narrowOf(entry, length));
        entry += length + 1;
    }
    FreeEnvironmentStringsW(block);
    return entries;
}

// The shell's libraries are loaded only here, for the window's pictures: a program that
// imports them starts with the whole of the system's GUI libraries.
std::string picturesFolder() {
    using KnownFolderCall = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, wchar_t**);
    using FreeCall = void(WINAPI*)(void*);
    std::string ignored;
    void* shell = loadSharedLibrary({"shell32.dll"}, ignored);
    void* com = loadSharedLibrary({"ole32.dll"}, ignored);
    if (shell == nullptr || com == nullptr) return {};
    const auto knownFolder = reinterpret_cast<KnownFolderCall>(
        reinterpret_cast<void (*)()>(sharedLibrarySymbol(shell, "SHGetKnownFolderPath")));
    const auto release = reinterpret_cast<FreeCall>(
        reinterpret_cast<void (*)()>(sharedLibrarySymbol(com, "CoTaskMemFree")));
    if (knownFolder == nullptr || release == nullptr) return {};
    wchar_t* folder = nullptr;
    std::string result;
    if (knownFolder(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK)
        result = narrowOf(folder, std::wcslen(folder));
    release(folder);
    return result;
}

void systemSleep(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

void useBinaryStandardStreams() {
    for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

void* loadSharedLibrary(std::initializer_list<const char*> files, std::string& error) {
    for (const char* file : files) {
        if (HMODULE library = LoadLibraryW(wideOf(file).c_str())) return library;
        error = std::string(file) + ": error " + std::to_string(GetLastError());
    }
    return nullptr;
}

void* loadedSharedLibrary(const char* file) { return GetModuleHandleW(wideOf(file).c_str()); }

void* sharedLibrarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

int silenceStandardError() {
    std::fflush(stderr);
    const int null = _open("NUL", _O_WRONLY);
    if (null < 0) return -1;
    const int saved = _dup(_fileno(stderr));
    if (saved >= 0) _dup2(null, _fileno(stderr));
    _close(null);
    return saved;
}

void restoreStandardError(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    _dup2(saved, _fileno(stderr));
    _close(saved);
}

}  // namespace zerlo
