// PNG files without libpng (the browser build has none): the pixels go in uncompressed deflate
// blocks. A screenshot of 540x960 is about 2 MB; it is read by tools, not shipped.
#include "engine/backend/sdl/PngWriter.h"

#include <array>
#include <cstdio>

namespace eng::backend {

namespace {

// Entry n is what eight single-bit steps of the reflected CRC-32 make of the byte n, so Chunk
// folds in a whole byte with one lookup. The table is built on the first call and kept.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Most significant byte first, as PNG and the zlib checksum want it: 540 goes out as 00 00 02 1C.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length field counts the data alone, while the CRC covers type and data; that is why `start`
// is taken after the length is written. `type` must have four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = start; i < out.size(); ++i) crc = CrcTable()[(crc ^ out[i]) & 0xFFu] ^ (crc >> 8);
    Put32(out, crc ^ 0xFFFFFFFFu);
}

}  // namespace

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // The sizes are widened before multiplying, so a large picture does not overflow int. A longer
    // buffer passes, and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    // Each row: filter byte 0, then the pixels.
    std::vector<uint8_t> raw;
    const size_t row = static_cast<size_t>(width) * 4;
    raw.reserve((row + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + static_cast<long>(static_cast<size_t>(y) * row),
                   rgba.begin() + static_cast<long>(static_cast<size_t>(y + 1) * row));
    }
    // The zlib header: deflate with a 32K window. The two bytes read as one big-endian number must
    // divide by 31 (30721 = 31 * 991).
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (size_t at = 0; at < raw.size() || at == 0;) {
        // A stored block has a 16-bit length. For 540x960, raw is 2161 * 960 = 2074560 bytes: 31
        // full blocks and a last one of 42975.
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xFF));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length is repeated with its bits inverted; decoders reject a block where the two
        // disagree.
        z.push_back(static_cast<uint8_t>(~n & 0xFF));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        for (size_t i = at; i < at + n; ++i) {
            // Adler-32 over the raw bytes, without the block headers. The modulo at each step
            // keeps both sums within 16 bits, so they pack into one word below.
            a = (a + raw[i]) % 65521u;
            b = (b + a) % 65521u;
        }
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
        if (last) break;
    }
    Put32(z, (b << 16) | a);
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first in the test so the file is closed even after a short write. It also
    // flushes, so a full disk may show up only here.
    if (std::fclose(f) != 0 || !ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace eng::backend
