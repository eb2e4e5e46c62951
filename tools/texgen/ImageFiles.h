// Writers for the four file formats the town's textures come in. Each
// returns false (after printing why) when the file cannot be written.
#pragma once

#include "Canvas.h"

#include <string>

bool writePng(const Canvas& canvas, const std::string& path); // 8-bit RGB
bool writeJpeg(const Canvas& canvas, const std::string& path, int quality); // colour
bool writeBmp(const Canvas& canvas, const std::string& path); // 24-bit, bottom-up
// 32-bit true colour with 8 alpha bits; run-length encoded when rle is set,
// rows stored top first when topFirst is set (else bottom first).
bool writeTga(const Canvas& canvas, const std::string& path, bool rle, bool topFirst);
