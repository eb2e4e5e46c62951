#include "render/ImageChecks.h"

#include "render/RegularFile.h"

#include "render/ImageDecode.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

unsigned long readLittle(const unsigned char* bytes, int count) {
    unsigned long value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// The palette indices of uncompressed 1-, 4- and 8-bit rows. FLTK reads a
// missing byte as 0xFF for 1 and 4 bits, and as index -1 (before its
// palette) for 8 bits, which is never acceptable.
bool bmpIndicesInPalette(const unsigned char* data, std::size_t size, std::size_t at, long long width,
                         long long rows, unsigned long bits, unsigned long entries) {
    std::size_t rowBytes = static_cast<std::size_t>((width * static_cast<long long>(bits) + 31) / 32 * 4);
    for (long long row = 0; row < rows; ++row, at += rowBytes) {
        // Past the end every byte reads alike: one look answers for the rest.
        if (at >= size) return bits != 8 && (bits == 4 ? 15u : 1u) < entries;
        for (long long x = 0; x < width; ++x) {
            std::size_t byteAt = at + static_cast<std::size_t>(x * static_cast<long long>(bits) / 8);
            unsigned index;
            if (bits == 8) {
                if (byteAt >= size) return false;
                index = data[byteAt];
            } else {
                unsigned byte = byteAt < size ? data[byteAt] : 0xFF;
                index = bits == 4 ? (byte >> (x % 2 ? 0 : 4)) & 15 : (byte >> (7 - x % 8)) & 1;
            }
            if (index >= entries) return false;
        }
    }
    return true;
}

// 8-bit run-length data, decoded as FLTK does it: FLTK ignores end-of-line
// codes, lets runs run on into the next row, stops the row at an early
// end-of-bitmap, and takes a delta for that many pixels of colour 0. So a
// stream passes only where FLTK's reading and the format's agree: every
// pixel written in order, runs inside their rows, end-of-line codes only
// where a row has just ended, no deltas, every index in the palette.
bool bmpRunLengthCoversImage(const unsigned char* data, std::size_t size, std::size_t at, long long width,
                             long long rows, unsigned long entries) {
    const long long area = width * rows;
    long long done = 0;
    bool afterEndOfLine = false;
    while (done < area) {
        if (at + 2 > size) return false;
        unsigned count = data[at], value = data[at + 1];
        at += 2;
        long long column = done % width;
        if (count > 0) {
            if (value >= entries || column + count > width) return false;
            done += count;
            afterEndOfLine = false;
        } else if (value == 0) {
            if (done == 0 || column != 0 || afterEndOfLine) return false;
            afterEndOfLine = true;
        } else if (value == 1 || value == 2) {
            return false; // end of bitmap before the last pixel, or a delta
        } else {
            if (at + value > size || column + value > width) return false;
            for (unsigned k = 0; k < value; ++k)
                if (data[at + k] >= entries) return false;
            at += value + (value & 1); // absolute runs are padded to even length
            done += value;
            afterEndOfLine = false;
        }
    }
    return true;
}

} // namespace

bool readWholeFile(const char* path, std::vector<unsigned char>& bytes, std::size_t limit) {
    return readRegularFile(path, bytes, limit) == FileRead::ok;
}

bool bmpLooksSafe(const unsigned char* data, std::size_t size) {
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
    unsigned long offBits = readLittle(data + 10, 4);
    unsigned long infoSize = readLittle(data + 14, 4);
    long long width, height;
    unsigned long bits, compression = 0, dataSize = 0, paletteSize = 0;
    // FLTK skips the rest of a long info header byte by byte: a size field
    // of two billion keeps it busy for many seconds. 124 is the largest
    // header the format has.
    if (infoSize < 12 || infoSize > 124) return false;
    if (infoSize < 40) {
        // The old OS/2 header: 16-bit sides, no compression, no palette size.
        width = static_cast<long long>(readLittle(data + 18, 2));
        height = static_cast<long long>(readLittle(data + 20, 2));
        bits = readLittle(data + 24, 2);
    } else {
        if (size < 54) return false;
        width = static_cast<std::int32_t>(readLittle(data + 18, 4));
        height = static_cast<std::int32_t>(readLittle(data + 22, 4));
        bits = readLittle(data + 28, 2);
        compression = readLittle(data + 30, 4);
        dataSize = readLittle(data + 34, 4);
        paletteSize = readLittle(data + 46, 4);
    }
    // A negative width or an odd bit count wrecks FLTK's size arithmetic; a
    // palette longer than 256 colours overruns its stack.
    if (width <= 0 || height == 0 || height == INT_MIN) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (paletteSize > 256 || (bits <= 8 && paletteSize > (1UL << bits))) return false;
    long long rows = height < 0 ? -height : height;
    if (static_cast<unsigned long long>(width * rows) * 4 > maxDecodedImageBytes) return false;

    // FLTK reads plain pixels, 8-bit run-length data and 16- or 32-bit
    // fields; it decodes 4-bit run-length data wrongly and ignores any other
    // compression.
    bool plain = compression == 0, runLength = compression == 1 && bits == 8,
         fields = compression == 3 && (bits == 16 || bits == 32);
    if (!plain && !runLength && !fields) return false;

    const std::size_t paletteAt = 14 + infoSize;
    if (bits == 16) {
        // FLTK takes the 4 bytes after the palette for the red mask and reads
        // 5-6-5 when it is 0xF800, else 5-5-5. With a palette, or with masks
        // it does not look at, the picture comes out wrong.
        if (paletteSize != 0) return false;
        unsigned long firstWord = paletteAt + 4 <= size ? readLittle(data + paletteAt, 4) : 0xFFFFFFFFUL;
        if (plain) return firstWord != 0xF800;
        if (infoSize != 40 || paletteAt + 12 > size) return false;
        unsigned long green = readLittle(data + paletteAt + 4, 4), blue = readLittle(data + paletteAt + 8, 4);
        return blue == 0x001F && ((firstWord == 0xF800 && green == 0x07E0) || (firstWord == 0x7C00 && green == 0x03E0));
    }
    // 24 and 32 bits: a palette, however long its field says it is, is read
    // past and unused.
    if (bits > 8) return true;

    // Palette images: the palette must be in the file, or FLTK's colours stay
    // unwritten, and every index the pixels use must lie in it.
    const unsigned long entries = paletteSize ? paletteSize : 1UL << bits;
    const std::size_t entryBytes = infoSize > 12 ? 4 : 3;
    if (paletteAt + entries * entryBytes > size) return false;
    const std::size_t pixelsAt = offBits ? offBits : paletteAt + entries * entryBytes;
    if (runLength) return bmpRunLengthCoversImage(data, size, pixelsAt, width, rows, entries);
    // An 8-bit file whose data size fits a picture plus a 1-bit mask is read
    // by FLTK as 4 bytes per pixel, which the loader refuses as not RGB.
    if (bits == 8 && width > 4) {
        long long maskSize = ((width + 3) & ~3LL) * rows + ((((width + 7) / 8) + 3) & ~3LL) * rows;
        if (maskSize == 2 * static_cast<long long>(static_cast<int>(dataSize))) return true;
    }
    return bmpIndicesInPalette(data, size, pixelsAt, width, rows, bits, entries);
}

