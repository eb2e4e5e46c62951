#include "objects/HeightMap.h"

#include "app/TownViewWidget.h"
#include "core/DrawContext.h"
#include "core/PictureMap.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"
#include "support/PictureCompare.h"
#include "support/SurfaceProbe.h"
#include "support/TestSupport.h"
#include "support/TextureReach.h"

#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

TextureRecord* groundRecord() {
    for (TextureRecord* record : textureCache)
        if (record->name == "ground.png") return record;
    return nullptr;
}

// A do-nothing program standing in for the view's, to see it made current.
unsigned int standInProgram() {
    static unsigned int program = 0;
    if (program) return program;
    const char* source = "void main() { gl_Position = ftransform(); }";
    GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    return program;
}

// The terrain as its list was once compiled: the ground texture looked up
// inside the list while still unknown to the cache, so its creation and the
// upload of every image level were recorded there and replayed on each call.
class TerrainWithUploadInTheList : public PlexObject {
public:
    unsigned int list = 0;

    explicit TerrainWithUploadInTheList(int& counter) : PlexObject("OldTerrain", counter) {}

    void render(DrawContext& context) override {
        if (!list) {
            std::vector<TextureRecord*> cached = textureCache;
            textureCache.clear();
            Vec3 normals[heightMapCellRows][heightMapCellColumns];
            heightMapCellNormals(normals);
            list = glGenLists(1);
            glNewList(list, GL_COMPILE);
            glPolygonMode(GL_BACK, GL_LINE);
            useTexture("ground.png", true, true);
            glBegin(GL_QUADS);
            glColor3f(0.6f, 0.6f, 0.6f);
            auto corner = [&](int r, int c, float s, float t) {
                Vec3 normal = heightMapPointNormal(normals, r, c), point = heightMapPoint(r, c);
                glNormal3fv(&normal.x);
                glTexCoord2f(s, t);
                glVertex3fv(&point.x);
            };
            for (int r = 0; r < heightMapDrawnRows; ++r)
                for (int c = 0; c < heightMapDrawnColumns; ++c) {
                    corner(r, c, 0, 1);
                    corner(r + 1, c, 0, 0);
                    corner(r + 1, c + 1, 1, 0);
                    corner(r, c + 1, 1, 1);
                }
            emitHeightMapSkirts();
            glEnd();
            glEndList();
            textureCache = cached;
        }
        glUseProgram(0);
        glCallList(list);
        glUseProgram(context.defaultProgram);
    }
};

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

int pixelDifference(ViewHarness& harness, const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                    int x, int y) {
    size_t at = (static_cast<size_t>(y) * harness.width() + x) * 3;
    int sum = 0;
    for (int c = 0; c < 3; ++c) sum += std::abs(int(a[at + c]) - int(b[at + c]));
    return sum;
}

class HeightMapGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGLContext();
        textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/Textures"};
        shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { worldObjects.clear(); }
};

// The ground beyond the terrain wears the terrain's picture on the same
// grid, so the terrain's flat edge looks like the ground around it. Here it
// lies half a cell off that grid, where its picture tells it apart.
const float offGrid = 0.5f * heightMapCellSize;

