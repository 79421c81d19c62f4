/*
 * Turns the bytes of a PNG picture into 8-bit RGBA pixels, or reads just its size. The chunk walk
 * checks lengths and checksums and gathers the header, palette, transparency and joined picture
 * data. The inflater then unpacks that data into a buffer whose exact size follows from the
 * header, the row filters are undone there in place, and each pixel is converted and put at its
 * spot in the output. The order matters: the header is held against the limits before any buffer
 * is sized from it, and pixels can be read only after their rows are unfiltered. A failure leaves
 * its reason in `error`.
 */
#include "engine/core/platform/PngDecoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace eng {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads four bytes, highest first: 00 00 01 02 gives 258. The casts come before the shifts because
// a byte promoted to int and shifted by 24 could reach the sign bit.
uint32_t Be32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// The checksum PNG chunks carry, taken one byte at a time through a table built on the first call.
// The table holds the result of eight single-bit steps for each byte value.
uint32_t Crc32(const unsigned char* data, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// ---- inflate (RFC 1950/1951) into a buffer of a size fixed in advance ----

struct BitReader {
    const unsigned char* data;
    size_t size;
    size_t at = 0;
    // The low `count` bits are loaded but not yet handed out, the next one lowest. The bits above
    // them are zero, so a new byte can be ORed in.
    uint32_t bits = 0;
    int count = 0;

    // Loads bytes until `n` bits are at hand; false when the data ends first. Callers ask for at
    // most 16 bits, so the store holds at most 23 and never overflows its 32.
    bool Need(int n) {
        while (count < n) {
            if (at >= size) return false;
            bits |= static_cast<uint32_t>(data[at++]) << count;
            count += 8;
        }
        return true;
    }
    // Takes the next `n` bits, the first one becoming the lowest: from the byte 10110101, reading
    // 3 bits gives 101, which is 5, and leaves 10110.
    bool Read(int n, uint32_t& out) {
        if (n == 0) {
            out = 0;
            return true;
        }
        if (!Need(n)) return false;
        out = bits & ((1u << n) - 1u);
        bits >>= n;
        count -= n;
        return true;
    }
    // Drops what is left of the current byte. Bytes are loaded only on demand, so fewer than 8
    // bits wait here and no whole byte is lost.
    void AlignToByte() {
        bits >>= count % 8;
        count -= count % 8;
    }
};

// A canonical Huffman code: symbol counts per length and the symbols in code order.
struct Huffman {
    std::array<uint16_t, 16> counts{};
    std::array<uint16_t, 320> symbols{};

    // Lengths must be at most 15 and `n` at most 320. With lengths {2, 1, 2}, symbol 1 gets code
    // 0, symbol 0 gets 10 and symbol 2 gets 11, so `symbols` starts 1, 0, 2. A code that leaves
    // some bit patterns unused is accepted; Decode answers -1 on meeting one.
    bool Build(const uint8_t* lengths, int n) {
        counts.fill(0);
        for (int i = 0; i < n; ++i) ++counts[lengths[i]];
        counts[0] = 0;
        // `left` is how many codes of the current length are still free. Three symbols of length 1
        // give 2 - 3 = -1, more than one bit can tell apart.
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left <<= 1;
            left -= counts[static_cast<size_t>(len)];
            if (left < 0) return false;  // over-subscribed
        }
        std::array<uint16_t, 16> offs{};
        for (int len = 1; len < 15; ++len)
            offs[static_cast<size_t>(len + 1)] =
                static_cast<uint16_t>(offs[static_cast<size_t>(len)] + counts[static_cast<size_t>(len)]);
        // Going through the symbols in rising order keeps them sorted within each length, which is
        // the order Decode counts on.
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbols[offs[lengths[i]]++] = static_cast<uint16_t>(i);
        return true;
    }
    // The next symbol, or -1 when the data ends or holds a code the table lacks.
    int Decode(BitReader& in) const {
        // `first` is the first code of the current length and `index` the place of its symbol.
        // With the lengths {2, 1, 2} and the bits 1, 0: code 1 is past the single code of length
        // 1, so `index` becomes 1 and `first` becomes 2; then code 2 matches and symbols[1] is
        // symbol 0.
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            uint32_t bit = 0;
            if (!in.Read(1, bit)) return -1;
            code |= static_cast<int>(bit);
            const int count = counts[static_cast<size_t>(len)];
            if (code - count < first) return symbols[static_cast<size_t>(index + (code - first))];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return -1;
    }
};

