// The TGA reader on small files written here: every image type and depth,
// the four pixel orders, colour maps, run-length packets, files that end
// early, and every reason for refusing a file.
#include "render/Tga.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Feeds hand-built TGA bytes to the reader and compares size, pixels or refusal code. Two tables
// hold most cases: decode() writes a row's bytes to one scratch file, calls readTga and copies the
// result, and the parameterised tests check it; accepted files also go through readTgaData from
// memory. Single tests cover what a table of bytes cannot, such as missing paths, special files,
// the file length limit and very large areas. The global tgaLastError carries the reason for a
// refusal and is not cleared by a success, so tests that check a code reset it before the call.
struct Decoded {
    bool ok = false;
    // A size no picture can have, so the refusal tests can tell that the reader left its
    // out-parameters unwritten.
    int width = -7;
    int height = -7;
    Bytes pixels;
};

// Created at the first call and then shared by the tests of this process. Files with fixed names
// live in it, so a new test that makes a FIFO, link or directory needs a name not yet taken.
const std::string& caseDirectory() {
    static const std::string directory = makeFixtureDirectory();
    return directory;
}

// Returns a copy of the pixels, or ok = false with the sizes as the reader left them. The same
// file is overwritten by each call, so a path from one call does not keep its content after the
// next.
Decoded decode(const Bytes& file, int components) {
    std::string path = caseDirectory() + "/case.tga";
    writeBytes(path, file);
    Decoded result;
    // The reader hands over an array that the caller must free with delete[], hence the array form
    // of unique_ptr.
    std::unique_ptr<unsigned char[]> out(readTga(path.c_str(), result.width, result.height, components));
    if (out) {
        result.ok = true;
        // The returned pointer carries no length, so it is worked out from the sizes just written.
        // Widening to size_t first keeps the product from being computed as int.
        result.pixels.assign(out.get(), out.get() + static_cast<size_t>(result.width) * result.height * components);
    }
    return result;
}

// Fills the fields that most cases vary and leaves the rest as TgaHeader sets them. In the
// descriptor the low four bits count alpha bits, 0x10 means rows run from right to left and 0x20
// means the top row comes first.
TgaHeader header(int type, int width, int height, int depth, int descriptor = 0) {
    TgaHeader h;
    h.imageType = type;
    h.width = width;
    h.height = height;
    h.depth = depth;
    h.descriptor = descriptor;
    return h;
}

// Declares a colour map but does not add its bytes. The caller appends the map straight after the
// header and the pixel data after that, the order in which the format stores them. entrySize is in
// bits, so 3 entries of 24 take 9 bytes.
TgaHeader mapped(int type, int width, int height, int depth, int firstEntry, int mapLength, int entrySize,
                 int descriptor = 0) {
    TgaHeader h = header(type, width, height, depth, descriptor);
    h.colourMapType = 1;
    h.firstEntry = firstEntry;
    h.mapLength = mapLength;
    h.entrySize = entrySize;
    return h;
}

// A 2 x 2 picture, given as it looks: top-left, top-right, bottom-left,
// bottom-right. Stored B, G, R.
const Bytes TL{30, 20, 10}, TR{60, 50, 40}, BL{90, 80, 70}, BR{120, 110, 100};
// The reader's output for it: bottom row first, R, G, B, A.
const Bytes uprightPicture{70, 80, 90, 255, 100, 110, 120, 255, 10, 20, 30, 255, 40, 50, 60, 255};

// One accepted file and the picture it must give. The text also becomes the test's name, so two
// rows must not share it. The expected bytes number width x height x components.
struct DecodeCase {
    const char* what;
    Bytes file;
    int components;
    int width;
    int height;
    Bytes expected;
};

const Bytes opaqueBlack{0, 0, 0, 255};
// Repeats a pixel n times; 0 gives an empty sequence.
Bytes times(const Bytes& pixel, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out = out + pixel;
    return out;
}

