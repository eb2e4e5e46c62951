// Files that failed to decode are remembered by size and modification time:
// asked for again and again (the texture cache looks for a name it cannot
// load every second), a broken file is decoded once until it changes.
#include "render/ImageDecode.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
    return -1;
}

bool loads(const std::string& path, int typeCode = IMAGE_PNG) {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char[]> pixels(loadImageUnlessFailedBefore(path.c_str(), typeCode, width, height));
    return pixels != nullptr;
}

// A tall RGB PNG of noise cut off in the middle of its pixel data: libpng
// gives up after the toolkit has set up its rows, the case in which the
// toolkit's reader leaks a row pointer per image row (32 kB here).
Bytes damagedTallPng(const std::string& scratch) {
    const int width = 4, height = 4000;
    Bytes samples(static_cast<size_t>(width) * height * 3);
    unsigned state = 12345;
    for (auto& sample : samples) {
        state = state * 1103515245u + 12345u;
        sample = static_cast<std::uint8_t>(state >> 16);
    }
    writePng(scratch, width, height, PNG_COLOR_TYPE_RGB, samples);
    Bytes whole = readBytes(scratch);
    return Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
}

void setModificationTime(const std::string& path, long seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FailedImage, DamagedPngAskedForThousandsOfTimesIsDecodedOnce) {
    std::string dir = makeFixtureDirectory();
    std::string path = dir + "/broken.png";
    writeBytes(path, damagedTallPng(dir + "/whole.png"));

    unsigned long decodes = imageDecodeCount();
    EXPECT_FALSE(loads(path));
    EXPECT_EQ(imageDecodeCount(), decodes + 1);

    long before = residentKilobytes();
    ASSERT_GT(before, 0);
    std::string complaints = captureStdout([&] {
        for (int i = 0; i < 3000; ++i) ASSERT_FALSE(loads(path));
    });
    long after = residentKilobytes();
    EXPECT_EQ(imageDecodeCount(), decodes + 1) << "decoded again without a change";
    EXPECT_LT(after - before, 1024) << "resident memory grew from " << before << " kB to " << after << " kB";
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " bytes printed";
}

// Each way a remembered file can change makes it decode again at its next use.
struct Change {
    const char* what;
    std::function<void(const std::string& dir, const std::string& path)> apply;
    bool loadsAfterwards;
};

std::vector<Change> changes() {
    return {
        {"replaced by a good file",
         [](const std::string&, const std::string& path) {
             writePng(path, 2, 2, PNG_COLOR_TYPE_RGB, Bytes(12, 90));
         },
         true},
        {"same bytes, later modification time",
         [](const std::string&, const std::string& path) { setModificationTime(path, 2000000000); }, false},
        {"cut one byte shorter, same modification time",
         [](const std::string&, const std::string& path) {
             Bytes bytes = readBytes(path);
             bytes.pop_back();
             writeBytes(path, bytes);
             setModificationTime(path, 1000000000);
         },
         false},
        {"removed, then a good file appears",
         [](const std::string& dir, const std::string& path) {
             ASSERT_EQ(std::remove(path.c_str()), 0);
             EXPECT_FALSE(loads(path));
             writePng(dir + "/good.png", 2, 2, PNG_COLOR_TYPE_RGB, Bytes(12, 90));
             ASSERT_EQ(std::rename((dir + "/good.png").c_str(), path.c_str()), 0);
             setModificationTime(path, 1000000000);
         },
         true},
    };
}

TEST(FailedImage, ChangedFileIsDecodedAgain) {
    for (const Change& change : changes()) {
        std::string dir = makeFixtureDirectory();
        std::string path = dir + "/changing.png";
        writeBytes(path, damagedTallPng(dir + "/whole.png"));
        setModificationTime(path, 1000000000);
        EXPECT_FALSE(loads(path)) << change.what;
        unsigned long decodes = imageDecodeCount();
        EXPECT_FALSE(loads(path)) << change.what;
        EXPECT_EQ(imageDecodeCount(), decodes) << change.what;

        change.apply(dir, path);
        decodes = imageDecodeCount();
        EXPECT_EQ(loads(path), change.loadsAfterwards) << change.what;
        EXPECT_EQ(imageDecodeCount(), decodes + 1) << change.what << ": not decoded again";
    }
}

TEST(FailedImage, FileThatLoadedAfterFailingIsForgottenAsFailure) {
    std::string dir = makeFixtureDirectory();
    std::string path = dir + "/flip.png";
    Bytes broken = damagedTallPng(dir + "/whole.png");
    writeBytes(path, broken);
    setModificationTime(path, 1000000000);
    EXPECT_FALSE(loads(path));
    writePng(path, 2, 2, PNG_COLOR_TYPE_RGB, Bytes(12, 90));
    EXPECT_TRUE(loads(path));
    // Broken again with the size and time it first failed with: decoded
    // afresh, not answered from the old failure.
    writeBytes(path, broken);
    setModificationTime(path, 1000000000);
    unsigned long decodes = imageDecodeCount();
    EXPECT_FALSE(loads(path));
    EXPECT_EQ(imageDecodeCount(), decodes + 1);
}

// What a reader prints about a file is printed when the file is decoded,
// once: asked for again unchanged, the file is neither decoded nor
// reported again.
TEST(FailedImage, ReadersLineIsSaidOnceForARememberedFile) {
    std::string dir = makeFixtureDirectory();
    writeJpeg(dir + "/inks.jpg", 2, 1, 4, {0, 255, 255, 0, 255, 0, 255, 0});
    writeBytes(dir + "/noise.tga", {1, 2, 3});
    struct Case {
        std::string path;
        int typeCode;
        const char* printedFirst;
    };
    for (const Case& c : {Case{dir + "/inks.jpg", IMAGE_JPG, "The image is not in RGB\n"},
                          Case{dir + "/noise.tga", IMAGE_TGA, ""}}) {
        for (int call = 0; call < 3; ++call) {
            bool loaded = true;
            EXPECT_EQ(captureStdout([&] { loaded = loads(c.path, c.typeCode); }), call == 0 ? c.printedFirst : "")
                << c.path << " call " << call;
            EXPECT_FALSE(loaded);
        }
    }
}

TEST(FailedImage, MissingFileIsNotRemembered) {
    std::string dir = makeFixtureDirectory();
    std::string path = dir + "/later.png";
    EXPECT_FALSE(loads(path));
    writePng(path, 2, 2, PNG_COLOR_TYPE_RGB, Bytes(12, 90));
    EXPECT_TRUE(loads(path));
}

} // namespace
