/*
 * Runs the program with scripted keys and no display. The show calls only remember where the
 * screens are; copies are taken at the switch to text and at the end, so results can be read
 * afterwards. The remembered screens must therefore stay alive until finish has run.
 */
#include "frontends/headless/headless_platform.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <new>

extern char** environ;

namespace zerlo {

HeadlessPlatform::HeadlessPlatform(std::vector<KeyCode> keys, std::vector<std::string> environment,
                                   std::string* output)
    : keys_(keys.begin(), keys.end()), environment_(std::move(environment)), output_(output) {}

void HeadlessPlatform::showGraphics(const Surface& surface) { surface_ = &surface; }

void HeadlessPlatform::showText(const TextScreen& screen) {
    // Copies the graphics picture before text takes over.
    keepPicture();
    text_ = &screen;
}

std::optional<KeyCode> HeadlessPlatform::takeKey() {
    if (keys_.empty()) return std::nullopt;
    const KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
}

int HeadlessPlatform::osMajorVersion() {
    utsname name{};
    if (uname(&name) != 0) return 0;
    // Reading stops at the first character that is not a digit, so a release of "6.1.0" gives 6.
    return std::atoi(name.release);
}

bool HeadlessPlatform::canClaimMemory(std::size_t bytes) {
    // Probes by allocating and freeing at once, so nothing stays reserved; nothrow turns a failure
    // into null instead of an exception.
    void* block = ::operator new(bytes, std::nothrow);
    ::operator delete(block);
    return block != nullptr;
}

void HeadlessPlatform::writeStandardOutput(std::string_view text) {
    if (output_ != nullptr) {
        output_->append(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Flushed at once so the text does not linger in the stdio buffer.
        std::fflush(stdout);
    }
}

void HeadlessPlatform::finish(std::string_view message) {
    keepPicture();
    if (text_ != nullptr) lastText_ = *text_;
    finished_ = true;
    // The start-up text screen is the terminal that started the program.
    if (!message.empty()) {
        writeStandardOutput(message);
        writeStandardOutput("\n");
    }
}

void HeadlessPlatform::keepPicture() {
    if (surface_ == nullptr) return;
    // Allocated on the first copy and reused, so lastPicture stays null if no surface was shown.
    if (!lastPicture_) lastPicture_ = std::make_unique<Surface>();
    *lastPicture_ = *surface_;
}

std::vector<std::string> processEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

}  // namespace zerlo
