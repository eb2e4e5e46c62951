#include "render/Tga.h"

#include "render/RegularFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

thread_local int tgaLastError = 0;

namespace {

struct TgaHeader {
    int idLength;
    int colourMapType;
    int imageType;
    int firstEntryIndex;
    int colourMapLength;
    int entrySize;
    int width;
    int height;
    int pixelDepth;
    int descriptor;
};

int word(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

// The file's bytes in memory, read one or a few at a time. next() gives -1
// once the data has ended, and ended() is then true, as feof is after a
// getc that found nothing.
class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size, std::size_t at) : data_(data), size_(size), at_(at) {}

    int next() {
        if (at_ >= size_) {
            ended_ = true;
            return -1;
        }
        return data_[at_++];
    }
    bool ended() const { return ended_; }

    // The next count bytes when they are all there, else null.
    const unsigned char* take(int count) {
        if (at_ > size_ || size_ - at_ < static_cast<std::size_t>(count)) return nullptr;
        const unsigned char* bytes = data_ + at_;
        at_ += static_cast<std::size_t>(count);
        return bytes;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t at_;
    bool ended_ = false;
};

struct ColourMap {
    std::uint32_t* entries = nullptr; // each entry's bytes assembled least significant first
    int length = 0;
    int firstIndex = 0;
    ~ColourMap() { delete[] entries; }
};

// One stored value of pixelBytes bytes, least significant first. A byte past
// the end of the file counts as 0. Bytes beyond the fourth cannot change a
// 32-bit value and are only skipped. With a colour map the value is an index:
// the stored number minus the map's first entry index. An index outside the
// map gives the value 0, as a missing byte would.
std::uint32_t readTgaValue(ByteReader& file, int pixelBytes, const ColourMap* map) {
    std::uint32_t value = 0;
    if (const unsigned char* bytes = file.take(pixelBytes)) {
        for (int i = 0; i < pixelBytes && i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    } else {
        for (int i = 0; i < pixelBytes; ++i) {
            int byte = file.next();
            if (byte < 0) byte = 0;
            if (i < 4) value |= static_cast<std::uint32_t>(byte) << (8 * i);
        }
    }
    if (!map) return value;
    long long index = static_cast<long long>(value) - map->firstIndex;
    if (index < 0 || index >= map->length) return 0;
    return map->entries[index];
}

struct Pixel {
    unsigned char bytes[4];
};

// The single-precision scale factor from 5 bits to 8; the largest input
// gives 254, not 255.
const double fiveBitScale = static_cast<double>(8.2258f);

// Colour c premultiplied by alpha a, trunc((c / 255) x (a / 255) x 255) in
// double precision, at [a * 256 + c]: worked out once, not for every pixel.
const unsigned char* premultiplied(int a) {
    static const struct Table {
        unsigned char values[256 * 256];
        Table() {
            for (int alpha = 0; alpha < 256; ++alpha)
                for (int c = 0; c < 256; ++c)
                    values[alpha * 256 + c] =
                        static_cast<unsigned char>(static_cast<int>((c / 255.0) * (alpha / 255.0) * 255.0));
        }
    } table;
    return table.values + a * 256;
}

// Grey files: one grey byte per pixel, or a grey byte and an alpha byte.
enum class Grey { none, opaque, withAlpha };

Pixel convertTgaPixel(std::uint32_t value, int depth, int alphaBits, Grey grey) {
    int r, g, b, a;
    if (grey != Grey::none) {
        r = g = b = static_cast<int>(value & 0xFF);
        a = grey == Grey::withAlpha ? static_cast<int>((value >> 8) & 0xFF) : 255;
    } else if (depth == 15 || depth == 16) {
        // 16-bit pixels are 5-5-5 whatever the descriptor says, as every
        // writer stores them; the top bit is an attribute bit left unused.
        r = static_cast<int>(((value >> 10) & 31) * fiveBitScale);
        g = static_cast<int>(((value >> 5) & 31) * fiveBitScale);
        b = static_cast<int>((value & 31) * fiveBitScale);
        a = 255;
    } else {
        b = value & 0xFF;
        g = (value >> 8) & 0xFF;
        r = (value >> 16) & 0xFF;
        if (depth == 24) a = 255;
        else if (depth == 32) a = alphaBits == 0 ? 255 : static_cast<int>((value >> 24) & 0xFF);
        else a = static_cast<int>((value >> 24) & 0xFF);
    }
    const unsigned char* scaled = premultiplied(a);
    return Pixel{{scaled[r], scaled[g], scaled[b], static_cast<unsigned char>(a)}};
}

// The output picture, written pixel by pixel in file order. The place of
// pixel n follows from the last one's when n is the next, as it nearly
// always is, without a division.
struct Output {
    unsigned char* data;
    int width;
    int height;
    long long pixelCount;
    int components;
    int origin;
    long long next = 0; // the pixel number column and row belong to
    int column = 0;
    int row = 0;

    unsigned char* place(long long n) {
        if (n != next) {
            column = static_cast<int>(n % width);
            row = static_cast<int>(n / width);
            next = n;
        }
        int x = origin & 1 ? width - 1 - column : column;
        int y = origin & 2 ? height - 1 - row : row;
        return data + (static_cast<long long>(y) * width + x) * components;
    }

    void advance() {
        ++next;
        if (++column == width) {
            column = 0;
            ++row;
        }
    }

    void store(long long n, const Pixel& pixel) {
        if (n < 0 || n >= pixelCount) return;
        unsigned char* target = place(n);
        if (components == 4) std::memcpy(target, pixel.bytes, 4);
        else std::memcpy(target, pixel.bytes, 3);
        advance();
    }

    // Pixels from n to the end all alike: the rest of n's row pixel by pixel,
    // then whole rows by copying, which keeps a large picture cut short
    // cheap to fill.
    void fillFrom(long long n, const Pixel& pixel) {
        for (; n < pixelCount && n % width != 0; ++n) store(n, pixel);
        if (n >= pixelCount) return;
        std::size_t rowBytes = static_cast<std::size_t>(width) * components;
        unsigned char* first = nullptr;
        for (long long fileRow = n / width; fileRow < height; ++fileRow) {
            long long y = origin & 2 ? height - 1 - fileRow : fileRow;
            unsigned char* target = data + y * static_cast<long long>(rowBytes);
            if (first) {
                std::memcpy(target, first, rowBytes);
                continue;
            }
            std::memcpy(target, pixel.bytes, static_cast<std::size_t>(components));
            for (std::size_t filled = components; filled < rowBytes; filled *= 2)
                std::memcpy(target + filled, target, filled < rowBytes - filled ? filled : rowBytes - filled);
            first = target;
        }
    }
};

unsigned char* fail(int code) {
    tgaLastError = code;
    return nullptr;
}

} // namespace

unsigned char* readTga(const char* path, int& width, int& height, int components) {
    if (components != 3 && components != 4) return fail(TGA_BAD_COMPONENTS);
    std::vector<unsigned char> bytes;
    switch (readRegularFile(path, bytes, tgaMaxFileBytes)) {
    case FileRead::ok:
        break;
    case FileRead::tooLarge:
        return fail(TGA_FILE_TOO_LARGE);
    default:
        return fail(TGA_CANNOT_OPEN);
    }
    return readTgaData(bytes.data(), bytes.size(), width, height, components);
}

unsigned char* readTgaData(const unsigned char* data, std::size_t size, int& width, int& height, int components,
                           long long maxPixels) {
    if (components != 3 && components != 4) return fail(TGA_BAD_COMPONENTS);
    if (!data || size < 18) return fail(TGA_SHORT_HEADER);
    const unsigned char* raw = data;
    TgaHeader header{raw[0],       raw[1],       raw[2],        word(raw + 3), word(raw + 5),
                     raw[7],       word(raw + 12), word(raw + 14), raw[16],     raw[17]};

    long long pixelCount = static_cast<long long>(header.width) * header.height;
    if (pixelCount == 0) return fail(TGA_EMPTY);
    // Refused before anything is allocated: an 18-byte header must not be
    // able to ask for gigabytes.
    if (pixelCount > tgaMaxPixels || pixelCount > maxPixels) return fail(TGA_TOO_LARGE);
    int alphaBits = header.descriptor & 0x0F;
    int origin = (header.descriptor >> 4) & 3;

    // The image ID is skipped; one longer than the file leaves nothing to
    // read, as a seek past the end of a file does.
    if (header.imageType == 0) return fail(TGA_NO_IMAGE_DATA);

    ByteReader reader(data, size, 18 + static_cast<std::size_t>(header.idLength));
    ColourMap map;
    int type = header.imageType;
    bool hasMap = header.colourMapType != 0;
    // Only the colour-mapped types look their values up. A true-colour file
    // may carry a map it does not use (some writers add one): it is skipped
    // and the values are read as the colours they are.
    bool mappedType = type == 1 || type == 9;
    bool usesMap = hasMap && mappedType;
    int depth = header.pixelDepth;
    if (hasMap) {
        if (type == 3 || type == 11) return fail(TGA_MAP_WITH_GREY);
        int size = header.entrySize;
        bool usableSize = size == 15 || size == 16 || size == 24 || size == 32;
        if (usesMap && !usableSize) return fail(TGA_BAD_MAP_ENTRY_SIZE);
        int entryBytes = (size + 7) / 8;
        if (usesMap) {
            map.length = header.colourMapLength;
            map.firstIndex = header.firstEntryIndex;
            map.entries = new std::uint32_t[map.length > 0 ? map.length : 1];
        }
        for (int i = 0; i < header.colourMapLength; ++i) {
            // An unused map's entries may be of any width: they are only
            // passed over.
            std::uint32_t entry = 0;
            for (int k = 0; k < entryBytes; ++k) {
                int byte = reader.next();
                if (byte < 0) return fail(TGA_SHORT_MAP);
                if (usesMap) entry |= static_cast<std::uint32_t>(byte) << (8 * k);
            }
            if (usesMap) map.entries[i] = entry;
        }
        if (usesMap) depth = size;
    }

    bool runLength = type == 9 || type == 10 || type == 11;
    if (!runLength && type != 1 && type != 2 && type != 3) return fail(TGA_BAD_IMAGE_TYPE);

    int pixelBytes = (header.pixelDepth + 7) / 8;
    if (pixelBytes == 0) pixelBytes = 1;
    const ColourMap* lookup = usesMap ? &map : nullptr;
    // Grey files are shown as grey, not as the transparent black or the
    // noise the generic rules would make of them.
    bool greyType = !hasMap && (type == 3 || type == 11);
    Grey grey = !greyType                     ? Grey::none
                : header.pixelDepth == 8      ? Grey::opaque
                : header.pixelDepth == 16     ? Grey::withAlpha
                                              : Grey::none;

    Output output{new unsigned char[pixelCount * components], header.width, header.height, pixelCount,
                  components, origin};

    // Once the data has ended every value is 0, so the rest of the picture is
    // one converted pixel: filled at once instead of read byte by byte.
    auto fillRest = [&](long long from) {
        output.fillFrom(from, convertTgaPixel(readTgaValue(reader, pixelBytes, lookup), depth, alphaBits, grey));
    };

    long long n = 0;
    if (!runLength) {
        for (; n < pixelCount; ++n) {
            if (reader.ended()) break;
            output.store(n, convertTgaPixel(readTgaValue(reader, pixelBytes, lookup), depth, alphaBits, grey));
        }
    } else {
        while (n < pixelCount) {
            if (reader.ended()) break;
            int packet = reader.next();
            if (packet < 0) packet = 1; // a raw packet of two values, both 0
            long long count = (packet & 0x7F) + 1;
            if (packet & 0x80) {
                Pixel pixel = convertTgaPixel(readTgaValue(reader, pixelBytes, lookup), depth, alphaBits, grey);
                for (long long k = 0; k < count; ++k) output.store(n + k, pixel);
            } else {
                for (long long k = 0; k < count; ++k)
                    output.store(n + k,
                                 convertTgaPixel(readTgaValue(reader, pixelBytes, lookup), depth, alphaBits, grey));
            }
            n += count;
        }
    }
    if (n < pixelCount) fillRest(n);

    width = header.width;
    height = header.height;
    return output.data;
}
