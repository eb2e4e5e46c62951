/*
 * Draws houses, a store, a power plant, a parking lot and trees through a view harness and checks
 * the pixels and the OpenGL state that result. In the pixel tests, objects go into worldObjects,
 * the harness aims the camera, draws a frame and reads it back, and the colour where a world point
 * lands on the screen is sorted or compared. The state tests call an object's render directly with
 * a DrawContext of their own and query OpenGL afterwards. worldObjects, the texture cache, the
 * search paths and Store::shader outlive a single draw, so what one case leaves in them is what
 * the next one starts from.
 */
#include "app/TownViewWidget.h"
#include "objects/Houses.h"
#include "objects/ParkingLot.h"
#include "objects/PowerPlant.h"
#include "objects/Store.h"
#include "objects/Trees.h"
#include "render/GL.h"
#include "render/Texture.h"
#include "support/SceneProbe.h"
#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Building is the catch-all: it means that a colour matched none of the other three, not that a
// wall was recognised.
enum class Seen { Sky, Ground, Building, White };

// The order of the tests decides overlaps. Sky wins over everything, and white is taken out before
// the ground test, so (250, 250, 250) is White whatever isGroundColour would say of it.
Seen classify(const int rgb[3]) {
    if (isSkyColour(rgb)) return Seen::Sky;
    if (rgb[0] >= 245 && rgb[1] >= 245 && rgb[2] >= 245) return Seen::White;
    if (isGroundColour(rgb)) return Seen::Ground;
    return Seen::Building;
}

