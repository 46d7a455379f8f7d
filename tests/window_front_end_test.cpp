// The window back end on SDL's offscreen driver: no display needed, events pushed into
// SDL's queue as the display would deliver them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/explanation_file.h"
#include "console/console.h"
#include "frontends/picture/cell_reader.h"
#include "frontends/picture/png_file.h"
#include "frontends/window/sdl_library.h"
#include "frontends/window/window_front_end.h"
#include "frontends/window/window_view.h"
#include "plotter/program.h"
#include "support/headless_run.h"
#include "support/scratch_file.h"
#include "support/test_console.h"
#include "support/test_system.h"

namespace zerlo {
namespace {

// Fixture for the tests that open a real front end. The variables are set before a test body calls
// open(), because SDL reads them when it picks its video and render drivers. Each test holds its
// front end in a local variable, so it is destroyed before TearDown removes the variables again.
class WindowFrontEndTest : public ::testing::Test {
protected:
    // SDL's software renderer behind the same calls: a GL renderer's driver threads crash
    // LeakSanitizer's exit check now and then, and with them the window's own code would
    // be checked for leaks nowhere.
    void SetUp() override {
        testing::setSystemEnvironment("SDL_VIDEODRIVER", "offscreen");
        testing::setSystemEnvironment("SDL_RENDER_DRIVER", "software");
    }
    void TearDown() override {
        testing::removeSystemEnvironment("SDL_VIDEODRIVER");
        testing::removeSystemEnvironment("SDL_RENDER_DRIVER");
    }

    // A failed opening is recorded with EXPECT, which does not stop the test, and null is
    // returned. So each caller must check the pointer with ASSERT_NE before using it.
    static std::unique_ptr<FrontEnd> open(std::vector<KeyCode> typeAhead = {},
                                          std::optional<std::string> pictures = {}) {
        std::string error;
        std::unique_ptr<FrontEnd> platform = openWindowFrontEnd(
            FrontEndOptions{std::move(typeAhead), Aspect::display, PictureShape::raw, pictures},
            error);
        EXPECT_NE(platform, nullptr) << error;
        return platform;
    }
};

// Queues a key going down and, when `text` is given, the text event that follows it, in the order
// a real key press produces them. The event is zeroed first, so no modifier is held; the tests
// that need a chord build their event by hand.
void pushKey(SDL_Scancode scancode, SDL_Keycode keycode, const char* text = nullptr) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    sdl().PushEvent(&event);
    if (text == nullptr) return;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // One byte less than the array is copied into a zeroed event, so the text stays terminated
    // even if it is cut.
    std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
    sdl().PushEvent(&typed);
}

void pushClose() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    sdl().PushEvent(&event);
}

TEST_F(WindowFrontEndTest, TypeAheadKeysComeFirstThenTypedOnesInTheirOrder) {
    const auto platform = open({KeyCode{'x', 45}});
    ASSERT_NE(platform, nullptr);
    pushKey(SDL_SCANCODE_A, 'a', "a");
    pushKey(SDL_SCANCODE_LEFT, SDLK_LEFT);
    // The è key: key code 0xE8 is its Unicode value and C3 A8 its UTF-8 form. It is expected below
    // as character 138, its place in code page 437, with scan code 26, the key right of P.
    pushKey(SDL_SCANCODE_LEFTBRACKET, 0xE8, "\xC3\xA8");
    pushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, "\r");  // SDL sends no text for Enter; none is taken
    EXPECT_TRUE(platform->waitForKey());
    EXPECT_EQ(platform->takeKey(), (KeyCode{'x', 45}));
    EXPECT_EQ(platform->takeKey(), (KeyCode{'a', 30}));
    EXPECT_EQ(platform->takeKey(), (KeyCode{0, 75}));
    EXPECT_EQ(platform->takeKey(), (KeyCode{138, 26}));
    EXPECT_EQ(platform->takeKey(), (KeyCode{13, 28}));
    // Four keys were pressed besides the type-ahead one, and five were taken. An empty result here
    // shows that the "\r" text did not become a second Enter.
    EXPECT_EQ(platform->takeKey(), std::nullopt);
}

