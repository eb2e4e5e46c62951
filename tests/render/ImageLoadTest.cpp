// Image loading without GL: file types from names, the readers on good and
// bad files of every format, row flipping, and every image the town ships
// opening through its own reader.
#include "render/ImageDecode.h"
#include "render/Tga.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

namespace {

// Writes small pictures into one fixture directory, runs the readers over them and compares
// success, size, RGBA bytes and printed text with what is expected. A picture goes in either
// through load, which calls one reader directly, or through loadAs, which passes a type code to
// loadImage; both gather the outcome in a Loaded. Expected pixels are listed bottom row first,
// four bytes each. The directory is made once and shared by the whole run, so a test that uses a
// file name again overwrites the earlier file. The last tests read the town's own pictures, which
// must already lie under the build directory.
struct Loaded {
    bool ok = false;
    // No picture has a side of -7, so a size that was never filled in cannot be mistaken for a
    // real one or for zero.
    int width = -7;
    int height = -7;
    // Filled only when ok is true; after a refusal it stays empty, so a test must assert ok before
    // it indexes into it.
    Bytes pixels;
    std::string printed;
};

using Reader = unsigned char* (*)(const char*, int&, int&, ImageAlpha);

// The reader hands over an array from new[], which the unique_ptr frees once its bytes are copied.
// The copy takes width * height * 4 bytes on the reader's word, so a buffer shorter than the
// reported size would be overrun here. Widening to size_t first keeps that product from
// overflowing int.
Loaded load(Reader reader, const std::string& path) {
    Loaded result;
    result.printed = captureStdout([&] {
        std::unique_ptr<unsigned char[]> out(reader(path.c_str(), result.width, result.height, ImageAlpha::dropped));
        if (out) {
            result.ok = true;
            result.pixels.assign(out.get(), out.get() + static_cast<size_t>(result.width) * result.height * 4);
        }
    });
    return result;
}

// Same bookkeeping as load, but the choice of reader is loadImage's, and no alpha mode is passed,
// so its default applies. This is also the way these tests reach the TGA reader, which is not in
// the lists of Reader functions.
Loaded loadAs(int typeCode, const std::string& path) {
    Loaded result;
    result.printed = captureStdout([&] {
        std::unique_ptr<unsigned char[]> out(loadImage(path.c_str(), typeCode, result.width, result.height));
        if (out) {
            result.ok = true;
            result.pixels.assign(out.get(), out.get() + static_cast<size_t>(result.width) * result.height * 4);
        }
    });
    return result;
}

// The function-local static makes the directory on first use and keeps the same one afterwards,
// whichever test runs first or alone.
const std::string& directory() {
    static const std::string d = makeFixtureDirectory();
    return d;
}

std::string fixture(const std::string& name) { return directory() + "/" + name; }

// The newline is part of the expected text, because captured output is compared as a whole.
const char* const notRgb = "The image is not in RGB\n";

// ---------------------------------------------------------------- names

struct TypeCase {
    const char* name;
    int code;
};

// The instantiated suite is registered with its prefix, as Names/ImageTypeOf, so the plain TEST
// further down can use the same suite name without clashing with this fixture class.
class ImageTypeOf : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ImageTypeOf, FromTheLastComponentsExtension) {
    const TypeCase& c = GetParam();
    int code = 99;
    std::string printed = captureStdout([&] { code = imageTypeOf(c.name); });
    EXPECT_EQ(code, c.code);
    // The message is tied to the code: a supported name must print nothing, and an unsupported one
    // exactly this line.
    EXPECT_EQ(printed, c.code < 0 ? "Not supported image format...\n" : "");
}

