// Writing what GL drew as a PNG file.
#pragma once

#include <string>
#include <vector>

// Writes width x height RGB pixels whose rows run bottom first, as
// glReadPixels gives them. On failure says why in error (the system's
// reason where there is one, "No space left on device" and the like).
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& bottomUpRgb,
              std::string& error);
