/*
 * Scales a 16-colour surface to an RGB picture in two passes, across and then down, and repeats
 * only the work that changed rows call for. resize builds the sample tables and buffers that
 * update relies on, so it has to come first. update compares the surface with its copy of the last
 * one, scales changed rows across into a buffer that outlives the call, then blends pairs of those
 * rows into output rows.
 */
#include "frontends/picture/seen_picture.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zerlo {
namespace {

constexpr int weightOne = 256;

using Sample = SeenPicture::Sample;
using Channels = SeenPicture::Channels;

// The samples along one axis: `output` pixels from `source` pixels blown up by `factor`
// (the prescaled axis), mapped back to source pixels.
std::vector<Sample> samplesAlong(int output, int source, int factor) {
    // Worked in long long, as the products below outgrow an int for large pictures. With output
    // 960, source 200 and factor 4, pixel 4 has its centre at 832, which is 3 and 64/256:
    // prescaled pixels 3 and 4, so source pixels 0 and 1 with weight 64. Pixel 1 falls between
    // prescaled pixels 0 and 1, both source pixel 0, and stays unblended.
    const long long prescaled = static_cast<long long>(source) * factor;
    std::vector<Sample> samples(static_cast<std::size_t>(output));
    for (int i = 0; i < output; ++i) {
        // The centre of output pixel i on the prescaled axis, less half a pixel, in 256ths.
        const long long centre =
            ((2 * i + 1) * prescaled * weightOne) / (2LL * output) - weightOne / 2;
        // The first centre can be negative when enlarging (-22 in that example); clamping keeps
        // index and weight from going below zero.
        const long long clamped = std::clamp<long long>(centre, 0, (prescaled - 1) * weightOne);
        const long long first = clamped / weightOne;
        const long long second = std::min(first + 1, prescaled - 1);
        samples[static_cast<std::size_t>(i)] =
            Sample{static_cast<int>(first / factor), static_cast<int>(second / factor),
                   static_cast<int>(clamped % weightOne)};
    }
    return samples;
}

// Each blend multiplies the scale by 256, so after both passes a channel is in 65536ths, at most
// 255 * 65536, which fits an int.
Channels blend(Channels a, Channels b, int weight) {
    return Channels{a.red * (weightOne - weight) + b.red * weight,
                    a.green * (weightOne - weight) + b.green * weight,
                    a.blue * (weightOne - weight) + b.blue * weight};
}

Channels channelsOf(std::uint8_t index) {
    const Rgb colour = standardPalette[index & 0x0F];
    return Channels{colour.red, colour.green, colour.blue};
}

std::uint8_t rounded(int twiceWeighted) {
    return static_cast<std::uint8_t>((twiceWeighted + weightOne * weightOne / 2) /
                                     (weightOne * weightOne));
}

}  // namespace

Size seenPictureSize(Aspect aspect) {
    return aspect == Aspect::display ? Size{1280, 960} : Size{1280, 400};
}

void SeenPicture::resize(Size size) {
    // Empty columns_ means no tables have been built yet, even if the size happens to match.
    if (size == picture_.size && !columns_.empty()) return;
    const Size factors = prescaleFactors(size);
    columns_ = samplesAlong(size.width, screenWidth, factors.width);
    rows_ = samplesAlong(size.height, screenHeight, factors.height);
    picture_.size = size;
    picture_.pixels.assign(static_cast<std::size_t>(size.width) * size.height, Rgb{0, 0, 0});
    across_.assign(static_cast<std::size_t>(size.width) * screenHeight, Channels{});
    // across_ has just been cleared, so the next update must treat every surface row as changed.
    drawn_ = false;
}

RowRange SeenPicture::update(const Surface& surface) {
    const Size size = picture_.size;
    std::array<bool, screenHeight> changed{};
    bool any = false;
    for (int y = 0; y < screenHeight; ++y) {
        if (drawn_ && std::equal(surface.row(y), surface.row(y) + screenWidth, last_.row(y)))
            continue;
        changed[static_cast<std::size_t>(y)] = any = true;
        // The row scaled across, in 256ths of a colour value.
        const std::uint8_t* source = surface.row(y);
        Channels* out = &across_[static_cast<std::size_t>(y) * size.width];
        for (int x = 0; x < size.width; ++x) {
            const Sample& s = columns_[static_cast<std::size_t>(x)];
            out[x] = blend(channelsOf(source[s.first]), channelsOf(source[s.second]), s.weight);
        }
    }
    drawn_ = true;
    if (!any) return RowRange{};
    last_ = surface;

    RowRange drawn{0, -1};
    for (int y = 0; y < size.height; ++y) {
        const Sample& s = rows_[static_cast<std::size_t>(y)];
        // An output row needs redrawing if either of its source rows changed; the unchanged one is
        // still in across_ from an earlier update.
        if (!changed[static_cast<std::size_t>(s.first)] &&
            !changed[static_cast<std::size_t>(s.second)])
            continue;
        // The range spans the first to the last redrawn row, so it can include untouched rows
        // between two separate changes.
        if (drawn.last < drawn.first) drawn.first = y;
        drawn.last = y;
        const Channels* first = &across_[static_cast<std::size_t>(s.first) * size.width];
        const Channels* second = &across_[static_cast<std::size_t>(s.second) * size.width];
        Rgb* out = &picture_.pixels[static_cast<std::size_t>(y) * size.width];
        for (int x = 0; x < size.width; ++x) {
            const Channels c = blend(first[x], second[x], s.weight);
            out[x] = Rgb{rounded(c.red), rounded(c.green), rounded(c.blue)};
        }
    }
    return drawn;
}

void drawSeenPicture(const Surface& surface, Size size, RgbPicture& picture) {
    SeenPicture seen;
    seen.resize(size);
    seen.update(surface);
    picture = seen.picture();
}

}  // namespace zerlo
