// The BMP and GIF checks made before FLTK's readers: files FLTK decodes
// into a fully written, correct picture pass; files that would leave pixels
// unwritten or come out as a wrong picture are refused, silently, as not
// decodable.
#include "render/ImageChecks.h"
#include "render/ImageDecode.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A BMP with a 40-byte info header. palette holds 4 bytes (B, G, R, 0) per
// entry; paletteCount goes into the header as it is. fields are the masks
// after the header, for bit-field files.
struct Bmp {
    int width = 2;
    int height = 2;
    int bits = 8;
    // The header's compression number: 0 plain rows, 1 runs of 8-bit indices, 2 runs of 4-bit
    // indices, 3 bit fields, 4 JPEG.
    std::uint32_t compression = 0;
    Bytes palette;
    std::uint32_t paletteCount = 0;
    Bytes pixels;
    Bytes fields;

    // The sizes passed to the headers come from the vectors, but the colour count is whatever
    // paletteCount says. A case can therefore claim 256 colours and carry none. The masks must
    // come before the palette and the pixels last.
    Bytes bytes() const {
        return bmpHeaders(width, height, bits, compression, paletteCount, fields.size() + palette.size(),
                          pixels.size()) +
               fields + palette + pixels;
    }
};

// Two colours: 0 red, 1 blue.
const Bytes twoColours{0, 0, 255, 0, 255, 0, 0, 0};

// A 2 x 2 image whose palette has only indices 0 and 1, so any pixel value from 2 up points past
// it. With compression 1, pixels holds run-length codes instead of rows.
Bmp palette8(const Bytes& pixels, std::uint32_t compression = 0) {
    Bmp b;
    b.compression = compression;
    b.palette = twoColours;
    b.paletteCount = 2;
    b.pixels = pixels;
    return b;
}

Bmp sixteenBit(std::uint32_t compression, const Bytes& fields) {
    Bmp b;
    b.bits = 16;
    b.compression = compression;
    b.fields = fields;
    // Two pixels of two bytes fill a four-byte row without padding, so the two rows take 8 bytes.
    b.pixels = Bytes(8, 0x11);
    return b;
}

// Each mask takes four bytes, low byte first, in the order red, green, blue; swapping the
// arguments describes a different pixel layout.
Bytes masks(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    Bytes out;
    for (std::uint32_t m : {r, g, b}) putLittle(out, m, 4);
    return out;
}

struct Case {
    const char* what;
    Bytes file;
    bool passes;
};

