// Models drawn through the real view: each public sample model lands within
// its bounds in the picture, mirrored parts keep their fronts, a box model
// takes the hour's light as a house wall facing the same way does, the
// alpha modes, pictures and vertex colours show as the file says, copies
// draw from one set of buffers, a model casts the sun's shadow, and one out
// of sight is skipped.
#include "app/TownViewWidget.h"
#include "models/ModelCache.h"
#include "objects/Houses.h"
#include "objects/Model.h"
#include "render/DayLight.h"
#include "render/GL.h"
#include "support/ModelFixtures.h"
#include "support/PictureRegion.h"
#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class Models : public SceneTest {
protected:
    std::vector<std::unique_ptr<Model>> placed;

    void SetUp() override {
        SceneTest::SetUp();
        harness->panel->view->shadows.enabled = false;
        harness->panel->speedupSlider->value(0);
    }
    void TearDown() override {
        SceneTest::TearDown();
        placed.clear();
    }

    // The model at path, scaled, standing at (x, y, z) of the world.
    Model& place(const std::string& path, float x, float y, float z, const Vec3& scale = Vec3(1, 1, 1)) {
        const ModelRead read = loadModel(path);
        EXPECT_TRUE(read.geometry) << path << ": " << read.problem;
        placed.push_back(std::make_unique<Model>(read.geometry ? read.geometry : std::make_shared<ModelGeometry>(),
                                                 scale));
        addToWorld(placed.back().get(), x, y, z, 0);
        return *placed.back();
    }

    Picture draw(int hour = 9) {
        harness->panel->timeOfDaySlider->value(hour);
        std::srand(7);
        drawQuietly(*harness);
        return Picture::readBack();
    }
};

int difference(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Every sample model, made about 20 units across and set 40 ahead of the
// eye, changes the picture inside the box around its bounds and nowhere else.
TEST_F(Models, EverySharedSampleModelIsDrawnWithinItsBounds) {
    const std::vector<std::string> files = sharedModelFiles();
    if (files.empty()) GTEST_SKIP() << "no public sample models on this machine";
    harness->lookFrom(0, 20, 0, 0, 20, -40);
    const Picture empty = draw();
    for (const std::string& path : files) {
        const ModelRead read = loadModel(path);
        ASSERT_TRUE(read.geometry) << path << ": " << read.problem;
        const ModelGeometry& geometry = *read.geometry;
        const Vec3 &low = geometry.lowest, &high = geometry.highest;
        const float size = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
        const float s = 20.0f / size;
        // Its box's middle at (0, 20, -40).
        const Vec3 at(-s * 0.5f * (low.x + high.x), 20.0f - s * 0.5f * (low.y + high.y),
                      -40.0f - s * 0.5f * (low.z + high.z));
        place(path, at.x, at.y, at.z, Vec3(s, s, s));
        const Picture picture = draw();
        std::vector<Vec3> corners;
        for (int k = 0; k < 8; ++k)
            corners.push_back(Vec3(at.x + s * ((k & 1) ? high.x : low.x), at.y + s * ((k & 2) ? high.y : low.y),
                                   at.z + s * ((k & 4) ? high.z : low.z)));
        // Two pixels of slack round the box, for the rasteriser's rounding.
        const PixelRect bounds = rectAround(corners, -2);
        ASSERT_FALSE(bounds.empty()) << path;
        int inside = 0, outside = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                if (difference(picture.at(x, y), empty.at(x, y)) <= 24) continue;
                const bool in = x >= bounds.x0 && x < bounds.x1 && y >= bounds.y0 && y < bounds.y1;
                ++(in ? inside : outside);
            }
        EXPECT_EQ(outside, 0) << path << " changed pixels outside its bounds";
        EXPECT_GT(inside, bounds.area() / 50) << path << " drew almost nothing inside its bounds";
        worldObjects = {harness->camera};
        placed.clear();
    }
}

