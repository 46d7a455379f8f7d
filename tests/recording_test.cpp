// Recordings of runs as animated GIFs, decoded again with giflib, and pictures as seen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <numeric>
#include <string>

#include "cli/pace.h"
#include "frontends/headless/headless_front_end.h"
#include "frontends/picture/gif_file.h"
#include "frontends/picture/png_file.h"
#include "frontends/picture/recording.h"
#include "frontends/picture/seen_picture.h"
#include "frontends/picture/text_picture.h"
#include "plotter/program.h"
#include "support/child_process.h"
#include "support/scratch_file.h"
#include "support/test_console.h"

namespace zerlo {
namespace {

// The keys of one run: a space, the six coefficients of 0.2·X² + 4·Y² - 1, and Enter.
constexpr const char* ellipse = " 0.2,0,4,0,0,-1\n";

// Runs the program (under the emulator when it is built for another processor).
testing::ChildResult runZerlo(const std::vector<std::string>& arguments) {
    // The command may be several words, so the arguments go after all of them.
    std::vector<std::string> command = testing::zerloCommand();
    command.insert(command.end(), arguments.begin(), arguments.end());
    return testing::runChild(command);
}

// An ASSERT cannot be used in a function that returns a value. A failed read is therefore recorded
// with EXPECT and gives an empty movie, which the callers' checks on frames or times then reject.
GifMovie decoded(const std::string& path) {
    std::string error;
    std::optional<GifMovie> movie = readGif(path, error);
    EXPECT_TRUE(movie) << error;
    return movie ? *movie : GifMovie{};
}

// Delays are in hundredths of a second, the unit of the GIF format.
int totalDelay(const GifMovie& movie) {
    return std::accumulate(movie.frames.begin(), movie.frames.end(), 0,
                           [](int sum, const GifFrame& frame) { return sum + frame.delay; });
}

// When the last frame starts: the run's time up to its last change.
int lastFrameStart(const GifMovie& movie) {
    // With delays of 10, 20 and 500 the total is 530 and the last frame starts at 30, that is 0.3
    // s into the run. The long hold on the finished picture is thus left out.
    return movie.frames.empty() ? 0 : totalDelay(movie) - movie.frames.back().delay;
}

// Each frame must cover at least one pixel and lie within the movie. The right and bottom edges
// are exclusive, so x + width may equal the movie's width.
void expectFramesInside(const GifMovie& movie) {
    for (const GifFrame& frame : movie.frames) {
        EXPECT_GE(frame.rect.x, 0);
        EXPECT_GE(frame.rect.y, 0);
        EXPECT_GT(frame.rect.width, 0);
        EXPECT_GT(frame.rect.height, 0);
        EXPECT_LE(frame.rect.x + frame.rect.width, movie.size.width);
        EXPECT_LE(frame.rect.y + frame.rect.height, movie.size.height);
        EXPECT_GE(frame.delay, shortestFrameDelay);
    }
}

// The last frame, as the palette indices the surface holds.
std::vector<std::uint8_t> indicesOf(const Surface& surface) {
    return std::vector<std::uint8_t>(surface.pixels.begin(), surface.pixels.end());
}

// The program draws through the pacing, which wraps the recorder, which wraps the headless front
// end. The pacing's sleeps move the variable now, and the recorder reads the same variable for its
// time stamps. The run therefore takes about 30 s of modelled time, with no real waiting and the
// same times on every machine.
TEST(Recording, APacedPassPlaysForTheTimeThePeriodMachineTook) {
    const std::string path = testing::scratchPath("paced-pass.gif");
    std::chrono::steady_clock::time_point now{};
    const PaceClock clock = modelledPaceClock(now);
    HeadlessFrontEnd headless(testing::keysOf(ellipse), {});
    std::string error;
    const auto recording = GifRecording::open(path, PictureShape::raw, Aspect::display, error);
    ASSERT_NE(recording, nullptr) << error;
    RecordingDisplay recorder(headless.platform(), *recording,
                              [&] { return now.time_since_epoch(); });
    Pacing paced(recorder.platform(), *findPacedMachine("386"), clock);
    EXPECT_EQ(runProgram(paced.platform()), 0);
    // Closing gives the last frame its end time and reports write errors, so it comes before the
    // file is decoded.
    EXPECT_EQ(recording->close(now.time_since_epoch()), "");

    const GifMovie movie = decoded(path);
    ASSERT_GT(movie.frames.size(), 100u) << "the trace is seen to grow";
    EXPECT_EQ(movie.size, (Size{screenWidth, screenHeight}));
    expectFramesInside(movie);
    // Cut down to whole hundredths, like the delays: 30456 ms becomes 3045.
    const auto runCentiseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() / 10;
    // The frames keep the run's time, the modelled clock's (no wall-clock time is read);
    // the last, the finished picture, holds for 5 s.
    EXPECT_LE(lastFrameStart(movie), runCentiseconds);
    EXPECT_GE(totalDelay(movie), runCentiseconds);
    EXPECT_GE(movie.frames.back().delay, lastFrameHold);
    ASSERT_NE(headless.lastPicture(), nullptr);
    // Later frames hold only a changed rectangle, so the finished picture is had by laying all
    // frames over each other up to the last index.
    EXPECT_EQ(composeGif(movie, movie.frames.size() - 1), indicesOf(*headless.lastPicture()));
    // The first frame is the whole screen; later ones only what changed.
    EXPECT_EQ(movie.frames.front().rect, (Rect{0, 0, screenWidth, screenHeight}));
    EXPECT_LT(movie.frames[movie.frames.size() / 2].rect.width, screenWidth / 2);
}

// That it runs at once rather than at the 386's speed is measured by bench/run.sh.
TEST(Recording, TheCommandRecordsAHeadlessRunAtOnceOnThe386Clock) {
    const std::string gif = testing::scratchPath("command.gif");
    const std::string png = testing::scratchPath("command.png");
    const testing::ChildResult run = runZerlo(
        {"--headless", "--pace", "386", "--type", ellipse, "--record", gif, "--screenshot", png});
    // The status means something only if the process ended by itself and not by a signal.
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;

    const GifMovie movie = decoded(gif);
    ASSERT_FALSE(movie.frames.empty());
    expectFramesInside(movie);
    // Hundredths of a second to seconds: anything from 27 to 33 passes.
    EXPECT_NEAR(lastFrameStart(movie) / 100.0, 30, 3) << "a pass on a fast 386";
    // At most 1 MiB, which keeps the recording of a whole pass small.
    EXPECT_LE(std::filesystem::file_size(gif), 1u << 20);
    std::string error;
    const std::optional<PngImage> screenshot = readPng(png, error);
    ASSERT_TRUE(screenshot) << error;
    // The last frame is the finished picture, held for 5 s.
    EXPECT_EQ(composeGif(movie, movie.frames.size() - 1), screenshot->indices);
    EXPECT_GE(movie.frames.back().delay, 500);
    // The size check comes first because the comparison reads 16 entries from the movie's palette,
    // which may be longer. Equal first entries also make an index mean the same colour in the GIF
    // and in the screenshot.
    ASSERT_GE(movie.palette.size(), 16u);
    EXPECT_TRUE(std::equal(standardPalette.begin(), standardPalette.end(), movie.palette.begin()));
}

TEST(Recording, WithoutPaceAHeadlessRecordingTakesThe386Pace) {
    const std::string gif = testing::scratchPath("default-pace.gif");
    const testing::ChildResult run = runZerlo({"--headless", "--type", ellipse, "--record", gif});
    EXPECT_EQ(run.status, 0) << run.err;
    // With no pace named, the time must match that of a run with the 386 named.
    EXPECT_NEAR(lastFrameStart(decoded(gif)) / 100.0, 30, 3);
}

// The overflowing coefficient stops the program with a message on the text screen, yet runProgram
// still returns 0. The recording must then end on that text, drawn as a picture.
TEST(Recording, ARunTimeErrorEndsOnTheMessage) {
    const std::string path = testing::scratchPath("error.gif");
    std::chrono::steady_clock::time_point now{};
    HeadlessFrontEnd headless(testing::keysOf(" 1e39\n"), {});
    std::string error;
    const auto recording = GifRecording::open(path, PictureShape::raw, Aspect::display, error);
    ASSERT_NE(recording, nullptr) << error;
    {
        // The recorder holds on to the recording, so the block ends its life before the recording
        // is closed.
        RecordingDisplay recorder(headless.platform(), *recording,
                                  [&] { return now.time_since_epoch(); });
        EXPECT_EQ(runProgram(recorder.platform()), 0);
        // Nothing is paced here, so the clock stood at zero during the run. The second added here
        // is what endOfRun and the closing read.
        now += std::chrono::seconds(1);
        recorder.endOfRun();
    }
    EXPECT_EQ(recording->close(now.time_since_epoch()), "");
    const GifMovie movie = decoded(path);
    ASSERT_FALSE(movie.frames.empty());
    Surface message;
    drawTextScreen(headless.lastTextScreen(), message);
    EXPECT_EQ(composeGif(movie, movie.frames.size() - 1), indicesOf(message));
    // Row 3 must really hold the message; two blank screens would also compare equal above.
    EXPECT_EQ(headless.lastTextScreen().at(3, 1).character, 'E');
}

TEST(Recording, AnUnwritableRecordingFailsBeforeTheRun) {
    const testing::ChildResult run =
        runZerlo({"--headless", "--type", ellipse, "--record", "/nonexistent/x.gif"});
    // The message must name the path as given; other text around it is allowed.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the recording /nonexistent/x.gif"), std::string::npos)
        << run.err;
}

TEST(SeenPicture, BlocksAreCrispAndEdgesBlendOverOnePixel) {
    Surface surface;
    surface.pixels.fill(colourBlack);
    // A white column at x = 100: 2 output pixels wide at 1280 across, no blend needed.
    for (int y = 0; y < screenHeight; ++y) surface.row(y)[100] = colourWhite;
    RgbPicture seen;
    drawSeenPicture(surface, seenPictureSize(Aspect::display), seen);
    ASSERT_EQ(seen.size, (Size{1280, 960}));
    // The lambda refers to seen, so it also reads the second drawing below. Its row length of 1280
    // is what the size check above has established.
    auto at = [&](int x, int y) { return seen.pixels[static_cast<std::size_t>(y) * 1280 + x]; };
    const Rgb white = standardPalette[colourWhite];
    const Rgb black = standardPalette[colourBlack];
    // The top, a middle and the bottom row, as the column must run the whole height.
    for (int y : {0, 479, 959}) {
        EXPECT_EQ(at(199, y), black);
        EXPECT_EQ(at(200, y), white);
        EXPECT_EQ(at(201, y), white);
        EXPECT_EQ(at(202, y), black);
    }
    // A white row at y = 100: 4.8 output rows; whole ones inside, at most one blend at each
    // edge.
    surface.pixels.fill(colourBlack);
    for (int x = 0; x < screenWidth; ++x) surface.row(100)[x] = colourWhite;
    drawSeenPicture(surface, seenPictureSize(Aspect::display), seen);
    int whole = 0;
    int blended = 0;
    // Screen row 100 covers output rows 480 to 484.8: four whole rows and one blended. The range
    // leaves a margin on both sides, so a misplaced edge would still be counted.
    for (int y = 470; y < 500; ++y) {
        const Rgb c = at(640, y);
        if (c == white)
            ++whole;
        else if (c != black)
            ++blended;
    }
    EXPECT_GE(whole, 3);
    EXPECT_LE(blended, 2);
}

TEST(SeenPicture, AnUpdateDrawsTheChangedRowsAsADrawingOfTheWholeWould) {
    Surface surface;
    // 640 · 7 is a multiple of 16, so without the i / 640 term all rows would be alike and a row
    // drawn in the wrong place would not show.
    for (std::size_t i = 0; i < surface.pixels.size(); ++i)
        surface.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    // A screen row becomes 4.8, 3.75, 2 and 1.125 output rows in turn, so both whole and
    // fractional steps are tried. The last size also shrinks the width.
    for (const Size size : {Size{1280, 960}, Size{1000, 750}, Size{1280, 400}, Size{300, 225}}) {
        SeenPicture seen;
        seen.resize(size);
        // Each update compares with the surface of the one before, so the order of these calls
        // matters: the first draws everything, and the second, with the same surface, nothing.
        EXPECT_EQ(seen.update(surface).last, size.height - 1) << "drawn whole at first";
        EXPECT_TRUE(seen.update(surface).empty()) << "nothing changed";
        Surface changed = surface;
        // The first and last rows are among the changed ones, so the single range returned must
        // span the whole height, though most rows between them are unchanged.
        for (int y : {0, 57, 58, 199})
            for (int x = 0; x < screenWidth; x += 3) changed.row(y)[x] = colourWhite;
        const RowRange drawn = seen.update(changed);
        EXPECT_EQ(drawn.first, 0);
        EXPECT_EQ(drawn.last, size.height - 1);
        RgbPicture whole;
        drawSeenPicture(changed, size, whole);
        EXPECT_EQ(seen.picture().pixels, whole.pixels) << size.width << " x " << size.height;
        // One changed row redraws only the output rows near it.
        changed.row(100)[320] = colourBlack;
        const RowRange near = seen.update(changed);
        // The limits lie about five screen rows either side: at a height of 960 they are 456 and
        // 504, while row 100 itself covers 480 to 484.8.
        EXPECT_GT(near.first, size.height * 95 / 200);
        EXPECT_LT(near.last, size.height * 105 / 200);
        drawSeenPicture(changed, size, whole);
        // Comparing the whole picture also proves that the rows outside the range were left as
        // they were.
        EXPECT_EQ(seen.picture().pixels, whole.pixels) << size.width << " x " << size.height;
    }
}

TEST(SeenPicture, TheCommandSavesThePictureAsSeen) {
    const std::string png = testing::scratchPath("seen.png");
    const testing::ChildResult run =
        runZerlo({"--headless", "--type", ellipse, "--picture", "seen", "--screenshot", png});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string error;
    const std::optional<PngImage> image = readPng(png, error);
    ASSERT_TRUE(image) << error;
    // The size of the display aspect, 4:3, and not the 640 x 200 of a raw screenshot.
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 960);
    // The same as the scaling of the raw screenshot of the same run.
    const testing::ChildResult raw =
        runZerlo({"--headless", "--type", ellipse, "--screenshot", png + ".raw.png"});
    const std::optional<PngImage> rawImage = readPng(png + ".raw.png", error);
    ASSERT_TRUE(rawImage) << error;
    Surface surface;
    // The raw screenshot is a palette file, so its indices are the surface's pixels in the same
    // order.
    std::copy(rawImage->indices.begin(), rawImage->indices.end(), surface.pixels.begin());
    RgbPicture seen;
    drawSeenPicture(surface, Size{1280, 960}, seen);
    // Two separate runs are compared, so this also needs the program to draw the same picture each
    // time.
    EXPECT_EQ(image->pixels, seen.pixels);
}

}  // namespace
}  // namespace zerlo
