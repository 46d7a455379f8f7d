/*
 * Encodes and decodes PNG pictures through libpng, reporting failures as text. Writing goes from
 * the pixel conversion through a file or stream wrapper to one function that makes the libpng
 * calls, with a WriteLayout describing the packed rows. Reading checks the signature, decodes into
 * buffers owned by the outermost function, and only then turns the bytes into colours. An
 * ErrorSink carries libpng's message across the longjmp back to the code that returns it.
 */
#include "frontends/picture/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace zerlo {
namespace {

// libpng leaves a failing call by longjmp to the frame that called setjmp. Such a frame must
// hold no object with a destructor, so the png_* work happens in plain functions below that
// take every buffer from their caller.

struct ErrorSink {
    // A plain array needs no destructor, so the sink can be used on both sides of a longjmp.
    // Longer messages are cut to 255 characters.
    char message[256];
};

// libpng requires that an error handler does not return. The message is copied first, because the
// jump abandons the frames that may hold its text; the 1 makes setjmp return non-zero in the
// stream function.
void keepPngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

void setMessage(ErrorSink& sink, const char* message) {
    std::snprintf(sink.message, sizeof sink.message, "%s", message);
}

// Larger pictures are refused rather than decoded into gigabytes of memory.
constexpr png_uint_32 largestSide = 8192;

// Borrows the palette and the bytes: both must outlive the write. `bytes` must hold height *
// rowBytes bytes.
struct WriteLayout {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colourType;
    const std::vector<png_color>* palette;  // for PNG_COLOR_TYPE_PALETTE
    std::optional<PixelAspect> aspect;
    const std::vector<std::uint8_t>* bytes;  // packed rows
    std::size_t rowBytes;
};

bool writePngStream(std::FILE* file, const WriteLayout& layout, ErrorSink& sink) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keepPngError, ignorePngWarning);
    // One null test covers both allocations, since info stays null when png is null. The destroy
    // call accepts a null png.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        setMessage(sink, "out of memory");
        return false;
    }
    // Must be set before the calls below, which report errors by jumping here. png and info do not
    // change after it, so their values are still defined after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.palette != nullptr) {
        png_set_PLTE(png, info, layout.palette->data(), static_cast<int>(layout.palette->size()));
    }
    if (layout.aspect) {
        png_set_pHYs(png, info, layout.aspect->x, layout.aspect->y, PNG_RESOLUTION_UNKNOWN);
    }
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < layout.height; ++y) {
        png_write_row(png, layout.bytes->data() + y * layout.rowBytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string writePngTo(std::FILE* stream, const WriteLayout& layout) {
    ErrorSink sink{};
    if (!writePngStream(stream, layout, sink)) return sink.message;
    // Buffered bytes may fail to go out only now, so success is not reported before the flush.
    if (std::fflush(stream) != 0) return std::strerror(errno);
    return "";
}

// Opens the file, lets `write` fill it and closes it: "" or why it failed.
template <typename Write>
std::string writeToFile(const std::string& path, Write write) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return std::strerror(errno);
    std::string error = write(file);
    // The file is closed even when writing failed. A failing close, such as on a full disk, counts
    // as an error too, but does not replace an earlier message.
    if (std::fclose(file) != 0 && error.empty()) error = std::strerror(errno);
    return error;
}

// Lives in readPng's frame, because the sizes are known only after the header is read and a jump
// out of readPngStream must not skip the vectors' destructors.
struct ReadBuffers {
    std::vector<std::uint8_t> bytes;
    std::vector<png_bytep> rows;
};

// Decodes to one byte per pixel for palette images, three (RGB) otherwise.
bool readPngStream(std::FILE* file, PngImage& image, ReadBuffers& buffers, ErrorSink& sink) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, keepPngError, ignorePngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        setMessage(sink, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    // hasPngSignature has already consumed these 8 bytes; without this libpng would look for the
    // signature further on.
    png_set_sig_bytes(png, 8);
    // Must come before png_read_info, which checks the header's size against the limits and fails
    // through the error handler.
    png_set_user_limits(png, largestSide, largestSide);
    png_read_info(png, info);

    const png_byte colourType = png_get_color_type(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // Spreads indices of 1, 2 or 4 bits to one byte each, so that a pixel's index stands at y
        // * width + x.
        png_set_packing(png);
        png_colorp palette = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &palette, &count) != 0) {
            for (int i = 0; i < count; ++i) {
                image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
            }
        }
    } else {
        // Together these turn grey, 16-bit and alpha formats into 8-bit RGB. readPng relies on
        // exactly three bytes per pixel when the palette is empty.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    }
    png_uint_32 xPerUnit = 0;
    png_uint_32 yPerUnit = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xPerUnit, &yPerUnit, &unit) != 0) {
        image.aspect = PixelAspect{xPerUnit, yPerUnit};
    }
    png_set_interlace_handling(png);
    // Applies the transformations requested above, so it follows them and precedes
    // png_get_rowbytes, which then gives the size of a decoded row.
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // With both sides limited to 8192 and at most 3 bytes a pixel, this stays within 201,326,592
    // bytes.
    buffers.bytes.resize(rowBytes * height);
    buffers.rows.resize(height);
    // The pointers go into buffers.bytes, which must not be resized from here until the image is
    // read.
    for (png_uint_32 y = 0; y < height; ++y) buffers.rows[y] = &buffers.bytes[y * rowBytes];
    png_read_image(png, buffers.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    return true;
}

