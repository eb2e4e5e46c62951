// The texture cache on a real GL context: what is created, printed, bound
// and remembered, and which file a name resolves to.
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <string>

namespace {

class TextureCache : public ::testing::Test {
protected:
    std::vector<std::string> savedPaths;

    void SetUp() override {
        ensureGLContext();
        savedPaths = textureSearchPaths;
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void TearDown() override { textureSearchPaths = savedPaths; }

    static std::string use(const char* name, bool repeatS, bool repeatT, TextureRecord** record = nullptr) {
        TextureRecord* result = nullptr;
        std::string printed = captureStdout([&] { result = useTexture(name, repeatS, repeatT); });
        if (record) *record = result;
        return printed;
    }

    static GLint bound() {
        GLint id = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        return id;
    }

    static std::string creationLines(const TextureRecord* r) {
        return "Created texture " + std::to_string(r->textureId) + " for " + r->name + "\n" + "Build MipMap(" +
               std::to_string(r->width) + " " + std::to_string(r->height) + ") returns 0 = " +
               reinterpret_cast<const char*>(gluErrorString(0)) + " (0)\n";
    }

    // A sentinel texture bound before a call that must leave the binding alone.
    static GLuint bindSentinel() {
        static GLuint sentinel = 0;
        if (!sentinel) glGenTextures(1, &sentinel);
        glBindTexture(GL_TEXTURE_2D, sentinel);
        return sentinel;
    }
};

// A width x height RGB PNG of one colour.
void solidPng(const std::string& path, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bytes samples;
    for (int i = 0; i < width * height; ++i) samples.insert(samples.end(), {r, g, b});
    writePng(path, width, height, PNG_COLOR_TYPE_RGB, samples);
}

TEST_F(TextureCache, FirstCallCreatesThenLaterCallsOnlyBind) {
    std::string dir = makeFixtureDirectory();
    // Top row white, the rest red: the record keeps the bottom row first.
    Bytes samples(4 * 4 * 3, 0);
    for (int i = 0; i < 16; ++i) samples[i * 3] = 255;
    for (int i = 0; i < 4 * 3; ++i) samples[i] = 255;
    writePng(dir + "/first.png", 4, 4, PNG_COLOR_TYPE_RGB, samples);
    textureSearchPaths = {dir};
    size_t before = textureCache.size();

    TextureRecord* record = nullptr;
    std::string printed = use("first.png", true, true, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(printed, creationLines(record));
    EXPECT_EQ(record->name, "first.png");
    EXPECT_EQ(record->path, dir + "/first.png");
    EXPECT_EQ(record->width, 4);
    EXPECT_EQ(record->height, 4);
    EXPECT_EQ(record->pixels[0], 255);
    EXPECT_EQ(record->pixels[1], 0);
    EXPECT_EQ(record->pixels[3], 255);
    EXPECT_EQ(record->pixels[(3 * 4) * 4 + 1], 255); // top row, white
    EXPECT_TRUE(glIsTexture(record->textureId));
    EXPECT_EQ(bound(), static_cast<GLint>(record->textureId));
    ASSERT_EQ(textureCache.size(), before + 1);
    EXPECT_EQ(textureCache.back(), record);

    glBindTexture(GL_TEXTURE_2D, 0);
    TextureRecord* again = nullptr;
    EXPECT_EQ(use("first.png", false, false, &again), "");
    EXPECT_EQ(again, record);
    EXPECT_EQ(bound(), static_cast<GLint>(record->textureId));
    EXPECT_EQ(textureCache.size(), before + 1);
}

TEST_F(TextureCache, NamesDifferingInCaseAreTwoTextures) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/house.png", 2, 2, 10, 20, 30);
    ASSERT_EQ(symlink((dir + "/house.png").c_str(), (dir + "/house.PNG").c_str()), 0);
    textureSearchPaths = {dir};

    TextureRecord *lower = nullptr, *upper = nullptr;
    std::string first = use("house.png", true, true, &lower);
    std::string second = use("house.PNG", true, true, &upper);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_NE(lower->textureId, upper->textureId);
    EXPECT_EQ(first, creationLines(lower));
    EXPECT_EQ(second, creationLines(upper));
    EXPECT_EQ(use("house.png", true, true), "");
    EXPECT_EQ(bound(), static_cast<GLint>(lower->textureId));
}

TEST_F(TextureCache, PrefixOfACachedNameIsNotAHit) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/wall.png", 2, 2, 1, 2, 3);
    textureSearchPaths = {dir};
    TextureRecord* wall = nullptr;
    use("wall.png", true, true, &wall);
    ASSERT_NE(wall, nullptr);
    // "./wall.png" opens the same file but is another name.
    TextureRecord* dotted = nullptr;
    std::string printed = use("./wall.png", true, true, &dotted);
    ASSERT_NE(dotted, nullptr);
    EXPECT_NE(dotted, wall);
    EXPECT_EQ(printed, creationLines(dotted));
    EXPECT_EQ(use("wall.pn", true, true), "Not supported image format...\n!! Unrecognized type of image `wall.pn'~\n");
}

TEST_F(TextureCache, WrapModesOfTheFirstCallStay) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/wrap.png", 2, 2, 1, 2, 3);
    solidPng(dir + "/other.png", 2, 2, 1, 2, 3);
    textureSearchPaths = {dir};
    auto wrap = [](GLenum which) {
        GLint mode = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, which, &mode);
        return mode;
    };

    ASSERT_NE(useTexture("wrap.png", false, true), nullptr);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_T), GL_REPEAT);
    captureStdout([] { useTexture("wrap.png", true, false); });
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_T), GL_REPEAT);

    captureStdout([] { useTexture("other.png", true, false); });
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_T), GL_CLAMP);
}

