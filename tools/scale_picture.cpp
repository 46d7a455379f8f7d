// Scales a screenshot of the 640 × 200 screen to the shape it has on a 4:3 display, for
// the icons and the screenshot that the install ships:
//
//     zerlo_scale_picture INPUT.png OUTPUT.png WIDTH [X Y CROP_WIDTH CROP_HEIGHT]
//
// The picture, or its part at X, Y of CROP_WIDTH × CROP_HEIGHT screen pixels, is scaled to
// WIDTH pixels across and to the height that the pixel aspect of the PNG file (a screen
// pixel is 2.4 times as high as wide) gives it. Where the output is larger than the source, each
// output pixel takes the source pixel under its centre, so the pixels stay crisp. Where it is
// smaller, each takes the average of the source pixels it covers, brightened by how many source
// pixels wide it is: a line one screen pixel wide keeps its full brightness at every size instead
// of fading to grey.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/picture/png_file.h"

namespace {

struct Span {
    int first = 0;
    int last = 0;  // exclusive
    double start = 0;
    double end = 0;
};

// The source pixels under output pixel `index` of `count` along one axis of `length`
// source pixels starting at `origin`.
Span spanOf(int index, int count, int origin, int length) {
    const double step = static_cast<double>(length) / count;
    Span span;
    if (step < 1) {
        const double centre = (index + 0.5) * step;
        span.start = std::floor(centre);
        span.end = span.start + 1;
    } else {
        span.start = index * step;
        span.end = (index + 1) * step;
    }
    span.start += origin;
    span.end += origin;
    span.first = static_cast<int>(std::floor(span.start));
    span.last = static_cast<int>(std::ceil(span.end));
    return span;
}

double overlap(int pixel, const Span& span) {
    return std::min<double>(pixel + 1, span.end) - std::max<double>(pixel, span.start);
}

bool readNumber(const char* text, int& number) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 8192) return false;
    number = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int numbers[5] = {0, 0, 0, 0, 0};
    const int given = argc - 3;
    bool valid = argc == 4 || argc == 8;
    for (int i = 0; valid && i < given; ++i) valid = readNumber(argv[3 + i], numbers[i]);
    if (!valid || numbers[0] == 0) {
        std::fprintf(stderr, "usage: %s INPUT.png OUTPUT.png WIDTH [X Y CROP_WIDTH CROP_HEIGHT]\n",
                     argv[0]);
        return 2;
    }
    std::string error;
    const std::optional<zerlo::PngImage> image = zerlo::readPng(argv[1], error);
    if (!image) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    const bool cropped = given == 5;
    const int cropX = cropped ? numbers[1] : 0;
    const int cropY = cropped ? numbers[2] : 0;
    const int cropWidth = cropped ? numbers[3] : image->width;
    const int cropHeight = cropped ? numbers[4] : image->height;
    if (cropWidth == 0 || cropHeight == 0 || cropX + cropWidth > image->width ||
        cropY + cropHeight > image->height) {
        std::fprintf(stderr, "%s: the crop lies outside the %d x %d picture\n", argv[0],
                     image->width, image->height);
        return 2;
    }
    // pHYs gives pixels per unit across and down: a pixel's height to its width is x / y.
    const zerlo::PixelAspect aspect = image->aspect.value_or(zerlo::PixelAspect{});
    const int width = numbers[0];
    const int height = static_cast<int>(
        std::lround(static_cast<double>(width) * cropHeight * aspect.x / aspect.y / cropWidth));
    if (height < 1 || height > 8192) {
        std::fprintf(stderr, "%s: %d pixels across give no usable height\n", argv[0], width);
        return 2;
    }

    const double brightening = std::max(
        {1.0, static_cast<double>(cropWidth) / width, static_cast<double>(cropHeight) / height});
    std::vector<zerlo::Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const Span rows = spanOf(row, height, cropY, cropHeight);
        for (int column = 0; column < width; ++column) {
            const Span columns = spanOf(column, width, cropX, cropWidth);
            double sum[3] = {0, 0, 0};
            double area = 0;
            for (int y = rows.first; y < rows.last; ++y) {
                for (int x = columns.first; x < columns.last; ++x) {
                    const double weight = overlap(y, rows) * overlap(x, columns);
                    const zerlo::Rgb& source =
                        image->pixels[static_cast<std::size_t>(y) * image->width + x];
                    sum[0] += weight * source.red;
                    sum[1] += weight * source.green;
                    sum[2] += weight * source.blue;
                    area += weight;
                }
            }
            auto channel = [&](double total) {
                return static_cast<std::uint8_t>(
                    std::lround(std::min(255.0, total / area * brightening)));
            };
            pixels.push_back(zerlo::Rgb{channel(sum[0]), channel(sum[1]), channel(sum[2])});
        }
    }
    error = zerlo::writeRgbPng(argv[2], width, height, pixels);
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[2], error.c_str());
        return 1;
    }
    return 0;
}
