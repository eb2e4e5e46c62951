// Writes the seed corpora of the BMP and GIF check fuzz targets into the
// directory given as the only argument (as its bmp and gif folders): one
// small file for each layout the checks tell apart. Build and run it by hand
// when the corpora are to be remade:
//   c++ -std=c++17 fuzz/MakeImageCheckCorpus.cpp -o /tmp/make-corpus && /tmp/make-corpus fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Writes the low bytes of value, lowest first: 40 in four bytes becomes 28 00 00 00. A negative
// height keeps its two's complement bits through the cast, so -2 comes out as FE FF FF FF.
void putLittle(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A BMP with a 40-byte info header (or the 12-byte old one when os2 is set).
Bytes bmp(int width, int height, int bits, std::uint32_t compression, const Bytes& palette, std::uint32_t colours,
          const Bytes& pixels, const Bytes& fields = {}, bool os2 = false) {
    std::uint32_t infoSize = os2 ? 12 : 40;
    // Pixels start after the 14-byte file header, the info header, any colour masks and the
    // palette: 54 for a plain 24-bit picture, 66 with twelve bytes of masks, 794 for the old
    // header with 256 three-byte colours.
    std::uint32_t offset = 14 + infoSize + static_cast<std::uint32_t>(fields.size() + palette.size());
    Bytes out{'B', 'M'};
    putLittle(out, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    putLittle(out, 0, 4);
    putLittle(out, offset, 4);
    putLittle(out, infoSize, 4);
    if (os2) {
        putLittle(out, static_cast<std::uint32_t>(width), 2);
        putLittle(out, static_cast<std::uint32_t>(height), 2);
        putLittle(out, 1, 2);
        putLittle(out, static_cast<std::uint32_t>(bits), 2);
    } else {
        putLittle(out, static_cast<std::uint32_t>(width), 4);
        putLittle(out, static_cast<std::uint32_t>(height), 4);
        putLittle(out, 1, 2);
        putLittle(out, static_cast<std::uint32_t>(bits), 2);
        putLittle(out, compression, 4);
        putLittle(out, static_cast<std::uint32_t>(pixels.size()), 4);
        putLittle(out, 2835, 4);
        putLittle(out, 2835, 4);
        putLittle(out, colours, 4);
        putLittle(out, 0, 4);
    }
    return out + fields + palette + pixels;
}

// A GIF of literal codes only, with a clear code whenever the table would
// outgrow 12-bit codes.
Bytes gif(int width, int height, int tableBits, int minimumSize, const Bytes& indices, bool interlaced,
          int transparent = -1, int localBits = 0) {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    putLittle(out, static_cast<std::uint32_t>(width), 2);
    putLittle(out, static_cast<std::uint32_t>(height), 2);
    // The top bit announces a global colour table and the low three bits hold its size as a power
    // of two, less one: tableBits 2 gives 0x81, four colours, twelve bytes of table.
    out = out + Bytes{static_cast<std::uint8_t>(0x80 | (tableBits - 1)), 0, 0};
    for (int i = 0; i < 3 << tableBits; ++i) out.push_back(static_cast<std::uint8_t>(i * 37));
    if (transparent >= 0) out = out + Bytes{0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent), 0};
    out = out + Bytes{0x21, 0xFE, 3, 'a', 'b', 'c', 0}; // a comment
    out.push_back(0x2C);
    putLittle(out, 0, 4);
    putLittle(out, static_cast<std::uint32_t>(width), 2);
    putLittle(out, static_cast<std::uint32_t>(height), 2);
    std::uint8_t flags = interlaced ? 0x40 : 0;
    if (localBits) flags |= static_cast<std::uint8_t>(0x80 | (localBits - 1));
    out.push_back(flags);
    // Without the test of localBits, a picture with no local table would still get 3 << 0, three
    // stray bytes.
    for (int i = 0; localBits && i < 3 << localBits; ++i) out.push_back(static_cast<std::uint8_t>(255 - i));
    out.push_back(static_cast<std::uint8_t>(minimumSize));

    // Codes below clear are the indices themselves, clear + 1 ends the data and clear + 2 is the
    // first free table entry: 4, 5 and 6 for minimumSize 2, with codes starting 3 bits wide.
    const int clear = 1 << minimumSize;
    Bytes packed;
    unsigned long long bits = 0;
    int count = 0, size = minimumSize + 1, next = clear + 2;
    bool first = true;
    // Packs codes from the lowest bit up and leaves fewer than 8 bits waiting. size is captured by
    // reference, so a new width applies from the next code on.
    auto emit = [&](int code) {
        bits |= static_cast<unsigned long long>(code) << count;
        count += size;
        while (count >= 8) {
            packed.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    emit(clear);
    for (std::uint8_t index : indices) {
        emit(index);
        // A decoder adds no table entry for the first code after a clear, so next must not move
        // for it either.
        if (first) {
            first = false;
            continue;
        }
        // Follows the table a decoder builds, although only literals are written. With minimumSize
        // 2 the third index brings next to 8 and the width from 3 to 4 bits; a change one code
        // early or late would garble the rest.
        if (++next == 1 << size) {
            if (size < 12) {
                ++size;
            } else {
                // The clear code itself still goes out at 12 bits, before the width is reset. At
                // minimumSize 2 this comes after 4091 indices, so the 64 x 80 seed with its 5120
                // gets here once.
                emit(clear);
                size = minimumSize + 1;
                next = clear + 2;
                first = true;
            }
        }
    }
    emit(clear + 1);
    // Zeros fill the last byte: the 2x2 seed makes 20 bits, stored as 44 02 05.
    if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
    // A sub-block's length is one byte, hence 255 at most; the zero written after the loop ends
    // the chain.
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t length = packed.size() - at < 255 ? packed.size() - at : 255;
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(at + length));
    }
    return out + Bytes{0, 0x3B};
}

// The modulo keeps indices inside the colour table: with 4 the values run 0, 3, 2, 1, 0, 0, 3, as
// i / 5 shifts the cycle every five entries.
Bytes pattern(size_t count, int modulo) {
    Bytes out;
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>((i * 7 + i / 5) % modulo));
    return out;
}

