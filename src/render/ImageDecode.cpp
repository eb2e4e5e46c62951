#include "render/ImageDecode.h"

#include "render/Tga.h"

#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_GIF_Image.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_PNG_Image.H>

#include <cctype>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>

void limitImageSizes() { Fl_RGB_Image::max_size(static_cast<size_t>(maxDecodedImageBytes)); }

namespace {

// Whatever path reaches an image reader, the limit is already in place.
const bool imageSizesLimited = (limitImageSizes(), true);

const char* const extensions[] = {".TGA", ".BMP", ".GIF", ".PNG", ".JPEG", ".JPG"};

// Set whenever a reader refuses an image as not RGB, so a remembered failure
// can repeat the reader's message without decoding again.
bool refusedAsNotRgb = false;

void refuseNotRgb() {
    std::printf("The image is not in RGB\n");
    refusedAsNotRgb = true;
}

// A file that did not decode, as it was when it failed.
struct FailedFile {
    std::string path;
    long long size;
    long long modifiedSeconds;
    long modifiedNanoseconds;
    bool notRgb; // the reader printed its not-RGB line
};

std::vector<FailedFile> failedFiles;

// Copies a decoded 3-bytes-per-pixel FLTK image into RGBA, bottom row first.
// Anything that does not fit that copy is refused rather than read past.
unsigned char* copyRgbImage(Fl_RGB_Image& image, int& width, int& height) {
    width = image.w();
    height = image.h();
    if (image.fail() || width <= 0 || height <= 0) return nullptr;
    if (image.d() != 3) {
        refuseNotRgb();
        return nullptr;
    }
    long long rowBytes = 3LL * width;
    long long stride = image.ld() ? image.ld() : rowBytes;
    if (image.count() < 1 || !image.data() || !image.data()[0] || stride < rowBytes) return nullptr;
    if (static_cast<unsigned long long>(width) * height * 4 > maxDecodedImageBytes) return nullptr;

    const unsigned char* source = reinterpret_cast<const unsigned char*>(image.data()[0]);
    std::unique_ptr<unsigned char[]> expanded(new unsigned char[static_cast<size_t>(width) * height * 4]);
    unsigned char* target = expanded.get();
    for (int row = 0; row < height; ++row) {
        const unsigned char* line = source + row * stride;
        for (int x = 0; x < width; ++x) {
            *target++ = line[3 * x];
            *target++ = line[3 * x + 1];
            *target++ = line[3 * x + 2];
            *target++ = 255;
        }
    }
    return flipRows(expanded.get(), width, height);
}

unsigned long readLittle(const unsigned char* bytes, int count) {
    unsigned long value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// FLTK's BMP reader trusts its header: a palette longer than 256 colours
// overruns its stack, and a negative width or an odd bit count wrecks its
// size arithmetic. A file failing these checks counts as not decodable.
bool bmpHeaderLooksSafe(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    unsigned char header[54];
    size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got < 26 || header[0] != 'B' || header[1] != 'M') return false;

    unsigned long infoSize = readLittle(header + 14, 4);
    long long width, height;
    unsigned long bits, paletteSize;
    // FLTK skips the rest of a long info header byte by byte: a size field
    // of two billion keeps it busy for many seconds. 124 is the largest
    // header the format has.
    if (infoSize < 12 || infoSize > 124) return false;
    if (infoSize < 40) {
        // The old OS/2 header: 16-bit sides, no palette size.
        width = static_cast<long long>(readLittle(header + 18, 2));
        height = static_cast<long long>(readLittle(header + 20, 2));
        bits = readLittle(header + 24, 2);
        paletteSize = 0;
    } else {
        if (got < 54) return false;
        width = static_cast<std::int32_t>(readLittle(header + 18, 4));
        height = static_cast<std::int32_t>(readLittle(header + 22, 4));
        bits = readLittle(header + 28, 2);
        paletteSize = readLittle(header + 46, 4);
    }
    if (width <= 0 || height == 0 || height == INT_MIN) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (paletteSize > 256 || (bits <= 8 && paletteSize > (1UL << bits))) return false;
    long long area = width * (height < 0 ? -height : height);
    return static_cast<unsigned long long>(area) * 4 <= maxDecodedImageBytes;
}

// The number of colour components a JPEG file declares in its frame header,
// or 0 when no frame header is found.
int jpegComponentCount(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return 0;
    int components = 0;
    if (std::fgetc(file) == 0xFF && std::fgetc(file) == 0xD8) {
        for (;;) {
            int marker = std::fgetc(file);
            if (marker != 0xFF) break;
            while (marker == 0xFF) marker = std::fgetc(file);
            if (marker == EOF || marker == 0xD9 || marker == 0xDA) break;
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
            int high = std::fgetc(file), low = std::fgetc(file);
            if (high == EOF || low == EOF) break;
            long length = (high << 8) | low;
            bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                unsigned char header[6];
                if (std::fread(header, 1, sizeof header, file) == sizeof header) components = header[5];
                break;
            }
            if (length < 2 || std::fseek(file, length - 2, SEEK_CUR) != 0) break;
        }
    }
    std::fclose(file);
    return components;
}

