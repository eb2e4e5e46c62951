#include "render/ImageDecode.h"

#include "render/ImageChecks.h"
#include "render/RegularFile.h"
#include "render/Tga.h"

#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_GIF_Image.H>
#include <FL/Fl_Image.H>

#include <sys/stat.h>
#include <unistd.h>


#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

void limitImageSizes() { Fl_RGB_Image::max_size(static_cast<size_t>(maxDecodedImageBytes)); }

namespace {

// Whatever path reaches an image reader, the limit is already in place.
const bool imageSizesLimited = (limitImageSizes(), true);

const char* const extensions[] = {".TGA", ".BMP", ".GIF", ".PNG", ".JPEG", ".JPG"};

// Pictures are decoded on the town's reader thread as well as the window's.
std::atomic<unsigned long> decodeCount{0};

// ---------------------------------------------------------------- toolkit

// A decoded FLTK image of 1 to 4 bytes per pixel (grey, grey and alpha,
// RGB, RGBA) copied into RGBA, bottom row first. Anything that does not fit
// that copy is refused rather than read past.
unsigned char* rgbaFromToolkit(Fl_Image& image, int& width, int& height, bool zeroAlphaMeansOpaque,
                               ImageAlpha alpha) {
    width = image.w();
    height = image.h();
    const int depth = image.d();
    if (image.fail() || width <= 0 || height <= 0) return nullptr;
    if (depth < 1 || depth > 4) {
        refuseNotRgb();
        return nullptr;
    }
    if (static_cast<unsigned long long>(width) * height * 4 > maxDecodedImageBytes) return nullptr;
    const long long rowBytes = static_cast<long long>(depth) * width;
    const long long stride = image.ld() ? image.ld() : rowBytes;
    if (image.count() < 1 || !image.data() || !image.data()[0] || stride < rowBytes) return nullptr;

    const unsigned char* source = reinterpret_cast<const unsigned char*>(image.data()[0]);
    const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
    std::unique_ptr<unsigned char[]> out(new unsigned char[pixelCount * 4]);
    bool anyAlpha = false;
    for (int row = 0; row < height; ++row) {
        const unsigned char* line = source + row * stride;
        // FLTK's rows run top first.
        unsigned char* target = out.get() + static_cast<std::size_t>(height - 1 - row) * width * 4;
        for (int x = 0; x < width; ++x, line += depth, target += 4) {
            const bool grey = depth < 3;
            target[0] = line[0];
            target[1] = grey ? line[0] : line[1];
            target[2] = grey ? line[0] : line[2];
            target[3] = depth == 2 ? line[1] : depth == 4 ? line[3] : 255;
            anyAlpha = anyAlpha || target[3] != 0;
        }
    }
    // A 32-bit BMP whose fourth bytes are all 0 leaves them unused, as most
    // writers do; taken as alpha, the picture would vanish.
    if (zeroAlphaMeansOpaque && !anyAlpha) applyImageAlpha(out.get(), pixelCount, ImageAlpha::dropped);
    applyImageAlpha(out.get(), pixelCount, alpha);
    return out.release();
}

// The name under which FLTK opens the file already open as descriptor: the
// very file that was checked, even if the path has changed since.
std::string toolkitPath(int descriptor, const char* path) {
    std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
    struct stat byDescriptor, byName;
    if (stat(opened.c_str(), &byName) == 0 && fstat(descriptor, &byDescriptor) == 0 &&
        byName.st_ino == byDescriptor.st_ino && byName.st_dev == byDescriptor.st_dev)
        return opened;
    return path;
}

// The BMP and GIF readers: the file is read whole (a regular file only),
// checked, and then decoded by FLTK from that same open file.
unsigned char* loadThroughToolkit(const char* path, int typeCode, int& width, int& height, ImageAlpha alpha) {
    if (!path) {
        std::printf("No filename given.\n");
        return nullptr;
    }
    FileRead why;
    int descriptor = openRegularFile(path, why);
    if (descriptor < 0) {
        width = height = 0;
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    // No GIF of this program comes near 16 MiB; BMP headers and palettes
    // fill a few kilobytes at most beyond the pixels.
    const std::size_t limit = typeCode == IMAGE_GIF ? 16u << 20 : maxImageFileBytes;
    bool safe = readOpenFile(descriptor, bytes, limit) == FileRead::ok &&
                (typeCode == IMAGE_GIF ? gifLooksSafe(bytes.data(), bytes.size())
                                       : bmpLooksSafe(bytes.data(), bytes.size()));
    unsigned char* pixels = nullptr;
    width = height = 0;
    if (safe) {
        ++decodeCount;
        const std::string opened = toolkitPath(descriptor, path);
        if (typeCode == IMAGE_GIF) {
            // FLTK decodes GIF into a colour-indexed pixmap; its RGBA copy
            // has alpha 0 where the GIF is transparent.
            Fl_GIF_Image gif(opened.c_str());
            width = gif.w();
            height = gif.h();
            if (!gif.fail() && width > 0 && height > 0) {
                Fl_RGB_Image rgba(&gif, FL_BLACK);
                pixels = rgbaFromToolkit(rgba, width, height, false, alpha);
            }
        } else {
            Fl_BMP_Image bmp(opened.c_str());
            pixels = rgbaFromToolkit(bmp, width, height, true, alpha);
        }
    }
    close(descriptor);
    return pixels;
}

// The PNG, JPEG and TGA readers: the file read whole, then decoded in memory.
unsigned char* loadFromMemory(const char* path, int typeCode, int& width, int& height, ImageAlpha alpha) {
    if (!path) {
        if (typeCode == IMAGE_TGA) return readTga(path, width, height, 4);
        std::printf("No filename given.\n");
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    FileRead read = readRegularFile(path, bytes, typeCode == IMAGE_TGA ? tgaMaxFileBytes : maxImageFileBytes);
    if (read != FileRead::ok) {
        if (typeCode == IMAGE_TGA) tgaLastError = read == FileRead::tooLarge ? TGA_FILE_TOO_LARGE : TGA_CANNOT_OPEN;
        return nullptr;
    }
    ++decodeCount;
    return decodeImageData(bytes.data(), bytes.size(), typeCode, width, height, alpha);
}

// A file that did not decode, as it was when it failed.
struct FailedFile {
    std::string path;
    long long size;
    long long modifiedSeconds;
    long modifiedNanoseconds;
};

std::vector<FailedFile> failedFiles;

} // namespace

unsigned char* flipRows(const unsigned char* pixels, int width, int height) {
    if (!pixels) return nullptr;
    size_t rowBytes = static_cast<size_t>(width) * 4;
    unsigned char* flipped = new unsigned char[rowBytes * height];
    for (int i = 0; i < height; ++i)
        std::memcpy(flipped + rowBytes * i, pixels + rowBytes * (height - 1 - i), rowBytes);
    return flipped;
}

unsigned char* loadBmpImage(const char* path, int& width, int& height, ImageAlpha alpha) {
    return loadThroughToolkit(path, IMAGE_BMP, width, height, alpha);
}

unsigned char* loadGifImage(const char* path, int& width, int& height, ImageAlpha alpha) {
    return loadThroughToolkit(path, IMAGE_GIF, width, height, alpha);
}

unsigned char* loadPngImage(const char* path, int& width, int& height, ImageAlpha alpha) {
    return loadFromMemory(path, IMAGE_PNG, width, height, alpha);
}

unsigned char* loadJpegImage(const char* path, int& width, int& height, ImageAlpha alpha) {
    return loadFromMemory(path, IMAGE_JPEG, width, height, alpha);
}

unsigned char* decodeImageFile(const char* path, const std::vector<unsigned char>& bytes, int typeCode, int& width,
                               int& height, ImageAlpha alpha) {
    if (typeCode == IMAGE_BMP || typeCode == IMAGE_GIF) return loadThroughToolkit(path, typeCode, width, height, alpha);
    if (typeCode == IMAGE_TGA && bytes.size() > tgaMaxFileBytes) return nullptr;
    ++decodeCount;
    return decodeImageData(bytes.data(), bytes.size(), typeCode, width, height, alpha);
}

unsigned char* loadImage(const char* path, int typeCode, int& width, int& height, ImageAlpha alpha) {
    switch (typeCode) {
    case IMAGE_TGA:
        return loadFromMemory(path, IMAGE_TGA, width, height, alpha);
    case IMAGE_BMP:
        return loadBmpImage(path, width, height, alpha);
    case IMAGE_GIF:
        return loadGifImage(path, width, height, alpha);
    case IMAGE_PNG:
        return loadPngImage(path, width, height, alpha);
    case IMAGE_JPEG:
    case IMAGE_JPG:
        return loadJpegImage(path, width, height, alpha);
    default:
        std::printf("Unknown image file format\n");
        return nullptr;
    }
}

int imageTypeOf(const char* fileName) {
    const int code = imageTypeOfName(fileName);
    if (code < 0 && fileName) std::printf("Not supported image format...\n");
    return code;
}

int imageTypeOfName(const char* fileName) {
    if (!fileName) return -1;
    const char* lastComponent = fileName;
    for (const char* c = fileName; *c; ++c)
        if (*c == '/' || *c == '\\') lastComponent = c + 1;
    const char* dot = std::strrchr(lastComponent, '.');
    std::string extension = dot ? dot : "";
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int code = 0; code < static_cast<int>(sizeof extensions / sizeof extensions[0]); ++code)
        if (extension == extensions[code]) return code;
    return -1;
}

unsigned long imageDecodeCount() { return decodeCount; }

unsigned char* loadImageUnlessFailedBefore(const char* path, int typeCode, int& width, int& height,
                                           ImageAlpha alpha) {
    struct stat status;
    if (!path || stat(path, &status) != 0) return loadImage(path, typeCode, width, height, alpha);
    long long size = status.st_size;
    long long seconds = status.st_mtim.tv_sec;
    long nanoseconds = status.st_mtim.tv_nsec;

    FailedFile* known = nullptr;
    for (FailedFile& failed : failedFiles)
        if (failed.path == path) known = &failed;
    if (known && known->size == size && known->modifiedSeconds == seconds &&
        known->modifiedNanoseconds == nanoseconds) {
        width = height = 0;
        return nullptr;
    }

    unsigned char* pixels = loadImage(path, typeCode, width, height, alpha);
    if (pixels) {
        if (known) failedFiles.erase(failedFiles.begin() + (known - failedFiles.data()));
    } else if (known) {
        *known = FailedFile{path, size, seconds, nanoseconds};
    } else {
        failedFiles.push_back(FailedFile{path, size, seconds, nanoseconds});
    }
    return pixels;
}
