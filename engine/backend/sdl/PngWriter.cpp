/*
 * Writes an RGBA pixel buffer to a PNG file through libpng. The buffer is checked before the file
 * is opened, then rows go out top to bottom. A failure fills the error text, returns false and
 * releases what was opened, but a partly written file stays on disk.
 */
#include "engine/backend/sdl/PngWriter.h"

#include <csetjmp>
#include <cstdio>

#include <png.h>

namespace eng::backend {

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                      std::string& error) {
    // Widened to size_t before multiplying so large sizes do not overflow int; 540x960 needs
    // 2073600 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no image to write";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "libpng could not start";
        return false;
    }
    // libpng reports errors by jumping back here, so this must be set before the first writing
    // call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "libpng failed while writing " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png,
                      const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
    const bool closed = std::fclose(f) == 0;
    if (!closed) error = "could not finish " + path;
    return closed;
}

}  // namespace eng::backend