// GoogleTest finds this by argument-dependent lookup and prints the description for a failing
// parameter. It has to stay in the namespace of Case to be found.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::vector<Case> bmpCases() {
    // 8-bit rows of two pixels, padded to four bytes.
    Bytes rows{0, 1, 0, 0, 1, 0, 0, 0};
    Bmp twentyFour;
    twentyFour.bits = 24;
    // A row of two 3-byte pixels is 6 bytes, padded to 8, so two rows need 16.
    twentyFour.pixels = Bytes(16, 60);
    Bmp unusedPalette = twentyFour;
    unusedPalette.paletteCount = 256;
    Bmp oneBit;
    oneBit.bits = 1;
    oneBit.palette = twoColours;
    oneBit.paletteCount = 2;
    // The highest bit is the leftmost pixel: 0x80 gives colours 1, 0 and 0x40 gives 0, 1. Each row
    // is padded to four bytes.
    oneBit.pixels = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
    Bmp oneEntry = oneBit;
    // Four bytes leave only colour 0, while the copied pixels still use colour 1.
    oneEntry.palette.resize(4);
    oneEntry.paletteCount = 1;
    // A complete stream by the format's rules: a run of two pixels takes its colours in turn from
    // the two halves of the byte, so 0x01 gives 0, 1 and 0x10 gives 1, 0. The case is refused for
    // its compression, not for missing pixels.
    Bmp fourBitRuns = palette8({2, 0x01, 0, 0, 2, 0x10, 0, 1}, 2);
    fourBitRuns.bits = 4;
    Bmp runsIn24 = twentyFour;
    runsIn24.compression = 1;
    Bmp jpegIn24 = twentyFour;
    jpegIn24.compression = 4;
    Bmp cutPalette = palette8({});
    // The header still promises two entries, 8 bytes, but the file ends after 6 because there are
    // no pixels behind the palette.
    cutPalette.palette.resize(6);
    Bmp paletted16 = sixteenBit(0, {});
    paletted16.palette = twoColours;
    paletted16.paletteCount = 2;
    // Read as a little-endian 32-bit number these bytes are 0xF800, the red mask of 5-6-5. A plain
    // file has no masks, so its first pixels lie exactly where a bit-field file keeps them.
    Bytes plain16First{0x00, 0xF8, 0x00, 0x00};
    Bmp plain16LooksLike565 = sixteenBit(0, {});
    plain16LooksLike565.pixels = plain16First + Bytes(4, 0);

    // In the run-length cases a pair is a count and a colour index. A count of 0 is an escape: 0 0
    // ends the line, 0 1 ends the picture, 0 2 moves by the next two bytes, and 0 with 3 or more
    // starts that many literal indices. So {2, 1, 0, 1} writes two of the four pixels and stops,
    // and {3, 1, ...} runs past a row of two.
    return {
        {"24-bit", twentyFour.bytes(), true},
        {"24-bit with a palette field of 256 and no palette", unusedPalette.bytes(), true},
        {"8-bit indices inside the palette", palette8(rows).bytes(), true},
        {"8-bit index past the palette", palette8({0, 2, 0, 0, 1, 0, 0, 0}).bytes(), false},
        {"8-bit pixel data cut short", palette8({0, 1, 0, 0, 1}).bytes(), false},
        {"palette cut by the end of the file", cutPalette.bytes(), false},
        {"1-bit with two colours", oneBit.bytes(), true},
        {"1-bit using a colour its palette lacks", oneEntry.bytes(), false},
        {"run-length rows, each closed by end of line", palette8({1, 0, 1, 1, 0, 0, 2, 1, 0, 0, 0, 1}, 1).bytes(),
         true},
        {"run-length absolute run padded to even length",
         [] {
             // 0 3 announces three literal indices, 1 0 1; the 0 after them is the padding byte,
             // and 0 1 ends the picture. A reader that didn't skip the padding would take the next
             // codes one byte out of step.
             Bmp b = palette8({0, 3, 1, 0, 1, 0, 0, 1}, 1);
             b.width = 3;
             b.height = 1;
             return b.bytes();
         }(),
         true},
        {"run-length data ending before the last pixel", palette8({2, 1, 0, 1}, 1).bytes(), false},
        {"run-length data cut off", palette8({2, 1, 2}, 1).bytes(), false},
        {"run-length delta", palette8({2, 1, 0, 2, 0, 1, 0, 1}, 1).bytes(), false},
        {"run-length run across a row end", palette8({3, 1, 1, 0, 0, 1}, 1).bytes(), false},
        {"run-length index past the palette", palette8({2, 1, 2, 2, 0, 1}, 1).bytes(), false},
        {"run-length end of line inside a row", palette8({1, 1, 0, 0, 1, 1, 2, 0, 0, 1}, 1).bytes(), false},
        {"run-length end of line twice", palette8({2, 1, 0, 0, 0, 0, 2, 0, 0, 1}, 1).bytes(), false},
        {"4-bit run-length, which FLTK decodes wrongly", fourBitRuns.bytes(), false},
        {"run-length compression on 24 bits", runsIn24.bytes(), false},
        {"JPEG compression", jpegIn24.bytes(), false},
        {"16-bit plain", sixteenBit(0, {}).bytes(), true},
        {"16-bit plain whose first word reads as a 5-6-5 mask", plain16LooksLike565.bytes(), false},
        {"16-bit with a palette", paletted16.bytes(), false},
        {"16-bit 5-6-5 fields", sixteenBit(3, masks(0xF800, 0x07E0, 0x001F)).bytes(), true},
        {"16-bit 5-5-5 fields", sixteenBit(3, masks(0x7C00, 0x03E0, 0x001F)).bytes(), true},
        {"16-bit fields FLTK does not read", sixteenBit(3, masks(0x001F, 0x07E0, 0xF800)).bytes(), false},
    };
}

class BmpCheck : public ::testing::TestWithParam<Case> {};

