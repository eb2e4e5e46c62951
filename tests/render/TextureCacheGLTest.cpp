// The texture cache on a real GL context: what is created, printed, bound
// and remembered, and which file a name resolves to.
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"
#include "support/FakeInput.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include <string>

namespace {

// Drives useTexture through real picture files and looks at what it leaves behind: the exact text
// on stdout, the returned record and the GL binding. A test writes its pictures, points
// textureSearchPaths at their directories, then asks for names; the fixture saves that global list
// and puts it back. Time moves when a test adds to FakeInput::now(), so a look-again interval
// passes on demand. Nothing here empties textureCache, so tests sharing a process share its
// records: a new test needs names no other test has loaded, and cache sizes are compared with a
// count taken beforehand.
class TextureCache : public ::testing::Test {
protected:
    std::vector<std::string> savedPaths;

    FakeInput clock; // the real clock held still: names are looked for again only when the test moves it

    void SetUp() override {
        ensureGLContext();
        savedPaths = textureSearchPaths;
        // Starts with no texture bound, so a binding seen later comes from the test itself.
        glBindTexture(GL_TEXTURE_2D, 0);
        FakeInput::now() = 1000000;
        // A failure is reported once and then kept quiet, so one left over from an earlier test
        // would swallow the message this test expects.
        forgetTextureFailures();
    }
    void TearDown() override { textureSearchPaths = savedPaths; }

    // Runs useTexture with stdout captured and returns what was printed, so one call checks the
    // text and, through the optional pointer, the record. A refused name stores null there, which
    // is why some tests preset the pointer to a non-null value.
    static std::string use(const char* name, bool repeatS, bool repeatT, TextureRecord** record = nullptr) {
        TextureRecord* result = nullptr;
        std::string printed = captureStdout([&] { result = useTexture(name, repeatS, repeatT); });
        if (record) *record = result;
        return printed;
    }

    static GLint bound() {
        // Starts at -1 so that a query that fails cannot pass for 0, the value that means no
        // texture is bound.
        GLint id = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        return id;
    }

    // Builds the exact text a successful creation prints, from the record itself, because the
    // texture id is not known beforehand. Comparing the whole string also proves that nothing else
    // was printed, such as a complaint about a file passed over on the way. Error code 0 is GL's
    // "no error", and its wording is taken from GLU rather than spelled out.
    static std::string creationLines(const TextureRecord* r) {
        return "Created texture " + std::to_string(r->textureId) + " for " + r->name + "\n" + "Build MipMap(" +
               std::to_string(r->width) + " " + std::to_string(r->height) + ") returns 0 = " +
               reinterpret_cast<const char*>(gluErrorString(0)) + " (0)\n";
    }

