/*
 * Writes PNG files and reads them back to check that pixels, palette and pixel aspect survive, and
 * that failures come back as messages. The writers return an empty string on success. The reader
 * returns no image on failure and puts the reason in its error argument. One test builds its input
 * with libpng directly, to reach a format that the writers tested here do not produce.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/picture/png_file.h"
#include "machine/display/palette.h"
#include "machine/display/surface.h"
#include "support/scratch_file.h"

namespace zerlo {
namespace {

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every colour index, in a pattern whose neighbouring pixels differ, so that a swapped nibble
// or a shifted row shows.
Surface allColours() {
    // Neighbours differ by 1 across and by 3 down. The first two pixels, 0 and 1, share one byte
    // at four bits each, so swapped nibbles would read back as 1 and 0.
    Surface surface;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x)
            surface.at(x, y) = static_cast<std::uint8_t>((x + 3 * y) % 16);
    }
    return surface;
}

TEST(PngFile, IndexedScreenshotReadsBackPixelForPixel) {
    const std::string path = testing::scratchPath("indexed.png");
    const Surface surface = allColours();
    ASSERT_EQ(writeIndexedPng(path, surface), "");

    std::string error;
    const std::optional<PngImage> image = readPng(path, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, screenWidth);
    EXPECT_EQ(image->height, screenHeight);
    EXPECT_EQ(image->palette, std::vector<Rgb>(standardPalette.begin(), standardPalette.end()));
    ASSERT_EQ(image->indices.size(), surface.pixels.size());
    ASSERT_EQ(image->pixels.size(), surface.pixels.size());
    // ASSERT stops at the first wrong pixel, where EXPECT could print a failure for every one of
    // the 128000.
    for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
        ASSERT_EQ(image->indices[i], surface.pixels[i]) << "pixel " << i;
        ASSERT_EQ(image->pixels[i], standardPalette[surface.pixels[i]]) << "pixel " << i;
    }
    // 12 pixels across are as long as 5 down: at 1280 x 960 a screen pixel is 2 wide and 4.8 high,
    // and 4.8 / 2 = 12 / 5.
    EXPECT_EQ(image->aspect, (PixelAspect{12, 5}));

    // The header: bit depth 4, colour type 3 (palette).
    const std::vector<char> bytes = fileBytes(path);
    // The signature takes 8 bytes, the chunk length and type 8 more, and width and height another
    // 8, so the bit depth is byte 24 and the colour type byte 25.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 4);
    EXPECT_EQ(bytes[25], 3);
}

TEST(PngFile, RgbPictureReadsBackWithItsAspect) {
    const std::string path = testing::scratchPath("rgb.png");
    const std::vector<Rgb> pixels{{255, 0, 0}, {0, 255, 0},     {0, 0, 255},
                                  {1, 2, 3},   {250, 251, 252}, {0, 0, 0}};
    ASSERT_EQ(writeRgbPng(path, 3, 2, pixels, screenPixelAspect), "");
    std::string error;
    const std::optional<PngImage> image = readPng(path, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, pixels);
    // Only a palette file has indices; an RGB one gives colours alone.
    EXPECT_TRUE(image->indices.empty());
    EXPECT_EQ(image->aspect, screenPixelAspect);

    // The same path is written again without an aspect, which must read back as none and not as a
    // default ratio.
    ASSERT_EQ(writeRgbPng(path, 3, 2, pixels), "");
    EXPECT_EQ(readPng(path, error)->aspect, std::nullopt);
    // 4 x 2 needs 8 pixels and the vector has 6, so the writer has to refuse.
    EXPECT_NE(writeRgbPng(path, 4, 2, pixels), "") << "too few pixels for the size";
}

// 16-bit grey with alpha, interlaced: every transform of the reader at once.
TEST(PngFile, ReadsOtherFormatsAsEightBitRgb) {
    const std::string path = testing::scratchPath("grey.png");
    constexpr png_uint_32 width = 5;
    constexpr png_uint_32 height = 3;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 16, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Grey g·0x0101 at (x, y) with g = 60·x + y, alpha half: big-endian 16-bit samples.
    std::array<std::array<png_byte, width * 4>, height> rows{};
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_uint_32 x = 0; x < width; ++x) {
            // The largest value is 60 · 4 + 2 = 242, so it fits a byte. Both bytes of the sample
            // are equal, so reducing 16 bits to 8 gives the same grey whether by dropping the low
            // byte or by scaling.
            const auto grey = static_cast<png_byte>(60 * x + y);
            rows[y][4 * x] = rows[y][4 * x + 1] = grey;
            // Bytes 2 and 3 of a pixel are its alpha, 0x8000, as the array starts zeroed.
            rows[y][4 * x + 2] = 0x80;
        }
    }
    std::array<png_bytep, height> rowPointers{};
    for (png_uint_32 y = 0; y < height; ++y) rowPointers[y] = rows[y].data();
    // libpng makes all the Adam7 passes itself here, which is why it needs pointers to every row
    // at once.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so it must come before the file is read.
    std::fclose(file);

    std::string error;
    const std::optional<PngImage> image = readPng(path, error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->pixels.size(), std::size_t{width * height});
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_uint_32 x = 0; x < width; ++x) {
            const auto grey = static_cast<std::uint8_t>(60 * x + y);
            // The grey is expected unchanged, so the reader must drop the alpha and not blend with
            // a background.
            EXPECT_EQ(image->pixels[y * width + x], (Rgb{grey, grey, grey})) << x << ", " << y;
        }
    }
}

TEST(PngFile, WriteFailuresAreReported) {
    const Surface surface;
    EXPECT_NE(writeIndexedPng("/nonexistent-directory/screen.png", surface), "");
    EXPECT_NE(writeIndexedPng(::testing::TempDir(), surface), "") << "a directory";
    // This Linux device opens normally but fails writes for lack of space. With buffered output
    // the failure may appear only on flushing or closing, so those results count too.
    EXPECT_NE(writeIndexedPng("/dev/full", surface), "") << "a full device";
}

TEST(PngFile, ReadFailuresAreReported) {
    std::string error;
    EXPECT_FALSE(readPng("/nonexistent-directory/screen.png", error));
    EXPECT_NE(error, "");

    const std::string text = testing::scratchPath("not-a-png.png");
    // The text is longer than the 8-byte signature, so it is refused for its content and not for
    // being short. The temporary stream closes at the end of the statement, before the read.
    std::ofstream(text) << "just some text, longer than a signature";
    // Cleared so that a message from the read before cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(readPng(text, error));
    EXPECT_EQ(error, "not a PNG file");

    // A screenshot cut in half: the header is fine, the image data ends early.
    const std::string whole = testing::scratchPath("whole.png");
    ASSERT_EQ(writeIndexedPng(whole, allColours()), "");
    const std::vector<char> bytes = fileBytes(whole);
    const std::string cut = testing::scratchPath("cut.png");
    std::ofstream(cut, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    error.clear();
    EXPECT_FALSE(readPng(cut, error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace zerlo
