// Whole image files already in memory decoded into RGBA pixel buffers:
// PNG through libpng, JPEG through libjpeg, TGA through the program's own
// reader. No file is opened here and no toolkit is needed, so the fuzz
// target runs this very code.
#pragma once

#include <cstddef>

// Image type codes, from the file name's extension (case does not matter).
enum ImageType {
    IMAGE_TGA = 0,
    IMAGE_BMP = 1,
    IMAGE_GIF = 2,
    IMAGE_PNG = 3,
    IMAGE_JPEG = 4,
    IMAGE_JPG = 5,
};

// What becomes of a picture's alpha channel. An object that blends keeps it,
// with the colours premultiplied by it (it blends with GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA); an object that does not blend gets the colours
// as stored and alpha 255 everywhere. TGA pictures always come
// premultiplied with their alpha, whichever is asked. A model's pictures keep
// it as stored: its materials test or blend by it themselves.
enum class ImageAlpha { dropped, premultiplied, kept };

// A whole PNG, JPEG or TGA file, decoded into a new[] buffer of width x
// height x 4 bytes (R, G, B, A), bottom row first, or null. width and
// height are written as soon as the decoder knows them. Every kind of PNG
// and grey and colour JPEGs come out as RGBA; a CMYK JPEG prints "The image
// is not in RGB". BMP and GIF codes give null (their readers need the
// file).
unsigned char* decodeImageData(const unsigned char* data, std::size_t size, int typeCode, int& width, int& height,
                               ImageAlpha alpha = ImageAlpha::dropped);

// Colours multiplied by alpha in place: trunc(c / 255 x a / 255 x 255), the
// same rounding as the TGA reader's.
void premultiplyAlpha(unsigned char* rgba, std::size_t pixelCount);

// Largest decoded picture, in bytes: 4096 x 4096 RGBA, sixteen times more
// than any image of the town. Larger pictures are refused before their
// pixels are allocated, and beyond it no header can make the readers' size
// arithmetic overflow.
constexpr unsigned long long maxDecodedImageBytes = 4096ULL * 4096ULL * 4ULL;

// Sets A to 255 everywhere, premultiplies the colours by it, or keeps it.
void applyImageAlpha(unsigned char* rgba, std::size_t pixelCount, ImageAlpha alpha);

// Prints the reader's line for a picture that decodes but cannot become a
// texture.
void refuseNotRgb();
