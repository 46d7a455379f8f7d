#include "frontends/common/front_end.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace zerlo {
namespace {

#ifdef __EMSCRIPTEN__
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
#else
int hostSystemMajorVersion() {
    utsname name{};
    if (uname(&name) != 0) return 0;
    return std::atoi(name.release);
}
#endif

}  // namespace

FrontEnd::FrontEnd(const std::vector<KeyCode>& typeAhead, std::vector<std::string> environment,
                   std::string* output)
    : typeAhead_(typeAhead.begin(), typeAhead.end()),
      environment_(std::move(environment)),
      output_(output) {}

void FrontEnd::showGraphics(const Surface& surface) {
    surface_ = &surface;
    text_ = nullptr;
}

void FrontEnd::showText(const TextScreen& screen) {
    keepPicture();
    surface_ = nullptr;
    text_ = &screen;
}

std::optional<KeyCode> FrontEnd::takeKey() {
    if (typeAhead_.empty()) return std::nullopt;
    const KeyCode key = typeAhead_.front();
    typeAhead_.pop_front();
    return key;
}

int FrontEnd::osMajorVersion() { return hostSystemMajorVersion(); }

bool FrontEnd::canClaimMemory(std::size_t bytes) {
    void* block = ::operator new(bytes, std::nothrow);
    ::operator delete(block);
    return block != nullptr;
}

void FrontEnd::writeStandardOutput(std::string_view text) {
    if (output_ != nullptr) {
        output_->append(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}

void FrontEnd::finish(std::string_view message) {
    keepPicture();
    if (text_ != nullptr) lastText_ = *text_;
    finished_ = true;
    if (!message.empty()) {
        writeStandardOutput(message);
        writeStandardOutput("\n");
    }
}

void FrontEnd::keepPicture() {
    if (surface_ == nullptr) return;
    if (!lastPicture_) lastPicture_ = std::make_unique<Surface>();
    *lastPicture_ = *surface_;
}

std::vector<std::string> processEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

bool debugOutputWanted() {
    const char* value = std::getenv("ZERLO_DEBUG");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace zerlo
