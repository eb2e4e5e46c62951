#include "render/Tga.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

int tgaLastError = 0;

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

// The file read in blocks: one fread per 64 kB instead of one getc per
// byte, which made reading the town's pictures a tenth of start-up. next()
// gives -1 once the file has ended, and ended() is then true, as feof is
// after a getc that found nothing.
class BlockReader {
public:
    explicit BlockReader(std::FILE* file) : file_(file) {}

    int next() {
        if (at_ == length_ && !refill()) return -1;
        return buffer_[at_++];
    }
    bool ended() const { return ended_; }

    // The next count bytes when they are all in the buffer, else null.
    const unsigned char* take(int count) {
        if (length_ - at_ < static_cast<std::size_t>(count)) return nullptr;
        const unsigned char* bytes = buffer_ + at_;
        at_ += static_cast<std::size_t>(count);
        return bytes;
    }

private:
    bool refill() {
        if (ended_) return false;
        length_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        at_ = 0;
        ended_ = length_ == 0;
        return !ended_;
    }

    std::FILE* file_;
    unsigned char buffer_[65536];
    std::size_t length_ = 0;
    std::size_t at_ = 0;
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
std::uint32_t readTgaValue(BlockReader& file, int pixelBytes, const ColourMap* map) {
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

unsigned char* fail(std::FILE* file, int code) {
    if (file) std::fclose(file);
    tgaLastError = code;
    return nullptr;
}

} // namespace

unsigned char* readTga(const char* path, int& width, int& height, int components) {
    if (components != 3 && components != 4) return fail(nullptr, TGA_BAD_COMPONENTS);
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return fail(nullptr, TGA_CANNOT_OPEN);

    unsigned char raw[18];
    if (std::fread(raw, 1, sizeof raw, file) != sizeof raw) return fail(file, TGA_SHORT_HEADER);
    TgaHeader header{raw[0],       raw[1],       raw[2],        word(raw + 3), word(raw + 5),
                     raw[7],       word(raw + 12), word(raw + 14), raw[16],     raw[17]};

    long long pixelCount = static_cast<long long>(header.width) * header.height;
    if (pixelCount == 0) return fail(file, TGA_EMPTY);
    // Refused before anything is allocated: an 18-byte header must not be
    // able to ask for gigabytes.
    if (pixelCount > tgaMaxPixels) return fail(file, TGA_TOO_LARGE);
    int alphaBits = header.descriptor & 0x0F;
    int origin = (header.descriptor >> 4) & 3;

    if (header.idLength != 0 && std::fseek(file, header.idLength, SEEK_CUR) != 0)
        return fail(file, TGA_ID_SKIP_FAILED);
    if (header.imageType == 0) return fail(file, TGA_NO_IMAGE_DATA);

    BlockReader reader(file);
    ColourMap map;
    bool hasMap = header.colourMapType != 0;
    int depth = header.pixelDepth;
    if (hasMap) {
        if (header.imageType == 3 || header.imageType == 11) return fail(file, TGA_MAP_WITH_GREY);
        int size = header.entrySize;
        if (size != 15 && size != 16 && size != 24 && size != 32) return fail(file, TGA_BAD_MAP_ENTRY_SIZE);
        int entryBytes = (size + 7) / 8;
        map.length = header.colourMapLength;
        map.firstIndex = header.firstEntryIndex;
        map.entries = new std::uint32_t[map.length > 0 ? map.length : 1];
        for (int i = 0; i < map.length; ++i) {
            std::uint32_t entry = 0;
            for (int k = 0; k < entryBytes; ++k) {
                int byte = reader.next();
                if (byte < 0) return fail(file, TGA_SHORT_MAP);
                entry |= static_cast<std::uint32_t>(byte) << (8 * k);
            }
            map.entries[i] = entry;
        }
        depth = size;
    }

    int type = header.imageType;
    bool runLength = type == 9 || type == 10 || type == 11;
    if (!runLength && type != 1 && type != 2 && type != 3) return fail(file, TGA_BAD_IMAGE_TYPE);

    int pixelBytes = (header.pixelDepth + 7) / 8;
    if (pixelBytes == 0) pixelBytes = 1;
    const ColourMap* lookup = hasMap ? &map : nullptr;
    // Grey files are shown as grey, not as the transparent black or the
    // noise the generic rules would make of them.
    bool greyType = !hasMap && (type == 3 || type == 11);
    Grey grey = !greyType                     ? Grey::none
                : header.pixelDepth == 8      ? Grey::opaque
                : header.pixelDepth == 16     ? Grey::withAlpha
                                              : Grey::none;

    Output output{new unsigned char[pixelCount * components], header.width, header.height, pixelCount,
                  components, origin};

    // Once the file has ended every value is 0, so the rest of the picture is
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

    std::fclose(file);
    width = header.width;
    height = header.height;
    return output.data;
}