TEST_F(TextureCache, CreationBuildsMipmapsWithByteAlignedRows) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/mips.png", 4, 4, 200, 100, 50);
    textureSearchPaths = {dir};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    TextureRecord* record = nullptr;
    use("mips.png", true, true, &record);
    ASSERT_NE(record, nullptr);

    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
    GLint width1 = 0, width2 = 0, format = 0, minFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width1);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &width2);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(width1, 2);
    EXPECT_EQ(width2, 1);
    EXPECT_TRUE(format == GL_RGBA || format == GL_RGBA8) << format;
    EXPECT_EQ(minFilter, GL_NEAREST_MIPMAP_LINEAR);

    Bytes texels(4 * 4 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels, Bytes(record->pixels, record->pixels + texels.size()));
    EXPECT_EQ(Bytes(texels.begin(), texels.begin() + 4), (Bytes{200, 100, 50, 255}));
}

TEST_F(TextureCache, SidesThatAreNotPowersOfTwoAreHandedOverAsTheyAre) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/odd.png", 3, 5, 9, 9, 9);
    textureSearchPaths = {dir};
    TextureRecord* record = nullptr;
    std::string printed = use("odd.png", true, true, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 3);
    EXPECT_EQ(record->height, 5);
    EXPECT_NE(printed.find("Build MipMap(3 5) returns 0 = "), std::string::npos) << printed;
}

TEST_F(TextureCache, EarliestDirectoryWins) {
    std::string first = makeFixtureDirectory(), second = makeFixtureDirectory();
    solidPng(first + "/same.png", 2, 2, 255, 0, 0);
    solidPng(second + "/same.png", 2, 2, 0, 0, 255);
    textureSearchPaths = {makeFixtureDirectory(), first, second};
    TextureRecord* record = nullptr;
    use("same.png", true, true, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, first + "/same.png");
    EXPECT_EQ(record->pixels[0], 255);
    EXPECT_EQ(record->pixels[2], 0);
}

TEST_F(TextureCache, UndecodableFileIsPassedOverSilently) {
    std::string broken = makeFixtureDirectory(), good = makeFixtureDirectory();
    writeBytes(broken + "/skip.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    writeBytes(broken + "/skip.tga", {1, 2, 3});
    solidPng(good + "/skip.png", 2, 2, 1, 2, 3);
    TgaHeader tga;
    writeBytes(good + "/skip.tga", tga.bytes() + Bytes{3, 2, 1});
    textureSearchPaths = {broken, good};
    for (const char* name : {"skip.png", "skip.tga"}) {
        TextureRecord* record = nullptr;
        std::string printed = use(name, true, true, &record);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(printed, creationLines(record));
        EXPECT_EQ(record->path, good + "/" + name);
    }
}

TEST_F(TextureCache, RgbaPngInTwoDirectoriesFailsWithBothMessagesEveryCall) {
    std::string first = makeFixtureDirectory(), second = makeFixtureDirectory();
    for (const std::string& dir : {first, second})
        writePng(dir + "/alpha.png", 1, 1, PNG_COLOR_TYPE_RGBA, {1, 2, 3, 4});
    textureSearchPaths = {first, second};
    size_t before = textureCache.size();
    GLuint sentinel = bindSentinel();
    const std::string expected = "The image is not in RGB\nThe image is not in RGB\n!! Couldn't load texture `alpha.png'~\n";
    TextureRecord* record = reinterpret_cast<TextureRecord*>(1);
    EXPECT_EQ(use("alpha.png", true, true, &record), expected);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(use("alpha.png", true, true), expected);
    EXPECT_EQ(bound(), static_cast<GLint>(sentinel));
    EXPECT_EQ(textureCache.size(), before);
}

TEST_F(TextureCache, GifNameNeverLoads) {
    std::string dir = makeFixtureDirectory();
    writeBytes(dir + "/anim.gif", smallGif());
    textureSearchPaths = {dir};
    GLuint sentinel = bindSentinel();
    EXPECT_EQ(use("anim.gif", true, true), "The image is not in RGB\n!! Couldn't load texture `anim.gif'~\n");
    EXPECT_EQ(bound(), static_cast<GLint>(sentinel));
}

TEST_F(TextureCache, UnsupportedNamesAreRefusedBeforeAnySearch) {
    std::string dir = makeFixtureDirectory();
    ASSERT_EQ(mkdir((dir + "/dir.old").c_str(), 0700), 0);
    solidPng(dir + "/dir.old/file", 2, 2, 1, 2, 3);
    solidPng(dir + "/file.", 2, 2, 1, 2, 3);
    textureSearchPaths = {dir};
    GLuint sentinel = bindSentinel();
    for (const char* name : {"dir.old/file", "file.", "no_extension"}) {
        TextureRecord* record = reinterpret_cast<TextureRecord*>(1);
        EXPECT_EQ(use(name, true, true, &record),
                  std::string("Not supported image format...\n!! Unrecognized type of image `") + name + "'~\n");
        EXPECT_EQ(record, nullptr);
    }
    EXPECT_EQ(bound(), static_cast<GLint>(sentinel));
}

TEST_F(TextureCache, EmptySearchListFindsNothing) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/lonely.png", 2, 2, 1, 2, 3);
    textureSearchPaths.clear();
    EXPECT_EQ(use("lonely.png", true, true), "!! Couldn't load texture `lonely.png'~\n");
}

