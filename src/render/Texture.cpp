#include "render/Texture.h"

#include "render/GL.h"
#include "render/SearchPaths.h"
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
#include <memory>

std::vector<TextureRecord*> textureCache;

void limitImageSizes() { Fl_RGB_Image::max_size(static_cast<size_t>(maxDecodedImageBytes)); }

namespace {

// Whatever path reaches an image reader, the limit is already in place.
const bool imageSizesLimited = (limitImageSizes(), true);

const char* const extensions[] = {".TGA", ".BMP", ".GIF", ".PNG", ".JPEG", ".JPG"};

// Copies a decoded 3-bytes-per-pixel FLTK image into RGBA, bottom row first.
// Anything that does not fit that copy is refused rather than read past.
unsigned char* copyRgbImage(Fl_RGB_Image& image, int& width, int& height) {
    width = image.w();
    height = image.h();
    if (image.fail() || width <= 0 || height <= 0) return nullptr;
    if (image.d() != 3) {
        std::printf("The image is not in RGB\n");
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
    if (infoSize < 12) return false;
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
    // FLTK decodes GIF into a colour-indexed pixmap, never 3 bytes per pixel.
    Fl_GIF_Image image(path);
    width = image.w();
    height = image.h();
    if (image.fail() || width <= 0 || height <= 0) return nullptr;
    if (image.d() != 3) {
        std::printf("The image is not in RGB\n");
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

TextureRecord* useTexture(const char* name, bool repeatS, bool repeatT) {
    if (!name) name = "";
    // The common path, every draw: whole-name compare, bind, nothing else.
    for (TextureRecord* record : textureCache) {
        if (record->name == name) {
            glBindTexture(GL_TEXTURE_2D, record->textureId);
            return record;
        }
    }

    int typeCode = imageTypeOf(name);
    if (static_cast<unsigned int>(typeCode) > 6) {
        std::printf("!! Unrecognized type of image `%s'~\n", name);
        return nullptr;
    }

    char path[200];
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    for (const std::string& directory : textureSearchPaths) {
        std::snprintf(path, sizeof path, "%s/%s", directory.c_str(), name);
        pixels = loadImage(path, typeCode, width, height);
        if (pixels) break;
    }
    if (!pixels) {
        std::printf("!! Couldn't load texture `%s'~\n", name);
        return nullptr;
    }

    TextureRecord* record = new TextureRecord{name, path, pixels, width, height, 0};
    textureCache.push_back(record);

    glGenTextures(1, &record->textureId);
    std::printf("Created texture %u for %s\n", record->textureId, name);
    glBindTexture(GL_TEXTURE_2D, record->textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatS ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeatT ? GL_REPEAT : GL_CLAMP);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int rc = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    std::printf("Build MipMap(%d %d) returns %d = %s (%d)\n", width, height, rc,
                reinterpret_cast<const char*>(gluErrorString(static_cast<GLenum>(rc))), rc);
    return record;
}