// Turns the value into a word so that a failed comparison prints "sky" against "building" instead
// of two numbers.
const char* nameOf(Seen seen) {
    switch (seen) {
    case Seen::Sky: return "sky";
    case Seen::Ground: return "ground";
    case Seen::Building: return "building";
    case Seen::White: return "white";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

// Each neighbouring pair of channels may differ by up to 11, so red and blue may lie 22 apart. Red
// must be above 60, which keeps black and very dark colours from counting as grey.
bool isGrey(const int rgb[3]) {
    return rgb[0] > 60 && std::abs(rgb[0] - rgb[1]) < 12 && std::abs(rgb[1] - rgb[2]) < 12;
}

// Searches the cache by name and gives null when no such picture is there, so call it after a
// frame that should have loaded the picture, and check the result before use.
const TextureRecord* loadedTexture(const char* name) {
    for (const TextureRecord* record : textureCache)
        if (record->name == name) return record;
    return nullptr;
}

// Makes the view's time-shift program current, as a store drawn earlier in
// the frame does.
class ProgramSwitcher : public PlexObject {
public:
    ProgramSwitcher() : PlexObject("NoName", sharedNameCounter) {}
    // The program is left current on purpose: whatever is drawn next in the list starts with it.
    void render(DrawContext& context) override { glUseProgram(context.defaultProgram); }
};

class Buildings : public SceneTest {};

} // namespace

TEST_F(Buildings, HouseLotWallsAndTreesStandWhereTheyBelong) {
    // Plain colours: walls, door and roof in the house colour, trees white.
    TexturesHidden plain;
    ComHouseLot1 lot;
    addToWorld(&lot, 0, 0, 0, 0);
    // Most points come in pairs half a unit either side of an edge. Building at x -19.5 and sky at
    // x -20.5 together pin the wing's corner to x -20, which neither point would do alone.
    const struct {
        Vec3 eye, target, point;
        Seen expected;
    } cases[] = {
        // From the front: the wing's front at z -20, the main block's at z -30.
        {{0, 2, 60}, {0, 2, -30}, {-19.5f, 8, -20}, Seen::Building},
        {{0, 2, 60}, {0, 2, -30}, {-20.5f, 8, -20}, Seen::Sky},
        {{0, 2, 60}, {0, 2, -30}, {19.5f, 8, -30}, Seen::Building},
        {{0, 2, 60}, {0, 2, -30}, {20.5f, 8, -30}, Seen::Sky},
        {{0, 2, 60}, {0, 2, -30}, {2, 0.5f, -30}, Seen::Building},
        {{0, 2, 60}, {0, 2, -30}, {2, -0.5f, -30}, Seen::Ground},
        // The trees stand at twice their offsets, (-5, 0, -10) and (10, 0, -10).
        {{0, 2, 60}, {0, 2, -30}, {-5, 5, -10}, Seen::White},
        {{0, 2, 60}, {0, 2, -30}, {-7.2f, 9.5f, -10}, Seen::White},
        {{0, 2, 60}, {0, 2, -30}, {-8, 5, -10}, Seen::Building},
        {{0, 2, 60}, {0, 2, -30}, {-2, 5, -10}, Seen::Building},
        {{0, 2, 60}, {0, 2, -30}, {10, 5, -10}, Seen::White},
        {{0, 2, 60}, {0, 2, -30}, {10, 10.5f, -10}, Seen::Sky},
        // From the left: the wing's outer wall runs from z -40 to -20.
        {{-80, 2, -30}, {0, 2, -30}, {-20, 8, -39.5f}, Seen::Building},
        {{-80, 2, -30}, {0, 2, -30}, {-20, 8, -40.5f}, Seen::Sky},
        {{-80, 2, -30}, {0, 2, -30}, {-20, 8, -20.5f}, Seen::Building},
        {{-80, 2, -30}, {0, 2, -30}, {-20, 8, -19.5f}, Seen::Sky},
    };
    for (const auto& c : cases) {
        harness->lookFrom(c.eye.x, c.eye.y, c.eye.z, c.target.x, c.target.y, c.target.z);
        drawQuietly(*harness);
        auto pixels = harness->readPixels();
        int rgb[3];
        colourAtWorld(*harness, pixels, c.point.x, c.point.y, c.point.z, rgb);
        // One side is a std::string so that the texts are compared; two char pointers would be
        // compared by address.
        EXPECT_EQ(nameOf(classify(rgb)), std::string(nameOf(c.expected)))
            << "at (" << c.point.x << ", " << c.point.y << ", " << c.point.z << ") from (" << c.eye.x << ", "
            << c.eye.y << ", " << c.eye.z << "): " << rgb[0] << "," << rgb[1] << "," << rgb[2];
    }
}

// Takes a reference frame with all pictures hidden, then hides one picture at a time and compares
// three sample points with the reference. Only the part whose picture is missing may match it.
TEST_F(Buildings, HouseDrawsPlainWhereAPictureIsMissing) {
    ComHouse1 house;
    addToWorld(&house, 0, 5, 0, 0);
    harness->lookFrom(10, 18, 50, 0, 6, 0);
    const Vec3 wall(5, 5, 0), door(-15, 5, 10.1f), roof(5, 11.5f, -2.5f);
    std::vector<unsigned char> plainFrame;
    {
        // The inner block ends this guard's lifetime before the loop below creates its own.
        TexturesHidden plain;
        drawQuietly(*harness);
        plainFrame = harness->readPixels();
    }
    const char* pictures[] = {"brick006.png", "brick6garagedoor.png", "roof1.jpg"};
    const Vec3 parts[] = {wall, door, roof};
    for (int missing = 0; missing < 3; ++missing) {
        TexturesHidden hidden;
        ScratchDirectory scratch;
        const std::string& directory = scratch.path;
        for (int i = 0; i < 3; ++i)
            if (i != missing) {
                std::string source = std::string(PLEXTON_BINARY_DIR "/Textures/Textures/") + pictures[i];
                // The scratch directory gets links to the two other pictures, so exactly one is
                // absent. Making a link succeeds even if its target does not exist; a picture that
                // was not built therefore shows up later, as a part that should be textured but is
                // plain.
                ASSERT_EQ(symlink(source.c_str(), (directory + "/" + pictures[i]).c_str()), 0);
            }
        textureSearchPaths = {directory};
        // Two frames are needed: with a single one, a message repeated on every frame could not be
        // told from one given once.
        std::string output = captureStdout([&] {
            harness->drawFrame();
            harness->drawFrame();
        });
        // Reported once, not on every frame; the other two parts keep their
        // pictures.
        std::string message = std::string("!! Couldn't load texture `") + pictures[missing] + "'~\n";
        size_t first = output.find(message);
        ASSERT_NE(first, std::string::npos) << pictures[missing];
        // Searching again from one character past the first hit finds a second report, if there is
        // one.
        EXPECT_EQ(output.find(message, first + 1), std::string::npos) << pictures[missing];
        auto pixels = harness->readPixels();
        for (int i = 0; i < 3; ++i) {
            int seen[3], plain[3];
            colourAtWorld(*harness, pixels, parts[i].x, parts[i].y, parts[i].z, seen);
            colourAtWorld(*harness, plainFrame, parts[i].x, parts[i].y, parts[i].z, plain);
            // The largest difference over the three channels counts. Seen (120, 80, 60) against
            // plain (118, 95, 61) gives 15, which is textured. Up to 3 passes as plain and above
            // 10 as textured; a value from 4 to 10 fails either expectation, so an unclear result
            // cannot slip through.
            int difference = 0;
            for (int k = 0; k < 3; ++k) difference = std::max(difference, std::abs(seen[k] - plain[k]));
            if (i == missing)
                EXPECT_LE(difference, 3) << pictures[missing] << " missing, part " << i << " should be plain";
            else
                EXPECT_GT(difference, 10) << pictures[missing] << " missing, part " << i << " should be textured";
        }
    }
}

// Checks that each kind of store shows the right picture on each of two walls, the right way
// round. It compares the layout of colours and not exact values, because lighting changes the
// brightness.
TEST_F(Buildings, StorePicturesFaceTheirSides) {
    const struct {
        bool kind;
        float eyeZ;           // which side the viewer stands on
        const char* picture;  // what that viewer must see on the wall
    } cases[] = {
        {false, -70, "storefrontBM.png"},
        {true, -70, "storefrontCV.png"},
        {false, 90, "storeBM.png"},
        {true, 90, "storeCV.png"},
    };
    for (const auto& c : cases) {
        Store store(c.kind);
        worldObjects = {harness->camera, &store};
        // A viewer at negative z sees the wall at z 0, and one at positive z sees the opposite
        // wall at z 20.
        float wallZ = c.eyeZ < 0 ? 0.0f : 20.0f;
        harness->lookFrom(0, 6, c.eyeZ, 0, 6, wallZ);
        harness->drawFrame();
        auto pixels = harness->readPixels();
        const TextureRecord* picture = loadedTexture(c.picture);
        ASSERT_NE(picture, nullptr) << c.picture << " did not load; build the textures target";

        // The wall in a grid of cells: the mean colour of each cell on the
        // screen against the mean of the same cell of the picture. Lighting
        // scales every cell alike, so one factor must fit all of them.
        const int columns = 5, rows = 3;
        double seen[columns * rows][3], painted[columns * rows][3];
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                // The outer twentieth of the picture is left out on every side. Across, the first
                // of five columns runs from 0.05 to 0.23 and the last from 0.77 to 0.95.
                float s0 = 0.05f + 0.9f * column / columns, s1 = 0.05f + 0.9f * (column + 1) / columns;
                float t0 = 0.05f + 0.9f * row / rows, t1 = 0.05f + 0.9f * (row + 1) / rows;
                // Texture s runs from the viewer's left to right on either wall.
                auto wallX = [&](float s) {
                    // Maps s from 0.01 to 0.99 onto the wall's 50 units: s 0.01 gives x 25, s 0.5
                    // gives 0 and s 0.99 gives -25. Seen from negative z, x falls from left to
                    // right; from the other side it rises, hence the change of sign below.
                    float x = 25 - 50 * (s - 0.01f) / 0.98f;
                    return c.eyeZ < 0 ? x : -x;
                };
                // t 0.01 is the foot of the wall and t 0.99 its top, at y 12.
                auto wallY = [&](float t) { return 12 * (t - 0.01f) / 0.98f; };
                WindowPoint a = windowPointOf(*harness, wallX(s0), wallY(t0), wallZ);
                WindowPoint b = windowPointOf(*harness, wallX(s1), wallY(t1), wallZ);
                // A corner outside the window would make the loops below read a cell that is not
                // wholly on the screen.
                ASSERT_TRUE(a.inside && b.inside);
                double sum[3] = {0, 0, 0};
                int n = 0;
                // The corners can come out in either order, so both ends are sorted. Two pixels
                // are trimmed from each side to keep neighbouring cells out of the mean; a cell
                // must span at least four pixels each way for n to be above zero.
                for (int y = std::min(a.y, b.y) + 2; y <= std::max(a.y, b.y) - 2; ++y)
                    for (int x = std::min(a.x, b.x) + 2; x <= std::max(a.x, b.x) - 2; ++x) {
                        int rgb[3];
                        harness->pixelAt(pixels, x, y, rgb);
                        for (int k = 0; k < 3; ++k) sum[k] += rgb[k];
                        ++n;
                    }
                double texels[3] = {0, 0, 0};
                int m = 0;
                // Row 0 of the stored picture is matched with t 0, the foot of the wall, so the
                // rows are taken to run from the bottom up.
                for (int ty = static_cast<int>(t0 * picture->height); ty < static_cast<int>(t1 * picture->height); ++ty)
                    for (int tx = static_cast<int>(s0 * picture->width); tx < static_cast<int>(s1 * picture->width); ++tx) {
                        // Texels are four bytes apart, and only the first three are compared.
                        const unsigned char* texel = picture->pixels + (ty * picture->width + tx) * 4;
                        for (int k = 0; k < 3; ++k) texels[k] += texel[k];
                        ++m;
                    }
                for (int k = 0; k < 3; ++k) {
                    seen[row * columns + column][k] = sum[k] / n;
                    painted[row * columns + column][k] = texels[k] / m;
                }
            }
        // Least squares fit of seen = factor * painted over all cells and channels. Painted values
        // 100 and 200 seen as 80 and 160 give cross 40000 and square 50000, so the factor is 0.8
        // and nothing is left over. A mirrored or wrong picture has its bright and dark cells
        // elsewhere, and no single factor brings them all within the tolerance below.
        double cross = 0, square = 0;
        for (int i = 0; i < columns * rows; ++i)
            for (int k = 0; k < 3; ++k) {
                cross += seen[i][k] * painted[i][k];
                square += painted[i][k] * painted[i][k];
            }
        double factor = cross / square;
        // The limits on the factor catch a wall that is nearly black or far too bright, which
        // could otherwise still fit the picture in proportion.
        EXPECT_GT(factor, 0.4) << c.picture;
        EXPECT_LT(factor, 1.3) << c.picture;
        for (int i = 0; i < columns * rows; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(seen[i][k], factor * painted[i][k], 12.0)
                    << c.picture << ", cell " << i << ", channel " << k;
        // The store dies at the end of this pass, so its pointer must leave the list first.
        worldObjects = {harness->camera};
    }
}

// Runs the sign's shader through a good load, missing files and a file that does not compile. In
// each case it checks the messages, the alerts, the program that results, and that the stores are
// still drawn.
TEST_F(Buildings, StoreSignShaderIsLoadedOnceOrAlertsOnce) {
    const struct {
        const char* name;
        const char* vertexText; // null: no files at all; empty: the real pair
        const char* alert;      // expected alert, or null for none
    } cases[] = {
        {"real pair", "", nullptr},
        {"missing pair", nullptr, "Can't Load Bump Map :Couldn't open vertex program file!"},
        {"broken pair", "void main()\n{\n    not a shader;\n}\n", "Can't Load Bump Map :Could not compile vertex program"},
    };
    Store first(false), second(true);
    addToWorld(&first, 0, 0, 0, 0);
    addToWorld(&second, 60, 0, 0, 0);
    harness->lookFrom(30, 8, -90, 30, 8, 0);
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        // With a null text the loader is pointed at an empty directory, so opening the file fails.
        // With a broken text both files exist and hold the same words, so the failure moves on to
        // compiling the vertex program.
        if (!c.vertexText || *c.vertexText) {
            const std::string& directory = scratch.path;
            if (c.vertexText) {
                for (const char* name : {"ProcBump.vert", "ProcBump.frag"}) {
                    FILE* file = std::fopen((directory + "/" + name).c_str(), "w");
                    std::fputs(c.vertexText, file);
                    std::fclose(file);
                }
            }
            shaderSearchPaths = {directory};
        }
        // The program belongs to the class and not to one store. Without this, a case would go on
        // with the result of the case before it and load nothing.
        Store::shader.forget();
        // Alerts from the previous case must not count towards this one's total.
        capturedAlerts().clear();
        std::string output = captureStdout([&] {
            harness->drawFrame();
            harness->drawFrame();
        });
        // Alerts raised while drawing are held back until this call, so the captured list is
        // complete only after it.
        showPendingAlerts();

        // Two stores of two kinds, two frames: one load, at most one alert.
        size_t loaded = output.find("ProcBump.vert and ProcBump.frag loaded and linked successfully.\n");
        if (c.alert) {
            EXPECT_EQ(loaded, std::string::npos) << c.name;
            ASSERT_EQ(capturedAlerts().size(), 1u) << c.name;
            EXPECT_EQ(alertHeading(capturedAlerts()[0]), c.alert) << c.name;
            EXPECT_EQ(Store::shader.loadedProgram(), 0u) << c.name;
        } else {
            ASSERT_NE(loaded, std::string::npos) << c.name;
            // The success message itself begins with this file name at the position found, so the
            // search starts one character later and finds only a further mention.
            EXPECT_EQ(output.find("ProcBump.vert", loaded + 1), std::string::npos) << c.name;
            EXPECT_TRUE(capturedAlerts().empty()) << c.name;
            // The sign's uniforms, as the last store set them.
            GLuint program = Store::shader.loadedProgram();
            ASSERT_NE(program, 0u);
            // The uniforms are read from the program object, which need not be current for that.
            // The starting values differ from the expected ones where only one number is read, and
            // a uniform that cannot be found raises an OpenGL error, which the check at the end of
            // the case would report.
            float light[3], surface[3], density = 0, size = 0, specular = 0;
            GLint unit = -1;
            glGetUniformfv(program, glGetUniformLocation(program, "LightPosition"), light);
            glGetUniformfv(program, glGetUniformLocation(program, "SurfaceColor"), surface);
            glGetUniformfv(program, glGetUniformLocation(program, "BumpDensity"), &density);
            glGetUniformfv(program, glGetUniformLocation(program, "BumpSize"), &size);
            glGetUniformfv(program, glGetUniformLocation(program, "SpecularFactor"), &specular);
            glGetUniformiv(program, glGetUniformLocation(program, "TransTex"), &unit);
            EXPECT_EQ(light[0], 0.0f);
            EXPECT_EQ(light[1], 1.0f);
            EXPECT_EQ(light[2], 1.0f);
            EXPECT_EQ(surface[0], 0.0f);
            EXPECT_EQ(surface[1], 1.0f);
            EXPECT_EQ(surface[2], 1.0f);
            EXPECT_EQ(density, 8.0f);
            EXPECT_EQ(size, 0.075f);
            EXPECT_EQ(specular, 0.5f);
            EXPECT_EQ(unit, 0);
        }
        // Drawing went on: both shop fronts are there, and the view's
        // program is current after them.
        auto pixels = harness->readPixels();
        for (float x : {0.0f, 60.0f}) {
            int rgb[3];
            colourAtWorld(*harness, pixels, x, 6, 0, rgb);
            EXPECT_EQ(classify(rgb), Seen::Building) << c.name << ", store at x " << x;
        }
        // The store has to hand the view's program back after using its own, even when its own did
        // not load; objects drawn later in the frame would otherwise get the wrong shading.
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), harness->panel->view->shader.loadedProgram()) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
        // The scratch directory goes away with this pass, so the real path is put back for the
        // next case.
        shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
    }
    // The last case ends with a failed load; forgetting it lets the next user of the class's
    // program try again.
    Store::shader.forget();
}

