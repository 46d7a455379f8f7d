// The calls of test_system.h on Windows. Texts cross the system's interfaces as UTF-16
// and are UTF-8 inside the program.
#include <windows.h>
// After windows.h, whose types it uses:
#include <psapi.h>

#include <cstdio>
#include <cstdlib>

#include "frontends/system/utf16_windows.h"
#include "support/test_system.h"

namespace zerlo::testing {
namespace {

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

ChildProcessEnd runChildProcess(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment,
                                const std::string& outPath, const std::string& errPath,
                                std::chrono::milliseconds limit) {
    ChildProcessEnd end;
    std::wstring commandLine;
    for (const std::string& argument : arguments) {
        if (!commandLine.empty()) commandLine += L' ';
        commandLine += quotedArgument(wideOf(argument));
    }
    std::wstring block;
    for (const std::string& entry : environment) block += wideOf(entry) + L'\0';
    block += L'\0';
    if (environment.empty()) block += L'\0';

    const HANDLE input = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE output = inheritableFile(wideOf(outPath), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE errors = inheritableFile(wideOf(errPath), GENERIC_WRITE, CREATE_ALWAYS);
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

void setSystemEnvironment(const char* name, const char* value) { _putenv_s(name, value); }

// An empty value removes the entry.
void removeSystemEnvironment(const char* name) { _putenv_s(name, ""); }

}  // namespace zerlo::testing