// FLTK's GIF reader loops forever on a file that ends before its first
// image and trusts the image's sizes and code stream. So a GIF is handed to
// it only when its blocks are all present up to the end of the first image,
// and that image's LZW codes decode to at most width x height pixels.
bool gifLooksSafe(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::vector<unsigned char> data;
    unsigned char buffer[4096];
    size_t got;
    const size_t limit = 16u << 20; // no GIF of this program comes near 16 MiB
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && data.size() <= limit)
        data.insert(data.end(), buffer, buffer + got);
    std::fclose(file);
    if (data.size() > limit || data.size() < 13) return false;
    if (std::memcmp(data.data(), "GIF87a", 6) != 0 && std::memcmp(data.data(), "GIF89a", 6) != 0) return false;

    size_t at = 13;
    if (data[10] & 0x80) at += 3u << ((data[10] & 7) + 1);
    while (at < data.size()) {
        unsigned char kind = data[at++];
        if (kind == 0x21) { // extension: a label, then sub-blocks up to an empty one
            if (at >= data.size()) return false;
            ++at;
            while (at < data.size() && data[at] != 0) at += data[at] + 1u;
            if (at >= data.size()) return false;
            ++at;
        } else if (kind == 0x2C) {
            if (at + 9 > data.size()) return false;
            long long width = readLittle(&data[at + 4], 2), height = readLittle(&data[at + 6], 2);
            unsigned char flags = data[at + 8];
            at += 9;
            if (width <= 0 || height <= 0 || static_cast<unsigned long long>(width * height) * 4 > maxDecodedImageBytes)
                return false;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            if (at >= data.size()) return false;
            int minimumSize = data[at++];
            if (minimumSize < 2 || minimumSize > 8) return false;
            // Gather the code stream from its sub-blocks.
            std::vector<unsigned char> codes;
            while (at < data.size() && data[at] != 0) {
                size_t length = data[at++];
                if (at + length > data.size()) return false;
                codes.insert(codes.end(), data.begin() + at, data.begin() + at + length);
                at += length;
            }
            if (at >= data.size()) return false;
            // Decode lengths only: every code must be known, the table may not
            // outgrow 4096 entries, and the pixels must fit the image.
            const int clear = 1 << minimumSize, end = clear + 1;
            std::vector<long long> lengths(4096, 1);
            int next = end + 1, size = minimumSize + 1, previous = -1;
            long long pixels = 0;
            size_t bit = 0;
            for (;;) {
                if (bit + size > codes.size() * 8) return false;
                int code = 0;
                for (int k = 0; k < size; ++k, ++bit) code |= ((codes[bit / 8] >> (bit % 8)) & 1) << k;
                if (code == clear) {
                    next = end + 1;
                    size = minimumSize + 1;
                    previous = -1;
                    continue;
                }
                if (code == end) return true;
                if (previous < 0) {
                    if (code >= clear) return false;
                } else {
                    if (code > next || code == clear || code == end) return false;
                    if (next < 4096) {
                        lengths[next] = lengths[previous] + 1;
                        ++next;
                        if (next == (1 << size) && size < 12) ++size;
                    }
                }
                pixels += code < clear ? 1 : lengths[code];
                if (pixels > width * height) return false;
                previous = code;
            }
        } else {
            return false; // the trailer or garbage before any image
        }
    }
    return false;
}

} // namespace

unsigned char* flipRows(const unsigned char* pixels, int width, int height) {
    if (!pixels) return nullptr;
    size_t rowBytes = static_cast<size_t>(width) * 4;
    unsigned char* flipped = new unsigned char[rowBytes * height];
    for (int i = 0; i < height; ++i)
        std::memcpy(flipped + rowBytes * i, pixels + rowBytes * (height - 1 - i), rowBytes);
    return flipped;
}