// Indexed by the length symbol minus 257. Symbol 266 is entry 9: base 13 with one extra bit, so a
// copy of 13 or 14 bytes.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by the distance symbol: symbol 4 has base 5 and one extra bit, so 5 or 6 bytes back.
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Serves for one run, with `out` empty at the start: the limit and the copy distances are both
// measured against its whole size. The input is not copied and must outlive the object.
class Inflater {
public:
    Inflater(const unsigned char* data, size_t size, std::vector<uint8_t>& out, size_t limit)
        : in_{data, size}, out_(out), limit_(limit) {}

    // The whole zlib stream into `out`, which may grow to `limit` bytes and no further.
    bool Run(std::string& error) {
        uint32_t cmf = 0, flg = 0;
        if (!in_.Read(8, cmf) || !in_.Read(8, flg)) return Fail("the picture data ends early", error);
        // The method must be deflate, the window at most 32K, the two bytes as one number a
        // multiple of 31, and no preset dictionary asked for. 0x78 0x9C passes: 30876 is 31 * 996.
        if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20))
            return Fail("the picture data is not a zlib stream", error);
        for (;;) {
            uint32_t last = 0, type = 0;
            if (!in_.Read(1, last) || !in_.Read(2, type)) return Fail("the picture data ends early", error);
            bool ok = false;
            if (type == 0) ok = Stored(error);
            else if (type == 1) ok = Fixed(error);
            else if (type == 2) ok = Dynamic(error);
            else return Fail("the picture data has a bad block", error);
            // A block also stops with false when the output is full. That is a finished picture
            // and not an error, so `full_` decides the result.
            if (!ok) return full_;
            if (last) return true;
        }
    }

