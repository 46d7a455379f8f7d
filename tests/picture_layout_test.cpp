/*
 * Checks how the 640 x 200 screen is fitted into an output or window, and how a text screen is
 * drawn into a surface. The layout functions are pure arithmetic, so sizes go in and sizes or
 * rectangles are compared. The display aspect gives a 4:3 picture, while the square one keeps
 * 640:200. The last test draws cells and compares them with the font's own rows.
 */
#include <gtest/gtest.h>

#include "frontends/picture/picture_layout.h"
#include "frontends/picture/text_picture.h"
#include "machine/display/font.h"
#include "machine/display/text_cells.h"

namespace zerlo {
namespace {

TEST(PictureLayout, PictureIsCentredInItsShape) {
    struct Case {
        Size output;
        Aspect aspect;
        Rect picture;
    };
    const Case cases[] = {
        {{1280, 960}, Aspect::display, {0, 0, 1280, 960}},
        {{1920, 1080}, Aspect::display, {240, 0, 1440, 1080}},  // borders left and right
        {{1000, 1000}, Aspect::display, {0, 125, 1000, 750}},   // borders above and below
        {{2560, 1921}, Aspect::display, {0, 0, 2560, 1920}},    // an odd line left over goes below
        {{1280, 400}, Aspect::square, {0, 0, 1280, 400}},
        {{1280, 960}, Aspect::square, {0, 280, 1280, 400}},
        {{1, 1}, Aspect::display, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureRect(c.output, c.aspect), c.picture)
            << c.output.width << "x" << c.output.height;
    }
}

TEST(PictureLayout, PrescaleFactorsJustReachTheFinalSize) {
    // Each factor is the output size over the screen's 640 x 200, rounded up and at least 1: 1440
    // / 640 = 2.25 gives 3, and 1080 / 200 = 5.4 gives 6.
    EXPECT_EQ(prescaleFactors({1280, 960}),
              (Size{2, 5}));  // 1280 × 1000, then 1000 rows down to 960
    EXPECT_EQ(prescaleFactors({1440, 1080}), (Size{3, 6}));
    EXPECT_EQ(prescaleFactors({1281, 1001}), (Size{3, 6}));
    EXPECT_EQ(prescaleFactors({640, 200}), (Size{1, 1}));
    EXPECT_EQ(prescaleFactors({320, 100}), (Size{1, 1}));
}

TEST(PictureLayout, DefaultSizeFitsTheScreen) {
    EXPECT_EQ(defaultWindowSize({1920, 1050}, Aspect::display), (Size{1280, 960}));
    EXPECT_EQ(defaultWindowSize({1280, 960}, Aspect::display), (Size{1280, 960}));
    // Where 1280 x 960 does not fit, nine tenths of the limiting side is used: 728 · 0.9 gives 655
    // rows, and 655 · 4/3 gives 873 columns.
    EXPECT_EQ(defaultWindowSize({1366, 728}, Aspect::display), (Size{873, 655}));
    EXPECT_EQ(defaultWindowSize({1366, 728}, Aspect::square), (Size{1280, 400}));
    EXPECT_EQ(defaultWindowSize({1024, 700}, Aspect::square), (Size{921, 288}));
}

TEST(PictureLayout, TextScreenCellsInTheirAttributesAndTheCursor) {
    TextScreen screen;
    screen.at(1, 1) = TextCell{'A', 0x1E};    // yellow on blue
    screen.at(25, 80) = TextCell{'E', 0x87};  // blinking light grey on black: no blinking shown
    screen.cursorRow = 2;
    screen.cursorColumn = 3;
    Surface picture;
    // A colour that none of the expected pixels has, so a pixel left undrawn shows.
    picture.pixels.fill(9);
    drawTextScreen(screen, picture);

    // Rows and columns count from 1 and cells are 8 x 8, so row 25, column 80 starts at pixel
    // (632, 192).
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool ink = glyphPixelLit(glyphRows['A'][static_cast<std::size_t>(y)], x);
            EXPECT_EQ(picture.at(x, y), ink ? 14 : 1) << x << "," << y;
            const bool inkE = glyphPixelLit(glyphRows['E'][static_cast<std::size_t>(y)], x);
            EXPECT_EQ(picture.at(632 + x, 192 + y), inkE ? 7 : 0) << x << "," << y;
            // The cursor: the two bottom pixel rows of its blank cell, in light grey.
            EXPECT_EQ(picture.at(16 + x, 8 + y), y >= 6 ? 7 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(picture.at(300, 100), 0);
}

}  // namespace
}  // namespace zerlo