// Case does not matter, and both slash and backslash end a directory, so "dir.png\pic.bmp" is
// judged by "pic.bmp" and gives 1, while "dir.png\file" has no extension left and gives -1. Only
// the last extension counts, so "picture.png.bak" fails, as does a trailing space. A name that is
// nothing but an extension, ".png", is accepted.
INSTANTIATE_TEST_SUITE_P(Names, ImageTypeOf,
                         ::testing::Values(TypeCase{"tree4.tga", 0}, TypeCase{"SHOUT.TGA", 0},
                                           TypeCase{"Particle.bmp", 1}, TypeCase{"anim.gif", 2},
                                           TypeCase{"house.png", 3}, TypeCase{"house.PNG", 3},
                                           TypeCase{"photo.jpeg", 4}, TypeCase{"photo.JPEG", 4},
                                           TypeCase{"roof1.jpg", 5}, TypeCase{"roof1.Jpg", 5},
                                           TypeCase{"roof1.JPG", 5}, TypeCase{"a/b/c.png", 3},
                                           TypeCase{"dir\\pic.tga", 0}, TypeCase{"dir.png\\pic.bmp", 1},
                                           TypeCase{".png", 3}, TypeCase{"dir.old/file", -1},
                                           TypeCase{"dir.png\\file", -1}, TypeCase{"file.", -1},
                                           TypeCase{"no_extension", -1}, TypeCase{"", -1},
                                           TypeCase{"picture.png.bak", -1}, TypeCase{"picture.jpe", -1},
                                           TypeCase{"picture.png ", -1}, TypeCase{"dir.png/", -1}));

// Null differs from the empty name in the table above: both give -1, but only the empty name
// prints the message.
TEST(ImageTypeOf, NullNameIsUnsupportedSilently) {
    int code = 99;
    EXPECT_EQ(captureStdout([&] { code = imageTypeOf(nullptr); }), "");
    EXPECT_EQ(code, -1);
}

TEST(LoadImage, UnknownCodesPrintAndGiveNull) {
    writePng(fixture("plain.png"), 1, 1, PNG_COLOR_TYPE_RGB, {1, 2, 3});
    // The file is a good PNG, so the refusal can only come from the code. -1 is what imageTypeOf
    // returns for an unsupported name, and 6 is one past the highest code in the name table.
    for (int code : {-1, 6, 99}) {
        Loaded l = loadAs(code, fixture("plain.png"));
        EXPECT_FALSE(l.ok) << code;
        EXPECT_EQ(l.printed, "Unknown image file format\n") << code;
    }
}

TEST(LoadImage, DispatchesOnTheCode) {
    writePng(fixture("dispatch.png"), 1, 1, PNG_COLOR_TYPE_RGB, {1, 2, 3});
    writeJpeg(fixture("dispatch.jpg"), 8, 8, 3, Bytes(8 * 8 * 3, 200));
    writeBytes(fixture("dispatch.bmp"), bmpFile(1, 1, 24, {4, 5, 6}));
    TgaHeader tga;
    writeBytes(fixture("dispatch.tga"), tga.bytes() + Bytes{9, 8, 7});
    writeBytes(fixture("dispatch.gif"), smallGif());

    EXPECT_EQ(loadAs(IMAGE_PNG, fixture("dispatch.png")).pixels, (Bytes{1, 2, 3, 255}));
    EXPECT_EQ(loadAs(IMAGE_BMP, fixture("dispatch.bmp")).pixels, (Bytes{4, 5, 6, 255}));
    // TGA stores blue first, so the file bytes 9, 8, 7 come out as red 7, green 8, blue 9. A
    // 24-bit picture has no alpha of its own and gets 255.
    EXPECT_EQ(loadAs(IMAGE_TGA, fixture("dispatch.tga")).pixels, (Bytes{7, 8, 9, 255}));
    EXPECT_TRUE(loadAs(IMAGE_JPEG, fixture("dispatch.jpg")).ok);
    EXPECT_TRUE(loadAs(IMAGE_JPG, fixture("dispatch.jpg")).ok);
    EXPECT_EQ(loadAs(IMAGE_GIF, fixture("dispatch.gif")).pixels,
              (Bytes{0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}));
    // The wrong reader for the file does not decode it.
    Loaded wrong = loadAs(IMAGE_JPG, fixture("dispatch.png"));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.printed, "");
}

TEST(Readers, NullPathPrintsNoFilename) {
    for (Reader reader : {loadBmpImage, loadGifImage, loadPngImage, loadJpegImage}) {
        Loaded l;
        // A null path is a caller's mistake and is reported, whereas a path that leads to no file
        // is passed over silently, as the Damage tests check.
        l.printed = captureStdout([&] { EXPECT_EQ(reader(nullptr, l.width, l.height, ImageAlpha::dropped), nullptr); });
        EXPECT_EQ(l.printed, "No filename given.\n");
    }
}

