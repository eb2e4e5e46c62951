/*
 * Encodes a Canvas as PNG, JPEG, BMP or TGA. The writers share one path: openForWriting yields an
 * owning File, Canvas::bytes converts the picture to 8-bit rows with the top row first, and the
 * pixels are then encoded in the order the format wants. PNG and JPEG go through libpng and
 * libjpeg, while BMP and TGA are written by hand with putLittle. The File closes itself on every
 * return.
 */
#include "ImageFiles.h"

#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace {

struct FileCloser {
    // unique_ptr calls its deleter only for a non-null pointer, so a failed open never reaches
    // fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForWriting(const std::string& path) {
    // Binary mode matters: text mode on Windows would expand each 0x0A byte and corrupt the image.
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) std::perror(path.c_str());
    return file;
}

void putLittle(std::FILE* f, unsigned value, int bytes) {
    // Emits the lowest byte first whatever the host byte order: 54 in four bytes is 36 00 00 00 in
    // hex.
    for (int i = 0; i < bytes; ++i) std::fputc((value >> (8 * i)) & 0xFF, f);
}

} // namespace

bool writePng(const Canvas& canvas, const std::string& path) {
    File file = openForWriting(path);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The order of the tests matters: png_jmpbuf needs a valid png, so setjmp is reached only when
    // both structs exist.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "%s: PNG encoding failed\n", path.c_str());
        return false;
    }
    std::vector<unsigned char> bytes = canvas.bytes(false);
    png_init_io(png, file.get());
    png_set_IHDR(png, info, canvas.width, canvas.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Fast compression: the files are rebuilt on every clean build.
    png_set_compression_level(png, 3);
    // The header goes out here, so size, colour type and compression level must be set before this
    // call.
    png_write_info(png, info);
    // Rows are packed without padding, so row y starts at y * width * 3.
    for (int y = 0; y < canvas.height; ++y) png_write_row(png, &bytes[static_cast<size_t>(y) * canvas.width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeJpeg(const Canvas& canvas, const std::string& path, int quality) {
    File file = openForWriting(path);
    if (!file) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // libjpeg requires the error manager to be in place before jpeg_create_compress, which may
    // already report errors.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = canvas.width;
    cinfo.image_height = canvas.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that field is set first; quality follows because
    // this call installs its own default.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> bytes = canvas.bytes(false);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &bytes[static_cast<size_t>(cinfo.next_scanline) * canvas.width * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool writeBmp(const Canvas& canvas, const std::string& path) {
    File file = openForWriting(path);
    if (!file) return false;
    std::FILE* f = file.get();
    // Rounds each row up to a multiple of four bytes, as BMP requires: a width of 5 needs 15 bytes
    // and takes 16.
    unsigned rowBytes = (canvas.width * 3 + 3) & ~3u;
    unsigned dataBytes = rowBytes * canvas.height;
    std::fputc('B', f);
    std::fputc('M', f);
    // 54 is the 14-byte file header plus the 40-byte info header; no palette follows.
    putLittle(f, 54 + dataBytes, 4);
    putLittle(f, 0, 4);
    putLittle(f, 54, 4); // pixel data offset
    putLittle(f, 40, 4); // info header size
    putLittle(f, canvas.width, 4);
    putLittle(f, canvas.height, 4); // positive: bottom row first
    putLittle(f, 1, 2); // planes
    putLittle(f, 24, 2); // bits per pixel
    putLittle(f, 0, 4); // no compression
    putLittle(f, dataBytes, 4);
    putLittle(f, 2835, 4); // 72 dpi
    putLittle(f, 2835, 4);
    putLittle(f, 0, 4); // no palette
    putLittle(f, 0, 4);
    std::vector<unsigned char> bytes = canvas.bytes(false);
    // The pixel loop overwrites only the first width * 3 bytes, so the padding at the end stays
    // zero for every row.
    std::vector<unsigned char> row(rowBytes, 0);
    for (int y = canvas.height - 1; y >= 0; --y) {
        const unsigned char* src = &bytes[static_cast<size_t>(y) * canvas.width * 3];
        for (int x = 0; x < canvas.width; ++x) {
            // BMP stores blue first, so red and blue trade places.
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
        std::fwrite(row.data(), 1, rowBytes, f);
    }
    return std::ferror(f) == 0;
}

bool writeTga(const Canvas& canvas, const std::string& path, bool rle, bool topFirst) {
    File file = openForWriting(path);
    if (!file) return false;
    std::FILE* f = file.get();
    // Zero filling leaves the ID length, colour map and origin fields empty, so pixel data follows
    // straight after these 18 bytes.
    unsigned char header[18] = {};
    // Type 2 is uncompressed true colour, type 10 the run-length encoded form.
    header[2] = rle ? 10 : 2;
    // Width and height are 16-bit fields, low byte first, so neither may exceed 65535.
    header[12] = canvas.width & 0xFF;
    header[13] = canvas.width >> 8;
    header[14] = canvas.height & 0xFF;
    header[15] = canvas.height >> 8;
    header[16] = 32;
    header[17] = 8 | (topFirst ? 0x20 : 0); // 8 alpha bits; origin top-left or bottom-left
    std::fwrite(header, 1, sizeof header, f);

    std::vector<unsigned char> bytes = canvas.bytes(true);
    // Pixels in file order as B, G, R, A words.
    std::vector<unsigned> order;
    order.reserve(static_cast<size_t>(canvas.width) * canvas.height);
    for (int i = 0; i < canvas.height; ++i) {
        // order follows the file's row order, so the flip happens here once and both encodings
        // below can go straight through it.
        int y = topFirst ? i : canvas.height - 1 - i;
        for (int x = 0; x < canvas.width; ++x) {
            const unsigned char* p = &bytes[(static_cast<size_t>(y) * canvas.width + x) * 4];
            unsigned a = p[3];
            // Fully transparent pixels all become one value, so runs form.
            order.push_back(a == 0 ? 0 : (p[2] | (p[1] << 8) | (p[0] << 16) | (a << 24)));
        }
    }
    if (!rle) {
        for (unsigned v : order) putLittle(f, v, 4);
        return std::ferror(f) == 0;
    }
    // Packets never cross a row end, as the format recommends.
    size_t width = canvas.width;
    for (size_t rowStart = 0; rowStart < order.size(); rowStart += width) {
        size_t i = rowStart, end = rowStart + width;
        while (i < end) {
            // A packet holds at most 128 pixels because its count is stored minus one in seven
            // bits. Three equal pixels give the header byte 0x82 followed by one pixel.
            size_t run = 1;
            while (i + run < end && run < 128 && order[i + run] == order[i]) ++run;
            if (run >= 2) {
                std::fputc(0x80 | static_cast<int>(run - 1), f);
                putLittle(f, order[i], 4);
                i += run;
                continue;
            }
            // A raw packet stops just before the next equal pair so that pair can start a run: A B
            // B becomes raw A, then a run of two B. Here the high bit of the header stays clear.
            size_t raw = 1;
            while (i + raw < end && raw < 128 && !(i + raw + 1 < end && order[i + raw] == order[i + raw + 1])) ++raw;
            std::fputc(static_cast<int>(raw - 1), f);
            for (size_t k = 0; k < raw; ++k) putLittle(f, order[i + k], 4);
            i += raw;
        }
    }
    return std::ferror(f) == 0;
}
