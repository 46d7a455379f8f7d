// The system calls of system.h on Windows. Texts cross the system's interfaces as UTF-16
// and are UTF-8 inside the program (its manifest makes UTF-8 the process's code page, so
// the arguments and file names of the C library are UTF-8 too).
#include <windows.h>
// After windows.h, whose types they use:
#include <fcntl.h>
#include <io.h>
#include <psapi.h>

#include <cstdio>
#include <thread>

#include "frontends/system/system.h"

namespace zerlo {
namespace {

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

std::string narrow(const wchar_t* text, std::size_t length) {
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), size, nullptr,
                        nullptr);
    return result;
}

// One argument as the C library's start-up splits a command line: quoted when it holds
// a blank or a quote, with the backslashes before a quote (or the closing one) doubled.
std::wstring quotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted.push_back(c);
        backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

HANDLE inheritableFile(const std::wstring& name, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);

// CreateProcessW, tried again when it fails with ERROR_INTERNAL_ERROR: now and then wine's
// start of a new process fails so, with no process made (seen once in some 70 runs of the
// suites under wine; the test passed when run again). Every other failure is the
// caller's.
bool startProcess(std::wstring& commandLine, std::wstring& environment, STARTUPINFOW& startup,
                  PROCESS_INFORMATION& process) {
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                           CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                           &process) != 0)
            return true;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) return false;
    }
}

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
        if (entry[0] != L'=') entries.push_back(narrow(entry, length));
        entry += length + 1;
    }
    FreeEnvironmentStringsW(block);
    return entries;
}

void setSystemEnvironment(const char* name, const char* value) { _putenv_s(name, value); }

// An empty value removes the entry.
void removeSystemEnvironment(const char* name) { _putenv_s(name, ""); }

void systemSleep(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

void useBinaryStandardStreams() {
    for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

void* loadSharedLibrary(std::initializer_list<const char*> files, std::string& error) {
    for (const char* file : files) {
        if (HMODULE library = LoadLibraryW(wide(file).c_str())) return library;
        error = std::string(file) + ": error " + std::to_string(GetLastError());
    }
    return nullptr;
}

void* loadedSharedLibrary(const char* file) { return GetModuleHandleW(wide(file).c_str()); }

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

ChildProcessEnd runChildProcess(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment,
                                const std::string& outPath, const std::string& errPath,
                                std::chrono::milliseconds limit) {
    ChildProcessEnd end;
    std::wstring commandLine;
    for (const std::string& argument : arguments) {
        if (!commandLine.empty()) commandLine += L' ';
        commandLine += quotedArgument(wide(argument));
    }
    std::wstring block;
    for (const std::string& entry : environment) block += wide(entry) + L'\0';
    block += L'\0';
    if (environment.empty()) block += L'\0';

    const HANDLE input = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE output = inheritableFile(wide(outPath), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE errors = inheritableFile(wide(errPath), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    const bool started = input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE &&
                         errors != INVALID_HANDLE_VALUE &&
                         startProcess(commandLine, block, startup, process);
    for (const HANDLE file : {input, output, errors}) {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    if (!started) {
        std::fprintf(stderr, "CreateProcess failed: error %lu\n", GetLastError());
        return end;
    }
    CloseHandle(process.hThread);

    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        end.timedOut = true;
    }
    DWORD status = 0;
    end.exited = !end.timedOut && GetExitCodeProcess(process.hProcess, &status) != 0;
    end.status = end.exited ? static_cast<int>(status) : -1;
    PROCESS_MEMORY_COUNTERS memory{};
    if (K32GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory)) != 0)
        end.peakResidentKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    CloseHandle(process.hProcess);
    return end;
}

}  // namespace zerlo