    // A sentinel texture bound before a call that must leave the binding alone.
    static GLuint bindSentinel() {
        // The name is generated at the first call and reused by later tests. It needs a current GL
        // context, which SetUp has provided by then.
        static GLuint sentinel = 0;
        if (!sentinel) glGenTextures(1, &sentinel);
        glBindTexture(GL_TEXTURE_2D, sentinel);
        return sentinel;
    }
};

// A width x height RGB PNG of one colour.
void solidPng(const std::string& path, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Three bytes per pixel without row padding, so a 2 x 2 picture is 12 bytes. With a single
    // colour the row order does not matter.
    Bytes samples;
    for (int i = 0; i < width * height; ++i) samples.insert(samples.end(), {r, g, b});
    writePng(path, width, height, PNG_COLOR_TYPE_RGB, samples);
}

// Creation must print, append one record and bind; a repeat must do nothing but bind and return
// the same record.
TEST_F(TextureCache, FirstCallCreatesThenLaterCallsOnlyBind) {
    std::string dir = makeFixtureDirectory();
    // Top row white, the rest red: the record keeps the bottom row first.
    Bytes samples(4 * 4 * 3, 0);
    // Sets the red byte of all 16 pixels; the next loop then fills the first 12 bytes, which are
    // the four pixels of the top row, turning them white.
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
    // Records hold four bytes per pixel. Pixel 0 is the bottom-left one, pure red, so its green
    // byte at index 1 is 0 and its alpha at index 3 is 255.
    EXPECT_EQ(record->pixels[0], 255);
    EXPECT_EQ(record->pixels[1], 0);
    EXPECT_EQ(record->pixels[3], 255);
    // Row 3 starts at pixel 12, byte 48, and the 1 picks green at byte 49. Green tells the rows
    // apart, as red is 255 in both white and red.
    EXPECT_EQ(record->pixels[(3 * 4) * 4 + 1], 255); // top row, white
    EXPECT_TRUE(glIsTexture(record->textureId));
    EXPECT_EQ(bound(), static_cast<GLint>(record->textureId));
    // Stops the test on a mismatch, since back() on an empty cache would be undefined.
    ASSERT_EQ(textureCache.size(), before + 1);
    EXPECT_EQ(textureCache.back(), record);

    // Unbinding first makes the later check prove that the cached path binds too, instead of
    // seeing the binding left by creation.
    glBindTexture(GL_TEXTURE_2D, 0);
    TextureRecord* again = nullptr;
    // The repeat flags are the opposite of the first call's and the same record still comes back,
    // so they take no part in the lookup.
    EXPECT_EQ(use("first.png", false, false, &again), "");
    EXPECT_EQ(again, record);
    EXPECT_EQ(bound(), static_cast<GLint>(record->textureId));
    EXPECT_EQ(textureCache.size(), before + 1);
}

TEST_F(TextureCache, NamesDifferingInCaseAreTwoTextures) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/house.png", 2, 2, 10, 20, 30);
    // The link gives both spellings the same content. On a file system that ignores case the link
    // already exists as a file, so this assertion stops the test there.
    ASSERT_EQ(symlink((dir + "/house.png").c_str(), (dir + "/house.PNG").c_str()), 0);
    textureSearchPaths = {dir};

    TextureRecord *lower = nullptr, *upper = nullptr;
    std::string first = use("house.png", true, true, &lower);
    std::string second = use("house.PNG", true, true, &upper);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    // Identity goes by the name as asked for, not by the file it leads to: one file, two records
    // and two GL textures.
    EXPECT_NE(lower, upper);
    EXPECT_NE(lower->textureId, upper->textureId);
    EXPECT_EQ(first, creationLines(lower));
    EXPECT_EQ(second, creationLines(upper));
    EXPECT_EQ(use("house.png", true, true), "");
    // The upper-case texture was bound last, so a hit on the lower-case name has to switch the
    // binding back.
    EXPECT_EQ(bound(), static_cast<GLint>(lower->textureId));
}

TEST_F(TextureCache, PrefixOfACachedNameIsNotAHit) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/wall.png", 2, 2, 1, 2, 3);
    textureSearchPaths = {dir};
    TextureRecord* wall = nullptr;
    // Puts the full name in the cache first, so that the shorter name below has something it could
    // wrongly match.
    use("wall.png", true, true, &wall);
    ASSERT_NE(wall, nullptr);
    // "./wall.png" opens the same file but is another name.
    TextureRecord* dotted = nullptr;
    std::string printed = use("./wall.png", true, true, &dotted);
    ASSERT_NE(dotted, nullptr);
    EXPECT_NE(dotted, wall);
    EXPECT_EQ(printed, creationLines(dotted));
    // A lookup comparing just the first seven characters would find "wall.png" and print nothing.
    // The refusal shows that whole names are compared and that "pn" is not a known extension.
    EXPECT_EQ(use("wall.pn", true, true), "Not supported image format...\n!! Unrecognized type of image `wall.pn'~\n");
}

TEST_F(TextureCache, WrapModesOfTheFirstCallStay) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/wrap.png", 2, 2, 1, 2, 3);
    solidPng(dir + "/other.png", 2, 2, 1, 2, 3);
    textureSearchPaths = {dir};
    // Reads the mode from whatever texture is bound, so it relies on the useTexture call before it
    // having left its texture bound.
    auto wrap = [](GLenum which) {
        GLint mode = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, which, &mode);
        return mode;
    };

    // The two flags differ, so a mix-up of the S and T directions would show: false gives GL_CLAMP
    // and true gives GL_REPEAT.
    ASSERT_NE(useTexture("wrap.png", false, true), nullptr);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_T), GL_REPEAT);
    // Swapped flags on a cached name change nothing. Wrap modes belong to the texture object, so a
    // caller that needs another mode cannot get it by asking for the same name again.
    captureStdout([] { useTexture("wrap.png", true, false); });
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_T), GL_REPEAT);

    // The same flags on a name not yet cached do take effect, which shows that the call above was
    // ignored because of the cache and not because of its values.
    captureStdout([] { useTexture("other.png", true, false); });
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(wrap(GL_TEXTURE_WRAP_T), GL_CLAMP);
}