TEST_F(HeightMapGLTest, CoversItsPatchWithBordersHollowAndHill) {
    ViewHarness harness;
    harness.lookFrom(425 + offGrid, 1800, 525.1f + offGrid, 425 + offGrid, 0, 525 + offGrid);
    harness.drawFrame();
    auto bare = harness.readPixels();
    HeightMapTest terrain;
    addToWorld(&terrain, offGrid, 0, offGrid, 0);
    captureStdout([&] { harness.drawFrame(); });
    auto covered = harness.readPixels();
    FrameProbe probe(harness);
    auto placed = [](Vec3 p) { return Vec3(p.x + offGrid, p.y, p.z + offGrid); };

    // Just inside each edge and corner the view changes; just outside it does not.
    const Vec3 inside[] = {Vec3(8, 0, 8), Vec3(842, 0, 8), Vec3(8, 0, 1042), Vec3(842, 0, 1042),
                           Vec3(425, 0, 8), Vec3(425, 0, 1042), Vec3(8, 0, 525), Vec3(842, 0, 525)};
    const Vec3 outside[] = {Vec3(-8, -1, -8), Vec3(858, -1, -8), Vec3(-8, -1, 1058), Vec3(858, -1, 1058),
                            Vec3(425, -1, -8), Vec3(425, -1, 1058), Vec3(-8, -1, 525), Vec3(858, -1, 525)};
    for (const Vec3& p : inside) {
        int x, y;
        ASSERT_TRUE(probe.project(placed(p), x, y));
        EXPECT_GT(pixelDifference(harness, bare, covered, x, y), 0) << p.x << "," << p.z;
    }
    for (const Vec3& p : outside) {
        int x, y;
        ASSERT_TRUE(probe.project(placed(p), x, y));
        EXPECT_EQ(pixelDifference(harness, bare, covered, x, y), 0) << p.x << "," << p.z;
    }

    // Flat cells at their heights: the hollow, the one-step border, the
    // two-step strip and the hilltop, each seen where the table puts it.
    const Vec3 ground[] = {Vec3(525, 0, 425), Vec3(425, 10, 75), Vec3(125, 20, 275), Vec3(475, 40, 825),
                           Vec3(825, 10, 525)};
    for (const Vec3& p : ground) {
        Vec3 seen;
        ASSERT_TRUE(probe.surfaceAt(placed(p), seen));
        EXPECT_NEAR(seen.y, p.y, 1.5f) << "at " << p.x << "," << p.z;
    }
}

// The east edge stands 10 above the ground: from outside, a bank of earth
// closes the space under it, and nothing further off shows through.
TEST_F(HeightMapGLTest, NoGapUnderTheRaisedEdgeSeenFromOutside) {
    ViewHarness harness;
    harness.panel->view->shadows.enabled = false;
    HeightMapTest terrain;
    addToWorld(&terrain, 0, 0, 0, 0);
    harness.lookFrom(1000, 6, 525, 850, 4, 525);
    captureStdout([&] { harness.drawFrame(); });
    FrameProbe probe(harness);
    for (float z : {480.0f, 525.0f, 570.0f}) {
        EXPECT_TRUE(probe.shows(Vec3(850, 2, z), 2.0f)) << "under the edge at z " << z;
        EXPECT_TRUE(probe.shows(Vec3(850, 8, z), 2.0f)) << "up to the edge at z " << z;
    }
    worldObjects.clear();
}

TEST_F(HeightMapGLTest, PutsThePolygonModeAndTheProgramBack) {
    HeightMapTest terrain;
    DrawContext context;
    context.defaultProgram = standInProgram();
    const struct {
        GLenum front, back;
    } before[] = {{GL_FILL, GL_FILL}, {GL_FILL, GL_POINT}, {GL_LINE, GL_FILL}};
    for (const auto& mode : before) {
        glPolygonMode(GL_FRONT, mode.front);
        glPolygonMode(GL_BACK, mode.back);
        glUseProgram(0);
        captureStdout([&] { terrain.render(context); });
        GLint after[2] = {0, 0}, program = -1;
        glGetIntegerv(GL_POLYGON_MODE, after);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(after[0], static_cast<GLint>(mode.front));
        EXPECT_EQ(after[1], static_cast<GLint>(mode.back)) << "later objects keep their back faces";
        EXPECT_EQ(program, 0) << "it draws with the fixed pipeline and leaves the view's program to the walk";
    }
    // The terrain's own back faces are still drawn as lines by its list.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCallList(terrain.displayList.list());
    GLint inList[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, inList);
    EXPECT_EQ(inList[1], GL_LINE);
    glUseProgram(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(HeightMapGLTest, TexturedGroundOffDrawsTheTerrainInItsPlainColour) {
    ViewHarness harness;
    HeightMapTest terrain;
    addToWorld(&terrain, 0, 0, 0, 0);
    // Over the flat hollow at noon, looking down at a slant.
    harness.panel->timeOfDaySlider->value(12);
    harness.lookFrom(500, 120, 400, 500, 0, 250);
    auto spread = [&](bool textured) {
        harness.panel->texturedGroundButton->value(textured ? 1 : 0);
        captureStdout([&] { harness.drawFrame(); });
        FrameProbe probe(harness);
        auto pixels = harness.readPixels();
        // Over the middle of the picture: how far the colours stray from grey,
        // and how much the brightness varies.
        int most = 0, lowest = 255, highest = 0;
        for (int y = harness.height() / 4; y < harness.height() * 3 / 4; ++y)
            for (int x = harness.width() / 4; x < harness.width() * 3 / 4; ++x) {
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * harness.width() + x) * 3];
                int high = std::max(p[0], std::max(p[1], p[2])), low = std::min(p[0], std::min(p[1], p[2]));
                most = std::max(most, high - low);
                lowest = std::min(lowest, static_cast<int>(p[0]));
                highest = std::max(highest, static_cast<int>(p[0]));
            }
        return std::make_pair(most, highest - lowest);
    };
    auto textured = spread(true);
    EXPECT_GT(textured.first, 60) << "the ground picture is green and brown";
    auto plain = spread(false);
    // Grey, but for the faint warmth of the noon sun's light.
    EXPECT_LT(plain.first, 15) << "plain grey";
    EXPECT_LT(plain.second, 12) << "one colour over the flat hollow";
    harness.panel->texturedGroundButton->value(1);
}

