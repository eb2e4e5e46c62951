// libFuzzer target for the TGA reader: every input is a whole file, read
// from memory as the loader reads it, with both 3 and 4 output components.
// Pictures are capped at 256 x 256 here: a larger one takes the same paths
// with more pixels, and filling megabytes on every run would leave the
// fuzzer a few dozen runs a second. The area cap itself is still tried,
// at this lower value.
#include "render/Tga.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const long long maxPixels = 256 * 256;
    for (int components : {4, 3}) {
        int width = -1, height = -1;
        unsigned char* pixels = readTgaData(data, size, width, height, components, maxPixels);
        if (pixels) {
            // Touch the first and last byte: the sanitizer checks the size.
            if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > maxPixels) std::abort();
            size_t last = static_cast<size_t>(width) * height * components - 1;
            volatile unsigned char sink = pixels[0] ^ pixels[last];
            (void)sink;
            delete[] pixels;
        } else if (tgaLastError < 1 || tgaLastError > 12 || tgaLastError == 2 || tgaLastError == 4 ||
                   tgaLastError == 9) {
            // From memory there is no file to open and no image ID to skip.
            std::abort();
        }
    }
    return 0;
}