TEST_F(Buildings, PlantStacksShowTheirInsideAndCullingComesBack) {
    PowerPlant plant;
    addToWorld(&plant, 0, 0, 0, 0);
    // Looking down through the left stack's rim at 45 degrees, the far inside
    // wall of the flare fills the middle of the opening.
    harness->lookFrom(-15, 70, 20, -15, 40, -10);
    // The inside wall must show with the view's culling on as well as off, and afterwards the
    // enabled flag must follow the button while the culled side is GL_BACK both times.
    for (int cull : {1, 0}) {
        harness->panel->backfaceCullButton->value(cull);
        harness->drawFrame();
        auto pixels = harness->readPixels();
        int rgb[3];
        colourAtWorld(*harness, pixels, -15, 40, -10, rgb);
        EXPECT_TRUE(isGrey(rgb)) << "culling " << cull << ": " << rgb[0] << "," << rgb[1] << "," << rgb[2];
        GLint mode = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &mode);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), cull ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(mode, GL_BACK);
    }
}

// Looks straight down on lots of several sizes and samples just inside and just outside each
// corner, so a lot that is too small, too large or off centre fails.
TEST_F(Buildings, ParkingLotCoversItsSize) {
    const struct {
        int width, depth;
    } cases[] = {{60, 30}, {5, 3}, {7, 9}};
    for (const auto& c : cases) {
        ParkingLot lot(c.width, c.depth);
        worldObjects = {harness->camera, &lot};
        // The margin grows with the lot. For 60 by 30 it is 1.5, so x is sampled at 28.5 and 31.5
        // and z at 13.5 and 16.5, from a height of 96; for 5 by 3 it is only 0.125.
        float hw = c.width * 0.5f, hd = c.depth * 0.5f, margin = std::max(c.width, c.depth) / 40.0f;
        float height = 1.6f * std::max(c.width, c.depth);
        harness->lookFrom(0, height, 0, 0, 0, 0);
        harness->drawFrame();
        auto pixels = harness->readPixels();
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                int inside[3], beyondX[3], beyondZ[3];
                colourAtWorld(*harness, pixels, sx * (hw - margin), 0, sz * (hd - margin), inside);
                colourAtWorld(*harness, pixels, sx * (hw + margin), 0, sz * (hd - margin), beyondX);
                colourAtWorld(*harness, pixels, sx * (hw - margin), 0, sz * (hd + margin), beyondZ);
                // isGrey refuses a red of 60 or less, so the second test lets dark asphalt
                // through.
                EXPECT_TRUE(isGrey(inside) || inside[0] < 80) << c.width << "x" << c.depth;
                EXPECT_FALSE(isGroundColour(inside)) << c.width << "x" << c.depth;
                EXPECT_TRUE(isGroundColour(beyondX)) << c.width << "x" << c.depth;
                EXPECT_TRUE(isGroundColour(beyondZ)) << c.width << "x" << c.depth;
            }
        worldObjects = {harness->camera};
    }
}