TEST_F(TextureCache, FailedNameIsTriedAgainLater) {
    std::string dir = makeFixtureDirectory();
    textureSearchPaths = {dir};
    EXPECT_EQ(use("later.png", true, true), "!! Couldn't load texture `later.png'~\n");
    solidPng(dir + "/later.png", 2, 2, 1, 2, 3);
    TextureRecord* record = nullptr;
    std::string printed = use("later.png", true, true, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(printed, creationLines(record));
}

TEST_F(TextureCache, JoinedPathIsCutTo199Characters) {
    std::string base = makeFixtureDirectory();
    // A directory name that makes base/<dir>/x.png exactly 199 characters.
    std::string dir = base + "/" + std::string(199 - base.size() - 2 - 5, 'd');
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ((dir + "/x.png").size(), 199u);
    solidPng(dir + "/x.png", 2, 2, 1, 2, 3);
    // The cut form of dir/cut1234.png is dir/cut12: a file of that name proves
    // where the cut fell.
    solidPng(dir + "/cut12", 2, 2, 4, 5, 6);
    textureSearchPaths = {dir};

    TextureRecord* exact = nullptr;
    use("x.png", true, true, &exact);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->path, dir + "/x.png");

    TextureRecord* cut = nullptr;
    std::string printed = use("cut1234.png", true, true, &cut);
    ASSERT_NE(cut, nullptr) << printed;
    EXPECT_EQ(cut->name, "cut1234.png");
    EXPECT_EQ(cut->path, dir + "/cut12");
    EXPECT_EQ(cut->pixels[0], 4);
}

TEST_F(TextureCache, TgaComesThroughPremultiplied) {
    std::string dir = makeFixtureDirectory();
    TgaHeader tga;
    tga.depth = 32;
    tga.descriptor = 8;
    writeBytes(dir + "/glass.tga", tga.bytes() + Bytes{200, 100, 50, 128});
    textureSearchPaths = {dir};
    TextureRecord* record = nullptr;
    std::string printed = use("glass.tga", true, true, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(printed, creationLines(record));
    EXPECT_EQ(Bytes(record->pixels, record->pixels + 4), (Bytes{25, 50, 100, 128}));
}

// A picture shows upright on a quad whose texture coordinate t = 0 is at the
// bottom edge.
TEST_F(TextureCache, PictureIsUprightOnAQuad) {
    std::string dir = makeFixtureDirectory();
    Bytes samples;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Bytes pixel = y < 2 ? Bytes{255, 0, 0} : Bytes{0, 0, 255};
            samples.insert(samples.end(), pixel.begin(), pixel.end());
        }
    writePng(dir + "/upright.png", 4, 4, PNG_COLOR_TYPE_RGB, samples);
    writeJpeg(dir + "/upright.jpg", 4, 4, 3, samples);
    textureSearchPaths = {dir};

    for (const char* name : {"upright.png", "upright.jpg"}) {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glUseProgram(0);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        ASSERT_NE(useTexture(name, false, false), nullptr) << name;
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glFinish();
        unsigned char top[3], bottom[3];
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(32, 56, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, top);
        glReadPixels(32, 8, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, bottom);
        // JPEG blurs colour a little; the halves stay clearly apart.
        EXPECT_GT(top[0], 200) << name;
        EXPECT_LT(top[2], 60) << name;
        EXPECT_LT(bottom[0], 60) << name;
        EXPECT_GT(bottom[2], 200) << name;
    }
}

} // namespace
