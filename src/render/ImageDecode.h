// Image files decoded into RGBA pixel buffers, without GL: the file type
// from a name's extension; PNG through libpng, JPEG through libjpeg and TGA
// through the program's own reader, all from the file's bytes in memory;
// BMP and GIF through FLTK's readers, behind checks that keep damaged files
// away from them.
#pragma once

#include "render/ImageData.h"

#include <cstddef>
#include <vector>

// The type code of a file name, or -1 (with a message) when its extension is
// missing or not one of .tga, .bmp, .gif, .png, .jpeg and .jpg.
int imageTypeOf(const char* fileName);
// The same without the message.
int imageTypeOfName(const char* fileName);

// Every reader returns a new[] buffer of width x height x 4 bytes (R, G, B,
// A), bottom row first, or null. width and height are written as soon as the
// decoder knows them. Grey, grey with alpha, palette and RGBA pictures are
// all widened to RGBA. Only regular files are read (see RegularFile.h), none
// longer than maxImageFileBytes. A picture that decodes but still cannot
// become a texture (a CMYK JPEG) prints "The image is not in RGB"; files
// that are missing or do not decode give null without a message.
unsigned char* loadImage(const char* path, int typeCode, int& width, int& height,
                         ImageAlpha alpha = ImageAlpha::dropped);
unsigned char* loadBmpImage(const char* path, int& width, int& height, ImageAlpha alpha = ImageAlpha::dropped);
unsigned char* loadGifImage(const char* path, int& width, int& height, ImageAlpha alpha = ImageAlpha::dropped);
unsigned char* loadPngImage(const char* path, int& width, int& height, ImageAlpha alpha = ImageAlpha::dropped);
unsigned char* loadJpegImage(const char* path, int& width, int& height, ImageAlpha alpha = ImageAlpha::dropped);

// The picture of a file already read whole from path: PNG, JPEG and TGA
// decoded from its bytes, BMP and GIF by the toolkit from the file itself,
// behind the same checks as loadImage. Safe on any thread.
unsigned char* decodeImageFile(const char* path, const std::vector<unsigned char>& bytes, int typeCode, int& width,
                               int& height, ImageAlpha alpha);

// loadImage for the texture cache, which asks again for a failed name from
// time to time. A file that failed to decode is not decoded again until its
// size or modification time changes, and what its reader printed is not
// printed again: a broken file costs its decoding and its message once.
// Missing files are not remembered, so one that appears later is read at
// its next use.
unsigned char* loadImageUnlessFailedBefore(const char* path, int typeCode, int& width, int& height,
                                           ImageAlpha alpha = ImageAlpha::dropped);

// How many files have been handed to a decoder since the program started.
unsigned long imageDecodeCount();

// A new buffer of the same RGBA picture with its rows in reverse order.
unsigned char* flipRows(const unsigned char* pixels, int width, int height);

// Longest image file read: a picture at the size cap stored raw, with room
// for its headers, palette and trailing chunks.
constexpr std::size_t maxImageFileBytes = static_cast<std::size_t>(maxDecodedImageBytes) + (2u << 20);

// Sets FLTK's limit on decoded image size. Program entry calls it before any
// image is read (this unit also calls it when the program starts).
void limitImageSizes();
