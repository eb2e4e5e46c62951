/*
 * Checks writePng by reading its file back through libpng and by making it fail. The first test
 * passes a small picture bottom row first and expects the decoded rows in the opposite order. The
 * second expects a false return and an exact error text for a full device, a folder that does not
 * exist and a width that does not fit the data.
 */
#include "render/PngFile.h"
#include "support/ScratchDirectory.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The file's rows, top first, as RGB.
bool readRgbPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rows) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two libpng calls, this asks for conversion to 8-bit RGB. PNG_IMAGE_SIZE
    // depends on it, so it must come before the resize: 3 by 2 pixels give 18 bytes.
    image.format = PNG_FORMAT_RGB;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rows.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr) != 0;
}

TEST(PngFile, RowsGoTopFirstAsTheViewShowedThem) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/picture.png";
    // Three pixels wide, two high, bottom row first as GL reads them.
    const std::vector<unsigned char> bottomUp = {
        10, 20, 30, 40, 50, 60, 70, 80, 90,          // bottom row
        200, 0, 0, 0, 200, 0, 0, 0, 200,             // top row
    };
    // Not empty at the start, so the check below shows that a successful write clears it.
    std::string error = "left over";
    ASSERT_TRUE(writePng(path, 3, 2, bottomUp, error));
    EXPECT_EQ(error, "");
    int width = 0, height = 0;
    std::vector<unsigned char> rows;
    ASSERT_TRUE(readRgbPng(path, width, height, rows));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    const std::vector<unsigned char> topFirst = {200, 0, 0, 0, 200, 0, 0, 0, 200, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    EXPECT_EQ(rows, topFirst);
}

TEST(PngFile, FailuresSayWhy) {
    // Holds 64 * 64 * 3 = 12288 bytes. The case of width 63 would need 63 * 64 * 3 = 12096, so
    // there the size does not match.
    const std::vector<unsigned char> picture(64 * 64 * 3, 128);
    const struct {
        std::string path;
        int width;
        const char* reason;
    } cases[] = {
        // The device that is always full: the data fails to go out.
        {"/dev/full", 64, "No space left on device"},
        {"/no/such/folder/picture.png", 64, "No such file or directory"},
        {"/tmp/never-written.png", 63, "no picture"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(writePng(c.path, c.width, 64, picture, error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
    FILE* file = std::fopen("/tmp/never-written.png", "rb");
    EXPECT_EQ(file, nullptr) << "nothing is written for a picture of the wrong size";
    if (file) std::fclose(file);
}

} // namespace
