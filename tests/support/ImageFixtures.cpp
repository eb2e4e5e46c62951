/*
 * Builds image files for loader tests, some encoded through libpng and libjpeg, others assembled
 * byte by byte. For a BMP, bmpFile lays out palette and pixel rows and bmpHeaders derives the
 * offsets from their lengths; BMP and TGA headers alike append their fields through putLittle in
 * file order. The BMP, TGA and GIF builders only return bytes, which writeBytes can put on disk.
 * The one shared state is the static list of directories to remove at exit.
 */
#include "support/ImageFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace {

// The error_code form of remove_all reports a failed removal instead of throwing a filesystem
// error out of the destructor.
struct FixtureDirectories {
    std::vector<std::string> made;
    ~FixtureDirectories() {
        std::error_code ignored;
        for (const std::string& d : made) std::filesystem::remove_all(d, ignored);
    }
};

// Made on first use and destroyed on a normal exit, which is when the directories go; an abort
// skips that.
FixtureDirectories& fixtureDirectories() {
    static FixtureDirectories directories;
    return directories;
}

} // namespace

// Shifts each byte down and lets the cast drop the rest, so 1078 (0x436) in 4 bytes gives 36 04 00
// 00. bytes must not exceed 4, the width of value.
void putLittle(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::string makeFixtureDirectory() {
    // mkdtemp overwrites the X's in place, so this must be a writable array; afterwards it holds
    // the real directory name.
    char pattern[] = "/tmp/plexton-images-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    fixtureDirectories().made.push_back(pattern);
    return pattern;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes readBytes(const std::string& path) {
    Bytes bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot read " + path);
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return bytes;
}

void writePng(const std::string& path, int width, int height, int colourType, const Bytes& samples,
              const Bytes& palette, int transparentEntries) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("PNG encoding failed");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    Bytes alphas;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // Stops before an incomplete last triple: 7 palette bytes give 2 colours.
        for (size_t i = 0; i + 2 < palette.size(); i += 3) colours.push_back({palette[i], palette[i + 1], palette[i + 2]});
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        if (transparentEntries > 0) {
            alphas.assign(static_cast<size_t>(transparentEntries), 128);
            png_set_tRNS(png, info, alphas.data(), transparentEntries, nullptr);
        }
    }
    png_write_info(png, info);
    // Bytes per pixel; grey and palette images take the final 1. Rows are packed without padding,
    // so row 1 of an RGB picture 2 wide starts at sample 6.
    int channels = colourType == PNG_COLOR_TYPE_RGB         ? 3
                   : colourType == PNG_COLOR_TYPE_RGBA      ? 4
                   : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                             : 1;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&samples[static_cast<size_t>(y) * width * channels]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void writeJpeg(const std::string& path, int width, int height, int components, const Bytes& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    // jpeg_set_defaults picks the file's colour space from this, so it must come first; the
    // quality comes after, or the defaults would replace it.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[static_cast<size_t>(cinfo.next_scanline) * width * components]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

Bytes bmpFile(int width, int height, int bits, const Bytes& pixels, const Bytes& palette, std::uint32_t paletteSize) {
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits need 9 bytes, and (72 +
    // 31) / 32 * 4 gives 12.
    int rowBytes = ((width * bits + 31) / 32) * 4;
    int rows = height < 0 ? -height : height;
    Bytes data;
    // Bottom row first, or top row first for a negative height.
    for (int i = 0; i < rows; ++i) {
        int y = height < 0 ? i : rows - 1 - i;
        Bytes row;
        for (int x = 0; x < width; ++x) {
            // The file stores blue first, so RGB input is reversed here; 32-bit input already
            // comes as BGRA. Other depths take one byte per pixel.
            if (bits == 24) {
                const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
                row.insert(row.end(), {p[2], p[1], p[0]});
            } else if (bits == 32) {
                const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                row.insert(row.end(), {p[0], p[1], p[2], p[3]});
            } else {
                row.push_back(pixels[static_cast<size_t>(y) * width + x]);
            }
        }
        row.resize(static_cast<size_t>(rowBytes), 0);
        data.insert(data.end(), row.begin(), row.end());
    }
    Bytes paletteBytes;
    for (size_t i = 0; i + 2 < palette.size(); i += 3)
        paletteBytes.insert(paletteBytes.end(), {palette[i + 2], palette[i + 1], palette[i], 0});
    // The pixel offset follows the palette bytes really present, not paletteSize, so a header can
    // claim 1000 entries with no palette while the pixels still start at byte 54.
    return bmpHeaders(width, height, bits, 0, paletteSize, paletteBytes.size(), data.size()) + paletteBytes + data;
}

Bytes bmpHeaders(int width, int height, int bits, std::uint32_t compression, std::uint32_t tableEntries,
                 size_t betweenBytes, size_t pixelBytes) {
    // 14 bytes of file header and 40 of info header, then whatever lies between: a 256-entry
    // palette of 1024 bytes gives 1078.
    const std::uint32_t offset = 54 + static_cast<std::uint32_t>(betweenBytes);
    Bytes out{'B', 'M'};
    putLittle(out, offset + static_cast<std::uint32_t>(pixelBytes), 4);
    putLittle(out, 0, 4);
    putLittle(out, offset, 4);
    putLittle(out, 40, 4);
    putLittle(out, static_cast<std::uint32_t>(width), 4);
    // A negative height wraps to its two's complement form, so -2 is stored as FE FF FF FF.
    putLittle(out, static_cast<std::uint32_t>(height), 4);
    putLittle(out, 1, 2);
    putLittle(out, static_cast<std::uint32_t>(bits), 2);
    putLittle(out, compression, 4);
    putLittle(out, static_cast<std::uint32_t>(pixelBytes), 4);
    putLittle(out, 2835, 4);
    putLittle(out, 2835, 4);
    putLittle(out, tableEntries, 4);
    putLittle(out, 0, 4);
    return out;
}

// The field widths add up to 18 bytes, and their order is the file's layout. A value too wide for
// its field loses its high bytes: a depth of 300 is written as 44.
Bytes TgaHeader::bytes() const {
    Bytes out;
    putLittle(out, static_cast<std::uint32_t>(idLength), 1);
    putLittle(out, static_cast<std::uint32_t>(colourMapType), 1);
    putLittle(out, static_cast<std::uint32_t>(imageType), 1);
    putLittle(out, static_cast<std::uint32_t>(firstEntry), 2);
    putLittle(out, static_cast<std::uint32_t>(mapLength), 2);
    putLittle(out, static_cast<std::uint32_t>(entrySize), 1);
    putLittle(out, 0, 2);
    putLittle(out, 0, 2);
    putLittle(out, static_cast<std::uint32_t>(width), 2);
    putLittle(out, static_cast<std::uint32_t>(height), 2);
    putLittle(out, static_cast<std::uint32_t>(depth), 1);
    putLittle(out, static_cast<std::uint32_t>(descriptor), 1);
    return out;
}

Bytes smallGif() {
    // GIF89a, 2 x 2, a global table of two colours (red, blue), one image
    // whose LZW data (minimum code size 2) encodes the indices 0 1 1 0.
    return {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0,
            255, 0, 0, 0, 0, 255,
            0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0,
            2, 3, 0x44, 0x02, 0x05, 0,
            0x3B};
}

void writePlainPng(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bytes samples;
    for (int i = 0; i < 16; ++i) samples.insert(samples.end(), {r, g, b});
    // Sits in the same directory as path, so the rename stays within one file system and replaces
    // an existing file in one step.
    const std::string beside = path + ".new.png";
    writePng(beside, 4, 4, PNG_COLOR_TYPE_RGB, samples);
    if (std::rename(beside.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot rename " + beside);
}