unsigned char* loadBmpImage(const char* path, int& width, int& height) {
    if (!path) {
        std::printf("No filename given.\n");
        return nullptr;
    }
    if (!bmpHeaderLooksSafe(path)) {
        width = height = 0;
        return nullptr;
    }
    Fl_BMP_Image image(path);
    return copyRgbImage(image, width, height);
}

unsigned char* loadGifImage(const char* path, int& width, int& height) {
    if (!path) {
        std::printf("No filename given.\n");
        return nullptr;
    }
    if (!gifLooksSafe(path)) {
        width = height = 0;
        return nullptr;
    }
    // FLTK decodes GIF into a colour-indexed pixmap, never 3 bytes per pixel.
    Fl_GIF_Image image(path);
    width = image.w();
    height = image.h();
    if (image.fail() || width <= 0 || height <= 0) return nullptr;
    if (image.d() != 3) {
        refuseNotRgb();
        return nullptr;
    }
    return nullptr;
}

unsigned char* loadPngImage(const char* path, int& width, int& height) {
    if (!path) {
        std::printf("No filename given.\n");
        return nullptr;
    }
    Fl_PNG_Image image(path);
    return copyRgbImage(image, width, height);
}

unsigned char* loadJpegImage(const char* path, int& width, int& height) {
    if (!path) {
        std::printf("No filename given.\n");
        return nullptr;
    }
    Fl_JPEG_Image image(path);
    // FLTK 1.3 hands grey-scale JPEGs out expanded to RGB; they are refused
    // as not RGB all the same, like grey PNGs, by the file's own count.
    if (!image.fail() && image.w() > 0 && image.h() > 0 && jpegComponentCount(path) == 1) {
        width = image.w();
        height = image.h();
        refuseNotRgb();
        return nullptr;
    }
    return copyRgbImage(image, width, height);
}

unsigned char* loadImage(const char* path, int typeCode, int& width, int& height) {
    switch (typeCode) {
    case IMAGE_TGA:
        return readTga(path, width, height, 4);
    case IMAGE_BMP:
        return loadBmpImage(path, width, height);
    case IMAGE_GIF:
        return loadGifImage(path, width, height);
    case IMAGE_PNG:
        return loadPngImage(path, width, height);
    case IMAGE_JPEG:
    case IMAGE_JPG:
        return loadJpegImage(path, width, height);
    default:
        std::printf("Unknown image file format\n");
        return nullptr;
    }
}

int imageTypeOf(const char* fileName) {
    if (!fileName) return -1;
    const char* lastComponent = fileName;
    for (const char* c = fileName; *c; ++c)
        if (*c == '/' || *c == '\\') lastComponent = c + 1;
    const char* dot = std::strrchr(lastComponent, '.');
    std::string extension = dot ? dot : "";
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int code = 0; code < static_cast<int>(sizeof extensions / sizeof extensions[0]); ++code)
        if (extension == extensions[code]) return code;
    std::printf("Not supported image format...\n");
    return -1;
}

unsigned char* loadImageUnlessFailedBefore(const char* path, int typeCode, int& width, int& height) {
    struct stat status;
    if (!path || stat(path, &status) != 0) return loadImage(path, typeCode, width, height);
    long long size = status.st_size;
    long long seconds = status.st_mtim.tv_sec;
    long nanoseconds = status.st_mtim.tv_nsec;

    FailedFile* known = nullptr;
    for (FailedFile& failed : failedFiles)
        if (failed.path == path) known = &failed;
    if (known && known->size == size && known->modifiedSeconds == seconds &&
        known->modifiedNanoseconds == nanoseconds) {
        if (known->notRgb) std::printf("The image is not in RGB\n");
        width = height = 0;
        return nullptr;
    }

    refusedAsNotRgb = false;
    unsigned char* pixels = loadImage(path, typeCode, width, height);
    if (pixels) {
        if (known) failedFiles.erase(failedFiles.begin() + (known - failedFiles.data()));
    } else if (known) {
        *known = FailedFile{path, size, seconds, nanoseconds, refusedAsNotRgb};
    } else {
        failedFiles.push_back(FailedFile{path, size, seconds, nanoseconds, refusedAsNotRgb});
    }
    return pixels;
}
