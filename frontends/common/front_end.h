// What every front-end is: the display, the keyboard and the host of a run, with the
// bookkeeping they share (the type-ahead buffer, the screen shown, the last picture),
// and the row that registers it with the command line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/front_end_options.h"
#include "frontends/system/system.h"
#include "machine/display/palette.h"
#include "machine/platform.h"

namespace zerlo {

// Whether ZERLO_DEBUG asks for diagnostics: why a front-end could not be opened, and what
// the libraries behind it report, which otherwise stay quiet.
bool debugOutputWanted();

// The Zerlo folder in the user's pictures folder (picturesFolder() of system.h), or the
// current folder when the system names none.
std::string defaultPicturesFolder();

// A point over the 640 × 200 picture, in its pixel coordinates, unrounded: (x, y) is the
// centre of pixel (x, y).
struct PicturePoint {
    double x = 0, y = 0;
};

// The colour the true curve is drawn in over the picture: orange, which the 16-colour
// palette has not.
inline constexpr Rgb trueCurveColour{255, 150, 0};

class FrontEnd : public Display, public KeyboardPort, public Host {
public:
    // `output`, when given, receives what the program writes to standard output instead
    // of the process's own standard output.
    explicit FrontEnd(const std::vector<KeyCode>& typeAhead,
                      std::vector<std::string> environment = systemEnvironment(),
                      std::string* output = nullptr);

    Platform platform() { return Platform{*this, *this, *this}; }

    void showGraphics(const Surface& surface) override;
    void surfaceChanged() override {}
    void showText(const TextScreen& screen) override;
    void textChanged() override {}

    std::optional<KeyCode> takeKey() override;
    bool waitForKey() override { return !typeAhead_.empty(); }

    std::vector<std::string> environment() override { return environment_; }
    int osMajorVersion() override;
    bool canClaimMemory(std::size_t bytes) override;
    void writeStandardOutput(std::string_view text) override;
    // Keeps the picture and the text screen as they stand, then writes the message to
    // standard output (the start-up text screen is the terminal that started the program).
    void finish(std::string_view message) override;

    // Where the program's standard output goes, when the process's own holds an output
    // file (a picture on standard output stays a picture).
    void sendStandardOutputTo(std::FILE* stream) { standardOutput_ = stream; }
    // Why writing the program's standard output failed; "" while it has not.
    const std::string& standardOutputError() const { return standardOutputError_; }
    // The run-time error message the run stopped with; "" after a normal end.
    const std::string& stopMessage() const { return stopMessage_; }

    // The last graphics picture, kept when the display went back to text mode or the run
    // ended; nullptr if the program never showed one.
    const Surface* lastPicture() const { return lastPicture_.get(); }
    // The text screen when the run ended in text mode.
    const TextScreen& lastTextScreen() const { return lastText_; }
    bool finished() const { return finished_; }
    // Whether the run goes at the user's pace, with a display to watch; false for a run
    // with no display, whose only clock is that of the period machine it is paced to.
    virtual bool runsInRealTime() const { return true; }
    // Whether the display is the terminal on standard output, where nothing else may be
    // written while the run lasts.
    virtual bool drawsOnStandardOutput() const { return false; }
    // Whether the front-end shows each pass that has ended: its true curve over the picture
    // (never in it: the program's picture, its screenshots and recordings stay as they
    // are), and its explanation beside it.
    virtual bool showsPasses() const { return false; }
    // A pass that has ended: its explanation as one JSON object (docs/explain.schema.json)
    // and its true curve as points close together (none when it has no curve to draw).
    virtual void passExplained(const std::string& /*json*/,
                               std::vector<PicturePoint> /*trueCurve*/) {}
    std::size_t keysLeft() const { return typeAhead_.size(); }

protected:
    // What the display shows now: the graphics surface, or the text screen (one of them
    // is nullptr; both before the program shows anything).
    const Surface* shownSurface() const { return surface_; }
    const TextScreen* shownText() const { return text_; }

    // Keys typed, in typing order.
    std::deque<KeyCode> typeAhead_;

private:
    void keepPicture();

    std::vector<std::string> environment_;
    std::string* output_;
    std::FILE* standardOutput_ = stdout;
    std::string standardOutputError_;
    std::string stopMessage_;
    const Surface* surface_ = nullptr;
    const TextScreen* text_ = nullptr;
    std::unique_ptr<Surface> lastPicture_;
    TextScreen lastText_;
    bool finished_ = false;
};

// A front-end as the command line knows it: its option (--name), its line and its keys in
// the usage text, whether the automatic choice may take it here, and how to open it.
struct FrontEndEntry {
    std::string_view name;
    std::string_view help;
    // For the automatic choice, in the order of the table; nullptr: only on request.
    bool (*availableHere)();
    // nullptr, with `error` saying why, when it cannot be had.
    std::unique_ptr<FrontEnd> (*open)(const FrontEndOptions& options, std::string& error);
    // Its own keys, a paragraph of the usage text; empty when it has none.
    std::string_view keys = {};
    // Whether its keys come from --type and --keys alone, so that a run without them would
    // show nothing but the help screen.
    bool keysFromOptionsOnly = false;
};

}  // namespace zerlo
