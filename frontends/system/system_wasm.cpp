// The system calls of system.h in WebAssembly, under node or in a web page.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frontends/system/system.h"

namespace zerlo {
namespace {

// WebAssembly's uname() reports a release "1.0" of no system at all. Under node the
// release is the real system's; in a web page the browser is the system the program
// runs on, and its major version stands for one (Chrome/120: 120).
// clang-format off
EM_JS(int, hostSystemMajorVersion, (), {
    if (typeof process != 'undefined' && typeof require != 'undefined')
        return parseInt(require('os').release(), 10) || 0;
    var match = new RegExp("(Firefox|Chrome|Version)/([0-9]+)").exec(navigator.userAgent);
    return match ? parseInt(match[2], 10) : 0;
});
// clang-format on

}  // namespace

int systemMajorVersion() { return hostSystemMajorVersion(); }

// The page saves its pictures through the browser's downloads.
std::string picturesFolder() { return {}; }

// In a web page a sleep must give the browser its turn (a program built with Asyncify).
void systemSleep(std::chrono::nanoseconds duration) {
    if (emscripten_has_asyncify() != 0) {
        emscripten_sleep(static_cast<unsigned>(duration.count() / 1'000'000));
        return;
    }
    std::this_thread::sleep_for(duration);
}

void useBinaryStandardStreams() {}

// A WebAssembly program is linked whole: it loads no libraries.
void* loadSharedLibrary(std::initializer_list<const char*>, std::string& error) {
    error = "no shared libraries in WebAssembly";
    return nullptr;
}

void* loadedSharedLibrary(const char*) { return nullptr; }

void* sharedLibrarySymbol(void*, const char*) { return nullptr; }

int silenceStandardError() { return -1; }

void restoreStandardError(int) {}

}  // namespace zerlo