// Renders each object from the same known state and checks what it leaves behind: matrix, stack
// depth, program, texture, winding and culling. Objects drawn later in a frame inherit all of
// these.
TEST_F(Buildings, ObjectsLeaveTheStateTheyPromise) {
    harness->lookFrom(0, 10, 60, 0, 10, 0);
    harness->drawFrame();
    // The view's program must differ from 0, or the cases could not tell an object that makes it
    // current from one that leaves no program.
    ASSERT_NE(harness->panel->view->shader.loadedProgram(), 0u);
    // Load the pictures once so their ids can be told apart.
    ComHouse1 house;
    Store store(false);
    PowerPlant plant;
    ParkingLot lot(10, 10);
    PrettyTrees bush;
    worldObjects = {harness->camera, &house, &store, &plant, &lot};
    captureStdout([&] { harness->drawFrame(); });
    ASSERT_NE(loadedTexture("roof1.jpg"), nullptr);
    ASSERT_NE(loadedTexture("asphalt2.png"), nullptr);
    const GLuint roof = loadedTexture("roof1.jpg")->textureId;
    // The asphalt picture serves as the texture bound before each object. Afterwards this id means
    // untouched, the roof's id means that the house left its last picture bound, and 0 means that
    // the object unbound it.
    const GLuint before = loadedTexture("asphalt2.png")->textureId;

    const struct {
        const char* name;
        PlexObject* object;
        bool takesDefaultProgram;
        GLuint textureAfter;
    } cases[] = {
        {"house", &house, false, roof}, {"store", &store, true, 0}, {"power plant", &plant, false, 0},
        {"parking lot", &lot, false, 0}, {"bush", &bush, false, before},
    };
    for (const auto& c : cases) {
        DrawContext context;
        context.defaultProgram = harness->panel->view->shader.loadedProgram();
        context.backfaceCull = 1;
        glEnable(GL_CULL_FACE);
        glUseProgram(0);
        glBindTexture(GL_TEXTURE_2D, before);
        // A slanted normal along no axis, so the straight-up one expected of the parking lot
        // cannot be a leftover.
        glNormal3f(0.3f, 0.4f, 0.5f);
        float matrixBefore[16], matrixAfter[16], normal[3];
        GLint depthBefore = 0, depthAfter = 0, program = -1, texture = -1, frontFace = 0;
        glGetFloatv(GL_MODELVIEW_MATRIX, matrixBefore);
        // The depth is checked besides the matrix because a push without its pop can leave an
        // identical matrix on top.
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

        c.object->render(context);

        glGetFloatv(GL_MODELVIEW_MATRIX, matrixAfter);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_FRONT_FACE, &frontFace);
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        EXPECT_EQ(depthAfter, depthBefore) << c.name;
        // Exact equality is intended: a pop brings back the very same numbers, whereas undoing a
        // turn by turning back could leave rounding errors.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(matrixAfter[i], matrixBefore[i]) << c.name;
        EXPECT_EQ(static_cast<GLuint>(program), c.takesDefaultProgram ? harness->panel->view->shader.loadedProgram() : 0u) << c.name;
        EXPECT_EQ(static_cast<GLuint>(texture), c.textureAfter) << c.name;
        EXPECT_EQ(frontFace, GL_CCW) << c.name;
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << c.name;
        if (c.object == &lot) {
            // The lot sends its own normal, whatever came before.
            EXPECT_FLOAT_EQ(normal[0], 0.0f);
            EXPECT_FLOAT_EQ(normal[1], 1.0f);
            EXPECT_FLOAT_EQ(normal[2], 0.0f);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
    }
    glUseProgram(0);
}

