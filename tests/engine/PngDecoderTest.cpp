// Our own PNG decoder (the browser build's, which has no libpng) against libpng: every colour
// type, bit depth, palette, transparency chunk and interlacing gives the same pixels, and the
// same hostile files are refused before or while they unpack.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/platform/PngDecoder.h"
#include "engine/core/platform/PngReader.h"
#include "tests/support/PngBytes.h"

namespace eng::test {
namespace {

// Each row of the test table fills one of these. colorType is the PNG colour type number handed
// straight to png_set_IHDR. trns asks for a tRNS chunk, whose form depends on the type: a list of
// alphas for a palette, one key colour for gray or RGB. Leave it false for types 4 and 6, which
// carry a full alpha channel and may not have that chunk.
struct Kind {
    const char* name;
    int colorType;
    int depth;
    bool interlaced;
    bool trns;
};

// A picture of the kind filled with varied samples (all palette indices valid), row filters
// of every type as libpng picks them.
std::string MakePng(const Kind& k, uint32_t w, uint32_t h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a write error by jumping back to this point, so a failed write comes out as
    // an empty string, which the caller asserts against before decoding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPng, FlushPng);
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, w, h, k.depth, k.colorType, k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A full palette for the depth, so that whatever bits the fill below leaves in a row form a
    // valid index: depth 2 gives 4 entries, depth 8 gives 256. Other colour types get 0, which
    // leaves both vectors empty and no PLTE chunk set.
    const int entries = k.colorType == PNG_COLOR_TYPE_PALETTE ? 1 << k.depth : 0;
    std::vector<png_color> palette(static_cast<size_t>(entries));
    std::vector<png_byte> alphas(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        palette[static_cast<size_t>(i)] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i),
                                           static_cast<png_byte>(i * 11)};
        alphas[static_cast<size_t>(i)] = static_cast<png_byte>(i * 53);
    }
    if (entries) png_set_PLTE(png, info, palette.data(), entries);
    // Gray 1 is a value the first band of rows writes, so gray pictures with a key do contain
    // pixels that must turn transparent. In the 16-bit case bytes 10 and 11 of such a row are 0
    // and 1, which make the sample 1.
    png_color_16 key{};
    key.gray = 1;
    key.red = 1;
    key.green = 2;
    key.blue = 3;
    if (k.trns) {
        // Half as many alphas as colours: a 16-entry palette gets 8. PNG treats the entries past
        // the end of the list as opaque, so a decoder must fill in the rest itself.
        if (entries) png_set_tRNS(png, info, alphas.data(), entries / 2, nullptr);
        else png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Samples under 8 bits are packed, so 13 pixels at 1 bit take 2 bytes and the last 3 bits are
    // padding.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(rowBytes));
    // A fixed seed gives the same noise in each picture and each run, so a mismatch can be
    // reproduced.
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < h; ++y)
        for (size_t i = 0; i < rowBytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Runs of equal bytes, smooth ramps and noise, so every filter and the key colour turn up.
            const uint32_t band = (y / 3) % 3;
            // The band changes every three rows and repeats after nine: rows 0 to 2 hold runs, 3
            // to 5 ramps, 6 to 8 noise. A picture 7 rows high therefore just reaches the noise,
            // with its last row.
            rows[y][i] = static_cast<png_byte>(band == 0   ? (i % 7 < 4 ? 0 : 1)
                                               : band == 1 ? (i * 3 + y)
                                                           : (seed >> 16));
        }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    // Takes the whole picture at once, so libpng splits it into the Adam7 passes itself when the
    // header asks for interlacing.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(PngDecoderTest, EveryKindOfPictureDecodesAsLibpngDecodesIt) {
    const Kind kinds[] = {
        {"gray 1", 0, 1, false, false},        {"gray 2", 0, 2, true, false},    {"gray 4", 0, 4, false, true},
        {"gray 8", 0, 8, true, true},          {"gray 16", 0, 16, false, true},  {"rgb 8", 2, 8, false, true},
        {"rgb 16", 2, 16, true, false},        {"palette 1", 3, 1, false, true}, {"palette 2", 3, 2, true, false},
        {"palette 4", 3, 4, false, true},      {"palette 8", 3, 8, true, true},  {"gray+alpha 8", 4, 8, false, false},
        {"gray+alpha 16", 4, 16, true, false}, {"rgba 8", 6, 8, true, false},    {"rgba 16", 6, 16, false, false},
    };
    // The same default limits go to both decoders, so a difference can come only from the
    // decoding.
    const PngReader::Limits limits;
    for (const Kind& k : kinds)
        for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{1, 1}, {13, 7}, {64, 33}}) {
            const std::string file = MakePng(k, w, h);
            ASSERT_FALSE(file.empty()) << k.name;
            std::string libError, ownError;
            const auto expected = PngReader::Decode(file, limits, libError);
            const auto got = PngDecoder::Decode(file, limits, ownError);
            ASSERT_TRUE(expected) << k.name << ": " << libError;
            ASSERT_TRUE(got) << k.name << " " << w << "x" << h << ": " << ownError;
            EXPECT_EQ(got->width, static_cast<int>(w));
            EXPECT_EQ(got->height, static_cast<int>(h));
            // Compared inside EXPECT_TRUE so that a mismatch prints the kind and size and not
            // thousands of pixel bytes.
            EXPECT_TRUE(got->rgba == expected->rgba) << k.name << " " << w << "x" << h;
        }
}

