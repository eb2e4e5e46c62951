// libFuzzer target for the image loader's in-memory path: every input is a
// whole file, handed to the PNG and the JPEG decoder as a file's bytes are
// after reading. Whatever decodes must be a whole picture within the size
// cap: opaque where the alpha channel is dropped, and premultiplied (no
// colour above its alpha) where it is kept. Odd-sized inputs keep it.
#include "render/ImageData.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const ImageAlpha alpha = size % 2 ? ImageAlpha::premultiplied : ImageAlpha::dropped;
    for (int type : {IMAGE_PNG, IMAGE_JPG}) {
        int width = -1, height = -1;
        unsigned char* pixels = decodeImageData(data, size, type, width, height, alpha);
        if (!pixels) continue;
        if (width <= 0 || height <= 0) std::abort();
        const unsigned long long count = static_cast<unsigned long long>(width) * height;
        if (count * 4 > maxDecodedImageBytes) std::abort();
        // Every pixel is read: the sanitizer checks the buffer's size, and
        // memory the decoder left unwritten shows up under MemorySanitizer.
        for (unsigned long long i = 0; i < count; ++i) {
            const unsigned char* pixel = pixels + 4 * i;
            if (alpha == ImageAlpha::dropped && pixel[3] != 255) std::abort();
            if (alpha == ImageAlpha::premultiplied && (pixel[0] > pixel[3] || pixel[1] > pixel[3] || pixel[2] > pixel[3]))
                std::abort();
        }
        delete[] pixels;
    }
    return 0;
}
