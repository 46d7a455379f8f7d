// The headless back end: keys from a script, no display, the picture kept for a
// screenshot or a text dump when the run ends.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "machine/platform.h"

namespace zerlo {

class HeadlessPlatform : public Platform {
public:
    // `output`, when given, receives what the program writes to standard output instead
    // of the process's own standard output.
    HeadlessPlatform(std::vector<KeyCode> keys, std::vector<std::string> environment,
                     std::string* output = nullptr);

    void showGraphics(const Surface& surface) override;
    void surfaceChanged() override {}
    void showText(const TextScreen& screen) override;
    std::optional<KeyCode> takeKey() override;
    bool waitForKey() override { return !keys_.empty(); }
    std::vector<std::string> environment() override { return environment_; }
    int osMajorVersion() override;
    bool canClaimMemory(std::size_t bytes) override;
    void writeStandardOutput(std::string_view text) override;
    void finish(std::string_view message) override;

    // The last graphics picture, kept when the run ends; nullptr if the program never
    // showed one.
    const Surface* lastPicture() const override { return lastPicture_.get(); }
    // The text screen when the run ended in text mode.
    const TextScreen& lastTextScreen() const { return lastText_; }
    bool finished() const { return finished_; }
    std::size_t keysLeft() const { return keys_.size(); }

protected:
    // Keeps a copy of the picture as it stands now.
    void keepPicture();

private:
    std::deque<KeyCode> keys_;
    std::vector<std::string> environment_;
    std::string* output_;
    const Surface* surface_ = nullptr;
    const TextScreen* text_ = nullptr;
    std::unique_ptr<Surface> lastPicture_;
    TextScreen lastText_;
    bool finished_ = false;
};

// The process's environment as "NAME=value" entries.
std::vector<std::string> processEnvironment();

}  // namespace zerlo
