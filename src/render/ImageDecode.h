// Image files decoded into RGBA pixel buffers, without GL: the file type
// from a name's extension, the TGA reader and FLTK's readers behind checks
// that keep damaged files away from them.
#pragma once

// Image type codes, from the file name's extension (case does not matter).
enum ImageType {
    IMAGE_TGA = 0,
    IMAGE_BMP = 1,
    IMAGE_GIF = 2,
    IMAGE_PNG = 3,
    IMAGE_JPEG = 4,
    IMAGE_JPG = 5,
};

// The type code of a file name, or -1 (with a message) when its extension is
// missing or not one of .tga, .bmp, .gif, .png, .jpeg and .jpg.
int imageTypeOf(const char* fileName);

// Every reader returns a new[] buffer of width x height x 4 bytes (R, G, B,
// A), bottom row first, or null. width and height are written as soon as the
// decoder knows them.
unsigned char* loadImage(const char* path, int typeCode, int& width, int& height);
unsigned char* loadBmpImage(const char* path, int& width, int& height);
unsigned char* loadGifImage(const char* path, int& width, int& height);
unsigned char* loadPngImage(const char* path, int& width, int& height);
unsigned char* loadJpegImage(const char* path, int& width, int& height);

// loadImage for the texture cache, which asks again for a failed name on
// every use. A file that failed to decode is not decoded again until its size
// or modification time changes: a broken file costs its decoding (and the
// toolkit's messages and leaks on damaged files) once, not once per frame.
// The reader's own "not in RGB" line is repeated for a remembered file, as a
// fresh decode would print it. Missing files are not remembered, so one that
// appears later is read at its next use.
unsigned char* loadImageUnlessFailedBefore(const char* path, int typeCode, int& width, int& height);

// A new buffer of the same RGBA picture with its rows in reverse order.
unsigned char* flipRows(const unsigned char* pixels, int width, int height);

// Largest decoded picture FLTK's readers may allocate, in bytes: 4096 x 4096
// RGBA, sixteen times more than any image of the town. Beyond it a PNG or a
// JPEG header cannot make FLTK's size arithmetic overflow.
constexpr unsigned long long maxDecodedImageBytes = 4096ULL * 4096ULL * 4ULL;

// Sets FLTK's limit on decoded image size. Program entry calls it before any
// image is read (this unit also calls it when the program starts).
void limitImageSizes();