TEST_F(TextureCache, CreationBuildsMipmapsWithByteAlignedRows) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/mips.png", 4, 4, 200, 100, 50);
    textureSearchPaths = {dir};
    // Sets GL's default of 4 explicitly, so that the 1 read back below must have been set by the
    // creation and not left by an earlier test.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    TextureRecord* record = nullptr;
    use("mips.png", true, true, &record);
    ASSERT_NE(record, nullptr);

    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The alignment is global GL state and stays at 1 after the call; later uploads in the same
    // context inherit it.
    EXPECT_EQ(alignment, 1);
    GLint width1 = 0, width2 = 0, format = 0, minFilter = 0;
    // A level that was not built reports width 0. A 4-texel side halves to 2 at level 1 and to 1
    // at level 2.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width1);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &width2);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(width1, 2);
    EXPECT_EQ(width2, 1);
    // Drivers may report either the generic format or its sized form, so both are accepted.
    EXPECT_TRUE(format == GL_RGBA || format == GL_RGBA8) << format;
    // This filter reads from the mipmap levels, so a texture without a full set of them would be
    // incomplete and would not be sampled.
    EXPECT_EQ(minFilter, GL_NEAREST_MIPMAP_LINEAR);

    Bytes texels(4 * 4 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // GL returns row 0 first and the record keeps its bottom row first, so the two buffers match
    // byte for byte without flipping: 4 x 4 x 4 = 64 bytes.
    EXPECT_EQ(texels, Bytes(record->pixels, record->pixels + texels.size()));
    EXPECT_EQ(Bytes(texels.begin(), texels.begin() + 4), (Bytes{200, 100, 50, 255}));
}

TEST_F(TextureCache, SidesThatAreNotPowersOfTwoAreHandedOverAsTheyAre) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/odd.png", 3, 5, 9, 9, 9);
    textureSearchPaths = {dir};
    TextureRecord* record = nullptr;
    // Width and height differ as well as being odd sizes, so swapped sides would be noticed in the
    // record and in the printed line.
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
    // The list opens with an empty directory, so the search has to go on after a miss and then
    // stop at the first hit.
    textureSearchPaths = {makeFixtureDirectory(), first, second};
    TextureRecord* record = nullptr;
    use("same.png", true, true, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, first + "/same.png");
    // Red comes from the first picture and blue from the second, so the pixels confirm that the
    // recorded path is the file really read.
    EXPECT_EQ(record->pixels[0], 255);
    EXPECT_EQ(record->pixels[2], 0);
}

