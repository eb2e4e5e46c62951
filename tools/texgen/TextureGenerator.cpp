// Paints every texture image of the town and a contact sheet showing them
// all, into the directory given as the only argument:
//   <dir>/signs, <dir>/Textures, <dir>/Objects and <dir>/contact_sheet.png
#include "Canvas.h"
#include "Font.h"
#include "ImageFiles.h"
#include "Pictures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The two TGA entries use one writer with different flags, so a picture's file layout is chosen in
// the table alone.
enum class Format { Png, Jpeg, Bmp, Tga, TgaRle };

// One table row. The folder must be among those main creates, because write gets a path and
// creates no directory here.
struct Picture {
    const char* folder;
    const char* name;
    Canvas (*paint)();
    Format format;
};

// Row order is also the order on the contact sheet, left to right and then down. The count is
// taken from the array size, so a new row enlarges the sheet by itself.
const Picture pictures[] = {
    {"Textures", "brick006.png", paintBrickWall, Format::Png},
    {"Textures", "brick6garagedoor.png", paintGarageDoor, Format::Png},
    {"Textures", "roof1.jpg", paintRoofTiles, Format::Jpeg},
    {"signs", "storefrontBM.png", paintPharmacyFront, Format::Png},
    {"signs", "storefrontCV.png", paintPetShopFront, Format::Png},
    {"signs", "storeBM.png", paintPharmacySide, Format::Png},
    {"signs", "storeCV.png", paintPetShopSide, Format::Png},
    {"signs", "crossnrm.jpg", paintCrossSign, Format::Jpeg},
    {"signs", "monkeyFace.jpg", paintMonkeyFace, Format::Jpeg},
    {"Textures", "powerplant.png", paintPowerPlantWall, Format::Png},
    {"Textures", "asphalt2.png", paintAsphalt, Format::Png},
    {"Textures", "metal003.png", paintBrushedMetal, Format::Png},
    {"Textures", "ground.png", paintGrassAndEarth, Format::Png},
    // The tree is stored bottom row first, the gorilla top row first and
    // run-length encoded, so the town uses both layouts the reader knows.
    {"Objects", "tree4.tga", paintTree, Format::Tga},
    {"Objects", "gorillaClean.tga", paintGorilla, Format::TgaRle},
    {"Objects", "Particle.bmp", paintParticle, Format::Bmp},
};

bool write(const Canvas& canvas, const std::string& path, Format format) {
    switch (format) {
    case Format::Png:
        return writePng(canvas, path);
    case Format::Jpeg:
        return writeJpeg(canvas, path, 92);
    case Format::Bmp:
        return writeBmp(canvas, path);
    case Format::Tga:
        return writeTga(canvas, path, false, false);
    case Format::TgaRle:
        return writeTga(canvas, path, true, true);
    }
    // Reached only for a value outside the enumerators, which then counts as a failed write.
    return false;
}

// Copies a picture into the sheet, shrunk to fit a cell, over a
// checkerboard where it is transparent.
void placeThumbnail(Canvas& sheet, const Canvas& picture, int cellX, int cellY, int cellSize) {
    // Whole-number shrink factor, at least 1, so small pictures are never enlarged. A 1024 by 512
    // picture in a 256 cell gives max(1, 4, 2) = 4, hence 256 by 128, and is centred 64 pixels
    // down.
    int factor = std::max({1, picture.width / cellSize, picture.height / cellSize});
    int w = picture.width / factor, h = picture.height / factor;
    int ox = cellX + (cellSize - w) / 2, oy = cellY + (cellSize - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    const float* p = picture.at(x * factor + sx, y * factor + sy);
                    // Weighting colour by alpha keeps the hidden colour of transparent pixels from
                    // bleeding into the average.
                    for (int k = 0; k < 3; ++k) sum[k] += p[k] * p[3];
                    sum[3] += p[3];
                }
            float n = static_cast<float>(factor * factor);
            float alpha = sum[3] / n;
            float check = ((x / 8 + y / 8) & 1) ? 0.78f : 0.62f;
            float* out = sheet.at(ox + x, oy + y);
            // The colour sum is already weighted by alpha, so only the checkerboard needs scaling.
            // Two opaque white pixels and two clear ones in a block of four give 0.5 + 0.62 * 0.5
            // = 0.81 on a dark square.
            for (int k = 0; k < 3; ++k) out[k] = sum[k] / n + check * (1 - alpha);
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string root = argv[1];
    // Existing directories are accepted, so the tool can be run again over the same output.
    for (const char* folder : {"signs", "Textures", "Objects"}) fs::create_directories(fs::path(root) / folder);

    const int columns = 4, cell = 256, gap = 16, label = 30;
    const int count = static_cast<int>(sizeof pictures / sizeof pictures[0]);
    // Rounds up so that a partly filled last row still gets space: 16 pictures need 4 rows, 17
    // would need 5.
    const int rows = (count + columns - 1) / columns;
    Canvas sheet(columns * (cell + gap) + gap, rows * (cell + gap + label) + gap, rgb255(40, 42, 46));

    // A failed write is remembered but does not stop the loop, so the remaining pictures and the
    // sheet are still attempted.
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const Picture& picture = pictures[i];
        Canvas canvas = picture.paint();
        std::string path = (fs::path(root) / picture.folder / picture.name).string();
        if (!write(canvas, path, picture.format)) ok = false;

        // Each row also reserves the label strip below its cell. Picture 5 lands in column 1, row
        // 1, at x = 16 + 272 = 288 and y = 16 + 302 = 318.
        int cellX = gap + (i % columns) * (cell + gap), cellY = gap + (i / columns) * (cell + gap + label);
        placeThumbnail(sheet, canvas, cellX, cellY, cell);
        drawTextCentred(sheet, picture.name, cellX + cell / 2.0f, cellY + cell + 8, 2, rgb255(236, 236, 236));
    }
    if (!writePng(sheet, (fs::path(root) / "contact_sheet.png").string())) ok = false;
    return ok ? 0 : 1;
}