TEST_F(HeightMapGLTest, FirstDrawPrintsTheGLErrorLineOnce) {
    DrawContext context;
    {
        HeightMapTest clean;
        std::string first = captureStdout([&] { clean.render(context); });
        EXPECT_EQ(firstLine(first), "no error");
        EXPECT_NE(clean.displayList.list(), 0u);
        EXPECT_EQ(captureStdout([&] { clean.render(context); }), "");
    }

    // Compiled again once the first terrain and its list are gone: an error
    // left pending by someone else is printed, and drawing goes on.
    HeightMapTest troubled;
    glEnable(0x7fff);
    std::string told = captureStdout([&] { troubled.render(context); });
    EXPECT_EQ(firstLine(told), "invalid enumerant");
    EXPECT_NE(troubled.displayList.list(), 0u);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(HeightMapGLTest, GroundTextureBindingIsRecordedInTheList) {
    HeightMapTest terrain;
    DrawContext context;
    glBindTexture(GL_TEXTURE_2D, 0);
    captureStdout([&] { terrain.render(context); });
    TextureRecord* ground = groundRecord();
    ASSERT_NE(ground, nullptr);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned int>(bound), ground->textureId);
    // Calling the list binds it again; the cache is not asked.
    glBindTexture(GL_TEXTURE_2D, 0);
    {
        TexturesOutOfReach hidden;
        EXPECT_EQ(captureStdout([&] { terrain.render(context); }), "");
    }
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned int>(bound), ground->textureId);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Calling the list binds the texture and draws; it does not upload the
// image again. A texel painted over after the first draw stays painted.
TEST_F(HeightMapGLTest, CallingTheListLeavesTheTextureImageAlone) {
    HeightMapTest terrain;
    DrawContext context;
    captureStdout([&] { terrain.render(context); });
    TextureRecord* ground = groundRecord();
    ASSERT_NE(ground, nullptr);
    const unsigned char marker[4] = {1, 2, 3, 4};
    glBindTexture(GL_TEXTURE_2D, ground->textureId);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, marker);
    glBindTexture(GL_TEXTURE_2D, 0);

    terrain.render(context);

    std::vector<unsigned char> image(static_cast<size_t>(ground->width) * ground->height * 4);
    glBindTexture(GL_TEXTURE_2D, ground->textureId);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(image[0], 1);
    EXPECT_EQ(image[1], 2);
    EXPECT_EQ(image[2], 3);
    EXPECT_EQ(image[3], 4);
    // Only the painted texel changed: the rest is the picture as loaded.
    EXPECT_EQ(std::memcmp(image.data() + 4, ground->pixels + 4, image.size() - 4), 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// The same picture as the list that made and uploaded its texture itself,
// from above and from low over the hill.
TEST_F(HeightMapGLTest, DrawsWhatTheListWithTheUploadDrew) {
    int counter = 1;
    HeightMapTest terrain;
    TerrainWithUploadInTheList reference(counter);
    ViewHarness harness;
    // Off the ground's grid, so what the terrain covers differs from the ground.
    addToWorld(&terrain, offGrid, 0, offGrid, 0);
    addToWorld(&reference, offGrid, 0, offGrid, 0);
    worldObjects.clear();
    const struct {
        const char* name;
        float eye[3], target[3];
    } views[] = {
        {"from above", {425, 1800, 525.1f}, {425, 0, 525}},
        {"low over the hill", {425, 90, -150}, {450, 20, 800}},
    };
    for (const auto& view : views) {
        harness.lookFrom(view.eye[0] + offGrid, view.eye[1], view.eye[2] + offGrid, view.target[0] + offGrid,
                         view.target[1], view.target[2] + offGrid);
        auto empty = drawOnly(harness, nullptr);
        std::vector<unsigned char> now, before;
        captureStdout([&] {
            now = drawOnly(harness, &terrain);
            before = drawOnly(harness, &reference);
        });
        PictureComparison c = comparePictures(harness, empty, now, before);
        EXPECT_GT(c.coveredPixels, harness.width() * harness.height() / 4) << view.name;
        EXPECT_EQ(c.differingPixels, 0) << view.name << ": " << c.differingPixels << " of " << c.coveredPixels;
    }
    worldObjects.clear();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(HeightMapGLTest, MissingGroundTextureLeavesThePatchPlainGrey) {
    GLuint other = 0;
    glGenTextures(1, &other);
    HeightMapTest plainTerrain;
    {
        TexturesOutOfReach hidden;
        DrawContext context;
        glBindTexture(GL_TEXTURE_2D, other);
        std::string printed = captureStdout([&] { plainTerrain.render(context); });
        EXPECT_NE(printed.find("ground.png"), std::string::npos) << printed;
        // Nothing was bound by the list: what was bound stays bound.
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<unsigned int>(bound), other);
        glBindTexture(GL_TEXTURE_2D, 0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }

    // Drawn in the view next to a textured twin: the plain one is grey while
    // its picture is still missing (its own pictures name a file there is
    // none of), and textured like its twin once the picture is there.
    ViewHarness harness;
    HeightMapTest texturedTerrain;
    addToWorld(&plainTerrain, 0, 0, 0, 0);
    addToWorld(&texturedTerrain, 1000, 0, 0, 0);
    harness.lookFrom(925, 2400, 525.1f, 925, 0, 525);
    auto countGrey = [&](int& plainGrey, int& texturedGrey, int& looked) {
        captureStdout([&] { harness.drawFrame(); });
        auto pixels = harness.readPixels();
        FrameProbe probe(harness);
        plainGrey = texturedGrey = looked = 0;
        for (float x = 60; x < 800; x += 97)
            for (float z = 160; z < 1000; z += 89) {
                int px, py, tx, ty;
                ASSERT_TRUE(probe.project(Vec3(x, 0, z), px, py));
                ASSERT_TRUE(probe.project(Vec3(x + 1000, 0, z), tx, ty));
                const unsigned char* plain = &pixels[(static_cast<size_t>(py) * harness.width() + px) * 3];
                const unsigned char* textured = &pixels[(static_cast<size_t>(ty) * harness.width() + tx) * 3];
                ++looked;
                auto grey = [](const unsigned char* rgb) {
                    return std::abs(rgb[0] - rgb[1]) <= 3 && std::abs(rgb[1] - rgb[2]) <= 3 && rgb[0] > 10;
                };
                plainGrey += grey(plain) ? 1 : 0;
                texturedGrey += grey(textured) ? 1 : 0;
            }
    };
    auto missing = std::make_shared<PictureMap>();
    missing->choices.push_back({"ground.png", "no-such-ground.png"});
    plainTerrain.pictures = missing;
    int plainGrey = 0, texturedGrey = 0, looked = 0;
    countGrey(plainGrey, texturedGrey, looked);
    EXPECT_EQ(plainGrey, looked);
    EXPECT_LT(texturedGrey, looked / 4);

    plainTerrain.pictures = nullptr;
    countGrey(plainGrey, texturedGrey, looked);
    EXPECT_LT(plainGrey, looked / 4) << "the picture found after all";
    EXPECT_LT(texturedGrey, looked / 4);
}

} // namespace
