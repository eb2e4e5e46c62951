#include "render/ImageData.h"

#include "render/Tga.h"

#include <png.h>

#include <csetjmp>
#include <cstdio> // before jpeglib.h, which uses FILE
#include <cstring>
#include <jpeglib.h>
#include <memory>

namespace {

bool sizeAllowed(unsigned long long width, unsigned long long height) {
    return width > 0 && height > 0 && width * height * 4 <= maxDecodedImageBytes;
}

// ---------------------------------------------------------------- PNG

unsigned char* decodePng(const unsigned char* data, std::size_t size, int& width, int& height, ImageAlpha alpha) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return nullptr;
    }
    // Every kind of PNG comes out as 8-bit RGBA, unpremultiplied: grey is
    // widened, palettes looked up, transparency made an alpha channel.
    image.format = PNG_FORMAT_RGBA;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[PNG_IMAGE_SIZE(image)]);
    // A negative stride stores the rows bottom first, as GL wants them.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.get(), stride, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    applyImageAlpha(pixels.get(), static_cast<std::size_t>(image.width) * image.height, alpha);
    return pixels.release();
}

// ---------------------------------------------------------------- JPEG

// Progressive files can carry any number of scans, each a pass over the
// whole picture; real ones have about ten. A damaged file with thousands
// would keep the decoder busy for minutes.
const int maxJpegScans = 200;

struct JpegJob {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf failed;
    unsigned char* pixels = nullptr;
};

void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegJob*>(info->client_data)->failed, 1); }
// The library's warnings about damaged data are not the user's business.
void jpegQuiet(j_common_ptr) {}
void jpegProgress(j_common_ptr info) {
    j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > maxJpegScans) jpegFailed(info);
}

unsigned char* decodeJpeg(const unsigned char* data, std::size_t size, int& width, int& height, ImageAlpha alpha) {
    if (size == 0) return nullptr;
    // On the heap: what changes after setjmp must not live in a local the
    // jump could restore.
    std::unique_ptr<JpegJob> job(new JpegJob());
    jpeg_decompress_struct& info = job->info;
    info.err = jpeg_std_error(&job->errors);
    info.client_data = job.get();
    job->errors.error_exit = jpegFailed;
    job->errors.output_message = jpegQuiet;
    if (setjmp(job->failed)) {
        jpeg_destroy_decompress(&info);
        delete[] job->pixels;
        return nullptr;
    }
    jpeg_create_decompress(&info);
    job->progress.progress_monitor = jpegProgress;
    info.progress = &job->progress;
    // Enough for the largest picture allowed; more is a damaged file.
    info.mem->max_memory_to_use = 512L << 20;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    if (!sizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // Colour and grey pictures come out as RGBA; printing inks do not.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        refuseNotRgb();
        return nullptr;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * 4;
    job->pixels = new unsigned char[rowBytes * info.output_height];
    while (info.output_scanline < info.output_height) {
        // Bottom row first.
        JSAMPROW row = job->pixels + rowBytes * (info.output_height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // JPEG has no alpha: every pixel is opaque already.
    (void)alpha;
    unsigned char* pixels = job->pixels;
    job->pixels = nullptr;
    return pixels;
}

} // namespace

void refuseNotRgb() { std::printf("The image is not in RGB\n"); }

void applyImageAlpha(unsigned char* rgba, std::size_t pixelCount, ImageAlpha alpha) {
    if (alpha == ImageAlpha::premultiplied) {
        premultiplyAlpha(rgba, pixelCount);
    } else if (alpha == ImageAlpha::dropped) {
        for (std::size_t i = 0; i < pixelCount; ++i) rgba[4 * i + 3] = 255;
    }
}

void premultiplyAlpha(unsigned char* rgba, std::size_t pixelCount) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
        unsigned char* pixel = rgba + 4 * i;
        if (pixel[3] == 255) continue;
        const double a = pixel[3] / 255.0;
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<unsigned char>(static_cast<int>((pixel[c] / 255.0) * a * 255.0));
    }
}

unsigned char* decodeImageData(const unsigned char* data, std::size_t size, int typeCode, int& width, int& height,
                               ImageAlpha alpha) {
    switch (typeCode) {
    case IMAGE_TGA:
        return readTgaData(data, size, width, height, 4);
    case IMAGE_PNG:
        return decodePng(data, size, width, height, alpha);
    case IMAGE_JPEG:
    case IMAGE_JPG:
        return decodeJpeg(data, size, width, height, alpha);
    default:
        return nullptr;
    }
}

