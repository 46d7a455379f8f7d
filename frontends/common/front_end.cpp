/*
 * Serves a run as its display, keyboard and host, and holds what is left of it afterwards. The
 * surface or text screen shown is borrowed by pointer, at most one at a time, so it must stay
 * alive while shown. Copies are taken when text replaces graphics and when the run finishes.
 */
#include "frontends/common/front_end.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "frontends/common/utf8.h"
#include "frontends/system/system.h"

namespace zerlo {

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
    // Must come before surface_ is cleared: keepPicture copies through that pointer and does
    // nothing when it is null.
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

int FrontEnd::osMajorVersion() { return systemMajorVersion(); }

bool FrontEnd::canClaimMemory(std::size_t bytes) {
    void* block = ::operator new(bytes, std::nothrow);
    ::operator delete(block);
    return block != nullptr;
}

void FrontEnd::writeStandardOutput(std::string_view text) {
    if (output_ != nullptr) {
        output_->append(text);
        return;
    }
    // Flushed on each call, so that a failed write shows here while errno still tells the cause.
    const bool written = std::fwrite(text.data(), 1, text.size(), standardOutput_) == text.size() &&
                         std::fflush(standardOutput_) == 0;
    if (!written && standardOutputError_.empty()) standardOutputError_ = std::strerror(errno);
}

void FrontEnd::finish(std::string_view message) {
    // In text mode this does nothing, and the picture kept by the last showText stays.
    keepPicture();
    if (text_ != nullptr) lastText_ = *text_;
    finished_ = true;
    stopMessage_ = message;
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

std::string defaultPicturesFolder() {
    const std::string pictures = picturesFolder();
    if (pictures.empty()) return ".";
    return utf8Name(utf8Path(pictures) / "Zerlo");
}

bool debugOutputWanted() {
    const char* value = std::getenv("ZERLO_DEBUG");
    // Unset, empty and exactly "0" mean no; "00" or "false" means yes.
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace zerlo