TEST_F(TextureCache, UndecodableFileIsPassedOverSilently) {
    std::string broken = makeFixtureDirectory(), good = makeFixtureDirectory();
    writeBytes(broken + "/skip.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // Three bytes are too few for the 18-byte TGA header, so the reader must give up on this file.
    writeBytes(broken + "/skip.tga", {1, 2, 3});
    solidPng(good + "/skip.png", 2, 2, 1, 2, 3);
    TgaHeader tga;
    writeBytes(good + "/skip.tga", tga.bytes() + Bytes{3, 2, 1});
    textureSearchPaths = {broken, good};
    for (const char* name : {"skip.png", "skip.tga"}) {
        TextureRecord* record = nullptr;
        std::string printed = use(name, true, true, &record);
        ASSERT_NE(record, nullptr) << name;
        // An exact match means the broken file in the earlier directory left no line of its own.
        EXPECT_EQ(printed, creationLines(record));
        EXPECT_EQ(record->path, good + "/" + name);
    }
}

// A picture that still cannot be a texture, in two directories: each
// reader's line once, the name's line once; asked again, nothing more.
TEST_F(TextureCache, FailureInTwoDirectoriesIsReportedOnce) {
    std::string first = makeFixtureDirectory(), second = makeFixtureDirectory();
    for (const std::string& dir : {first, second})
        writeJpeg(dir + "/inks.jpg", 2, 1, 4, {0, 255, 255, 0, 255, 0, 255, 0});
    textureSearchPaths = {first, second};
    size_t before = textureCache.size();
    GLuint sentinel = bindSentinel();
    // A non-null start value makes the null check below meaningful: it must have been written by
    // the failed call.
    TextureRecord* record = reinterpret_cast<TextureRecord*>(1);
    EXPECT_EQ(use("inks.jpg", true, true, &record),
              "The image is not in RGB\nThe image is not in RGB\n!! Couldn't load texture `inks.jpg'~\n");
    EXPECT_EQ(record, nullptr);
    for (int frame = 1; frame <= 5; ++frame) {
        // Moves a full interval each round, so silence comes from an unchanged result and not from
        // skipping the search.
        FakeInput::now() += textureLookAgainMs;
        EXPECT_EQ(use("inks.jpg", true, true), "") << "frame " << frame;
    }
    // A failed call leaves the caller's binding as it was and adds no record.
    EXPECT_EQ(bound(), static_cast<GLint>(sentinel));
    EXPECT_EQ(textureCache.size(), before);
}

TEST_F(TextureCache, UnsupportedNamesAreRefusedBeforeAnySearch) {
    std::string dir = makeFixtureDirectory();
    // Real pictures lie behind the first two names, so their refusal comes from the name alone. In
    // "dir.old/file" the dot belongs to the directory, and in "file." nothing follows it.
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
        // Said once: the name cannot come to mean an image later.
        FakeInput::now() += 10 * textureLookAgainMs;
        EXPECT_EQ(use(name, true, true), "");
    }
    EXPECT_EQ(bound(), static_cast<GLint>(sentinel));
}

TEST_F(TextureCache, EmptySearchListFindsNothing) {
    std::string dir = makeFixtureDirectory();
    solidPng(dir + "/lonely.png", 2, 2, 1, 2, 3);
    // The picture exists, but its directory is not listed, so this is an ordinary miss rather than
    // a refusal of the name.
    textureSearchPaths.clear();
    EXPECT_EQ(use("lonely.png", true, true), "!! Couldn't load texture `lonely.png'~\n");
}

// A missing name is said once, looked for again once a second, used as
// soon as its file appears, and said again if a file appears that will
// not load and then goes.
TEST_F(TextureCache, MissingNameIsSaidOnceAndLookedForAgainEachSecond) {
    std::string dir = makeFixtureDirectory();
    textureSearchPaths = {dir};
    EXPECT_EQ(use("later.png", true, true), "!! Couldn't load texture `later.png'~\n");
    EXPECT_EQ(use("later.png", true, true), "");
    FakeInput::now() += textureLookAgainMs;
    EXPECT_EQ(use("later.png", true, true), "") << "the same search, the same result: nothing new to say";

    writeBytes(dir + "/later.png", {'n', 'o', 'p', 'e'});
    // The clock has not moved since the last search, so the new file is not noticed yet.
    EXPECT_EQ(use("later.png", true, true), "") << "looked for again before a second has passed";
    FakeInput::now() += textureLookAgainMs;
    EXPECT_EQ(use("later.png", true, true), "!! Couldn't load texture `later.png'~\n") << "a file appeared";
    FakeInput::now() += textureLookAgainMs;
    // The broken file is still there and still fails, so the result equals the previous one and
    // stays unsaid.
    EXPECT_EQ(use("later.png", true, true), "");
    ASSERT_EQ(std::remove((dir + "/later.png").c_str()), 0);
    FakeInput::now() += textureLookAgainMs;
    // The message follows changes in what the search finds, so going from a broken file back to no
    // file counts as news.
    EXPECT_EQ(use("later.png", true, true), "!! Couldn't load texture `later.png'~\n") << "the file went";

    solidPng(dir + "/later.png", 2, 2, 1, 2, 3);
    FakeInput::now() += textureLookAgainMs;
    TextureRecord* record = nullptr;
    std::string printed = use("later.png", true, true, &record);
    ASSERT_NE(record, nullptr);
    // An earlier failure does not block the name for good: the next search after the interval
    // loads it and prints the usual creation lines.
    EXPECT_EQ(printed, creationLines(record));
}