// GL_FRONT is set beforehand because it is not the side the plant leaves when it handles culling.
// With backfaceCull 1 it must end as GL_BACK; with 0, both the side and the enabled flag must come
// through unchanged.
TEST_F(Buildings, PlantCullingIsTouchedOnlyWhenTheViewCulls) {
    harness->lookFrom(0, 10, 60, 0, 10, 0);
    harness->drawFrame();
    PowerPlant plant;
    const struct {
        int backfaceCull;
        bool enabledBefore;
        GLenum modeBefore;
        bool enabledAfter;
        GLenum modeAfter;
    } cases[] = {
        {1, true, GL_FRONT, true, GL_BACK},
        {0, true, GL_FRONT, true, GL_FRONT},
        {0, false, GL_FRONT, false, GL_FRONT},
    };
    for (const auto& c : cases) {
        DrawContext context;
        context.backfaceCull = c.backfaceCull;
        if (c.enabledBefore)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glCullFace(c.modeBefore);
        captureStdout([&] { plant.render(context); });
        GLint mode = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &mode);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.enabledAfter) << "backfaceCull " << c.backfaceCull;
        EXPECT_EQ(static_cast<GLenum>(mode), c.modeAfter) << "backfaceCull " << c.backfaceCull;
    }
    // GL_BACK is OpenGL's default, put back because the last cases end with GL_FRONT.
    glCullFace(GL_BACK);
}