// The mirrored rows of the sample show their ticks, never the red crosses
// that the faces behind them carry, with back faces culled.
TEST_F(Models, MirroredPartsKeepTheirFrontsTowardsTheEye) {
    if (sharedModelsFolder().empty()) GTEST_SKIP() << "no public sample models on this machine";
    harness->panel->backfaceCullButton->value(1);
    harness->lookFrom(0, 10, 0, 0, 10, -30);
    place(sharedModelsFolder() + "/NegativeScaleTest/NegativeScaleTest.glb", 0, 10, -30, Vec3(3, 3, 3));
    const Picture picture = draw();
    const PixelRect all{0, 0, picture.width, picture.height};
    const double red = shareOf(picture, all, [](const unsigned char* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; });
    const double green = shareOf(picture, all, [](const unsigned char* p) { return p[1] > 110 && p[0] < 60 && p[2] < 60; });
    EXPECT_EQ(red, 0.0);
    EXPECT_GT(green, 0.002);
}

// A box model of the house's colour beside a house, both in plain colours:
// the faces that look the same way get the same light, morning, evening
// and night.
TEST_F(Models, ABoxModelIsLitAsAHouseWallFacingTheSameWay) {
    TexturesHidden plain;
    ScratchDirectory scratch;
    ComHouse1 house;
    writeBoxModel(scratch.path + "/box.glb", {house.color.data()[0], house.color.data()[1], house.color.data()[2], 1});
    // The house's walls from x -20 to 20, z -10 to 10, y 0 to 10; the box 10
    // across, its front at z 30 and its east side at x 33.
    addToWorld(&house, 0, 5, 0, 0);
    place(scratch.path + "/box.glb", 28, 5, 25, Vec3(10, 10, 10));
    const struct {
        const char* faces;
        Vec3 eye, at, housePoint, boxPoint;
    } views[] = {
        {"south", {10, 5, 110}, {10, 5, 0}, {5, 5, 0.05f}, {28, 5, 30.05f}},
        {"east", {100, 5, 12}, {30, 5, 12}, {20.05f, 5, -5}, {33.05f, 5, 25}},
    };
    for (const auto& view : views)
        for (int hour : {9, 17, 21}) {
            harness->lookFrom(view.eye.x, view.eye.y, view.eye.z, view.at.x, view.at.y, view.at.z);
            draw(hour);
            const std::vector<unsigned char> pixels = harness->readPixels();
            int wall[3], box[3];
            colourAtWorld(*harness, pixels, view.housePoint.x, view.housePoint.y, view.housePoint.z, wall);
            colourAtWorld(*harness, pixels, view.boxPoint.x, view.boxPoint.y, view.boxPoint.z, box);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(box[c], wall[c], 6) << view.faces << " faces at hour " << hour << ", channel " << c;
        }
}

// A red box whose base colour is 40 % opaque, in front of the sky: opaque it
// is red, masked (cutoff 0.5) it is gone, blended it is 40 % red over the sky.
TEST_F(Models, TheAlphaModesShowAsTheFileSays) {
    ScratchDirectory scratch;
    harness->lookFrom(0, 30, 0, 0, 40, -30);
    const Picture sky = draw();
    const int cx = sky.width / 2, cy = sky.height / 2;
    int colours[3][3];
    const char* modes[] = {"OPAQUE", "MASK", "BLEND"};
    for (int m = 0; m < 3; ++m) {
        const std::string path = scratch.path + "/" + modes[m] + ".glb";
        writeBoxModel(path, {1, 0, 0, 0.4}, modes[m]);
        place(path, 0, 40, -30, Vec3(8, 8, 8));
        const Picture picture = draw();
        for (int c = 0; c < 3; ++c) colours[m][c] = picture.at(cx, cy)[c];
        worldObjects = {harness->camera};
        placed.clear();
    }
    EXPECT_GT(colours[0][0], 100);
    EXPECT_LT(colours[0][2], 40);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(colours[1][c], sky.at(cx, cy)[c], 3) << "masked, channel " << c;
        EXPECT_NEAR(colours[2][c], 0.4 * colours[0][c] + 0.6 * sky.at(cx, cy)[c], 8) << "blended, channel " << c;
    }
}