// Whatever takes a picture's place that is not a regular file is passed
// over at once, and the next directory's picture is used.
TEST_F(TextureCache, FifoDeviceAndDirectoryArePassedOver) {
    std::string odd = makeFixtureDirectory(), good = makeFixtureDirectory();
    // Opening a FIFO for reading blocks until a writer comes, and /dev/zero has no end, so a
    // mistake here would show as a hanging test rather than a failed check.
    ASSERT_EQ(mkfifo((odd + "/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (odd + "/zero.png").c_str()), 0);
    ASSERT_EQ(mkdir((odd + "/folder.png").c_str(), 0700), 0);
    textureSearchPaths = {odd, good};
    for (const char* name : {"pipe.png", "zero.png", "folder.png"}) {
        solidPng(good + "/" + name, 2, 2, 1, 2, 3);
        TextureRecord* record = nullptr;
        std::string printed = use(name, true, true, &record);
        ASSERT_NE(record, nullptr) << name << ": " << printed;
        EXPECT_EQ(record->path, good + "/" + name);
    }
}

// Paths are joined in full, however deep the directory; one longer than
// the system allows is passed over, never cut into another file's name.
TEST_F(TextureCache, JoinedPathsAreNeverCut) {
    std::string dir = makeFixtureDirectory();
    // Each level adds 101 characters, 303 in all, which takes the path past 300 whatever the
    // fixture directory is called.
    for (int level = 0; level < 3; ++level) {
        dir += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    }
    ASSERT_GT((dir + "/deep.png").size(), 300u);
    solidPng(dir + "/deep.png", 2, 2, 4, 5, 6);
    const std::string tooLong = dir + "/" + std::string(PATH_MAX, 'x');
    // The impossible directory stands first, so the search has to get past it before it reaches
    // the real one.
    textureSearchPaths = {tooLong, dir};
    TextureRecord* record = nullptr;
    use("deep.png", true, true, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, dir + "/deep.png");
    EXPECT_EQ(record->pixels[0], 4);
}

TEST_F(TextureCache, TgaComesThroughPremultiplied) {
    std::string dir = makeFixtureDirectory();
    TgaHeader tga;
    tga.depth = 32;
    // The low four bits of the descriptor give the number of alpha bits; with 8 the fourth byte
    // counts as alpha.
    tga.descriptor = 8;
    writeBytes(dir + "/glass.tga", tga.bytes() + Bytes{200, 100, 50, 128});
    textureSearchPaths = {dir};
    TextureRecord* record = nullptr;
    std::string printed = use("glass.tga", true, true, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(printed, creationLines(record));
    // The file stores B, G, R, A, so red is 50. Scaled by alpha 128 of 255 it becomes 25, green
    // 100 becomes 50 and blue 200 becomes 100, while alpha itself is kept.
    EXPECT_EQ(Bytes(record->pixels, record->pixels + 4), (Bytes{25, 50, 100, 128}));
}

// A picture shows upright on a quad whose texture coordinate t = 0 is at the
// bottom edge.
TEST_F(TextureCache, PictureIsUprightOnAQuad) {
    std::string dir = makeFixtureDirectory();
    Bytes samples;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Rows are written top first: the upper two are red and the lower two blue.
            Bytes pixel = y < 2 ? Bytes{255, 0, 0} : Bytes{0, 0, 255};
            samples.insert(samples.end(), pixel.begin(), pixel.end());
        }
    writePng(dir + "/upright.png", 4, 4, PNG_COLOR_TYPE_RGB, samples);
    writeJpeg(dir + "/upright.jpg", 4, 4, 3, samples);
    textureSearchPaths = {dir};

    for (const char* name : {"upright.png", "upright.jpg"}) {
        glViewport(0, 0, 64, 64);
        // With both matrices at identity, the corners from -1 to 1 fill the whole 64 x 64
        // viewport.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Turns off state that other drawing in the shared context may have left and that would
        // change the colours read back.
        glUseProgram(0);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        ASSERT_NE(useTexture(name, false, false), nullptr) << name;
        // Under GL's default texture mode the colour multiplies the texels, so white leaves them
        // unchanged.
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
        // Window rows count from the bottom: y = 56 is t of about 0.88, inside the top row of the
        // picture, and y = 8 is about 0.13, inside the bottom row. Both are far from the colour
        // change at y = 32.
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