// Draws each object twice from the same eye, once alone and once after the switcher, and compares
// one pixel. An object that relied on fixed-function drawing without clearing the current program
// would change colour.
TEST_F(Buildings, LookTheSameWithTheViewsProgramCurrent) {
    PowerPlant plant;
    ParkingLot lot(60, 30);
    PrettyTrees bush;
    Store store(true);
    ProgramSwitcher switcher;
    const struct {
        const char* name;
        PlexObject* object;
        Vec3 eye, point;
    } cases[] = {
        {"power plant front", &plant, {0, 10, 70}, {10, 8, 0}},
        {"power plant stack", &plant, {0, 10, 70}, {-15, 30, -10}},
        {"parking lot", &lot, {0, 40, 40}, {5, 0, 5}},
        {"bush", &bush, {0, 5, 25}, {0, 1.5f, 0}},
        {"store wall", &store, {40, 8, 60}, {25, 6, 10}},
        {"store roof", &store, {40, 30, 60}, {0, 12, 10}},
    };
    for (const auto& c : cases) {
        int alone[3], afterSwitch[3];
        harness->lookFrom(c.eye.x, c.eye.y, c.eye.z, c.point.x, c.point.y, c.point.z);
        for (bool switched : {false, true}) {
            worldObjects = {harness->camera};
            // The switcher has to come before the object in the list to affect it.
            if (switched) worldObjects.push_back(&switcher);
            worldObjects.push_back(c.object);
            // Both drawings start without a program, so the one taken alone is not coloured by
            // what the previous case left current.
            glUseProgram(0);
            harness->drawFrame();
            auto pixels = harness->readPixels();
            colourAtWorld(*harness, pixels, c.point.x, c.point.y, c.point.z, switched ? afterSwitch : alone);
        }
        // Makes sure that the point really shows the object; otherwise sky compared with sky would
        // pass.
        EXPECT_NE(classify(alone), Seen::Sky) << c.name;
        EXPECT_NE(classify(alone), Seen::Ground) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(afterSwitch[k], alone[k], 16) << c.name << ", channel " << k << ": " << alone[0] << ","
                                                      << alone[1] << "," << alone[2] << " against " << afterSwitch[0]
                                                      << "," << afterSwitch[1] << "," << afterSwitch[2];
    }
    worldObjects = {harness->camera};
    glUseProgram(0);
}