TEST(FlipRows, ReversesRowOrder) {
    const Bytes picture{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
    // Two pixels of four bytes make a row of 8 bytes, so the third row (5s and 6s) moves to the
    // front, the middle row stays, and pixels keep their order within a row. The result is a new
    // array that the caller must free; the source is left alone.
    std::unique_ptr<unsigned char[]> out(flipRows(picture.data(), 2, 3));
    EXPECT_EQ(Bytes(out.get(), out.get() + picture.size()),
              (Bytes{5, 5, 5, 5, 6, 6, 6, 6, 3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(flipRows(nullptr, 2, 3), nullptr);
}

// ---------------------------------------------------------------- PNG

TEST(PngReader, RgbComesOutRgbaBottomRowFirst) {
    // Top row red, green, blue; bottom row white, black, grey.
    writePng(fixture("rgb.png"), 3, 2, PNG_COLOR_TYPE_RGB,
             {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128});
    Loaded l = load(loadPngImage, fixture("rgb.png"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.printed, "");
    EXPECT_EQ(l.width, 3);
    EXPECT_EQ(l.height, 2);
    EXPECT_EQ(l.pixels, (Bytes{255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255,
                               255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}));
}

TEST(PngReader, PaletteWithoutTransparencyIsExpandedToRgb) {
    // The samples are palette indices: 1 picks the second entry, 40 50 60, and 0 the first, 10 20
    // 30, so the expected pixels appear in the opposite order to the palette.
    writePng(fixture("palette.png"), 2, 1, PNG_COLOR_TYPE_PALETTE, {1, 0}, {10, 20, 30, 40, 50, 60});
    Loaded l = load(loadPngImage, fixture("palette.png"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.pixels, (Bytes{40, 50, 60, 255, 10, 20, 30, 255}));
}

// Stores v with its highest byte first, as PNG does: 60000 is 0xEA60 and becomes 00 00 EA 60. The
// four bytes from at must already exist, since nothing is checked or grown.
void putBigEndian(Bytes& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

TEST(PngReader, HugeDeclaredSizeIsRefusedNotAllocated) {
    writePng(fixture("small.png"), 4, 4, PNG_COLOR_TYPE_RGB, Bytes(48, 7));
    Bytes png = readBytes(fixture("small.png"));
    // The header chunk starts at byte 8: length, "IHDR", width, height, ... CRC.
    putBigEndian(png, 16, 60000);
    putBigEndian(png, 20, 60000);
    // The CRC covers the chunk's type and data, 4 + 13 = 17 bytes from byte 12, and sits right
    // after them at byte 29. It has to be computed after both sizes are patched; with a stale one
    // the file could be refused for its checksum and the size would never be tested. At four bytes
    // a pixel the declared picture would need 14.4 billion bytes.
    putBigEndian(png, 29, static_cast<std::uint32_t>(crc32(0, &png[12], 17)));
    writeBytes(fixture("huge.png"), png);
    Loaded l = load(loadPngImage, fixture("huge.png"));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.printed, "");
}

// ---------------------------------------------------------------- JPEG

TEST(JpegReader, ColourJpegIsUpright) {
    // Top half red, bottom half blue, in blocks JPEG keeps nearly exact.
    Bytes samples;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) {
            // The colour changes at y = 16, a multiple of the block sizes JPEG works in, so no
            // block holds both colours and the edge does not smear into the rows sampled below.
            Bytes pixel = y < 16 ? Bytes{255, 0, 0} : Bytes{0, 0, 255};
            samples.insert(samples.end(), pixel.begin(), pixel.end());
        }
    writeJpeg(fixture("halves.jpg"), 16, 32, 3, samples);
    Loaded l = load(loadJpegImage, fixture("halves.jpg"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.printed, "");
    ASSERT_EQ(l.width, 16);
    ASSERT_EQ(l.height, 32);
    // The width of 16 is written into the index, which is why the size is asserted first: with
    // another size this would read the wrong pixel or run off the end.
    auto pixel = [&](int x, int row) { return &l.pixels[(static_cast<size_t>(row) * 16 + x) * 4]; };
    // Row 0 is the bottom of the picture: blue. Tolerance covers JPEG's rounding.
    for (int row : {0, 4}) {
        EXPECT_LT(pixel(8, row)[0], 12);
        EXPECT_GT(pixel(8, row)[2], 243);
    }
    // Rows count from the bottom, so 27 and 31 are rows 4 and 0 of the picture as written, well
    // inside the red half.
    for (int row : {27, 31}) {
        EXPECT_GT(pixel(8, row)[0], 243);
        EXPECT_LT(pixel(8, row)[2], 12);
    }
    EXPECT_EQ(pixel(3, 31)[3], 255);
}

// A picture in printing inks decodes, but no texture can be made of it.
TEST(JpegReader, CmykJpegIsNotRgb) {
    writeJpeg(fixture("inks.jpg"), 8, 8, 4, Bytes(8 * 8 * 4, 90));
    Loaded l = load(loadJpegImage, fixture("inks.jpg"));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.printed, notRgb);
    // The sizes are reported before the colours are looked at.
    EXPECT_EQ(l.width, 8);
    EXPECT_EQ(l.height, 8);
}

TEST(JpegReader, HugeDeclaredSizeIsRefusedNotAllocated) {
    writeJpeg(fixture("small.jpg"), 8, 8, 3, Bytes(8 * 8 * 3, 50));
    Bytes jpeg = readBytes(fixture("small.jpg"));
    bool patched = false;
    // Looks for the frame header, FF C0 for baseline or FF C2 for progressive. After the two
    // marker bytes come two of length and one of precision, which puts the height at i + 5 and the
    // width at i + 7. The bound i + 8 keeps the last patched byte inside the file.
    for (size_t i = 0; i + 8 < jpeg.size() && !patched; ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = 0xFF; // height 65280
            jpeg[i + 6] = 0x00;
            jpeg[i + 7] = 0xFF; // width 65280
            jpeg[i + 8] = 0x00;
            patched = true;
        }
    // Had no marker been found, the untouched good file would load and the expectations below
    // would fail for a misleading reason.
    ASSERT_TRUE(patched);
    writeBytes(fixture("huge.jpg"), jpeg);
    Loaded l = load(loadJpegImage, fixture("huge.jpg"));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.printed, "");
}

// ---------------------------------------------------------------- BMP

TEST(BmpReader, TwentyFourBitIsRead) {
    writeBytes(fixture("rgb.bmp"), bmpFile(2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    Loaded l = load(loadBmpImage, fixture("rgb.bmp"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.printed, "");
    // Rows are given to bmpFile top first, so the second row, 7 to 12, leads the result. Two
    // 24-bit pixels take 6 bytes and BMP pads each row to 8, so a reader that did not skip the
    // padding would get the other row wrong.
    EXPECT_EQ(l.pixels, (Bytes{7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(BmpReader, TopDownFileIsUprightToo) {
    // A negative height marks a BMP whose rows are stored top first. The picture is the same as in
    // the test above, and so is the expected result.
    writeBytes(fixture("topdown.bmp"), bmpFile(2, -2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    Loaded l = load(loadBmpImage, fixture("topdown.bmp"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.pixels, (Bytes{7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(BmpReader, PaletteImageIsRead) {
    writeBytes(fixture("palette.bmp"), bmpFile(2, 1, 8, {1, 0}, {10, 20, 30, 40, 50, 60}, 2));
    Loaded l = load(loadBmpImage, fixture("palette.bmp"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.pixels, (Bytes{40, 50, 60, 255, 10, 20, 30, 255}));
}

// Stores the low bytes of value lowest first, as BMP does: 5000 is 0x1388 and becomes 88 13 00 00.
// The file is taken by value, so one good file serves as the base for many damaged ones and calls
// can be nested to change two fields. The bytes written must lie inside the file.
Bytes withLittle(Bytes b, size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return b;
}

struct UnsafeBmp {
    // Serves as both the file name and the test's name, so it must be unique and made of letters,
    // digits and underscores only, as GoogleTest requires.
    const char* what;
    Bytes file;
};

class BmpReaderRefusesUnsafeHeader : public ::testing::TestWithParam<UnsafeBmp> {};

// Files FLTK's reader would crash on, or allocate wildly for, count as not
// decodable: no message, no image, and the next directory is tried.
TEST_P(BmpReaderRefusesUnsafeHeader, SilentlyAsNotDecodable) {
    std::string path = fixture(std::string(GetParam().what) + ".bmp");
    writeBytes(path, GetParam().file);
    Loaded l = load(loadBmpImage, path);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.printed, "");
}

// Each file is a small good BMP with one or two header fields changed. The offsets are those of
// the BMP header: 0 the signature, 14 the info header's size, 18 the width, 22 the height, 28 the
// bits per pixel and 46 the number of palette colours.
std::vector<UnsafeBmp> unsafeBmps() {
    const Bytes eightBit = bmpFile(4, 4, 8, Bytes(16, 0), {1, 2, 3}, 1);
    const Bytes twentyFour = bmpFile(2, 2, 24, Bytes(12, 9));
    // Several values sit just past a limit: 257 colours when 8 bits can index 256, and 17 when 4
    // bits can index 16. The height 0x80000000 has no positive counterpart in 32 bits, so it
    // cannot be negated like other top-down heights. 70000 fits a side, but 70000 * 70000 is 4.9
    // billion and overflows a 32-bit int.
    return {
        {"palette_5000", withLittle(eightBit, 46, 5000, 4)},
        {"palette_257", withLittle(eightBit, 46, 257, 4)},
        {"palette_257_at_24_bits", withLittle(twentyFour, 46, 257, 4)},
        {"palette_17_at_4_bits", withLittle(withLittle(eightBit, 28, 4, 2), 46, 17, 4)},
        {"negative_width", withLittle(twentyFour, 18, static_cast<std::uint32_t>(-2), 4)},
        {"zero_width", withLittle(twentyFour, 18, 0, 4)},
        {"zero_height", withLittle(twentyFour, 22, 0, 4)},
        {"most_negative_height", withLittle(twentyFour, 22, 0x80000000u, 4)},
        {"huge_area", withLittle(withLittle(twentyFour, 18, 70000, 4), 22, 70000, 4)},
        {"seven_bits", withLittle(twentyFour, 28, 7, 2)},
        {"zero_bits", withLittle(twentyFour, 28, 0, 2)},
        {"info_header_of_8", withLittle(twentyFour, 14, 8, 4)},
        {"not_bm", withLittle(twentyFour, 0, 'X', 1)},
        {"header_cut_short", Bytes(twentyFour.begin(), twentyFour.begin() + 30)},
        {"empty", {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Headers, BmpReaderRefusesUnsafeHeader, ::testing::ValuesIn(unsafeBmps()),
                         [](const ::testing::TestParamInfo<UnsafeBmp>& info) { return info.param.what; });

// The largest palette 8-bit indices can use, the accepted side of the limit that palette_257
// crosses. Entry i is the colour i, 7, 9, so indices 200 and 3 show up directly in the red bytes.
TEST(BmpReader, PaletteOf256IsStillRead) {
    Bytes palette;
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {static_cast<std::uint8_t>(i), 7, 9});
    writeBytes(fixture("full_palette.bmp"), bmpFile(2, 1, 8, {200, 3}, palette, 256));
    Loaded l = load(loadBmpImage, fixture("full_palette.bmp"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.pixels, (Bytes{200, 7, 9, 255, 3, 7, 9, 255}));
}

// ---------------------------------------------------------------- GIF

TEST(GifReader, SizesAreReportedAndColoursLookedUp) {
    writeBytes(fixture("small.gif"), smallGif());
    Loaded l = load(loadGifImage, fixture("small.gif"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.printed, "");
    EXPECT_EQ(l.width, 2);
    EXPECT_EQ(l.height, 2);
    // Red, blue over blue, red: bottom row first.
    EXPECT_EQ(l.pixels, (Bytes{0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}));
}

// ---------------------------------------------------------------- damage

// Every prefix of a good file: each either decodes to a whole picture or is
// refused, silently or with the depth message, and none hangs or crashes.
void checkEveryPrefix(Reader reader, const Bytes& good, const std::string& name, const char* allowedMessage) {
    // Starts with the empty file and stops one byte short of the whole one. An accepted prefix
    // must still supply a full picture, because load copies width * height * 4 bytes out of it.
    for (size_t n = 0; n < good.size(); ++n) {
        writeBytes(fixture(name), Bytes(good.begin(), good.begin() + static_cast<long>(n)));
        Loaded l = load(reader, fixture(name));
        if (l.ok) {
            EXPECT_GT(l.width, 0);
            EXPECT_GT(l.height, 0);
        }
        // Every caller passes an empty message, so in practice nothing may be printed at any cut.
        EXPECT_TRUE(l.printed.empty() || l.printed == allowedMessage) << name << " cut at " << n << ": " << l.printed;
    }
}

TEST(Damage, TruncatedFilesOfEveryFormat) {
    writePng(fixture("whole.png"), 8, 8, PNG_COLOR_TYPE_RGB, Bytes(8 * 8 * 3, 60));
    writeJpeg(fixture("whole.jpg"), 8, 8, 3, Bytes(8 * 8 * 3, 60));
    checkEveryPrefix(loadPngImage, readBytes(fixture("whole.png")), "cut.png", "");
    checkEveryPrefix(loadJpegImage, readBytes(fixture("whole.jpg")), "cut.jpg", "");
    checkEveryPrefix(loadBmpImage, bmpFile(3, 3, 24, Bytes(27, 60)), "cut.bmp", "");
    // The palette version puts cuts inside the colour table as well as inside the headers and
    // pixels.
    checkEveryPrefix(loadBmpImage, bmpFile(3, 3, 8, Bytes(9, 1), {1, 2, 3, 4, 5, 6}, 2), "cut8.bmp", "");
    checkEveryPrefix(loadGifImage, smallGif(), "cut.gif", "");
}

TEST(Damage, TruncatedGifBeforeItsImageIsNotDecodable) {
    Bytes gif = smallGif();
    // The cuts follow the GIF's layout: 6 ends the signature, 13 the screen descriptor and 19 the
    // two-colour palette. 20 leaves only the image separator, 28 stops one byte short of the image
    // descriptor's end, and 30 keeps the code size byte but no pixel data.
    for (size_t n : {6u, 13u, 19u, 20u, 28u, 30u}) {
        writeBytes(fixture("early.gif"), Bytes(gif.begin(), gif.begin() + n));
        Loaded l = load(loadGifImage, fixture("early.gif"));
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.printed, "") << n;
    }
}

// Every byte of a small file set to a few hostile values. A damaged file is
// refused or gives a picture of positive size; damage past the bytes that
// state the size (sizeEnd) never changes it, and a reader that refuses the
// good file refuses every damaged one too.
void checkEveryByteChanged(Reader reader, const Bytes& good, const std::string& name, size_t sizeEnd) {
    writeBytes(fixture(name), good);
    const Loaded original = load(reader, fixture(name));
    for (size_t i = 0; i < good.size(); ++i)
        for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            // A fresh copy for each value keeps damage to a single byte at a time. Where the value
            // equals the byte already there, the file is still good and must simply pass the same
            // checks.
            Bytes damaged = good;
            damaged[i] = value;
            writeBytes(fixture(name), damaged);
            Loaded l = load(reader, fixture(name));
            if (!original.ok) {
                EXPECT_FALSE(l.ok) << name << ", byte " << i << " set to " << int(value);
            } else if (l.ok) {
                EXPECT_GT(l.width, 0) << name << ", byte " << i << " set to " << int(value);
                EXPECT_GT(l.height, 0) << name << ", byte " << i << " set to " << int(value);
                if (i >= sizeEnd) {
                    EXPECT_EQ(l.width, original.width) << name << ", byte " << i << " set to " << int(value);
                    EXPECT_EQ(l.height, original.height) << name << ", byte " << i << " set to " << int(value);
                }
            }
        }
}

// Where a JPEG's frame header ends: the first start-of-frame marker, its
// length, precision, height and width.
size_t jpegSizeEnd(const Bytes& jpeg) {
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xC0 && jpeg[i + 1] <= 0xC2) return i + 2 + 7;
    return jpeg.size();
}

// A BMP states its size in the info header, which ends at byte 54; the
// palette follows. A PNG states it in IHDR, which with the signature and the
// chunk's CRC ends at byte 33.
const size_t bmpSizeEnd = 54, pngSizeEnd = 33;

TEST(Damage, CorruptBytesInBmpAndGif) {
    checkEveryByteChanged(loadBmpImage, bmpFile(3, 2, 24, Bytes(18, 60)), "corrupt.bmp", bmpSizeEnd);
    checkEveryByteChanged(loadBmpImage, bmpFile(3, 2, 8, Bytes(6, 1), {1, 2, 3, 4, 5, 6}, 2), "corrupt8.bmp",
                          bmpSizeEnd);
    // With a sizeEnd of 0 the size comparison covers every byte, those that state the size
    // included: a damaged GIF must be refused or still come out 2 by 2.
    checkEveryByteChanged(loadGifImage, smallGif(), "corrupt.gif", 0);
}

TEST(Damage, CorruptBytesInPngAndJpeg) {
    writePng(fixture("c.png"), 4, 4, PNG_COLOR_TYPE_RGB, Bytes(48, 60));
    writeJpeg(fixture("c.jpg"), 8, 8, 3, Bytes(8 * 8 * 3, 60));
    const Bytes jpeg = readBytes(fixture("c.jpg"));
    checkEveryByteChanged(loadPngImage, readBytes(fixture("c.png")), "corrupt.png", pngSizeEnd);
    checkEveryByteChanged(loadJpegImage, jpeg, "corrupt.jpg", jpegSizeEnd(jpeg));
}

// A FIFO with no writer, a link to /dev/zero and a directory in a picture's
// place are refused at once by every reader: none blocks or reads for ever.
TEST(Damage, WhatIsNotARegularFileIsRefusedAtOnce) {
    const std::string fifo = fixture("pipe.png"), zero = fixture("zero.png"), folder = fixture("folder.png");
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a
    // reader that does not guard against them would show up here as a hang or runaway memory
    // rather than a failed expectation.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The type is passed explicitly, so each reader meets all three paths whatever their .png
    // names say.
    for (const std::string& path : {fifo, zero, folder})
        for (int type : {IMAGE_TGA, IMAGE_BMP, IMAGE_GIF, IMAGE_PNG, IMAGE_JPG}) {
            Loaded l = loadAs(type, path);
            EXPECT_FALSE(l.ok) << path << " as type " << type;
            EXPECT_EQ(l.printed, "") << path << " as type " << type;
        }
}

TEST(Damage, MissingFilesAndDirectoriesAreSilent) {
    for (Reader reader : {loadBmpImage, loadGifImage, loadPngImage, loadJpegImage}) {
        Loaded missing = load(reader, fixture("absent.file"));
        EXPECT_FALSE(missing.ok);
        EXPECT_EQ(missing.printed, "");
        Loaded dir = load(reader, directory());
        EXPECT_FALSE(dir.ok);
        EXPECT_EQ(dir.printed, "");
    }
}

// ---------------------------------------------------------------- shipped images

struct Shipped {
    const char* folder;
    const char* name;
};

class ShippedImage : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedImage, OpensThroughItsOwnReader) {
    std::string path = std::string(PLEXTON_BINARY_DIR "/Textures/") + GetParam().folder + "/" + GetParam().name;
    int type = imageTypeOf(GetParam().name);
    // Must stop the test here, since a negative type would only make loadImage report an unknown
    // format and hide that the name was the trouble.
    ASSERT_GE(type, 0);
    Loaded l = loadAs(type, path);
    ASSERT_TRUE(l.ok) << path;
    EXPECT_EQ(l.printed, "");
    // Sides of 256 or 512 keep mipmap building cheap.
    EXPECT_TRUE(l.width == 256 || l.width == 512) << l.width;
    EXPECT_TRUE(l.height == 256 || l.height == 512) << l.height;
}

INSTANTIATE_TEST_SUITE_P(
    Town, ShippedImage,
    ::testing::Values(Shipped{"Textures", "brick006.png"}, Shipped{"Textures", "brick6garagedoor.png"},
                      Shipped{"Textures", "roof1.jpg"}, Shipped{"signs", "storefrontBM.png"},
                      Shipped{"signs", "storefrontCV.png"}, Shipped{"signs", "storeBM.png"},
                      Shipped{"signs", "storeCV.png"}, Shipped{"signs", "crossnrm.jpg"},
                      Shipped{"signs", "monkeyFace.jpg"}, Shipped{"Textures", "powerplant.png"},
                      Shipped{"Textures", "asphalt2.png"}, Shipped{"Textures", "metal003.png"},
                      Shipped{"Textures", "ground.png"}, Shipped{"Objects", "tree4.tga"},
                      Shipped{"Objects", "gorillaClean.tga"}, Shipped{"Objects", "Particle.bmp"}),
    [](const ::testing::TestParamInfo<Shipped>& info) {
        // Characters GoogleTest does not allow in a test name become underscores: "brick006.png"
        // turns into "brick006_png". The folder is left out, so the same file name in two folders
        // would give two tests one name. The cast to unsigned char is needed because isalnum is
        // undefined for negative values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

Loaded shipped(const char* folder, const char* name) {
    return loadAs(imageTypeOf(name), std::string(PLEXTON_BINARY_DIR "/Textures/") + folder + "/" + name);
}

// Points at the four RGBA bytes of a pixel, row 0 being the bottom: in a picture 256 wide, x = 2
// on row 1 starts at byte (256 + 2) * 4 = 1032. Nothing is range-checked, and the pointer is good
// only as long as l lives.
const unsigned char* at(const Loaded& l, int x, int row) {
    return &l.pixels[(static_cast<size_t>(row) * l.width + x) * 4];
}

// The billboards stand on a transparent background, their feet on row 0.
TEST(ShippedImages, TreeAndGorillaHaveRealAlphaAndStandUpright) {
    for (const char* name : {"tree4.tga", "gorillaClean.tga"}) {
        Loaded l = shipped("Objects", name);
        ASSERT_TRUE(l.ok) << name;
        size_t clear = 0, opaque = 0;
        // Starting at 3 and stepping by 4 visits the alpha bytes alone; each comparison adds 0 or
        // 1 to its count.
        for (size_t i = 3; i < l.pixels.size(); i += 4) {
            clear += l.pixels[i] == 0;
            opaque += l.pixels[i] == 255;
        }
        // Dividing by 4 turns bytes into pixels and by 5 takes a fifth: a 256 by 256 picture needs
        // more than 13107 fully clear pixels, and as many fully opaque ones. A picture whose alpha
        // was lost would have no clear pixels at all.
        EXPECT_GT(clear, l.pixels.size() / 4 / 5) << name;
        EXPECT_GT(opaque, l.pixels.size() / 4 / 5) << name;
        int top = l.height - 1;
        EXPECT_EQ(at(l, 0, top)[3], 0) << name;
        EXPECT_EQ(at(l, l.width - 1, top)[3], 0) << name;
        EXPECT_EQ(at(l, 0, 0)[3], 0) << name;
        // Something solid stands on the bottom rows near the middle.
        bool grounded = false;
        // Searches the middle half of row 4, x from 64 to 191 in a picture 256 wide, and a single
        // opaque pixel is enough.
        for (int x = l.width / 4; x < 3 * l.width / 4; ++x) grounded |= at(l, x, 4)[3] == 255;
        EXPECT_TRUE(grounded) << name;
    }
}

TEST(ShippedImages, ParticleIsABrightSpotFadingToBlack) {
    Loaded l = shipped("Objects", "Particle.bmp");
    ASSERT_TRUE(l.ok);
    // Only the red byte is sampled, here near the centre and below in all four corners, where a
    // brighter value would show as a square edge around the spot.
    EXPECT_GT(at(l, l.width / 2, l.height / 2)[0], 240);
    for (int x : {0, l.width - 1})
        for (int row : {0, l.height - 1}) EXPECT_LT(at(l, x, row)[0], 3);
}

} // namespace