TEST_F(WindowFrontEndTest, ClosingTheWindowEndsTheWaitForAKey) {
    const auto platform = open();
    ASSERT_NE(platform, nullptr);
    pushKey(SDL_SCANCODE_A, 'a', "a");
    // The close is queued behind a key on purpose: the wait must report the close even though a
    // key arrived before it.
    pushClose();
    EXPECT_FALSE(platform->waitForKey());
    EXPECT_EQ(platform->takeKey(), std::nullopt) << "no key is taken after the close";
}

TEST_F(WindowFrontEndTest, ClosingTheWindowWhileTheProgramDrawsStopsTheRunAndKeepsThePicture) {
    // The keys reach the trace; the close comes while it draws, long before its end.
    const auto platform = open(testing::keysOf(" 0.2,0,4,0,0,-1\n"));
    ASSERT_NE(platform, nullptr);
    // Queued before the run starts, since runProgram returns only when the run is over and nothing
    // could be pushed from here in between.
    pushClose();
    EXPECT_EQ(runProgram(platform->platform()), 0);
    EXPECT_TRUE(platform->finished());
    ASSERT_NE(platform->lastPicture(), nullptr) << "kept for --screenshot and --text";
    // The two searches fix where the run stopped: "ellisse" must already be on the screen, and
    // "Ancora" must not have been written yet.
    const std::string text = screenText(*platform->lastPicture());
    EXPECT_NE(text.find("ellisse"), std::string::npos) << text;
    EXPECT_EQ(text.find("Ancora"), std::string::npos) << "the trace did not run to its end";
}

TEST_F(WindowFrontEndTest, ErrorMessageGoesToStandardOutputAndStaysUntilAKey) {
    const auto platform = open();
    ASSERT_NE(platform, nullptr);
    TextScreen screen;
    platform->showText(screen);
    pushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);  // not a key of its own: the message stays
    // Pushed before finish(), which holds the message until a key comes; without a key in the
    // queue the test would wait there.
    pushKey(SDL_SCANCODE_SPACE, ' ', " ");
    ::testing::internal::CaptureStdout();
    platform->finish("Error 6 at pgm-ctr: 462");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error 6 at pgm-ctr: 462\n");
}

// Into the pictures folder, made when it is missing, whatever the current folder.
TEST_F(WindowFrontEndTest, ScreenshotKeysSaveNumberedPicturesOfTheScreen) {
    const std::filesystem::path parent =
        std::filesystem::path(testing::scratchPath("window-shots"));
    // Clears what an earlier run left, so that numbering starts at 0001. It also takes away the
    // parent, so both folder levels have to be made.
    std::filesystem::remove_all(parent);
    const std::filesystem::path folder = parent / "Zerlo";

    const auto platform = open({}, folder.string());
    ASSERT_NE(platform, nullptr);
    Surface surface;
    // Sets one pixel in each column, with all 16 colours along slanting lines, so that a shifted,
    // mirrored or recoloured picture would not match. For example, column 210 sets row 10 to
    // colour 2.
    for (int x = 0; x < screenWidth; ++x)
        surface.at(x, x % screenHeight) = static_cast<std::uint8_t>(x % 16);
    platform->showGraphics(surface);
    pushKey(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN);
    pushKey(SDL_SCANCODE_S, 's', "s");
    SDL_Event chord{};
    chord.type = SDL_KEYDOWN;
    chord.key.keysym = SDL_Keysym{SDL_SCANCODE_S, 's', KMOD_LCTRL | KMOD_LALT, 0};
    sdl().PushEvent(&chord);
    EXPECT_EQ(platform->takeKey(), (KeyCode{'s', 31})) << "the plain S is a key; the chord is not";
    // Nothing is left to take, so the events have been worked through and both pictures must be on
    // disk before they are read below.
    EXPECT_EQ(platform->takeKey(), std::nullopt);

    for (const char* name : {"zerlo-0001.png", "zerlo-0002.png"}) {
        std::string error;
        const std::optional<PngImage> image = readPng((folder / name).string(), error);
        ASSERT_TRUE(image.has_value()) << name << ": " << error;
        EXPECT_EQ(image->width, screenWidth);
        EXPECT_EQ(image->height, screenHeight);
        // Compares palette indices, not colours. The sizes can equal the screen's because open()
        // asks for PictureShape::raw.
        EXPECT_TRUE(std::equal(image->indices.begin(), image->indices.end(), surface.pixels.begin(),
                               surface.pixels.end()))
            << name;
    }
    // Two of the three key presses ask for a picture; a third file would mean that the plain S
    // saved one too.
    EXPECT_FALSE(std::filesystem::exists(folder / "zerlo-0003.png"));
}

