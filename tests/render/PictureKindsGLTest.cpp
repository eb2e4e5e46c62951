// Pictures people have become textures of the right colours: grey, palette,
// RGBA and grey-with-alpha PNGs, grey JPEGs, GIFs, 32-bit BMPs and TGAs
// carrying a colour map they do not use. Each is read through the texture
// cache and the texture GL holds is read back. An object that blends gets
// the alpha channel with the colours premultiplied; one that does not gets
// the colours as stored, opaque.
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <string>

namespace {

struct PictureKind {
    const char* what;
    const char* file; // name in the textures folder; its extension picks the reader
    Bytes (*make)(const std::string& path); // writes the file, or returns bytes to write
    int width, height;
    Bytes dropped; // the texture, bottom row first, for an object that does not blend
    Bytes premultiplied; // for one that blends
    int tolerance; // JPEG's rounding
};

// Colour c under alpha a, as the TGA reader premultiplies.
std::uint8_t pre(int c, int a) { return static_cast<std::uint8_t>(static_cast<int>((c / 255.0) * (a / 255.0) * 255.0)); }

Bytes pngFile(const std::string& path, int colourType, const Bytes& samples, int width, const Bytes& palette = {},
              int transparent = 0) {
    writePng(path, width, 1, colourType, samples, palette, transparent);
    return readBytes(path);
}

// smallGif() with index 1 (blue) made transparent by a graphic control
// extension before the image.
Bytes transparentGif() {
    Bytes gif = smallGif();
    const Bytes control{0x21, 0xF9, 4, 1, 0, 0, 1, 0};
    gif.insert(gif.begin() + 19, control.begin(), control.end());
    return gif;
}

Bytes tgaWithUnusedMap() {
    TgaHeader h;
    h.imageType = 2;
    h.colourMapType = 1;
    h.mapLength = 2;
    h.entrySize = 24;
    h.width = 2;
    h.height = 1;
    h.depth = 24;
    return h.bytes() + Bytes{1, 2, 3, 4, 5, 6} + Bytes{10, 20, 30, 40, 50, 60};
}

const std::uint8_t grey = 90;

std::vector<PictureKind> kinds() {
    return {
        {"grey PNG", "grey.png", [](const std::string& p) { return pngFile(p, PNG_COLOR_TYPE_GRAY, {10, 200}, 2); }, 2,
         1, {10, 10, 10, 255, 200, 200, 200, 255}, {10, 10, 10, 255, 200, 200, 200, 255}, 0},
        {"grey PNG with alpha", "greyalpha.png",
         [](const std::string& p) { return pngFile(p, PNG_COLOR_TYPE_GRAY_ALPHA, {90, 0, 200, 255}, 2); }, 2, 1,
         {90, 90, 90, 255, 200, 200, 200, 255}, {0, 0, 0, 0, 200, 200, 200, 255}, 0},
        {"palette PNG", "palette.png",
         [](const std::string& p) { return pngFile(p, PNG_COLOR_TYPE_PALETTE, {1, 0}, 2, {10, 20, 30, 40, 50, 60}); },
         2, 1, {40, 50, 60, 255, 10, 20, 30, 255}, {40, 50, 60, 255, 10, 20, 30, 255}, 0},
        {"palette PNG with a half-transparent entry", "palettealpha.png",
         [](const std::string& p) {
             return pngFile(p, PNG_COLOR_TYPE_PALETTE, {0, 1}, 2, {10, 20, 30, 40, 50, 60}, 1);
         },
         2, 1, {10, 20, 30, 255, 40, 50, 60, 255}, {pre(10, 128), pre(20, 128), pre(30, 128), 128, 40, 50, 60, 255},
         0},
        {"RGBA PNG", "rgba.png",
         [](const std::string& p) { return pngFile(p, PNG_COLOR_TYPE_RGBA, {200, 100, 50, 128, 1, 2, 3, 255}, 2); },
         2, 1, {200, 100, 50, 255, 1, 2, 3, 255}, {pre(200, 128), pre(100, 128), pre(50, 128), 128, 1, 2, 3, 255}, 0},
        {"grey JPEG", "grey.jpg",
         [](const std::string& p) {
             writeJpeg(p, 2, 1, 1, {grey, grey});
             return readBytes(p);
         },
         2, 1, {grey, grey, grey, 255, grey, grey, grey, 255}, {grey, grey, grey, 255, grey, grey, grey, 255}, 1},
        {"GIF", "two.gif", [](const std::string&) { return smallGif(); }, 2, 2,
         // Indices 0 1 over 1 0: red, blue over blue, red; bottom row first.
         {0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255},
         {0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}, 0},
        {"GIF with a transparent colour", "clear.gif", [](const std::string&) { return transparentGif(); }, 2, 2,
         {0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255},
         {0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0}, 0},
        {"32-bit BMP with alpha", "alpha.bmp",
         [](const std::string&) { return bmpFile(2, 1, 32, {50, 100, 200, 128, 3, 2, 1, 255}); }, 2, 1,
         {200, 100, 50, 255, 1, 2, 3, 255}, {pre(200, 128), pre(100, 128), pre(50, 128), 128, 1, 2, 3, 255}, 0},
        {"32-bit BMP whose fourth bytes are unused", "unused.bmp",
         [](const std::string&) { return bmpFile(2, 1, 32, {50, 100, 200, 0, 3, 2, 1, 0}); }, 2, 1,
         {200, 100, 50, 255, 1, 2, 3, 255}, {200, 100, 50, 255, 1, 2, 3, 255}, 0},
        {"TGA with a colour map it does not use", "unusedmap.tga", [](const std::string&) { return tgaWithUnusedMap(); },
         2, 1, {30, 20, 10, 255, 60, 50, 40, 255}, {30, 20, 10, 255, 60, 50, 40, 255}, 0},
    };
}

class PictureKinds : public ::testing::TestWithParam<PictureKind> {
protected:
    std::vector<std::string> savedPaths;
    void SetUp() override {
        ensureGLContext();
        savedPaths = textureSearchPaths;
    }
    void TearDown() override { textureSearchPaths = savedPaths; }
};

Bytes textureContents(const TextureRecord& record) {
    Bytes pixels(static_cast<size_t>(record.width) * record.height * 4, 0x5A);
    glBindTexture(GL_TEXTURE_2D, record.textureId);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST_P(PictureKinds, BecomeTexturesOfTheRightColours) {
    const PictureKind& kind = GetParam();
    const std::string dir = makeFixtureDirectory();
    const std::string path = dir + "/" + kind.file;
    writeBytes(path, kind.make(path));
    textureSearchPaths = {dir};
    for (ImageAlpha alpha : {ImageAlpha::dropped, ImageAlpha::premultiplied}) {
        const Bytes& expected = alpha == ImageAlpha::dropped ? kind.dropped : kind.premultiplied;
        const char* mode = alpha == ImageAlpha::dropped ? "alpha dropped" : "alpha premultiplied";
        TextureRecord* record = nullptr;
        std::string printed = captureStdout([&] { record = useTexture(kind.file, false, false, alpha); });
        ASSERT_NE(record, nullptr) << mode << ": " << printed;
        EXPECT_EQ(printed.find("not in RGB"), std::string::npos) << printed;
        ASSERT_EQ(record->width, kind.width);
        ASSERT_EQ(record->height, kind.height);
        const Bytes texture = textureContents(*record);
        ASSERT_EQ(texture.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_LE(std::abs(int(texture[i]) - int(expected[i])), kind.tolerance)
                << mode << ", byte " << i << ": " << int(texture[i]) << " against " << int(expected[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(People, PictureKinds, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<PictureKind>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// A CMYK JPEG decodes but still cannot become a texture: the reader says so
// and the name is reported once.
TEST(PictureKindsStill, CmykJpegIsNotRgb) {
    ensureGLContext();
    std::vector<std::string> saved = textureSearchPaths;
    const std::string dir = makeFixtureDirectory();
    writeJpeg(dir + "/inks.jpg", 2, 1, 4, {0, 255, 255, 0, 255, 0, 255, 0});
    textureSearchPaths = {dir};
    TextureRecord* record = reinterpret_cast<TextureRecord*>(1);
    EXPECT_EQ(captureStdout([&] { record = useTexture("inks.jpg", false, false); }),
              "The image is not in RGB\n!! Couldn't load texture `inks.jpg'~\n");
    EXPECT_EQ(record, nullptr);
    textureSearchPaths = saved;
}

} // namespace