// The check is called directly on the bytes. Only refused cases also go through the loader here;
// the tests below compare decoded pixels for a few that pass.
TEST_P(BmpCheck, PassesOnlyWhatFltkDecodesWhole) {
    const Case& c = GetParam();
    EXPECT_EQ(bmpLooksSafe(c.file.data(), c.file.size()), c.passes);
    // A refused file is passed over silently by the loader.
    if (!c.passes) {
        std::string path = makeFixtureDirectory() + "/refused.bmp";
        writeBytes(path, c.file);
        int width = -1, height = -1;
        // A non-null start value makes the null check meaningful: it can hold only if the loader
        // really returned null.
        unsigned char* pixels = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(captureStdout([&] { pixels = loadBmpImage(path.c_str(), width, height); }), "");
        EXPECT_EQ(pixels, nullptr);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique
// within a suite, so two descriptions may not differ in punctuation alone. "24-bit" becomes
// "24_bit".
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, BmpCheck, ::testing::ValuesIn(bmpCases()), caseName);

// Returns the decoded picture as four bytes per pixel, or an empty vector if the loader gives
// null. The unique_ptr frees the loader's array after the copy.
Bytes loadBmp(const Bytes& file, int& width, int& height) {
    std::string path = makeFixtureDirectory() + "/picture.bmp";
    writeBytes(path, file);
    std::unique_ptr<unsigned char[]> pixels(loadBmpImage(path.c_str(), width, height));
    if (!pixels) return {};
    return Bytes(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
}

// What passes is decoded by FLTK into the picture the file means.
TEST(BmpCheck, PassedRunLengthFileIsDecodedRight) {
    // Bottom row: red, blue (a run of one each); top row: blue, blue (a run of two).
    int width = 0, height = 0;
    Bytes pixels = loadBmp(palette8({1, 0, 1, 1, 0, 0, 2, 1, 0, 0, 0, 1}, 1).bytes(), width, height);
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    // The result starts with the bottom row, as the file does. Palette entry 0, stored as 0, 0,
    // 255, comes out as red 255, 0, 0 with alpha 255.
    EXPECT_EQ(pixels, (Bytes{255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255}));
}

TEST(BmpCheck, PassedSixteenBitFilesAreDecodedRight) {
    // Pure red in each layout: 5-6-5 0xF800 and 5-5-5 0x7C00.
    for (bool sixFive : {true, false}) {
        Bmp b = sixteenBit(3, sixFive ? masks(0xF800, 0x07E0, 0x001F) : masks(0x7C00, 0x03E0, 0x001F));
        b.width = 2;
        b.height = 1;
        b.pixels = sixFive ? Bytes{0x00, 0xF8, 0x1F, 0x00} : Bytes{0x00, 0x7C, 0x1F, 0x00};
        int width = 0, height = 0;
        Bytes pixels = loadBmp(b.bytes(), width, height);
        ASSERT_EQ(width, 2) << sixFive;
        // A full five-bit channel is 31, and 31 shifted up by three bits is 248, not 255. Both
        // layouts must give the same red and blue pixel.
        EXPECT_EQ(pixels, (Bytes{248, 0, 0, 255, 0, 0, 248, 255})) << sixFive;
    }
}

// A GIF of width x height with a global table of 2^tableBits colours, an
// optional graphic control block, and an image whose LZW codes are given
// one by one (their widths follow the table's growth).
struct Gif {
    int width = 2;
    int height = 2;
    int tableBits = 1;
    // With size 2 the codes 0 to 3 stand for colours although the default table has only two,
    // which lets a case name a colour the table lacks.
    int minimumSize = 2;
    int transparent = -1;
    bool interlaced = false;
    std::vector<int> codes;

    Bytes bytes() const {
        Bytes out{'G', 'I', 'F', '8', '9', 'a'};
        putLittle(out, static_cast<std::uint32_t>(width), 2);
        putLittle(out, static_cast<std::uint32_t>(height), 2);
        out = out + Bytes{static_cast<std::uint8_t>(0x80 | (tableBits - 1)), 0, 0};
        // The red value wraps past 255 in large tables; entry 7 gets 24.
        for (int i = 0; i < (1 << tableBits); ++i) out = out + Bytes{static_cast<std::uint8_t>(i * 40), 0, 0};
        if (transparent >= 0) out = out + Bytes{0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent), 0};
        out = out + Bytes{0x2C, 0, 0, 0, 0};
        putLittle(out, static_cast<std::uint32_t>(width), 2);
        putLittle(out, static_cast<std::uint32_t>(height), 2);
        out = out + Bytes{static_cast<std::uint8_t>(interlaced ? 0x40 : 0), static_cast<std::uint8_t>(minimumSize)};
        Bytes packed;
        unsigned long long bits = 0;
        int count = 0, size = minimumSize + 1, next = (1 << minimumSize) + 2, previous = -1;
        // Codes start one bit wider than the minimum size, and the first free string number
        // follows the clear and end codes: for size 2, three bits and 6.
        for (int code : codes) {
            bits |= static_cast<unsigned long long>(code) << count;
            count += size;
            while (count >= 8) {
                packed.push_back(static_cast<std::uint8_t>(bits));
                bits >>= 8;
                count -= 8;
            }
            // A clear code is written at the old width, then resets the table. Skipping the rest
            // keeps it from counting as the start of a string.
            if (code == 1 << minimumSize) {
                size = minimumSize + 1;
                next = (1 << minimumSize) + 2;
                previous = -1;
                continue;
            }
            // The first code after a clear defines no string, each later one defines one, and the
            // width grows when the next free number no longer fits, up to 12 bits. For 4, 0, 1, 1,
            // 0, 5 the second 1 brings next to 8, so the last 0 and the 5 take four bits. Decoders
            // widen at the same point; a mismatch would garble the codes that follow.
            if (previous >= 0 && ++next == 1 << size && size < 12) ++size;
            previous = code;
        }
        if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
        // All codes go into one data block whose length is a single byte, so a case may pack to at
        // most 255 bytes.
        out.push_back(static_cast<std::uint8_t>(packed.size()));
        return out + packed + Bytes{0, 0x3B};
    }
};

Gif gifOf(std::vector<int> codes) {
    Gif g;
    g.codes = std::move(codes);
    return g;
}

std::vector<Case> gifCases() {
    // Minimum size 2: clear 4, end 5, first new string 6.
    Gif wideTable = gifOf({4, 0, 1, 1, 0, 5});
    wideTable.tableBits = 8;
    Gif transparentInside = gifOf({4, 0, 1, 1, 0, 5});
    transparentInside.transparent = 1;
    Gif transparentOutside = transparentInside;
    // Index 3 is within what the codes can express but past the two-colour table.
    transparentOutside.transparent = 3;
    Gif interlacedTwoRows = gifOf({4, 0, 1, 1, 0, 5});
    interlacedTwoRows.interlaced = true;
    Gif interlacedFiveRows = gifOf({4, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 5});
    // Five rows give each of the four interlace passes something to draw: row 0, row 4, row 2,
    // then rows 1 and 3. With two rows the second and third passes are empty.
    interlacedFiveRows.height = 5;
    interlacedFiveRows.interlaced = true;
    // Four pixels are needed in the 2 x 2 cases. In 4, 0, 1, 6, 5 the code 6 is the string 0, 1
    // just defined. In 4, 0, 6, 0, 5 it is still being defined and means the previous string plus
    // its own first colour, 0, 0. Code 7 at that point would skip a number.
    return {
        {"the small test GIF", smallGif(), true},
        {"codes covering the image exactly", gifOf({4, 0, 1, 1, 0, 5}).bytes(), true},
        {"a string from the table", gifOf({4, 0, 1, 6, 5}).bytes(), true},
        {"the string being defined (code equal to the next free one)", gifOf({4, 0, 6, 0, 5}).bytes(), true},
        {"codes ending without an end code", gifOf({4, 0, 1, 1, 0}).bytes(), false},
        {"fewer pixels than the image", gifOf({4, 0, 1, 5}).bytes(), false},
        {"more pixels than the image", gifOf({4, 0, 1, 1, 0, 0, 5}).bytes(), false},
        {"a colour index past the table", gifOf({4, 0, 3, 1, 0, 5}).bytes(), false},
        {"a code not yet defined", gifOf({4, 0, 7, 5}).bytes(), false},
        {"a string code right after clear", gifOf({4, 6, 0, 5}).bytes(), false},
        {"a table larger than the codes' colours", wideTable.bytes(), false},
        {"transparent index inside the table", transparentInside.bytes(), true},
        {"transparent index past the table", transparentOutside.bytes(), false},
        {"interlaced with two rows", interlacedTwoRows.bytes(), false},
        {"interlaced with five rows", interlacedFiveRows.bytes(), true},
    };
}

class GifCheck : public ::testing::TestWithParam<Case> {};

// Unlike the BMP test, this sends every case through the loader, so the check and the loader have
// to agree on each file.
TEST_P(GifCheck, PassesOnlyWhatFltkDecodesWhole) {
    const Case& c = GetParam();
    EXPECT_EQ(gifLooksSafe(c.file.data(), c.file.size()), c.passes);
    // A passed file becomes a whole picture; a refused one gives none,
    // silently.
    std::string path = makeFixtureDirectory() + "/picture.gif";
    writeBytes(path, c.file);
    int width = 0, height = 0;
    unsigned char* pixels = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(captureStdout([&] { pixels = loadGifImage(path.c_str(), width, height); }), "");
    EXPECT_EQ(pixels != nullptr, c.passes);
    if (pixels) {
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
    }
    // The caller owns the array; for a refused file this deletes null, which does nothing.
    delete[] pixels;
}

INSTANTIATE_TEST_SUITE_P(Files, GifCheck, ::testing::ValuesIn(gifCases()), caseName);

} // namespace
