// libFuzzer target for the TGA reader: every input is written to a file and
// read with both 3 and 4 output components.
#include "render/Tga.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string p = std::string(dir && *dir ? dir : "/tmp") + "/plexton-tga-fuzz-" + std::to_string(getpid());
        return p;
    }();
    return path;
}

struct RemoveScratch {
    ~RemoveScratch() { std::remove(scratchPath().c_str()); }
} removeScratch;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // Pictures above 256 x 256 take the same paths as small ones, only with
    // more pixels: they are read once, with 4 components, rather than twice.
    // Most of such a picture lies past the input's end and is filled whole
    // rows at a time, so even one at the area cap costs a few milliseconds.
    bool large = false;
    if (size >= 16) {
        long long area = static_cast<long long>(data[12] | (data[13] << 8)) * (data[14] | (data[15] << 8));
        large = area > 65536;
    }
    std::FILE* file = std::fopen(scratchPath().c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    for (int components : {4, 3}) {
        if (large && components == 3) break;
        int width = -1, height = -1;
        unsigned char* pixels = readTga(scratchPath().c_str(), width, height, components);
        if (pixels) {
            // Touch the first and last byte: the sanitizer checks the size.
            if (width <= 0 || height <= 0) std::abort();
            size_t last = static_cast<size_t>(width) * height * components - 1;
            volatile unsigned char sink = pixels[0] ^ pixels[last];
            (void)sink;
            delete[] pixels;
        } else if (tgaLastError < 1 || tgaLastError > 12 || tgaLastError == 9) {
            std::abort();
        }
    }
    return 0;
}