// A square showing a picture red above and blue below, upright, with and
// without yellow vertex colours (which keep red and take the blue away).
TEST_F(Models, PicturesStandUprightAndVertexColoursTintThem) {
    ScratchDirectory scratch;
    harness->lookFrom(0, 20, 0, 0, 20, -30);
    const struct {
        const char* what;
        std::vector<double> vertexColour;
        bool blueBelow;
    } rows[] = {{"plain", {}, true}, {"yellow", {1, 1, 0}, false}};
    for (const auto& row : rows) {
        const std::string path = scratch.path + "/" + row.what + ".glb";
        writePictureSquare(path, row.vertexColour);
        place(path, 0, 20, -30, Vec3(16, 16, 16));
        draw();
        const std::vector<unsigned char> pixels = harness->readPixels();
        int above[3], below[3];
        colourAtWorld(*harness, pixels, 0, 24, -30, above);
        colourAtWorld(*harness, pixels, 0, 16, -30, below);
        EXPECT_GT(above[0], 120) << row.what;
        EXPECT_LT(above[2], 40) << row.what;
        if (row.blueBelow) {
            EXPECT_GT(below[2], 120) << row.what;
            EXPECT_LT(below[0], 40) << row.what;
        } else {
            EXPECT_LT(below[0] + below[1] + below[2], 60) << row.what;
        }
        worldObjects = {harness->camera};
        placed.clear();
    }
}

// Twenty copies of one model: one set of GL buffers for them all.
TEST_F(Models, CopiesDrawFromOneSetOfBuffers) {
    ScratchDirectory scratch;
    writeBoxModel(scratch.path + "/box.glb", {1, 1, 1, 1});
    harness->lookFrom(0, 30, 60, 0, 0, 0);
    // In a line away from the eye, so all of them are in sight whatever the
    // window's shape.
    for (int i = 0; i < 20; ++i) place(scratch.path + "/box.glb", 0, 2, -5.0f * i, Vec3(3, 3, 3));
    draw();
    const std::vector<unsigned int>& buffers = placed[0]->geometry().glBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    for (const auto& model : placed) EXPECT_EQ(&model->geometry(), &placed[0]->geometry());
    for (unsigned int buffer : buffers) EXPECT_TRUE(glIsBuffer(buffer));
    EXPECT_EQ(harness->panel->view->objectsDrawn, 20);
}

// A tall box model shades the ground where the sun's light would fall past
// it, and only with the sun's shadows on.
TEST_F(Models, AModelCastsTheSunsShadow) {
    ScratchDirectory scratch;
    writeBoxModel(scratch.path + "/box.glb", {1, 1, 1, 1});
    place(scratch.path + "/box.glb", 0, 15, -60, Vec3(4, 30, 4));
    const DayLight light = dayLightForHour(9);
    // Half way along the shadow of the box's top, on the ground, seen from
    // beyond it so that the box hides none of it.
    const float along = 0.5f * 30.0f / light.sunDirection.y;
    const Vec3 shade(-light.sunDirection.x * along, 0.0f, -60.0f - light.sunDirection.z * along);
    const float awayX = shade.x / along, awayZ = (shade.z + 60.0f) / along;
    harness->lookFrom(shade.x + 60 * awayX, 100, shade.z + 60 * awayZ, shade.x, 0, shade.z);
    int lit[3], dark[3];
    draw(9);
    colourAtWorld(*harness, harness->readPixels(), shade.x, shade.y, shade.z, lit);
    harness->panel->view->shadows.enabled = true;
    draw(9);
    colourAtWorld(*harness, harness->readPixels(), shade.x, shade.y, shade.z, dark);
    EXPECT_LT(dark[0] + dark[1] + dark[2], 0.8 * (lit[0] + lit[1] + lit[2]))
        << "lit " << lit[0] << " " << lit[1] << " " << lit[2] << ", shaded " << dark[0] << " " << dark[1] << " " << dark[2]
        << " at " << shade.x << ", " << shade.z;
}

// Out of sight, a model costs nothing: the walk counts it as skipped.
TEST_F(Models, AModelOutOfSightIsSkipped) {
    ScratchDirectory scratch;
    writeBoxModel(scratch.path + "/box.glb", {1, 1, 1, 1});
    place(scratch.path + "/box.glb", 0, 5, -40, Vec3(5, 5, 5));
    harness->lookFrom(0, 5, 0, 0, 5, -40);
    draw();
    EXPECT_EQ(harness->panel->view->objectsDrawn, 1);
    EXPECT_EQ(harness->panel->view->objectsSkipped, 0);
    harness->lookFrom(0, 5, 0, 0, 5, 40);
    draw();
    EXPECT_EQ(harness->panel->view->objectsDrawn, 0);
    EXPECT_EQ(harness->panel->view->objectsSkipped, 1);
}

} // namespace
