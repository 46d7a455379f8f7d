/*
 * Forwards each change notice to the wrapped display, then rewrites one timing line in place on
 * the stream; no timer drives it, so the line stands still while the program draws nothing.
 */
#include "cli/progress_line.h"

namespace zerlo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto updateInterval = std::chrono::milliseconds(250);

// Minutes are not carried into hours: 65 s gives "1:05", 3600 s gives "60:00".
std::string minutesAndSeconds(std::chrono::seconds time) {
    const long long seconds = time.count();
    const std::string rest = std::to_string(seconds % 60);
    return std::to_string(seconds / 60) + ":" + (rest.size() < 2 ? "0" : "") + rest;
}

}  // namespace

ProgressLine::ProgressLine(Display& inner, const PacedMachine& machine, std::FILE* stream)
    : inner_(inner),
      machine_(machine),
      stream_(stream),
      start_(Clock::now()),
      nextUpdate_(start_ + updateInterval) {}

ProgressLine::~ProgressLine() {
    // Without an update, the stream gets no escape codes.
    if (!shown_) return;
    // Back to the start of the line, erased to its end.
    std::fputs("\r\x1b[K", stream_);
    std::fflush(stream_);
}

std::string ProgressLine::text(const PacedMachine& machine, std::chrono::seconds elapsed) {
    return "zerlo --pace " + std::string(machine.name) + ": " + minutesAndSeconds(elapsed) +
           " so far; a pass takes about " +
           minutesAndSeconds(std::chrono::round<std::chrono::seconds>(passTime(machine)));
}

void ProgressLine::surfaceChanged() {
    inner_.surfaceChanged();
    update();
}

void ProgressLine::textChanged() {
    inner_.textChanged();
    update();
}

void ProgressLine::update() {
    const Clock::time_point now = Clock::now();
    if (now < nextUpdate_) return;
    // Counted from now, so a long pause brings one update, not a burst.
    nextUpdate_ = now + updateInterval;
    const std::string line =
        text(machine_, std::chrono::duration_cast<std::chrono::seconds>(now - start_));
    // Written over from the start of the line, erased after it.
    std::fprintf(stream_, "\r%s\x1b[K", line.c_str());
    // The line has no newline, so a buffering stream would hold it back without this.
    std::fflush(stream_);
    shown_ = true;
}

}  // namespace zerlo
