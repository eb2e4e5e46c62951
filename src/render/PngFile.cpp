#include "render/PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// libpng's own writer reports a short write only as "Write Error"; this one
// keeps the system's reason before libpng jumps out.
struct Output {
    FILE* file;
    int error;
};

void writeData(png_structp png, png_bytep data, png_size_t length) {
    Output* output = static_cast<Output*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, output->file) != length) {
        output->error = errno;
        png_error(png, "write failed");
    }
}

void flushData(png_structp png) {
    Output* output = static_cast<Output*>(png_get_io_ptr(png));
    if (std::fflush(output->file) != 0) {
        output->error = errno;
        png_error(png, "write failed");
    }
}

} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& bottomUpRgb,
              std::string& error) {
    error.clear();
    if (width <= 0 || height <= 0 || bottomUpRgb.size() != static_cast<size_t>(width) * height * 3) {
        error = "no picture";
        return false;
    }
    // On the heap: what the writer changes after setjmp must not live in a
    // local the jump could restore.
    const std::unique_ptr<Output> held(new Output{std::fopen(path.c_str(), "wb"), 0});
    Output& output = *held;
    if (!output.file) {
        error = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(output.file);
        error = output.error ? std::strerror(output.error) : "cannot encode the picture";
        return false;
    }
    png_set_write_fn(png, &output, writeData, flushData);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL reads rows bottom first; PNG stores them top first.
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, const_cast<png_bytep>(&bottomUpRgb[static_cast<size_t>(row) * width * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Data still buffered is written here; a full disk often shows only now.
    if (std::fflush(output.file) != 0 || std::ferror(output.file)) {
        error = std::strerror(errno);
        std::fclose(output.file);
        return false;
    }
    if (std::fclose(output.file) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