TEST_F(WindowFrontEndTest, AWholeRunDrawsWhatTheHeadlessRunDraws) {
    // Two passes: "s" leads to a second line of values and "n" ends the run, so the program
    // finishes by itself with no close event.
    const char* script = " 0.2,0,4,0,0,-1\ns\n0,1,0,0,0,0\nn\n";
    const auto platform = open(testing::keysOf(script));
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(runProgram(platform->platform()), 0);
    const testing::RunResult headless = testing::runScript(script);
    ASSERT_NE(platform->lastPicture(), nullptr);
    ASSERT_NE(headless.picture, nullptr);
    EXPECT_EQ(platform->lastPicture()->pixels, headless.picture->pixels);
}

TEST_F(WindowFrontEndTest, TheTrueCurveGoesOverThePictureAndNeverIntoIt) {
    // Picture pixel (300, 100) fills window pixels 600 and 601 across, 480 to 484 down.
    const std::vector<SDL_Point> points = windowPointsOf(
        std::vector<PicturePoint>{{300, 100}, {0, 0}, {639, 199}}, Rect{10, 20, 1280, 960});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 10 + 601);
    EXPECT_EQ(points[0].y, 20 + 482);
    EXPECT_EQ(points[1].x, 10 + 1);
    EXPECT_EQ(points[1].y, 20 + 2);
    // The expected points are pixel centres, cut down to whole numbers and not rounded. Here a
    // picture pixel is 2 by 4.8 window pixels, so the last one gives 639.5 * 2 = 1279 across and
    // 199.5 * 4.8 = 957.6, hence 957, down.
    EXPECT_EQ(points[2].x, 10 + 1279);
    EXPECT_EQ(points[2].y, 20 + 957);

    // Shown from the start of the run, over two passes: the picture is the headless one.
    const char* script = " 0.2,0,4,0,0,-1\ns\n0,1,0,0,0,0\nn\n";
    const auto platform = open(testing::keysOf(script));
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->showsPasses());
    // Ctrl+Alt+T turns the true curve on. It is queued before the run so that the curve is shown
    // while both passes draw; the comparison at the end then proves that it left no pixel in the
    // picture.
    SDL_Event chord{};
    chord.type = SDL_KEYDOWN;
    chord.key.keysym = SDL_Keysym{SDL_SCANCODE_T, 't', KMOD_LCTRL | KMOD_LALT, 0};
    sdl().PushEvent(&chord);
    EXPECT_EQ(runExplained(platform->platform(), *platform, nullptr), 0);
    const testing::RunResult headless = testing::runScript(script);
    ASSERT_NE(platform->lastPicture(), nullptr);
    ASSERT_NE(headless.picture, nullptr);
    EXPECT_EQ(platform->lastPicture()->pixels, headless.picture->pixels);
}

}  // namespace
}  // namespace zerlo
