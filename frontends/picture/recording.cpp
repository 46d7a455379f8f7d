/*
 * Turns the pictures a program shows into GIF frames while passing display and keyboard calls on
 * to the wrapped platform. RecordingDisplay remembers what is shown and hands it to GifRecording
 * when a frame is due or the program waits for a key. GifRecording converts it to palette indices
 * and holds one frame back, because a frame's delay is known only when the next one starts.
 * Closing the recording writes that held frame, so it must come after the last picture.
 */
#include "frontends/picture/recording.h"

#include <algorithm>
#include <cstring>

#include "frontends/picture/text_picture.h"

namespace zerlo {
namespace {

// Rounds down: 1239 ms is 123. Points in time are rounded, not the spans between them, so the
// errors do not add up over a long recording.
std::int64_t centisecondsOf(GifRecording::Time time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time).count() / 10;
}

// Raw frames: the 16 colours. Seen frames: the 16 colours and a 6 × 6 × 6 cube for the
// blends of the smooth step, each blend at its nearest entry.
constexpr int cubeLevels = 6;

// A seen palette has 16 + 216 = 232 entries, within GifWriter's limit of 255. Steps of 51 spread
// the six levels from 0 to 255.
std::vector<Rgb> paletteOf(PictureShape shape) {
    std::vector<Rgb> palette(standardPalette.begin(), standardPalette.end());
    if (shape == PictureShape::seen) {
        for (int r = 0; r < cubeLevels; ++r)
            for (int g = 0; g < cubeLevels; ++g)
                for (int b = 0; b < cubeLevels; ++b)
                    palette.push_back(Rgb{static_cast<std::uint8_t>(r * 51),
                                          static_cast<std::uint8_t>(g * 51),
                                          static_cast<std::uint8_t>(b * 51)});
    }
    return palette;
}

// The nearest palette entry of a colour, from a table of 32 levels a channel.
class NearestColour {
public:
    // Tries the whole palette for each of the 32,768 keys once, so that a lookup per pixel is a
    // single read. A key holds five bits each of red, green and blue, red highest.
    explicit NearestColour(const std::vector<Rgb>& palette) : table_(32 * 32 * 32) {
        for (int key = 0; key < 32 * 32 * 32; ++key) {
            const Rgb centre{level(key >> 10), level((key >> 5) & 31), level(key & 31)};
            int best = 0;
            long bestDistance = -1;
            for (std::size_t i = 0; i < palette.size(); ++i) {
                const long distance = squared(palette[i].red - centre.red) +
                                      squared(palette[i].green - centre.green) +
                                      squared(palette[i].blue - centre.blue);
                // The strict comparison keeps the first of equally near entries, so a standard
                // colour wins over the same colour in the cube.
                if (bestDistance < 0 || distance < bestDistance) {
                    bestDistance = distance;
                    best = static_cast<int>(i);
                }
            }
            table_[static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(best);
        }
    }
    std::uint8_t operator()(Rgb colour) const {
        return table_[static_cast<std::size_t>((colour.red >> 3) << 10 | (colour.green >> 3) << 5 |
                                               (colour.blue >> 3))];
    }

private:
    // The middle of the 8 values that share a bin: 200 falls in bin 25, which stands for 204.
    static std::uint8_t level(int bin) { return static_cast<std::uint8_t>(bin * 8 + 4); }
    static long squared(int value) { return static_cast<long>(value) * value; }
    std::vector<std::uint8_t> table_;
};

// Built at the first use and then shared, so raw recordings never pay for the table.
const NearestColour& seenColours() {
    static const NearestColour nearest(paletteOf(PictureShape::seen));
    return nearest;
}

// The smallest rectangle that holds every pixel where the two pictures differ; empty
// when they are the same.
Rect changedRect(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                 Size size) {
    const auto width = static_cast<std::size_t>(size.width);
    int top = -1;
    int bottom = -1;
    int left = size.width;
    int right = -1;
    for (int y = 0; y < size.height; ++y) {
        const std::uint8_t* a = &before[static_cast<std::size_t>(y) * width];
        const std::uint8_t* b = &after[static_cast<std::size_t>(y) * width];
        // Beyond skipping equal rows, this guarantees a difference in the row; the two scans below
        // have no bounds check and stop only at one.
        if (std::memcmp(a, b, width) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (a[x] == b[x]) ++x;
        left = std::min(left, x);
        x = size.width - 1;
        while (a[x] == b[x]) --x;
        right = std::max(right, x);
    }
    if (top < 0) return Rect{};
    // Both edges are inclusive, hence the + 1: changes from x 10 to 12 in row 5 alone give {10, 5,
    // 3, 1}.
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::unique_ptr<GifRecording> GifRecording::open(const std::string& path, PictureShape shape,
                                                 Aspect aspect, std::string& error) {
    // Must agree with the size_ the constructor computes, since frames are cut from pictures of
    // that size.
    const Size size =
        shape == PictureShape::raw ? Size{screenWidth, screenHeight} : seenPictureSize(aspect);
    std::unique_ptr<GifWriter> writer = GifWriter::open(path, size, paletteOf(shape), error);
    if (!writer) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<GifRecording>(new GifRecording(path, shape, aspect, std::move(writer)));
}

GifRecording::GifRecording(std::string path, PictureShape shape, Aspect aspect,
                           std::unique_ptr<GifWriter> writer)
    : path_(std::move(path)),
      shape_(shape),
      size_(shape == PictureShape::raw ? Size{screenWidth, screenHeight} : seenPictureSize(aspect)),
      writer_(std::move(writer)) {
    seen_.resize(size_);
}

// The first picture is always due. With a frame pending since 100, the next is due at 102.
bool GifRecording::due(Time now) const {
    return !pending_ || centisecondsOf(now) >= pendingSince_ + shortestFrameDelay;
}

void GifRecording::take(const Surface& shown, Time now) {
    indicesOf(shown);
    const std::int64_t at = centisecondsOf(now);
    // An unchanged picture just lets the pending frame last longer. pending_ is tested first
    // because lastFrame_ is still empty before the first frame.
    if (pending_ && changedRect(lastFrame_, current_, size_).width == 0) return;
    // With a frame pending since 100, a change at 101 is merged into it, while one at 105 writes
    // it with delay 5 and starts a new frame. Writing comes first, as the lines below overwrite
    // the pending frame and its start.
    if (pending_ && at >= pendingSince_ + shortestFrameDelay) {
        writePending(at);
        beforePending_ = lastFrame_;
        pendingSince_ = at;
    }
    // Too soon after the last frame, the change goes into that frame, which is not
    // written yet: the picture is right when the program waits, and the time stays true.
    pending_ = true;
    lastFrame_ = current_;
    GifFrame& frame = pendingFrame_;
    // beforePending_ stays empty until the first frame is written, so changes merged into that
    // frame still produce a full picture without transparent pixels.
    const bool first = beforePending_.empty();
    frame.rect = first ? Rect{0, 0, size_.width, size_.height}
                       : changedRect(beforePending_, current_, size_);
    const Rect& rect = frame.rect;
    frame.indices.resize(static_cast<std::size_t>(rect.width) * rect.height);
    const std::uint8_t transparent = writer_->transparentIndex();
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            const std::size_t pixel =
                static_cast<std::size_t>(rect.y + y) * size_.width + rect.x + x;
            // Pixels the frame does not change let the earlier frames show through.
            frame.indices[static_cast<std::size_t>(y) * rect.width + x] =
                !first && current_[pixel] == beforePending_[pixel] ? transparent : current_[pixel];
        }
    }
}

void GifRecording::writePending(std::int64_t until) {
    if (pendingFrame_.rect.width == 0) {
        // A change undone within the frame: the time passes on one unchanged pixel.
        pendingFrame_.rect = Rect{0, 0, 1, 1};
        pendingFrame_.indices.assign(1, writer_->transparentIndex());
    }
    pendingFrame_.delay = static_cast<int>(std::max<std::int64_t>(until - pendingSince_, 0));
    // After a first failure nothing more is written, and the message is kept for close().
    if (error_.empty()) error_ = writer_->write(pendingFrame_);
}

std::string GifRecording::close(Time now) {
    // Pending since 300 and closed at 350, the frame runs until 800, a delay of 500; closed at
    // 1000, it gets 700.
    if (pending_) writePending(std::max(centisecondsOf(now), pendingSince_ + lastFrameHold));
    pending_ = false;
    // The writer is closed even after a failed write, but the earlier error is the one reported.
    const std::string closing = writer_->close();
    return error_.empty() ? closing : error_;
}

void GifRecording::indicesOf(const Surface& shown) {
    // The size is the same at each call, so current_ keeps the previous picture. The seen path
    // depends on that, as it overwrites only the redrawn rows.
    current_.resize(static_cast<std::size_t>(size_.width) * size_.height);
    if (shape_ == PictureShape::raw) {
        for (int y = 0; y < screenHeight; ++y) {
            const std::uint8_t* row = shown.row(y);
            for (int x = 0; x < screenWidth; ++x)
                current_[static_cast<std::size_t>(y) * screenWidth + x] = row[x] & 0x0F;
        }
        return;
    }
    // Only the rows that changed are scaled and matched to the palette again.
    const RowRange drawn = seen_.update(shown);
    if (drawn.empty()) return;
    const RgbPicture& seen = seen_.picture();
    const NearestColour& nearest = seenColours();
    // drawn.last is inclusive: rows 10 to 12 cover the pixels from 10 * width up to 13 * width.
    const auto from = static_cast<std::ptrdiff_t>(drawn.first) * size_.width;
    const auto to = static_cast<std::ptrdiff_t>(drawn.last + 1) * size_.width;
    std::transform(seen.pixels.begin() + from, seen.pixels.begin() + to, current_.begin() + from,
                   [&](Rgb colour) { return nearest(colour); });
}

RecordingDisplay::RecordingDisplay(const Platform& inner, GifRecording& recording,
                                   std::function<GifRecording::Time()> clock)
    : inner_(inner), recording_(recording), clock_(std::move(clock)) {}

void RecordingDisplay::showGraphics(const Surface& surface) {
    inner_.display.showGraphics(surface);
    // Only the address is kept, and take() reads the surface later, so it must stay alive while it
    // is shown. At most one of surface_ and text_ is set, which tells take() what to draw.
    surface_ = &surface;
    text_ = nullptr;
    changed();
}

void RecordingDisplay::surfaceChanged() {
    inner_.display.surfaceChanged();
    changed();
}

void RecordingDisplay::showText(const TextScreen& screen) {
    inner_.display.showText(screen);
    text_ = &screen;
    lastText_ = screen;
    surface_ = nullptr;
    changed();
}

void RecordingDisplay::textChanged() {
    inner_.display.textChanged();
    // Refreshes the copy at each change, since frames are drawn from lastText_ and not through the
    // pointer.
    if (text_ != nullptr) lastText_ = *text_;
    changed();
}

bool RecordingDisplay::waitForKey() {
    // What was drawn last stays on the screen while the program waits.
    if (changed_) take(clock_());
    return inner_.keyboard.waitForKey();
}

void RecordingDisplay::endOfRun() {
    // The program's screens are gone with the run: only the copy of the text is left.
    if (!changed_ || text_ == nullptr || !holdsText(lastText_)) return;
    // text_ was only compared with null above; the drawing uses the copy, as the screen it points
    // to may no longer exist.
    changed_ = false;
    drawTextScreen(lastText_, textPicture_);
    recording_.take(textPicture_, clock_());
}

void RecordingDisplay::changed() {
    // Stays set when no frame is due, so a later change or key wait records the newest state and
    // the ones between are dropped.
    changed_ = true;
    const GifRecording::Time now = clock_();
    if (recording_.due(now)) take(now);
}

void RecordingDisplay::take(GifRecording::Time now) {
    changed_ = false;
    if (text_ != nullptr) {
        drawTextScreen(lastText_, textPicture_);
        recording_.take(textPicture_, now);
    } else if (surface_ != nullptr) {
        recording_.take(*surface_, now);
    }
}

}  // namespace zerlo
