// A line on standard error that shows a long paced run without a picture is alive: the
// time it has run, beside the time a pass takes on the period machine.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "cli/pace.h"
#include "machine/platform.h"

namespace zerlo {

// Wraps a display: a few times a second, as the program draws, the line is written
// anew; it is erased when the run ends.
class ProgressLine final : public Display {
public:
    ProgressLine(Display& inner, const PacedMachine& machine, std::FILE* stream);
    ~ProgressLine() override;
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void showGraphics(const Surface& surface) override { inner_.showGraphics(surface); }
    void surfaceChanged() override;
    void showText(const TextScreen& screen) override { inner_.showText(screen); }
    void textChanged() override;

    // "zerlo --pace at: 1:05 so far; a pass takes about 3:00"
    static std::string text(const PacedMachine& machine, std::chrono::seconds elapsed);

private:
    void update();

    Display& inner_;
    const PacedMachine& machine_;
    std::FILE* stream_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point nextUpdate_;
    bool shown_ = false;
};

}  // namespace zerlo
