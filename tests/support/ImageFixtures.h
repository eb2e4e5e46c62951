// Small image files for the loader tests, written on the spot: PNG and JPEG
// through libpng and libjpeg, BMP, TGA and GIF byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Bytes of a then b, for building files piece by piece.
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A fresh directory under /tmp, removed with everything in it when the test
// process ends.
std::string makeFixtureDirectory();

void writeBytes(const std::string& path, const Bytes& bytes);
// The lowest bytes of value, least significant first.
void putLittle(Bytes& out, std::uint32_t value, int bytes);
Bytes readBytes(const std::string& path);

// PNG of the given libpng colour type (PNG_COLOR_TYPE_RGB, _RGBA, _GRAY,
// _GRAY_ALPHA or _PALETTE), samples top row first. For palette images,
// palette holds RGB triples and transparentEntries, when not 0, adds a tRNS
// chunk making that many leading entries half transparent.
void writePng(const std::string& path, int width, int height, int colourType, const Bytes& samples,
              const Bytes& palette = {}, int transparentEntries = 0);
// JPEG with 1 (grey), 3 (RGB) or 4 (CMYK) components, top row first, best
// quality.
void writeJpeg(const std::string& path, int width, int height, int components, const Bytes& samples);

// A BMP's file header and 40-byte info header, for a file in which
// betweenBytes (bit masks, colour table) and then pixelBytes of pixel data
// follow; tableEntries and compression go into the header as they are.
Bytes bmpHeaders(int width, int height, int bits, std::uint32_t compression, std::uint32_t tableEntries,
                 size_t betweenBytes, size_t pixelBytes);

// BMP with an info header of 40 bytes, stored bottom-up (top-down for a
// negative height). Pixels are given top row first as
// RGB triples (24 bits), BGRA quads (32 bits) or palette indices (8 bits).
// paletteSize is written into the header as it is; palette holds that many
// RGB triples only when it is at most 256.
Bytes bmpFile(int width, int height, int bits, const Bytes& pixels, const Bytes& palette = {},
              std::uint32_t paletteSize = 0);

// An 18-byte TGA header.
struct TgaHeader {
    int idLength = 0;
    int colourMapType = 0;
    int imageType = 2;
    int firstEntry = 0;
    int mapLength = 0;
    int entrySize = 0;
    int width = 1;
    int height = 1;
    int depth = 24;
    int descriptor = 0;
    Bytes bytes() const;
};

// A 4 x 4 RGB PNG of one colour, written beside the path and renamed into
// place as editors save: a reader never sees half of it.
void writePlainPng(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// A 2 x 2 GIF in two colours.
Bytes smallGif();
