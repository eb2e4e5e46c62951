// Writes the TGA fuzz target's seed corpus into the directory given as the
// only argument: one small file per image type and depth, and one file for
// each fault the reader was mended for. Build and run it by hand when the
// corpus is to be remade:
//   c++ -std=c++17 fuzz/MakeTgaCorpus.cpp -o /tmp/make-corpus && /tmp/make-corpus fuzz/corpus/tga
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the 18-byte TGA header, with 16-bit fields low byte first: a first entry of 300 becomes
// 2C 01. The four zeros in the middle are the picture's origin. In the descriptor the low four
// bits count alpha bits, 0x10 starts rows at the right and 0x20 starts the picture at the top. The
// defaults describe a file with no colour map and no ID.
Bytes header(int type, int width, int height, int depth, int descriptor, int mapType = 0, int first = 0,
             int mapLength = 0, int entrySize = 0, int idLength = 0) {
    return {static_cast<std::uint8_t>(idLength), static_cast<std::uint8_t>(mapType), static_cast<std::uint8_t>(type),
            static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first >> 8),
            static_cast<std::uint8_t>(mapLength), static_cast<std::uint8_t>(mapLength >> 8),
            static_cast<std::uint8_t>(entrySize), 0, 0, 0, 0,
            static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
            static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8),
            static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(descriptor)};
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Steps by 37 and wraps at 256, giving 1, 38, 75 and so on. As 37 is odd, no value repeats within
// 256 bytes, so misplaced or swapped bytes show in the result.
Bytes counting(int n, int start = 1) {
    Bytes out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(start + i * 37));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    struct Seed {
        const char* name;
        Bytes bytes;
    };
    // The parts follow the order of a TGA file: header, ID, colour map, pixels. Byte counts come
    // from the header's figures: four map entries of 24 bits need counting(12), and 15-bit entries
    // take two bytes each. In run-length data a packet's low seven bits hold its length less one,
    // and the top bit marks a repeat. So 0x82 with one pixel makes three, 0x04 brings five stored
    // pixels, and together they fill the 4 x 2 picture.
    const Seed seeds[] = {
        {"type1-map24-index8", header(1, 3, 2, 8, 0, 1, 0, 4, 24) + counting(12) + Bytes{0, 1, 2, 3, 2, 1}},
        {"type1-map32-alpha", header(1, 2, 2, 8, 8, 1, 0, 2, 32) + counting(8) + Bytes{0, 1, 1, 0}},
        {"type1-map15", header(1, 2, 1, 8, 0, 1, 0, 2, 15) + counting(4) + Bytes{1, 0}},
        {"type1-map16-index16", header(1, 2, 1, 16, 0, 1, 0, 2, 16) + counting(4) + Bytes{1, 0, 0, 0}},
        {"type2-24-bottom-left", header(2, 3, 2, 24, 0x00) + counting(18)},
        {"type2-24-bottom-right", header(2, 3, 2, 24, 0x10) + counting(18)},
        {"type2-24-top-left", header(2, 3, 2, 24, 0x20) + counting(18)},
        {"type2-24-top-right", header(2, 3, 2, 24, 0x30) + counting(18)},
        {"type2-32-alpha8", header(2, 2, 2, 32, 8) + counting(16)},
        {"type2-32-alpha0", header(2, 2, 2, 32, 0) + counting(16)},
        {"type2-16-alpha1", header(2, 2, 2, 16, 1) + counting(8)},
        {"type2-16-565", header(2, 2, 2, 16, 0) + counting(8)},
        {"type2-15", header(2, 2, 2, 15, 0) + counting(8)},
        {"type2-with-id", header(2, 1, 1, 24, 0, 0, 0, 0, 0, 5) + counting(5) + counting(3)},
        {"type3-grey8", header(3, 4, 2, 8, 0) + counting(8)},
        {"type9-rle-mapped", header(9, 4, 2, 8, 0, 1, 0, 2, 24) + counting(6) + Bytes{0x83, 1, 0x03, 0, 1, 0, 1}},
        {"type10-rle-24", header(10, 4, 2, 24, 0x20) + Bytes{0x82} + counting(3) + Bytes{0x04} + counting(15)},
        {"type10-rle-32", header(10, 3, 3, 32, 8) + Bytes{0x88} + counting(4)},
        {"type10-rle-16", header(10, 4, 1, 16, 1) + Bytes{0x01} + counting(4) + Bytes{0x81} + counting(2)},
        {"type11-rle-grey", header(11, 5, 1, 8, 0) + Bytes{0x82, 40, 0x01, 50, 60}},
        // Faults the reader was mended for.
        {"regression-map-index-equal-to-length", header(1, 2, 1, 8, 0, 1, 0, 2, 24) + counting(6) + Bytes{2, 255}},
        {"regression-map-first-entry-above-index", header(1, 2, 1, 8, 0, 1, 300, 2, 24) + counting(6) + Bytes{0, 1}},
        {"regression-map-index16-far-beyond", header(1, 1, 1, 16, 0, 1, 0, 1, 32) + counting(4) + Bytes{0xFF, 0xFF}},
        {"regression-huge-area-header-only", header(2, 65535, 65535, 32, 8)},
        {"regression-rle-run-past-end", header(10, 2, 1, 24, 0) + Bytes{0xFF} + counting(3) + Bytes{0x7F}},
        {"regression-depth-40", header(2, 2, 1, 40, 0) + counting(10)},
        {"regression-unused-map-of-40-bit-entries", header(2, 1, 1, 24, 0, 1, 0, 2, 40) + counting(10) + counting(3)},
    };
    for (const Seed& seed : seeds) {
        std::string path = dir + "/" + seed.name + ".tga";
        // The directory must exist already, as fopen creates only the file. An older seed of the
        // same name is replaced.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            // Adds the system's reason to the path; the seeds after this one are then not written.
            std::perror(path.c_str());
            return 1;
        }
        std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), f);
        std::fclose(f);
    }
    return 0;
}
