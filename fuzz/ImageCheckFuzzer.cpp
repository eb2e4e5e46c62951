// libFuzzer targets for the BMP and GIF checks made before FLTK's readers:
// built once with PLEXTON_FUZZ_BMP and once with PLEXTON_FUZZ_GIF. libFuzzer
// hands over buffers of exactly the input's size, so the sanitizer catches
// any read past the file the check is given.
#include "render/ImageChecks.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
#if defined(PLEXTON_FUZZ_BMP)
    bool passed = bmpLooksSafe(data, size);
    // Whatever passes is a BMP with its whole header present.
    if (passed && (size < 26 || data[0] != 'B' || data[1] != 'M')) std::abort();
#elif defined(PLEXTON_FUZZ_GIF)
    bool passed = gifLooksSafe(data, size);
    if (passed && (size < 13 || data[0] != 'G' || data[1] != 'I' || data[2] != 'F')) std::abort();
#else
#error "build with PLEXTON_FUZZ_BMP or PLEXTON_FUZZ_GIF"
#endif
    return 0;
}
