#pragma once
// PNG files made in memory for tests: a solid picture of a given size, or one whose header
// claims a size its data does not have.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng::test {

inline void AppendPng(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), n);
}
inline void FlushPng(png_structp) {}

// An RGBA picture filled with one colour; `compression` 9 makes a tiny file of a large picture.
inline std::string SolidPng(int w, int h, uint32_t rgba = 0xFF6F91FF, int compression = 6) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPng, FlushPng);
    png_set_compression_level(png, compression);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    for (int x = 0; x < w; ++x) {
        row[static_cast<size_t>(x) * 4 + 0] = static_cast<uint8_t>(rgba >> 24);
        row[static_cast<size_t>(x) * 4 + 1] = static_cast<uint8_t>(rgba >> 16);
        row[static_cast<size_t>(x) * 4 + 2] = static_cast<uint8_t>(rgba >> 8);
        row[static_cast<size_t>(x) * 4 + 3] = static_cast<uint8_t>(rgba);
    }
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A valid small PNG whose header is rewritten to claim `w` x `h` pixels (the CRC fixed up), as
// a "picture bomb" would: a few bytes that promise gigabytes.
inline std::string ClaimingPng(uint32_t w, uint32_t h) {
    std::string png = SolidPng(4, 4);
    if (png.size() < 33) return png;
    auto put = [&](size_t at, uint32_t v) {
        png[at] = static_cast<char>(v >> 24);
        png[at + 1] = static_cast<char>(v >> 16);
        png[at + 2] = static_cast<char>(v >> 8);
        png[at + 3] = static_cast<char>(v);
    };
    put(16, w);
    put(20, h);
    // CRC-32 of the chunk type and data (bytes 12..28), as PNG chunks carry it.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    put(29, crc);
    return png;
}

}  // namespace eng::test