bool write(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed after a short write too, and a failed flush
    // counts as failure.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-directory (with bmp and gif folders)\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    Bytes fourColours{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    Bytes sixteenColours = pattern(64, 256);
    struct Seed {
        std::string name;
        Bytes bytes;
    };
    // BMP pixel counts include the padding of each row to four bytes: 3 pixels of 24 bits take 9
    // bytes, stored as 12, so three rows need 36. GIF indices must stay below 1 << minimumSize, or
    // they would be read as clear or end codes.
    std::vector<Seed> seeds = {
        {"bmp/24-bit.bmp", bmp(3, 3, 24, 0, {}, 0, pattern(36, 256))},
        {"bmp/24-bit-top-down.bmp", bmp(3, -2, 24, 0, {}, 0, pattern(24, 256))},
        {"bmp/24-bit-unused-palette.bmp", bmp(2, 2, 24, 0, fourColours, 4, pattern(16, 256))},
        {"bmp/32-bit.bmp", bmp(2, 2, 32, 0, {}, 0, pattern(16, 256))},
        {"bmp/8-bit.bmp", bmp(5, 3, 8, 0, fourColours, 4, pattern(24, 4))},
        {"bmp/4-bit.bmp", bmp(5, 2, 4, 0, sixteenColours, 16, pattern(8, 256))},
        {"bmp/1-bit.bmp", bmp(9, 2, 1, 0, fourColours, 2, pattern(8, 256))},
        {"bmp/8-bit-old-header.bmp",
         bmp(4, 2, 8, 0, pattern(3 * 256, 256), 0, pattern(8, 256), {}, true)},
        {"bmp/8-bit-run-length.bmp",
         bmp(4, 3, 8, 1, fourColours, 4, {4, 1, 0, 0, 0, 3, 2, 3, 1, 0, 1, 2, 0, 0, 2, 0, 2, 3, 0, 1})},
        {"bmp/16-bit.bmp", bmp(3, 2, 16, 0, {}, 0, pattern(16, 256))},
        {"bmp/16-bit-565.bmp", bmp(2, 2, 16, 3, {}, 0, pattern(8, 256), {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0})},
        {"bmp/16-bit-555.bmp", bmp(2, 2, 16, 3, {}, 0, pattern(8, 256), {0x00, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0})},
        {"bmp/4-bit-run-length.bmp", bmp(4, 1, 4, 2, sixteenColours, 16, {4, 0x12, 0, 1})},
        {"gif/2x2.gif", gif(2, 2, 1, 2, {0, 1, 1, 0}, false)},
        {"gif/8-bit-table.gif", gif(16, 16, 8, 8, pattern(256, 256), false)},
        {"gif/interlaced.gif", gif(4, 9, 2, 2, pattern(36, 4), true)},
        {"gif/transparent.gif", gif(3, 3, 2, 2, pattern(9, 4), false, 2)},
        {"gif/local-table.gif", gif(4, 4, 1, 3, pattern(16, 8), false, -1, 3)},
        {"gif/full-table.gif", gif(64, 80, 2, 2, pattern(64 * 80, 4), false)},
    };
    for (const Seed& seed : seeds) {
        if (!write(dir + "/" + seed.name, seed.bytes)) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), seed.name.c_str());
            return 1;
        }
    }
    return 0;
}
