// Recording a run as an animated GIF: a frame each time the shown picture changes, at
// most one a display refresh, each frame only the rectangle that changed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/front_end_options.h"
#include "frontends/picture/gif_file.h"
#include "frontends/picture/seen_picture.h"
#include "machine/platform.h"

namespace zerlo {

// The frames of one recording, on the run's clock (time since the run started).
class GifRecording {
public:
    using Time = std::chrono::nanoseconds;

    static std::unique_ptr<GifRecording> open(const std::string& path, PictureShape shape,
                                              Aspect aspect, std::string& error);

    // Whether a refresh has passed since the last frame.
    bool due(Time now) const;
    // The picture shown now, as a frame if it differs from the last one.
    void take(const Surface& shown, Time now);
    // The last frame holds until `now`, and for lastFrameHold at least. "" on success, else
    // why the file is not whole.
    std::string close(Time now);

    const std::string& path() const { return path_; }

private:
    GifRecording(std::string path, PictureShape shape, Aspect aspect,
                 std::unique_ptr<GifWriter> writer);
    void writePending(std::int64_t until);
    // The picture in palette indices, as it goes into the file.
    void indicesOf(const Surface& shown);

    std::string path_;
    PictureShape shape_;
    Size size_;
    std::unique_ptr<GifWriter> writer_;
    std::vector<std::uint8_t> lastFrame_;      // the picture with the pending frame
    std::vector<std::uint8_t> beforePending_;  // and before it
    std::vector<std::uint8_t> current_;
    SeenPicture seen_;
    bool pending_ = false;  // a frame, written once its delay is known
    GifFrame pendingFrame_;
    std::int64_t pendingSince_ = 0;  // in hundredths of a second since the start
    std::string error_;
};

// Hundredths of a second between frames at the least: most viewers slow down shorter ones.
inline constexpr std::int64_t shortestFrameDelay = 2;
// How long the last frame shows at the least, in hundredths of a second: a viewer that
// plays the recording in a loop shows the finished picture before it starts again.
inline constexpr std::int64_t lastFrameHold = 500;

// Wraps a display and a keyboard: every change of the shown picture is offered to the
// recording, with the time from `clock`; what is waiting is taken before each key wait.
class RecordingDisplay final : public Display, public KeyboardPort {
public:
    RecordingDisplay(const Platform& inner, GifRecording& recording,
                     std::function<GifRecording::Time()> clock);

    Platform platform() { return Platform{*this, *this, inner_.host}; }

    void showGraphics(const Surface& surface) override;
    void surfaceChanged() override;
    void showText(const TextScreen& screen) override;
    void textChanged() override;
    std::optional<KeyCode> takeKey() override { return inner_.keyboard.takeKey(); }
    bool waitForKey() override;

    // The run has ended: a run-time error's message on the text screen is the last frame.
    // After a normal end the display is back in its cleared text mode, and the recording
    // ends on the last picture of the program.
    void endOfRun();

private:
    void changed();
    void take(GifRecording::Time now);

    Platform inner_;
    GifRecording& recording_;
    std::function<GifRecording::Time()> clock_;
    const Surface* surface_ = nullptr;
    const TextScreen* text_ = nullptr;
    TextScreen lastText_;  // kept, for the end of the run
    Surface textPicture_;
    bool changed_ = false;  // the picture changed since the last frame was taken
};

}  // namespace zerlo