private:
    static bool Fail(const char* what, std::string& error) {
        if (error.empty()) error = what;
        return false;
    }
    // At the header's size the picture is whole: whatever data follows is never unpacked.
    bool Put(uint8_t b, std::string&) {
        if (out_.size() >= limit_) {
            full_ = true;
            return false;
        }
        out_.push_back(b);
        return true;
    }
    bool Stored(std::string& error) {
        // A stored block's length starts on a byte boundary, so the bits left after the 3-bit
        // block header are padding.
        in_.AlignToByte();
        uint32_t len = 0, nlen = 0;
        if (!in_.Read(16, len) || !in_.Read(16, nlen)) return Fail("the picture data ends early", error);
        // The length is sent twice, the second time with its bits inverted: 5 must come with
        // 0xFFFA.
        if ((len ^ 0xFFFFu) != nlen) return Fail("the picture data has a bad stored block", error);
        for (uint32_t i = 0; i < len; ++i) {
            uint32_t b = 0;
            if (!in_.Read(8, b)) return Fail("the picture data ends early", error);
            if (!Put(static_cast<uint8_t>(b), error)) return false;
        }
        return true;
    }
    bool Fixed(std::string& error) {
        // The code lengths are set by the deflate format, so the tables are built once and shared.
        // Symbols 286 and 287 take part because they hold places in the code, though Codes rejects
        // them.
        static const std::pair<Huffman, Huffman> codes = [] {
            std::array<uint8_t, 288> l{};
            for (int i = 0; i < 144; ++i) l[static_cast<size_t>(i)] = 8;
            for (int i = 144; i < 256; ++i) l[static_cast<size_t>(i)] = 9;
            for (int i = 256; i < 280; ++i) l[static_cast<size_t>(i)] = 7;
            for (int i = 280; i < 288; ++i) l[static_cast<size_t>(i)] = 8;
            std::array<uint8_t, 30> d{};
            d.fill(5);
            std::pair<Huffman, Huffman> h;
            h.first.Build(l.data(), 288);
            h.second.Build(d.data(), 30);
            return h;
        }();
        return Codes(codes.first, codes.second, error);
    }
    // Reads a block that brings its own codes. Their lengths are themselves Huffman coded, so a
    // small code is read first, then the lengths through it, and then the block's data.
    bool Dynamic(std::string& error) {
        uint32_t hlit = 0, hdist = 0, hclen = 0;
        if (!in_.Read(5, hlit) || !in_.Read(5, hdist) || !in_.Read(4, hclen))
            return Fail("the picture data ends early", error);
        hlit += 257;
        hdist += 1;
        hclen += 4;
        // The 5-bit fields can reach 288 and 32, but only 286 literal/length and 30 distance
        // symbols have a meaning.
        if (hlit > 286 || hdist > 30) return Fail("the picture data has a bad code table", error);
        // The 3-bit lengths arrive in this order, and those past `hclen` are not sent and stay 0,
        // meaning unused.
        static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        std::array<uint8_t, 19> cl{};
        for (uint32_t i = 0; i < hclen; ++i) {
            uint32_t v = 0;
            if (!in_.Read(3, v)) return Fail("the picture data ends early", error);
            cl[order[i]] = static_cast<uint8_t>(v);
        }
        Huffman lencode;
        if (!lencode.Build(cl.data(), 19)) return Fail("the picture data has a bad code table", error);
        // Both codes' lengths form one run, because a repeat may cross from the literal lengths
        // into the distance lengths. They are split at `hlit` only when the tables are built.
        std::array<uint8_t, 320> lengths{};
        uint32_t n = 0;
        while (n < hlit + hdist) {
            const int sym = lencode.Decode(in_);
            if (sym < 0) return Fail("the picture data has a bad code table", error);
            if (sym < 16) {
                lengths[n++] = static_cast<uint8_t>(sym);
                continue;
            }
            uint8_t value = 0;
            uint32_t repeat = 0;
            // Symbol 16 repeats the previous length 3 to 6 times, so it cannot come first. Symbol
            // 17 writes 3 to 10 zeros and symbol 18 writes 11 to 138.
            if (sym == 16) {
                if (n == 0) return Fail("the picture data has a bad code table", error);
                value = lengths[n - 1];
                if (!in_.Read(2, repeat)) return Fail("the picture data ends early", error);
                repeat += 3;
            } else if (sym == 17) {
                if (!in_.Read(3, repeat)) return Fail("the picture data ends early", error);
                repeat += 3;
            } else {
                if (!in_.Read(7, repeat)) return Fail("the picture data ends early", error);
                repeat += 11;
            }
            // Checked before writing: it keeps `n` at 316 or less, inside the array of 320.
            if (n + repeat > hlit + hdist) return Fail("the picture data has a bad code table", error);
            while (repeat--) lengths[n++] = value;
        }
        // Symbol 256 ends the block; without a code for it the block could not finish.
        if (lengths[256] == 0) return Fail("the picture data has a bad code table", error);
        Huffman lit, dist;
        if (!lit.Build(lengths.data(), static_cast<int>(hlit)) ||
            !dist.Build(lengths.data() + hlit, static_cast<int>(hdist)))
            return Fail("the picture data has a bad code table", error);
        return Codes(lit, dist, error);
    }
    // Unpacks until the end-of-block symbol: symbols below 256 are bytes to output, higher ones
    // start a copy of earlier output. False means damage, or that Put met the limit.
    bool Codes(const Huffman& lit, const Huffman& dist, std::string& error) {
        for (;;) {
            int sym = lit.Decode(in_);
            if (sym < 0) return Fail("the picture data is damaged", error);
            if (sym < 256) {
                if (!Put(static_cast<uint8_t>(sym), error)) return false;
                continue;
            }
            if (sym == 256) return true;
            sym -= 257;
            if (sym >= 29) return Fail("the picture data is damaged", error);
            uint32_t extra = 0;
            if (!in_.Read(kLengthExtra[sym], extra)) return Fail("the picture data ends early", error);
            const size_t len = kLengthBase[sym] + extra;
            const int dsym = dist.Decode(in_);
            if (dsym < 0 || dsym >= 30) return Fail("the picture data is damaged", error);
            if (!in_.Read(kDistExtra[dsym], extra)) return Fail("the picture data ends early", error);
            const size_t back = kDistBase[dsym] + extra;
            // A copy may not reach back before the first byte of the output.
            if (back > out_.size()) return Fail("the picture data is damaged", error);
            // Copies byte by byte because source and target may overlap. Each Put moves the end
            // on, so the source moves too: with `back` 1 and `len` 5 the last byte is repeated
            // five times.
            for (size_t i = 0; i < len; ++i)
                if (!Put(out_[out_.size() - back], error)) return false;
        }
    }

    BitReader in_;
    std::vector<uint8_t>& out_;
    size_t limit_;
    bool full_ = false;
};