// A zlib stream of `bytes` zero bytes: a few kilobytes that unpack to far more.
std::string Deflated(size_t bytes) {
    std::vector<unsigned char> zeros(bytes, 0);
    // size goes in as the room available, the worst case for this input, and compress2 overwrites
    // it with the length really used, to which the string is then cut.
    uLongf size = compressBound(static_cast<uLong>(bytes));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, zeros.data(), static_cast<uLong>(bytes), 9);
    out.resize(size);
    return out;
}

// Lays out one PNG chunk: length, type, data, CRC, with both numbers big-endian. The length counts
// the data alone, while the CRC covers type and data, which is why it starts 4 bytes in.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string c;
    for (int s = 24; s >= 0; s -= 8) c.push_back(static_cast<char>(data.size() >> s));
    c += type + data;
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(c.data() + 4), static_cast<uInt>(c.size() - 4));
    for (int s = 24; s >= 0; s -= 8) c.push_back(static_cast<char>(crc >> s));
    return c;
}

std::string Header(uint32_t w, uint32_t h) {
    std::string d;
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) d.push_back(static_cast<char>(v >> s));
    // The length 5 is needed because the literal holds zero bytes, at the first of which a plain
    // conversion to a string would stop.
    d += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    return Chunk("IHDR", d);
}

const std::string kSig("\x89PNG\r\n\x1a\n", 8);

TEST(PngDecoderTest, HostileFilesAreRefusedAsTheyAreByLibpng) {
    PngReader::Limits limits;
    limits.maxFileBytes = 1024 * 1024;
    limits.maxPixels = 512 * 512;  // tighter than width times height, so the pixel count has a say of its own
    std::string good = SolidPng(32, 32);
    std::string badCrc = good;
    badCrc[40] = static_cast<char>(badCrc[40] ^ 0x55);  // inside the picture data
    // The sizes are chosen so that one rule refuses each file. 1024x600 keeps to the allowed sides
    // but has 614400 pixels. The 64x64 RGBA picture needs 64 rows of 1 filter byte and 256 sample
    // bytes, 16448 in all, and its stream unpacks to 100.
    const struct {
        const char* what;
        std::string file;
        const char* error;  // part of our decoder's reason
    } cases[] = {
        {"a header claiming 100000x100000", ClaimingPng(100000, 100000), "larger than the 1024x1024 allowed"},
        {"a header within the sides but over the pixel count", ClaimingPng(1024, 600), "more than 262144 pixels"},
        {"data that ends early", kSig + Header(64, 64) + Chunk("IDAT", Deflated(100)) + Chunk("IEND", ""),
         "ends early"},
        {"a file cut in half", good.substr(0, good.size() / 2), "ends early"},
        {"a wrong checksum", badCrc, "checksum"},
        {"text", "just some text, not a picture", "not a PNG picture"},
        {"a JPEG", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(200, 'j'), "not a PNG picture"},
        {"no pixels", kSig + Header(0, 5) + Chunk("IEND", ""), "no pixels"},
        {"over the file size", std::string(2 * 1024 * 1024, 'x'), "more than the 1048576 allowed"},
    };
    for (const auto& c : cases) {
        std::string libError, ownError;
        EXPECT_FALSE(PngReader::Decode(c.file, limits, libError)) << c.what;
        EXPECT_FALSE(PngDecoder::Decode(c.file, limits, ownError)) << c.what;
        // Only our decoder's wording is checked, and only as a substring. Of libpng's reader the
        // test asks no more than that it refuses too.
        EXPECT_NE(ownError.find(c.error), std::string::npos) << c.what << ": " << ownError;
    }
    // Data that would inflate to 64 MB behind a 16x16 header: unpacked only as far as the picture,
    // as libpng does.
    const std::string bomb = kSig + Header(16, 16) + Chunk("IDAT", Deflated(64u << 20)) + Chunk("IEND", "");
    std::string error;
    const auto lib = PngReader::Decode(bomb, limits, error);
    const auto own = PngDecoder::Decode(bomb, limits, error);
    // The picture needs 16 rows of 65 bytes, 1040 in all, so both decoders must accept the file
    // and leave the rest of the 64 MB unread.
    ASSERT_TRUE(lib && own) << error;
    EXPECT_TRUE(own->rgba == lib->rgba);
    EXPECT_EQ(own->rgba.size(), 16u * 16u * 4u);

    int w = 0, h = 0;
    EXPECT_TRUE(PngDecoder::Probe(good, limits, w, h, error));
    EXPECT_EQ(w, 32);
    // 2000x10 is only 20000 pixels, well under the pixel limit, so Probe has to apply the limit on
    // the sides as well.
    EXPECT_FALSE(PngDecoder::Probe(ClaimingPng(2000, 10), limits, w, h, error));
}

}  // namespace
}  // namespace eng::test
