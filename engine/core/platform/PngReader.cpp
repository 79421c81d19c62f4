/*
 * Turns PNG bytes in memory into RGBA pixels through libpng, or reads just the size in the header.
 * Both entry points first test length and signature, then call one shared routine that feeds
 * libpng from memory and stops early for a probe. A libpng failure comes back by long jump, with
 * its message kept in state owned by the entry point, which prefixes it and reports no picture.
 */
#include "engine/core/platform/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/core/platform/PngDecoder.h"

namespace eng {

namespace {

struct Source {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

struct ErrorState {
    std::string message;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    // Since at never passes size, comparing with what is left cannot wrap, as at + count could.
    // With size 10 and at 8, a request for 4 bytes fails.
    if (count > src->size - src->at) png_error(png, "the file ends early");
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
}

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    // libpng's error handler must not return, so the text is stored before the jump to the setjmp
    // branch in DecodeInto.
    if (state) state->message = message ? message : "damaged picture";
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

constexpr size_t kSignatureBytes = 8;

// Runs the whole decode inside one function: libpng reports errors by a long jump, so nothing
// with a destructor may live between setjmp and the jump. The output buffer is owned by the caller.
bool DecodeInto(const std::string_view bytes, const PngReader::Limits& limits, bool headerOnly, int& outW, int& outH,
                std::vector<uint8_t>* out, ErrorState& state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!png) {
        state.message = "the picture reader could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        state.message = "the picture reader could not start";
        return false;
    }
    Source src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    // A plain pointer, set before setjmp and not changed after it, so the error branch can still
    // delete it. Every exit below has to free it by hand.
    std::vector<png_bytep>* rows = new std::vector<png_bytep>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        return false;
    }
    // libpng's own guards as well: no picture larger than the limits, no huge text chunks.
    png_set_user_limits(png, static_cast<png_uint_32>(limits.maxWidth), static_cast<png_uint_32>(limits.maxHeight));
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_set_read_fn(png, &src, ReadBytes);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (!PngDecoder::FitsLimits(w, h, limits, state.message)) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        return false;
    }
    outW = static_cast<int>(w);
    outH = static_cast<int>(h);
    // A probe passes a null out, so it has to leave before the buffer is touched.
    if (headerOnly) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        return true;
    }
    // Every kind of PNG becomes 8-bit RGBA.
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // These calls only register conversions, which png_read_update_info then applies, so they must
    // come before it. A 4-bit gray sample of 5 becomes 85, is copied to red, green and blue, and
    // gets alpha 255 unless a tRNS chunk supplies it.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below step by w * 4 bytes; a longer row would make libpng write past its
    // own row.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unsupported pixel layout");
    out->assign(static_cast<size_t>(w) * h * 4, 0);
    rows->resize(h);
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = out->data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows->data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    return true;
}

bool Precheck(std::string_view bytes, const PngReader::Limits& limits, std::string& error) {
    if (bytes.size() > limits.maxFileBytes) {
        error = "the picture file is " + std::to_string(bytes.size()) + " bytes, more than the " +
                std::to_string(limits.maxFileBytes) + " allowed";
        return false;
    }
    // The length is tested first so that the signature compare never reads past a short input.
    if (bytes.size() < kSignatureBytes ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, kSignatureBytes) != 0) {
        error = "not a PNG picture";
        return false;
    }
    return true;
}

}  // namespace

bool PngReader::Probe(std::string_view bytes, const Limits& limits, int& width, int& height, std::string& error) {
    if (!Precheck(bytes, limits, error)) return false;
    ErrorState state;
    if (!DecodeInto(bytes, limits, true, width, height, nullptr, state)) {
        error = "damaged PNG picture: " + state.message;
        return false;
    }
    return true;
}

std::optional<DecodedImage> PngReader::Decode(std::string_view bytes, const Limits& limits, std::string& error) {
    if (!Precheck(bytes, limits, error)) return std::nullopt;
    DecodedImage image;
    ErrorState state;
    if (!DecodeInto(bytes, limits, false, image.width, image.height, &image.rgba, state)) {
        error = "damaged PNG picture: " + state.message;
        return std::nullopt;
    }
    return image;
}

// The lambda owns the bytes, so the view given to Decode stays valid while the thread runs.
// Destroying the returned future early blocks until the decode has ended.
std::future<PngReader::Result> PngReader::DecodeAsync(std::string bytes, Limits limits) {
    return std::async(std::launch::async, [bytes = std::move(bytes), limits] {
        Result r;
        r.image = Decode(bytes, limits, r.error);
        return r;
    });
}

}  // namespace eng