// ---- the PNG layer ----

struct Header {
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    // Samples per pixel; a palette picture has one, the index. The 0 for other types is not met in
    // decoding, as ValidDepth refuses them first.
    int Channels() const {
        switch (colorType) {
            case 0:
                return 1;
            case 2:
                return 3;
            case 3:
                return 1;
            case 4:
                return 2;
            case 6:
                return 4;
            default:
                return 0;
        }
    }
    // Rounded up to whole bytes, without the filter byte before each row: 10 grey pixels of 1 bit
    // take 2 bytes.
    size_t RowBytes(uint32_t w) const { return (static_cast<size_t>(w) * Channels() * depth + 7) / 8; }
};

bool ValidDepth(int colorType, int depth) {
    switch (colorType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

struct Chunks {
    Header header;
    std::vector<uint8_t> palette;  // RGB triples
    // Its meaning depends on the colour type: one alpha per palette entry, or the single grey or
    // RGB colour that is transparent, in 16-bit values.
    std::vector<uint8_t> trns;
    // The IDAT chunks joined in file order: they are pieces of one zlib stream and can be cut at
    // any byte.
    std::vector<uint8_t> idat;
};

// Walks the chunks: the header first and checked against the limits; with `headerOnly` it stops there.
bool ReadChunks(std::string_view bytes, const PngReader::Limits& limits, bool headerOnly, Chunks& c,
                std::string& error) {
    if (bytes.size() > limits.maxFileBytes) {
        error = "the picture file is " + std::to_string(bytes.size()) + " bytes, more than the " +
                std::to_string(limits.maxFileBytes) + " allowed";
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 || std::memcmp(p, kSignature, 8) != 0) {
        error = "not a PNG picture";
        return false;
    }
    size_t at = 8;
    bool sawHeader = false, sawEnd = false;
    while (!sawEnd) {
        // The smallest chunk takes 12 bytes: length, type and checksum. `at` never passes the end
        // of the file, so the subtraction cannot wrap.
        if (bytes.size() - at < 12) {
            error = "damaged PNG picture: the file ends early";
            return false;
        }
        const uint32_t len = Be32(p + at);
        // Compared by subtraction, since adding a huge `len` to `at` could wrap where size_t has
        // 32 bits.
        if (len > bytes.size() - at - 12) {
            error = "damaged PNG picture: the file ends early";
            return false;
        }
        const unsigned char* type = p + at + 4;
        const unsigned char* data = type + 4;
        // The checksum covers the type and the data but not the length, hence `len + 4` from the
        // type.
        if (Crc32(type, len + 4) != Be32(data + len)) {
            error = "damaged PNG picture: a chunk's checksum is wrong";
            return false;
        }
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (!sawHeader && name != "IHDR") {
            error = "damaged PNG picture: the header is missing";
            return false;
        }
        if (name == "IHDR") {
            if (sawHeader || len != 13) {
                error = "damaged PNG picture: a bad header";
                return false;
            }
            sawHeader = true;
            Header& h = c.header;
            h.width = Be32(data);
            h.height = Be32(data + 4);
            h.depth = data[8];
            h.colorType = data[9];
            h.interlace = data[12];
            // The limits come before the other fields, so an oversized picture is reported as
            // such, and before any picture data is gathered.
            if (!PngDecoder::FitsLimits(h.width, h.height, limits, error)) return false;
            if (!ValidDepth(h.colorType, h.depth) || data[10] != 0 || data[11] != 0 || h.interlace > 1) {
                error = "damaged PNG picture: a bad header";
                return false;
            }
            if (headerOnly) return true;
        } else if (name == "PLTE") {
            if (len % 3 != 0 || len > 256 * 3) {
                error = "damaged PNG picture: a bad palette";
                return false;
            }
            c.palette.assign(data, data + len);
        } else if (name == "tRNS") {
            // A palette has at most 256 entries, so further alphas could not be used.
            c.trns.assign(data, data + std::min<uint32_t>(len, 256));
        } else if (name == "IDAT") {
            c.idat.insert(c.idat.end(), data, data + len);
        } else if (name == "IEND") {
            sawEnd = true;
        } else if (!(type[0] & 0x20)) {
            // Bit 0x20 makes the first letter lowercase, as in "tEXt", and marks a chunk a reader
            // may skip. Without it the chunk is needed to show the picture properly.
            error = "damaged PNG picture: an unknown critical chunk";
            return false;
        }
        at += 12 + static_cast<size_t>(len);
    }
    if (c.header.colorType == 3 && c.palette.empty()) {
        error = "damaged PNG picture: the palette is missing";
        return false;
    }
    if (c.idat.empty()) {
        error = "damaged PNG picture: no picture data";
        return false;
    }
    return true;
}

// Picks the neighbour (left, above, above left) nearest to a + b - c. For 10, 20, 12 the estimate
// is 18 and the result 20. Ties go to left, then above; the order must match the encoder's or the
// pixels come out wrong.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes the row filters of one (sub)picture in place; false on an unknown filter.
bool Unfilter(uint8_t* data, uint32_t rows, size_t rowBytes, size_t bpp) {
    // Each row is a filter byte followed by `rowBytes` bytes. Rows go from top to bottom because a
    // filter builds on the restored row above; the first row takes zeros for it.
    const uint8_t* prev = nullptr;
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* row = data + static_cast<size_t>(y) * (rowBytes + 1);
        const uint8_t filter = row[0];
        uint8_t* px = row + 1;
        for (size_t i = 0; i < rowBytes; ++i) {
            // The same byte of the pixel to the left, already restored in this loop; the first
            // pixel has none and uses 0.
            const int a = i >= bpp ? px[i - bpp] : 0;
            const int b = prev ? prev[i] : 0;
            const int c = (prev && i >= bpp) ? prev[i - bpp] : 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    px[i] = static_cast<uint8_t>(px[i] + a);
                    break;
                case 2:
                    px[i] = static_cast<uint8_t>(px[i] + b);
                    break;
                case 3:
                    // The sum is taken as int, so its carry survives: 200 and 100 average to 150.
                    // The addition to the pixel does wrap at 256, as the filters require.
                    px[i] = static_cast<uint8_t>(px[i] + ((a + b) >> 1));
                    break;
                case 4:
                    px[i] = static_cast<uint8_t>(px[i] + Paeth(a, b, c));
                    break;
                default:
                    return false;
            }
        }
        prev = px;
    }
    return true;
}

