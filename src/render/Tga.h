// Reader for Truevision TGA files: colour-mapped, true-colour and grey,
// plain or run-length encoded, in any of the four pixel orders.
#pragma once

#include <cstddef>

// Why the last readTga call that failed on this thread gave up (pictures are
// read on the town reader's thread too). A successful read leaves it.
extern thread_local int tgaLastError;

enum TgaError {
    TGA_SHORT_HEADER = 1, // fewer than 18 header bytes
    TGA_CANNOT_OPEN = 2, // the file cannot be opened, or is not a regular file
    TGA_BAD_COMPONENTS = 3, // components is not 3 or 4
    TGA_ID_SKIP_FAILED = 4, // no longer given: read whole, an image ID past the end leaves nothing to read
    TGA_NO_IMAGE_DATA = 5, // image type 0
    TGA_MAP_WITH_GREY = 6, // a colour map together with a grey-scale type
    TGA_BAD_MAP_ENTRY_SIZE = 7, // colour-map entries not 15, 16, 24 or 32 bits
    TGA_SHORT_MAP = 8, // the colour map is shorter than it says
    TGA_BAD_IMAGE_TYPE = 10, // image type not 1, 2, 3, 9, 10 or 11
    TGA_EMPTY = 11, // width x height is 0
    TGA_TOO_LARGE = 12, // width x height above tgaMaxPixels
    TGA_FILE_TOO_LARGE = 13, // the file is longer than tgaMaxFileBytes
};

// The largest picture area readTga accepts, 4096 x 4096. The town's largest
// image has 512 x 512 pixels; a header may claim up to 65535 x 65535, which
// would ask for 16 GiB before a single pixel is read. At this cap the output
// is at most 64 MiB.
constexpr long long tgaMaxPixels = 4096LL * 4096LL;

// The longest file readTga reads: a picture at the area cap with 32-bit
// pixels, its largest colour map and image ID, and room for run-length
// packet headers and a trailing extension area.
constexpr std::size_t tgaMaxFileBytes = static_cast<std::size_t>(tgaMaxPixels) * 4 + (2u << 20);

// Decodes the file into width x height x components bytes (R, G, B and, for
// 4 components, A), bottom row first, colours premultiplied by alpha. The
// caller owns the array (delete[]). Returns null and sets tgaLastError when
// the file is refused; width and height are written only on success.
// Pixel data that ends early reads as zeros.
// Only a regular file is read (a FIFO or a device is refused at once, code
// TGA_CANNOT_OPEN), whole, and one longer than tgaMaxFileBytes is refused.
unsigned char* readTga(const char* path, int& width, int& height, int components);

// The same for a file's bytes already in memory. maxPixels lowers the area
// cap (the fuzz target keeps its runs small with it).
unsigned char* readTgaData(const unsigned char* data, std::size_t size, int& width, int& height, int components,
                           long long maxPixels = tgaMaxPixels);
