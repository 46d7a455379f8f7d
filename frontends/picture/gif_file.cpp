/*
 * Writes and reads animated GIFs through giflib. GifWriter::open puts out the header, the colour
 * map and the loop block; write then adds frames in playing order, and close finishes the file and
 * clears the handle. write and close return an error text, empty on success. readGif loads a whole
 * file and copies it into a GifMovie before the library's memory is freed.
 */
#include "frontends/picture/gif_file.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace zerlo {
namespace {

GifFileType* asGif(void* file) { return static_cast<GifFileType*>(file); }

// giflib gives no text for a code it does not know, so the number is shown instead.
std::string gifError(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "GIF error " + std::to_string(code);
}

// Colour maps come in powers of two.
int colourMapSize(std::size_t colours) {
    // The smallest map has 2 entries; 17 colours need 32.
    int size = 2;
    while (static_cast<std::size_t>(size) < colours) size *= 2;
    return size;
}

}  // namespace

std::unique_ptr<GifWriter> GifWriter::open(const std::string& path, Size size,
                                           const std::vector<Rgb>& palette, std::string& error) {
    // Opened here, so that the file gets the usual permissions and "-" is standard output.
    const int descriptor =
        path == "-" ? dup(STDOUT_FILENO) : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // Standard output is duplicated, so closing the GIF leaves the process's own descriptor open.
    if (descriptor < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    int code = 0;
    GifFileType* gif = EGifOpenFileHandle(descriptor, &code);
    // On failure giflib has not taken over the descriptor, so it is closed here; later on
    // EGifCloseFile does that.
    if (gif == nullptr) {
        ::close(descriptor);
        error = gifError(code);
        return nullptr;
    }
    // The index just past the palette means "transparent": with 16 colours it is 16, and the map
    // grows to 32 entries. The palette must therefore leave one of the 256 indices free.
    const std::uint8_t transparent = static_cast<std::uint8_t>(palette.size());
    const int mapSize = colourMapSize(palette.size() + 1);
    std::vector<GifColorType> colours(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{palette[i].red, palette[i].green, palette[i].blue};
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    // The loop block and the frame delays are GIF89a extensions; the version has to be set before
    // the screen descriptor, which writes the header.
    EGifSetGifVersion(gif, true);
    bool ok =
        map != nullptr && EGifPutScreenDesc(gif, size.width, size.height, 8, 0, map) == GIF_OK;
    // The screen descriptor keeps its own copy of the map, and freeing a null map does nothing.
    GifFreeMapObject(map);
    // Played in a loop, as pictures in a page are.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                              'P', 'E', '2', '.', '0'};
    // The sub-block's number, then the repeat count in two bytes, where 0 means without end.
    static const GifByteType loopForever[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof loopForever, loopForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    if (!ok) {
        // The error is read first, because closing frees the structure that holds it.
        error = gifError(gif->Error);
        EGifCloseFile(gif, &code);
        return nullptr;
    }
    return std::unique_ptr<GifWriter>(new GifWriter(gif, transparent));
}

// An error on closing is lost here; a caller who wants it calls close first.
GifWriter::~GifWriter() { close(); }

std::string GifWriter::write(const GifFrame& frame) {
    GifFileType* gif = asGif(file_);
    if (gif == nullptr) return "the file is closed";
    GraphicsControlBlock control{};
    // Each frame stays in place under the next, so a frame may cover just a part of the picture,
    // and its transparent pixels let the earlier ones show.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = frame.delay;
    control.TransparentColor = transparent_;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    // The control block applies to the image that follows it, so it goes out first.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) != GIF_OK ||
        EGifPutImageDesc(gif, frame.rect.x, frame.rect.y, frame.rect.width, frame.rect.height,
                         false, nullptr) != GIF_OK) {
        return gifError(gif->Error);
    }
    // EGifPutLine takes a writable row and may change it, so it gets a copy and the caller's frame
    // stays intact.
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.rect.width));
    for (int y = 0; y < frame.rect.height; ++y) {
        const auto start =
            frame.indices.begin() + static_cast<std::ptrdiff_t>(y) * frame.rect.width;
        std::copy(start, start + frame.rect.width, line.begin());
        if (EGifPutLine(gif, line.data(), frame.rect.width) != GIF_OK) return gifError(gif->Error);
    }
    return "";
}

std::string GifWriter::close() {
    GifFileType* gif = asGif(file_);
    if (gif == nullptr) return "";
    // Cleared before closing, so that a second call, such as the destructor's, does nothing.
    file_ = nullptr;
    int code = 0;
    return EGifCloseFile(gif, &code) == GIF_OK ? "" : gifError(code);
}

std::optional<GifMovie> readGif(const std::string& path, std::string& error) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (gif == nullptr) {
        error = gifError(code);
        return std::nullopt;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        error = gifError(gif->Error);
        DGifCloseFile(gif, &code);
        return std::nullopt;
    }
    GifMovie movie;
    movie.size = Size{gif->SWidth, gif->SHeight};
    // Only the global colour map is read; without one the palette stays empty.
    if (const ColorMapObject* map = gif->SColorMap) {
        for (int i = 0; i < map->ColorCount; ++i)
            movie.palette.push_back(
                Rgb{map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GifFrame frame;
        frame.rect = Rect{image.ImageDesc.Left, image.ImageDesc.Top, image.ImageDesc.Width,
                          image.ImageDesc.Height};
        frame.indices.assign(
            image.RasterBits,
            image.RasterBits + static_cast<std::ptrdiff_t>(frame.rect.width) * frame.rect.height);
        GraphicsControlBlock control{};
        // A frame without a control block keeps the default delay.
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            frame.delay = control.DelayTime;
            // The first frame that names a transparent index sets it for the whole movie.
            if (control.TransparentColor != NO_TRANSPARENT_COLOR && !movie.transparent)
                movie.transparent = static_cast<std::uint8_t>(control.TransparentColor);
        }
        movie.frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &code);
    return movie;
}

}  // namespace zerlo