// Sample `i` of an unfiltered row, at the picture's depth, scaled to 0..255 (16-bit: the high byte).
uint8_t Sample(const uint8_t* row, size_t i, int depth, bool scale) {
    if (depth == 8) return row[i];
    if (depth == 16) return row[i * 2];
    // Small samples are packed from the high bit down. At depth 2, sample 5 starts at bit 10: byte
    // 1, shifted right by 4. Scaling spreads the range evenly, so 2 of 3 becomes 170.
    const size_t bit = i * static_cast<size_t>(depth);
    const int shift = 8 - depth - static_cast<int>(bit % 8);
    const int v = (row[bit / 8] >> shift) & ((1 << depth) - 1);
    return scale ? static_cast<uint8_t>(v * 255 / ((1 << depth) - 1)) : static_cast<uint8_t>(v);
}

// The raw value of sample `i` (for comparing against a tRNS colour).
uint32_t RawSample(const uint8_t* row, size_t i, int depth) {
    if (depth == 16) return (static_cast<uint32_t>(row[i * 2]) << 8) | row[i * 2 + 1];
    return Sample(row, i, depth, false);
}

// Writes the four RGBA bytes of pixel `x`. `row` must be unfiltered and start after its filter
// byte.
void PutPixel(const Chunks& c, const uint8_t* row, uint32_t x, uint8_t* out) {
    const Header& h = c.header;
    switch (h.colorType) {
        case 0: {
            const uint8_t g = Sample(row, x, h.depth, true);
            out[0] = out[1] = out[2] = g;
            out[3] = 255;
            // Compared at full depth, before scaling: at 16 bits, greys that differ only in the
            // low byte must not both turn transparent. The match clears the alpha and keeps the
            // colour.
            if (c.trns.size() >= 2 &&
                RawSample(row, x, h.depth) == ((static_cast<uint32_t>(c.trns[0]) << 8) | c.trns[1]))
                out[3] = 0;
            break;
        }
        case 2: {
            for (int k = 0; k < 3; ++k) out[k] = Sample(row, x * 3 + static_cast<size_t>(k), h.depth, true);
            out[3] = 255;
            if (c.trns.size() >= 6) {
                bool same = true;
                for (size_t k = 0; k < 3; ++k)
                    same = same && RawSample(row, x * 3 + k, h.depth) ==
                                       ((static_cast<uint32_t>(c.trns[k * 2]) << 8) | c.trns[k * 2 + 1]);
                if (same) out[3] = 0;
            }
            break;
        }
        case 3: {
            // Not scaled, because the sample is a position in the palette.
            const size_t index = Sample(row, x, h.depth, false);
            if (index * 3 + 2 < c.palette.size()) {
                out[0] = c.palette[index * 3];
                out[1] = c.palette[index * 3 + 1];
                out[2] = c.palette[index * 3 + 2];
            } else {
                out[0] = out[1] = out[2] = 0;  // an index past the palette: black, as other readers do
            }
            // Entries past the end of the alpha list are opaque, so the list may be shorter than
            // the palette.
            out[3] = index < c.trns.size() ? c.trns[index] : 255;
            break;
        }
        case 4: {
            const uint8_t g = Sample(row, x * 2, h.depth, true);
            out[0] = out[1] = out[2] = g;
            out[3] = Sample(row, x * 2 + 1, h.depth, true);
            break;
        }
        default:
            // Colour type 6, the one left after ValidDepth: four samples in output order.
            for (int k = 0; k < 4; ++k) out[k] = Sample(row, x * 4 + static_cast<size_t>(k), h.depth, true);
            break;
    }
}