// Moves the file position past the signature, which readPngStream expects. A file shorter than 8
// bytes fails on the count.
bool hasPngSignature(std::FILE* file) {
    png_byte signature[8];
    return std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
           png_sig_cmp(signature, 0, sizeof signature) == 0;
}

}  // namespace

std::string writeIndexedPng(const std::string& path, const Surface& surface) {
    return writeToFile(path, [&](std::FILE* file) { return writeIndexedPng(file, surface); });
}

std::string writeIndexedPng(std::FILE* stream, const Surface& surface) {
    std::vector<png_color> palette;
    for (const Rgb colour : standardPalette)
        palette.push_back({colour.red, colour.green, colour.blue});
    // Two pixels a byte, the left one in the high nibble.
    constexpr std::size_t rowBytes = screenWidth / 2;
    std::vector<std::uint8_t> bytes(rowBytes * screenHeight);
    // Rows follow each other without padding in both arrays, so one index runs through the whole
    // picture: byte 320 holds pixels 640 and 641, the start of the second row.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The mask keeps each index within its four bits: 1 and 14 pack to 0x1E.
        const std::uint8_t left = surface.pixels[2 * i] & 0x0F;
        const std::uint8_t right = surface.pixels[2 * i + 1] & 0x0F;
        bytes[i] = static_cast<std::uint8_t>(left << 4 | right);
    }
    return writePngTo(stream, {screenWidth, screenHeight, 4, PNG_COLOR_TYPE_PALETTE, &palette,
                               screenPixelAspect, &bytes, rowBytes});
}

std::string writeRgbPng(const std::string& path, int width, int height,
                        const std::vector<Rgb>& pixels, std::optional<PixelAspect> aspect) {
    // Signs are checked first, since a negative side would wrap to a huge value in the cast. The
    // exact count guarantees that each row pointer passed to libpng has a full row behind it.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
        return "the pixels do not fill a picture of " + std::to_string(width) + " × " +
               std::to_string(height);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * 3);
    for (const Rgb pixel : pixels) bytes.insert(bytes.end(), {pixel.red, pixel.green, pixel.blue});
    return writeToFile(path, [&](std::FILE* file) {
        return writePngTo(file, {static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                                 8, PNG_COLOR_TYPE_RGB, nullptr, aspect, &bytes,
                                 static_cast<std::size_t>(width) * 3});
    });
}

std::optional<PngImage> readPng(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    PngImage image;
    ReadBuffers buffers;
    ErrorSink sink{};
    bool decoded = false;
    if (!hasPngSignature(file)) {
        setMessage(sink, "not a PNG file");
    } else {
        decoded = readPngStream(file, image, buffers, sink);
    }
    // Both outcomes pass here, so the file is closed once before the result is examined.
    std::fclose(file);
    if (!decoded) {
        error = sink.message;
        return std::nullopt;
    }
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    image.pixels.reserve(count);
    // readPngStream fills the palette only for palette images, so its presence tells how the bytes
    // are laid out.
    if (!image.palette.empty()) {
        image.indices = std::move(buffers.bytes);
        for (const std::uint8_t index : image.indices) {
            // A file may hold an index beyond its palette, such as 9 with three entries. It
            // becomes the default Rgb instead of reading past the end.
            image.pixels.push_back(index < image.palette.size() ? image.palette[index] : Rgb{});
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* rgb = &buffers.bytes[3 * i];
            image.pixels.push_back({rgb[0], rgb[1], rgb[2]});
        }
    }
    return image;
}

}  // namespace zerlo