// FLTK's GIF reader loops forever on a file that ends before its first
// image, and trusts the image's sizes, colour indices and code stream: codes
// decoding to fewer pixels than the image has leave the rest unwritten, to
// more run past it, and strings longer than 1,024 overrun its stack. Its
// colour table has as many entries as the larger of the two tables the
// file declares, and it takes every code below that size for a colour.
bool gifLooksSafe(const unsigned char* data, std::size_t size) {
    if (size < 13) return false;
    if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) return false;

    std::size_t at = 13;
    int colours = 1 << ((data[10] & 7) + 1);
    if (data[10] & 0x80) at += 3u * colours;
    int transparent = -1; // the largest index any graphic control block names
    bool hasTransparent = false;
    while (at < size) {
        unsigned char kind = data[at++];
        if (kind == 0x21) { // extension: a label, then sub-blocks up to an empty one
            if (at + 1 >= size) return false;
            // A graphic control block may name a transparent colour index;
            // FLTK swaps that colour with colour 0.
            if (data[at] == 0xF9 && data[at + 1] == 4 && at + 5 < size) {
                hasTransparent = hasTransparent || (data[at + 2] & 1);
                if (data[at + 5] > transparent) transparent = data[at + 5];
            }
            ++at;
            while (at < size && data[at] != 0) at += data[at] + 1u;
            if (at >= size) return false;
            ++at;
        } else if (kind == 0x2C) {
            if (at + 9 > size) return false;
            long long width = readLittle(&data[at + 4], 2), height = readLittle(&data[at + 6], 2);
            unsigned char flags = data[at + 8];
            at += 9;
            if (width <= 0 || height <= 0 || static_cast<unsigned long long>(width * height) * 4 > maxDecodedImageBytes)
                return false;
            // FLTK's interlace passes assume at least five rows: with two to
            // four it writes row 0 again instead of the later rows.
            if ((flags & 0x40) && height > 1 && height < 5) return false;
            if (flags & 0x80) {
                int local = 2 << (flags & 7);
                if (local > colours) colours = local;
                at += 3u * static_cast<unsigned>(local);
            }
            if (at >= size) return false;
            int minimumSize = data[at++];
            if (minimumSize < 2 || minimumSize > 8) return false;
            const int clear = 1 << minimumSize, end = clear + 1;
            // FLTK would take the codes from clear up to its table size for
            // colours, not strings.
            if (colours > clear || (hasTransparent && transparent >= colours)) return false;
            // Gather the code stream from its sub-blocks.
            std::vector<unsigned char> codes;
            while (at < size && data[at] != 0) {
                std::size_t length = data[at++];
                if (at + length > size) return false;
                codes.insert(codes.end(), data + at, data + at + length);
                at += length;
            }
            if (at >= size) return false;
            // Decode string lengths only, with FLTK's table: once full, its
            // last entry is overwritten by every new string.
            std::vector<int> lengths(4096, 1);
            int next = end + 1, codeSize = minimumSize + 1, previous = -1;
            const long long area = width * height;
            long long pixels = 0;
            std::size_t bit = 0;
            for (;;) {
                // Without an end code FLTK reads on into the padding bits.
                if (bit + codeSize > codes.size() * 8) return false;
                int code = 0;
                for (int k = 0; k < codeSize; ++k, ++bit) code |= ((codes[bit / 8] >> (bit % 8)) & 1) << k;
                if (code == clear) {
                    next = end + 1;
                    codeSize = minimumSize + 1;
                    previous = -1;
                    continue;
                }
                if (code == end) return pixels == area;
                int length;
                if (code < clear) {
                    if (code >= colours) return false;
                    length = 1;
                } else if (previous >= 0 && code < next) {
                    length = lengths[code];
                } else if (previous >= 0 && code == next) {
                    length = lengths[previous] + 1;
                } else {
                    return false;
                }
                if (length > 1024) return false;
                pixels += length;
                if (pixels > area) return false;
                if (previous >= 0) {
                    lengths[next] = lengths[previous] + 1;
                    ++next;
                    if (next == (1 << codeSize)) {
                        if (codeSize < 12) ++codeSize;
                        else --next;
                    }
                }
                previous = code;
            }
        } else {
            return false; // the trailer or garbage before any image
        }
    }
    return false;
}