// Which pixels a pass holds: the first column and row, then the steps between them.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
// A picture without interlacing is a single pass over every pixel, so the loops in Decode serve
// both kinds.
constexpr Pass kWhole[1] = {{0, 0, 1, 1}};

}  // namespace

bool PngDecoder::FitsLimits(uint32_t w, uint32_t h, const PngReader::Limits& limits, std::string& error) {
    if (w == 0 || h == 0) {
        error = "the picture has no pixels";
        return false;
    }
    if (w > static_cast<uint32_t>(limits.maxWidth) || h > static_cast<uint32_t>(limits.maxHeight)) {
        error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than the " +
                std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + " allowed";
        return false;
    }
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass.
    if (static_cast<uint64_t>(w) * h > limits.maxPixels) {
        error = "the picture has more than " + std::to_string(limits.maxPixels) + " pixels";
        return false;
    }
    return true;
}

// Reads no further than the header chunk, so success does not promise that Decode will succeed. On
// failure `width` and `height` keep their values.
bool PngDecoder::Probe(std::string_view bytes, const PngReader::Limits& limits, int& width, int& height,
                       std::string& error) {
    Chunks c;
    if (!ReadChunks(bytes, limits, true, c, error)) return false;
    width = static_cast<int>(c.header.width);
    height = static_cast<int>(c.header.height);
    return true;
}