// Rows give the text, file bytes, components, width, height and expected pixels. Output is bottom
// row first and R, G, B, A, while the file stores blue first. Sixteen-bit values are little-endian
// 5-5-5: bytes 0x10, 0x84 make 0x8410, whose top bit is ignored, leaving red 1, green 0 and blue
// 16, expected as 8, 0 and 131. A full channel of 31 gives 254, not 255. With a map that starts at
// index 5 and holds two entries, only 5 and 6 are inside; 4, 7 and 200 read as value 0.
std::vector<DecodeCase> decodeCases() {
    // Run-length packets hold their count less one in the low seven bits, with the top bit marking
    // a repeat: 0x82 is three copies, 0x03 four separate values. Missing bytes count as 0, so
    // 0x81, 1, 2 repeats blue 1, green 2, red 0. Files that end early still fill in stored order:
    // nine bytes of a 2 x 3 top-right file give the top row and the middle right pixel, so the
    // output starts with three black pixels, then 9, 8, 7, then the top row.
    return {
        {"24-bit, bottom-left first", header(2, 2, 2, 24, 0x00).bytes() + BL + BR + TL + TR, 4, 2, 2,
         uprightPicture},
        {"24-bit, bottom-right first", header(2, 2, 2, 24, 0x10).bytes() + BR + BL + TR + TL, 4, 2, 2,
         uprightPicture},
        {"24-bit, top-left first", header(2, 2, 2, 24, 0x20).bytes() + TL + TR + BL + BR, 4, 2, 2,
         uprightPicture},
        {"24-bit, top-right first", header(2, 2, 2, 24, 0x30).bytes() + TR + TL + BR + BL, 4, 2, 2,
         uprightPicture},
        {"descriptor bits 6 and 7 are ignored", header(2, 2, 2, 24, 0xE0).bytes() + TL + TR + BL + BR, 4, 2, 2,
         uprightPicture},
        {"32-bit with 8 alpha bits is premultiplied", header(2, 1, 1, 32, 8).bytes() + Bytes{200, 100, 50, 128},
         4, 1, 1, {25, 50, 100, 128}},
        {"32-bit without alpha bits is opaque", header(2, 1, 1, 32, 0).bytes() + Bytes{200, 100, 50, 128}, 4, 1,
         1, {50, 100, 200, 255}},
        {"32-bit fully transparent is black", header(2, 1, 1, 32, 8).bytes() + Bytes{200, 100, 50, 0}, 4, 1, 1,
         {0, 0, 0, 0}},
        {"16-bit 5-5-5 with one attribute bit", header(2, 1, 1, 16, 1).bytes() + Bytes{0xFF, 0x7F}, 4, 1, 1,
         {254, 254, 254, 255}},
        {"16-bit with the attribute bit set stays opaque", header(2, 1, 1, 16, 1).bytes() + Bytes{0x1F, 0x80}, 4,
         1, 1, {0, 0, 254, 255}},
        {"15-bit 5-5-5", header(2, 2, 1, 15).bytes() + Bytes{0x00, 0x7C, 0xE0, 0x03}, 4, 2, 1,
         {254, 0, 0, 255, 0, 254, 0, 255}},
        {"16-bit without alpha bits is 5-5-5 too", header(2, 2, 1, 16).bytes() + Bytes{0x10, 0x84, 0xFF, 0xFF}, 4,
         2, 1, {8, 0, 131, 255, 254, 254, 254, 255}},
        {"16-bit with eight alpha bits is 5-5-5 and opaque",
         header(2, 2, 1, 16, 8).bytes() + Bytes{0x00, 0x7C, 0xE0, 0x03}, 4, 2, 1, {254, 0, 0, 255, 0, 254, 0, 255}},
        {"map of 16-bit entries without alpha bits is 5-5-5",
         mapped(1, 1, 1, 8, 0, 1, 16).bytes() + Bytes{0x00, 0x7C} + Bytes{0}, 4, 1, 1, {254, 0, 0, 255}},
        {"colour map of 24-bit entries", mapped(1, 2, 1, 8, 0, 3, 24).bytes() + Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9} +
                                             Bytes{2, 0},
         4, 2, 1, {9, 8, 7, 255, 3, 2, 1, 255}},
        {"first entry index is subtracted from stored values",
         mapped(1, 2, 1, 8, 5, 2, 24).bytes() + Bytes{10, 20, 30, 40, 50, 60} + Bytes{6, 5}, 4, 2, 1,
         {60, 50, 40, 255, 30, 20, 10, 255}},
        {"indices outside the map read as 0",
         mapped(1, 3, 1, 8, 5, 2, 24).bytes() + Bytes{10, 20, 30, 40, 50, 60} + Bytes{4, 7, 200}, 4, 3, 1,
         times(opaqueBlack, 3)},
        {"index equal to the map length is outside it",
         mapped(1, 1, 1, 8, 0, 2, 24).bytes() + Bytes{10, 20, 30, 40, 50, 60} + Bytes{2}, 4, 1, 1, opaqueBlack},
        {"outside a 32-bit map with alpha is transparent black",
         mapped(1, 2, 1, 8, 0, 1, 32, 8).bytes() + Bytes{10, 20, 30, 255} + Bytes{0, 1}, 4, 2, 1,
         {30, 20, 10, 255, 0, 0, 0, 0}},
        {"map of 15-bit entries", mapped(1, 1, 1, 8, 0, 1, 15).bytes() + Bytes{0x1F, 0x00} + Bytes{0}, 4, 1, 1,
         {0, 0, 254, 255}},
        {"16-bit indices into the map", mapped(1, 1, 1, 16, 0, 2, 24).bytes() + Bytes{1, 2, 3, 4, 5, 6} +
                                            Bytes{1, 0},
         4, 1, 1, {6, 5, 4, 255}},
        {"true colour with an unused colour map reads its values as colours",
         mapped(2, 2, 1, 24, 0, 2, 24).bytes() + Bytes{1, 2, 3, 4, 5, 6} + Bytes{10, 20, 30, 40, 50, 60}, 4, 2, 1,
         {30, 20, 10, 255, 60, 50, 40, 255}},
        {"run-length true colour with an unused colour map",
         mapped(10, 3, 1, 24, 0, 1, 32).bytes() + Bytes{9, 9, 9, 9} + Bytes{0x82, 10, 20, 30}, 4, 3, 1,
         times({30, 20, 10, 255}, 3)},
        {"an unused map of entries no mapped file could have is skipped all the same",
         mapped(2, 1, 1, 24, 0, 2, 8).bytes() + Bytes{7, 7} + Bytes{10, 20, 30}, 4, 1, 1, {30, 20, 10, 255}},
        {"an unused map of entries wider than a pixel value is skipped",
         mapped(2, 1, 1, 24, 0, 2, 40).bytes() + Bytes(10, 0xFF) + Bytes{10, 20, 30}, 4, 1, 1, {30, 20, 10, 255}},
        {"8-bit grey shows grey", header(3, 2, 1, 8).bytes() + Bytes{77, 200}, 4, 2, 1,
         {77, 77, 77, 255, 200, 200, 200, 255}},
        {"16-bit grey is a grey byte and a premultiplied alpha byte",
         header(3, 3, 1, 16, 8).bytes() + Bytes{200, 128, 77, 255, 90, 0}, 4, 3, 1,
         {100, 100, 100, 128, 77, 77, 77, 255, 0, 0, 0, 0}},
        {"run-length 16-bit grey", header(11, 2, 1, 16, 8).bytes() + Bytes{0x81, 200, 255}, 4, 2, 1,
         times({200, 200, 200, 255}, 2)},
        {"run-length repeat packet 0x83 gives four copies", header(10, 4, 1, 24).bytes() + Bytes{0x83, 1, 2, 3},
         4, 4, 1, times({3, 2, 1, 255}, 4)},
        {"run-length raw packet 0x03 gives four values",
         header(10, 4, 1, 24).bytes() + Bytes{0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 4, 4, 1,
         {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}},
        {"runs cross row ends", header(10, 2, 2, 24, 0x20).bytes() + Bytes{0x82, 1, 2, 3, 0x00, 4, 5, 6}, 4, 2, 2,
         {3, 2, 1, 255, 6, 5, 4, 255, 3, 2, 1, 255, 3, 2, 1, 255}},
        {"a run longer than the picture is cut", header(10, 2, 1, 24).bytes() + Bytes{0xFF, 1, 2, 3}, 4, 2, 1,
         times({3, 2, 1, 255}, 2)},
        {"a raw packet longer than the picture is cut",
         header(10, 1, 1, 24).bytes() + Bytes{0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 1, 1, {3, 2, 1, 255}},
        {"run-length data that ends early fills with value 0", header(10, 3, 1, 24).bytes() + Bytes{0x00, 1, 2, 3},
         4, 3, 1, Bytes{3, 2, 1, 255} + times(opaqueBlack, 2)},
        {"run-length packet cut inside a value", header(10, 2, 1, 24).bytes() + Bytes{0x81, 1, 2}, 4, 2, 1,
         times({0, 2, 1, 255}, 2)},
        {"run-length grey", header(11, 2, 1, 8).bytes() + Bytes{0x81, 90}, 4, 2, 1, times({90, 90, 90, 255}, 2)},
        {"run-length colour-mapped", mapped(9, 3, 1, 8, 0, 2, 24).bytes() + Bytes{1, 2, 3, 4, 5, 6} +
                                         Bytes{0x82, 1},
         4, 3, 1, times({6, 5, 4, 255}, 3)},
        {"uncompressed data that ends early reads as 0", header(2, 2, 1, 24).bytes() + Bytes{1, 2}, 4, 2, 1,
         Bytes{0, 2, 1, 255} + opaqueBlack},
        {"32-bit with alpha that ends early is transparent black",
         header(2, 2, 1, 32, 8).bytes() + Bytes{1, 2, 3, 255}, 4, 2, 1, {3, 2, 1, 255, 0, 0, 0, 0}},
        {"colour-mapped data that ends early takes entry 0",
         mapped(1, 2, 1, 8, 0, 2, 24).bytes() + Bytes{1, 2, 3, 4, 5, 6} + Bytes{1}, 4, 2, 1,
         {6, 5, 4, 255, 3, 2, 1, 255}},
        {"no pixel data at all", header(2, 2, 1, 24).bytes(), 4, 2, 1, times(opaqueBlack, 2)},
        {"data ending early in a top-left file fills the rows below",
         header(2, 2, 3, 24, 0x20).bytes() + Bytes{1, 2, 3}, 4, 2, 3,
         times(opaqueBlack, 4) + Bytes{3, 2, 1, 255} + opaqueBlack},
        {"data ending early in a top-right file fills the rows below",
         header(2, 2, 3, 24, 0x30).bytes() + Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 2, 3,
         Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"three components keep premultiplied colour and drop alpha",
         header(2, 1, 1, 32, 8).bytes() + Bytes{200, 100, 50, 128}, 3, 1, 1, {25, 50, 100}},
        {"three components of an upright picture", header(2, 2, 2, 24, 0x20).bytes() + TL + TR + BL + BR, 3, 2,
         2, {70, 80, 90, 100, 110, 120, 10, 20, 30, 40, 50, 60}},
        {"the image ID is skipped",
         [] {
             // Built in place because header() has no parameter for the image ID.
             TgaHeader h = header(2, 1, 1, 24);
             h.idLength = 3;
             // The three 0xEE bytes stand between header and pixel. If they were read as data, the
             // pixel would come out as 238 in each colour instead of 3, 2, 1.
             return h.bytes() + Bytes{0xEE, 0xEE, 0xEE, 1, 2, 3};
         }(),
         4, 1, 1, {3, 2, 1, 255}},
        {"pixel depth 0 reads one byte per value", header(2, 2, 1, 0).bytes() + Bytes{5, 6}, 4, 2, 1,
         times({0, 0, 0, 0}, 2)},
        {"40-bit values keep their low four bytes",
         header(2, 2, 1, 40).bytes() + Bytes{10, 20, 30, 255, 99, 40, 50, 60, 255, 77}, 4, 2, 1,
         {30, 20, 10, 255, 60, 50, 40, 255}},
        {"8-bit true colour uses the value as it is", header(2, 1, 1, 8).bytes() + Bytes{200}, 4, 1, 1,
         {0, 0, 0, 0}},
    };
}

// GoogleTest finds this by its name and argument type, and prints the case's text instead of the
// raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class TgaDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TgaDecodes, GivesExpectedPixels) {
    const DecodeCase& c = GetParam();
    Decoded d = decode(c.file, c.components);
    // Stops here on a refusal, because there would be no pixels to compare, and shows the reader's
    // reason.
    ASSERT_TRUE(d.ok) << "refused with code " << tgaLastError;
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    // Comparing whole vectors checks the length as well, so the component count is covered too.
    EXPECT_EQ(d.pixels, c.expected);

    // The bytes in memory give the same picture as the file.
    int width = -7, height = -7;
    // Goes past the file system: the same bytes are handed over with their length, so both entry
    // points are held to one table.
    std::unique_ptr<unsigned char[]> inMemory(readTgaData(c.file.data(), c.file.size(), width, height, c.components));
    ASSERT_NE(inMemory, nullptr);
    // The length comes from the expected pixels, as the bare array does not know its own.
    EXPECT_EQ(Bytes(inMemory.get(), inMemory.get() + c.expected.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TgaDecodes, ::testing::ValuesIn(decodeCases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique. "24-bit, bottom-left first"
                             // turns into "24_bit__bottom_left_first", so two texts that differ
                             // just in punctuation would clash.
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// One file that must be refused and the code it must leave in tgaLastError.
struct RefusalCase {
    const char* what;
    Bytes file;
    int components;
    int code;
};

// Several rows break two rules at once and so pin the order of the checks: an empty size is
// reported before image type 0, a map with a grey type before a wrong entry size, and a short map
// before an unknown image type. Reordering the reader's checks changes these codes. The cap on the
// area is 4096 x 4096 = 16,777,216 pixels; 4097 x 4096 and 16384 x 1025 lie just above it. The
// largest claim, 65535 x 65535, does not fit in a signed 32-bit int, so the area has to be
// computed in a wider type.
std::vector<RefusalCase> refusalCases() {
    // A readable one-pixel file, so in the first two rows the component count is the sole reason
    // to refuse. Its first 17 bytes are one short of a full header.
    const Bytes good = header(2, 1, 1, 24).bytes() + Bytes{1, 2, 3};
    return {
        {"two components", good, 2, TGA_BAD_COMPONENTS},
        {"five components", good, 5, TGA_BAD_COMPONENTS},
        {"empty file", {}, 4, TGA_SHORT_HEADER},
        {"seventeen header bytes", Bytes(good.begin(), good.begin() + 17), 4, TGA_SHORT_HEADER},
        {"zero width, looked at before the image type", header(0, 0, 5, 24).bytes(), 4, TGA_EMPTY},
        {"zero height", header(2, 5, 0, 24).bytes() + Bytes{1, 2, 3}, 4, TGA_EMPTY},
        {"area just above the cap", header(2, 4097, 4096, 24).bytes(), 4, TGA_TOO_LARGE},
        {"a strip one row above the cap", header(2, 16384, 1025, 24).bytes(), 4, TGA_TOO_LARGE},
        {"the largest area a header can claim", header(2, 65535, 65535, 32).bytes(), 4, TGA_TOO_LARGE},
        {"image type 0", header(0, 1, 1, 24).bytes() + Bytes{1, 2, 3}, 4, TGA_NO_IMAGE_DATA},
        {"colour map with grey type 3", mapped(3, 1, 1, 8, 0, 1, 24).bytes() + Bytes{1, 2, 3, 0}, 4,
         TGA_MAP_WITH_GREY},
        {"colour map with grey type 11, before the entry size", mapped(11, 1, 1, 8, 0, 1, 8).bytes(), 4,
         TGA_MAP_WITH_GREY},
        {"map entries of 8 bits", mapped(1, 1, 1, 8, 0, 1, 8).bytes() + Bytes{1, 0}, 4, TGA_BAD_MAP_ENTRY_SIZE},
        {"map entries of 0 bits", mapped(1, 1, 1, 8, 0, 1, 0).bytes() + Bytes{0}, 4, TGA_BAD_MAP_ENTRY_SIZE},
        {"map shorter than declared", mapped(1, 1, 1, 8, 0, 4, 24).bytes() + Bytes{1, 2, 3, 4, 5}, 4,
         TGA_SHORT_MAP},
        {"short map of an unknown type, map first", mapped(4, 1, 1, 8, 0, 4, 24).bytes() + Bytes{1}, 4,
         TGA_SHORT_MAP},
        {"image type 4", header(4, 1, 1, 24).bytes() + Bytes{1, 2, 3}, 4, TGA_BAD_IMAGE_TYPE},
        {"image type 32", header(32, 1, 1, 24).bytes() + Bytes{1, 2, 3}, 4, TGA_BAD_IMAGE_TYPE},
    };
}

// Prints the case's text when a refusal test fails.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

class TgaRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TgaRefuses, WithItsReasonCode) {
    const RefusalCase& c = GetParam();
    // Without this reset a code left by the previous case could pass for this one's.
    tgaLastError = 0;
    Decoded d = decode(c.file, c.components);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(tgaLastError, c.code);
    // The out-parameters are written only on success.
    EXPECT_EQ(d.width, -7);
    // A caller may therefore keep its old sizes after a refusal.
    EXPECT_EQ(d.height, -7);
}

INSTANTIATE_TEST_SUITE_P(Cases, TgaRefuses, ::testing::ValuesIn(refusalCases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             std::string name = info.param.what;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(Tga, MissingFileIsCode2) {
    int w = -7, h = -7;
    tgaLastError = 0;
    // The directory exists but the file does not, so the open itself is what fails.
    EXPECT_EQ(readTga((caseDirectory() + "/no such file.tga").c_str(), w, h, 4), nullptr);
    EXPECT_EQ(tgaLastError, TGA_CANNOT_OPEN);
    // Reset again, so that the null path has to set the code by itself rather than inherit it.
    tgaLastError = 0;
    // A null path is reported like a file that cannot be opened, not passed on to the system.
    EXPECT_EQ(readTga(nullptr, w, h, 4), nullptr);
    EXPECT_EQ(tgaLastError, TGA_CANNOT_OPEN);
    EXPECT_EQ(w, -7);
}

TEST(Tga, ComponentsAreCheckedBeforeTheFileIsOpened) {
    int w = 0, h = 0;
    tgaLastError = 0;
    // Both the count of 1 and the path are wrong; the code shows which is looked at first. A bad
    // call is thus reported the same way whether or not the file exists.
    EXPECT_EQ(readTga((caseDirectory() + "/no such file.tga").c_str(), w, h, 1), nullptr);
    EXPECT_EQ(tgaLastError, TGA_BAD_COMPONENTS);
}

TEST(Tga, SuccessLeavesTheLastErrorAlone) {
    // Plants an old code and expects to find it afterwards. Callers must judge success by the
    // returned pointer and read tgaLastError only after a null.
    tgaLastError = TGA_SHORT_MAP;
    Decoded d = decode(header(2, 1, 1, 24).bytes() + Bytes{1, 2, 3}, 4);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(tgaLastError, TGA_SHORT_MAP);
}

// Whatever takes the file's place that is not a regular file is refused at
// once, before a byte is read: a FIFO without a writer would block for ever
// and a link to /dev/zero would never end.
TEST(Tga, FifoDeviceAndDirectoryAreRefusedAtOnce) {
    std::string fifo = caseDirectory() + "/pipe.tga", zero = caseDirectory() + "/zero.tga",
                folder = caseDirectory() + "/folder.tga";
    // These assertions matter: if an entry could not be made, the reader would refuse a missing
    // file with the same code and the test would prove nothing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const std::string& path : {fifo, zero, folder}) {
        int w = -7, h = -7;
        // All three cases expect the same code, so without a reset the first would hide a failure
        // to set it in the others.
        tgaLastError = 0;
        EXPECT_EQ(readTga(path.c_str(), w, h, 4), nullptr) << path;
        EXPECT_EQ(tgaLastError, TGA_CANNOT_OPEN) << path;
    }
}

TEST(Tga, FileLongerThanTheLimitIsRefused) {
    std::string path = caseDirectory() + "/long.tga";
    {
        // The inner block closes the stream before the file is stretched, so a buffered write
        // cannot arrive after the truncate call.
        std::ofstream out(path, std::ios::binary);
        Bytes head = header(2, 1, 1, 24).bytes() + Bytes{1, 2, 3};
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    }
    // Sparse: the length without the writing.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(tgaMaxFileBytes) + 1), 0);
    int w = -7, h = -7;
    tgaLastError = 0;
    EXPECT_EQ(readTga(path.c_str(), w, h, 4), nullptr);
    EXPECT_EQ(tgaLastError, TGA_FILE_TOO_LARGE);
    // Shrinks the same file by one byte to exactly the limit, which is still accepted: the limit
    // itself is allowed.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(tgaMaxFileBytes)), 0);
    Decoded d;
    // Calls the reader directly, because decode() would need the whole file as bytes in memory and
    // would write it out in full.
    std::unique_ptr<unsigned char[]> out(readTga(path.c_str(), d.width, d.height, 4));
    ASSERT_NE(out, nullptr) << "refused with code " << tgaLastError;
    // Everything after the first pixel is surplus and has no effect on the picture.
    EXPECT_EQ(Bytes(out.get(), out.get() + 4), (Bytes{3, 2, 1, 255}));
}

// An image ID longer than the file leaves no data: the picture reads as if
// its pixels were cut off.
TEST(Tga, ImageIdPastTheEndLeavesNoPixelData) {
    TgaHeader h = header(2, 1, 1, 24);
    // Claims 40 bytes of ID where three bytes follow the header, so skipping it has to stop at the
    // end of the file.
    h.idLength = 40;
    Decoded d = decode(h.bytes() + Bytes{1, 2, 3}, 4);
    ASSERT_TRUE(d.ok) << "refused with code " << tgaLastError;
    // Had the three bytes been taken as a pixel, the result would be 3, 2, 1 instead of black.
    EXPECT_EQ(d.pixels, opaqueBlack);
}

// Large pictures up to the cap are read, whatever their shape: a header and
// one pixel give a whole picture, the missing data as 0. Pictures far larger
// than any the town ships stay readable; the refusals above the cap are in
// the refusal table.
TEST(Tga, LargeAreasUpToTheCapAreReadWithMissingDataAsZero) {
    // Both cap-sized shapes have 16,777,216 pixels, since 16384 x 1024 equals 4096 x 4096, so the
    // limit is on the area and not on a side. The first shape has a quarter of that.
    const struct {
        const char* what;
        int width, height;
    } cases[] = {
        {"sixteen times the town's largest image", 2048, 2048},
        {"a long strip of exactly the cap", 16384, 1024},
        {"the cap as a square", 4096, 4096},
    };
    for (const auto& c : cases) {
        // At the cap the four-component output takes 64 MiB and decode() holds a second copy, so
        // these cases need far more memory than the table's.
        Decoded d = decode(header(2, c.width, c.height, 24).bytes() + Bytes{1, 2, 3}, 4);
        ASSERT_TRUE(d.ok) << c.what << ": refused with code " << tgaLastError;
        EXPECT_EQ(d.width, c.width) << c.what;
        EXPECT_EQ(d.height, c.height) << c.what;
        // The file's order is bottom-left first, so its one pixel is the first in the output and
        // the next is already filled in.
        EXPECT_EQ(Bytes(d.pixels.begin(), d.pixels.begin() + 8), (Bytes{3, 2, 1, 255, 0, 0, 0, 255})) << c.what;
        // The last pixel is checked as well, to show that the filling reaches the far end of the
        // buffer.
        EXPECT_EQ(Bytes(d.pixels.end() - 4, d.pixels.end()), opaqueBlack) << c.what;
    }
}

} // namespace
