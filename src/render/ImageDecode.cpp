#include "render/ImageDecode.h"

#include "render/ImageChecks.h"
#include "render/Tga.h"

#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_GIF_Image.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_PNG_Image.H>

#include <cctype>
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

// Whether the file at path passes check, read whole (up to limit bytes).
bool filePasses(const char* path, bool (*check)(const unsigned char*, std::size_t), std::size_t limit) {
    std::vector<unsigned char> bytes;
    return readWholeFile(path, bytes, limit) && check(bytes.data(), bytes.size());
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
    // Headers and palettes fill a few kilobytes at most beyond the pixels.
    if (!filePasses(path, bmpLooksSafe, maxDecodedImageBytes + (1u << 20))) {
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
    // No GIF of this program comes near 16 MiB.
    if (!filePasses(path, gifLooksSafe, 16u << 20)) {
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