std::optional<DecodedImage> PngDecoder::Decode(std::string_view bytes, const PngReader::Limits& limits,
                                               std::string& error) {
    Chunks c;
    if (!ReadChunks(bytes, limits, false, c, error)) return std::nullopt;
    const Header& h = c.header;
    const Pass* passes = h.interlace ? kAdam7 : kWhole;
    const int passCount = h.interlace ? 7 : 1;
    // Exactly how many bytes the header's picture takes once inflated: the inflater stops there.
    size_t expected = 0;
    for (int p = 0; p < passCount; ++p) {
        const Pass& s = passes[p];
        // A pass without columns or rows has no bytes at all, not even filter bytes: a picture 4
        // wide has no second pass. The unpacking loop below must skip the same passes, or its
        // offsets would drift.
        if (h.width <= s.x0 || h.height <= s.y0) continue;
        // Rounded up so that a partial step counts: width 10 in the first pass gives (10 + 7) / 8
        // = 2, the columns 0 and 8.
        const uint32_t pw = (h.width - s.x0 + s.dx - 1) / s.dx, ph = (h.height - s.y0 + s.dy - 1) / s.dy;
        expected += static_cast<size_t>(ph) * (h.RowBytes(pw) + 1);
    }
    std::vector<uint8_t> raw;
    raw.reserve(expected);
    std::string why;
    Inflater inflater(c.idat.data(), c.idat.size(), raw, expected);
    if (!inflater.Run(why)) {
        error = "damaged PNG picture: " + why;
        return std::nullopt;
    }
    // A stream can end properly and still be short. The loops below read exactly `expected` bytes,
    // so a shorter buffer must not reach them.
    if (raw.size() != expected) {
        error = "damaged PNG picture: the picture data ends early";
        return std::nullopt;
    }
    DecodedImage image;
    image.width = static_cast<int>(h.width);
    image.height = static_cast<int>(h.height);
    image.rgba.assign(static_cast<size_t>(h.width) * h.height * 4, 0);
    // The filters' distance to the left pixel, in bytes and at least 1: 16-bit RGB gives 6, while
    // 1-bit grey would give 0 and is held at 1.
    const size_t bpp = std::max<size_t>(1, static_cast<size_t>(h.Channels() * h.depth) / 8);
    size_t offset = 0;
    for (int p = 0; p < passCount; ++p) {
        const Pass& s = passes[p];
        if (h.width <= s.x0 || h.height <= s.y0) continue;
        const uint32_t pw = (h.width - s.x0 + s.dx - 1) / s.dx, ph = (h.height - s.y0 + s.dy - 1) / s.dy;
        const size_t rowBytes = h.RowBytes(pw);
        uint8_t* data = raw.data() + offset;
        // Each pass is filtered as a picture of its own, so its first row does not look at the
        // pass before.
        if (!Unfilter(data, ph, rowBytes, bpp)) {
            error = "damaged PNG picture: an unknown row filter";
            return std::nullopt;
        }
        for (uint32_t y = 0; y < ph; ++y) {
            const uint8_t* row = data + static_cast<size_t>(y) * (rowBytes + 1) + 1;
            for (uint32_t x = 0; x < pw; ++x) {
                // Spreads the pass over the full picture: in the fourth pass, which starts at
                // column 2 with step 4, x = 1 lands in column 6.
                const size_t ox = s.x0 + static_cast<size_t>(x) * s.dx, oy = s.y0 + static_cast<size_t>(y) * s.dy;
                PutPixel(c, row, x, image.rgba.data() + (oy * h.width + ox) * 4);
            }
        }
        offset += static_cast<size_t>(ph) * (rowBytes + 1);
    }
    return image;
}

}  // namespace eng