// Leaves a chosen normal current, as whatever was drawn before may.
class NormalLeaver : public PlexObject {
public:
    float nx, ny, nz;
    NormalLeaver(float x, float y, float z) : PlexObject("NoName", sharedNameCounter), nx(x), ny(y), nz(z) {}
    // The current normal is OpenGL state that stays until it is set again, so it reaches any later
    // vertices that bring no normal of their own.
    void render(DrawContext&) override { glNormal3f(nx, ny, nz); }
};

// Puts four different leftover normals in front of the lot and expects the same brightness each
// time. The first, pointing straight up, gives the reference.
TEST_F(Buildings, ParkingLotIsLitTheSameWhateverWasDrawnBeforeIt) {
    ParkingLot lot(60, 30);
    harness->panel->timeOfDaySlider->value(12);
    harness->lookFrom(0, 40, 40, 0, 0, 0);
    const float before[][3] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    // Sums of colours cannot be negative, so -1 marks that no reference has been taken yet.
    int first[3] = {-1, -1, -1};
    for (const auto& n : before) {
        NormalLeaver leaver(n[0], n[1], n[2]);
        worldObjects = {harness->camera, &leaver, &lot};
        drawQuietly(*harness);
        auto pixels = harness->readPixels();
        // A patch of the lot's middle, averaged.
        int sum[3] = {0, 0, 0};
        // Five values of x by three of z make 15 points. The sums are not divided, so the
        // tolerance of 15 * 2 below allows an average of two levels per point.
        for (float x = -10; x <= 10; x += 5)
            for (float z = -5; z <= 5; z += 5) {
                int rgb[3];
                colourAtWorld(*harness, pixels, x, 0, z, rgb);
                for (int k = 0; k < 3; ++k) sum[k] += rgb[k];
            }
        if (first[0] < 0)
            for (int k = 0; k < 3; ++k) first[k] = sum[k];
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[k], first[k], 15 * 2) << "after the normal " << n[0] << "," << n[1] << "," << n[2];
    }
    worldObjects = {harness->camera};
}
