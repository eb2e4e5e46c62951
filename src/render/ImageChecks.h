// Checks that a BMP or GIF file is one FLTK's readers decode correctly,
// made before the file is handed to them. FLTK's readers trust their input:
// some damaged files make them overrun buffers or loop forever, and others
// leave pixels unwritten, which would reach a texture as whatever memory
// held before. A file failing its check counts as not decodable.
#pragma once

#include <cstddef>
#include <vector>

// The whole file, or false when it cannot be read, is not a regular file or
// is longer than limit.
bool readWholeFile(const char* path, std::vector<unsigned char>& bytes, std::size_t limit);

// A BMP that FLTK reads into a fully written picture of the colours the file
// means: a sane header, a palette present for every index the pixels use,
// and run-length data (8-bit only) that covers every pixel in order.
bool bmpLooksSafe(const unsigned char* data, std::size_t size);

// A GIF whose blocks are all present up to the end of its first image,
// whose colour indices all lie in its colour tables, whose LZW codes decode
// to exactly width x height pixels before an end code, and whose rows
// FLTK's de-interlacing reaches.
bool gifLooksSafe(const unsigned char* data, std::size_t size);
