#include "objects/BezierPatch.h"
#include "objects/Bunker.h"

#include "app/ControlPanel.h"
#include "app/TownViewWidget.h"
#include "core/DrawContext.h"
#include "core/Platform.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"
#include "support/ImageFixtures.h"
#include "support/ShippedShadersTest.h"
#include "support/SurfaceProbe.h"
#include "support/TestSupport.h"
#include "support/TextureReach.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Value_Slider.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const float pi = 3.14159265f;

// A point of the antenna's frame (origin on the body's top, y up the mast)
// in the bunker's frame: tilted about x by the hour, turned about y by the scan.
Vec3 antennaToBunker(const Vec3& p, float scanDegrees, float tiltDegrees) {
    float t = tiltDegrees * pi / 180.0f, s = scanDegrees * pi / 180.0f;
    Vec3 tilted(p.x, p.y * std::cos(t) - p.z * std::sin(t), p.y * std::sin(t) + p.z * std::cos(t));
    return Vec3(tilted.x * std::cos(s) + tilted.z * std::sin(s), tilted.y + 10.0f,
                -tilted.x * std::sin(s) + tilted.z * std::cos(s));
}

// A point of the dish's inner skin, in the antenna's frame.
Vec3 innerSkinPoint(float u, float v) {
    Vec3 points[16];
    bunkerPatchPoints(15.0f, -1.0f, points);
    Vec3 p = patchPoint(points, u, v);
    return Vec3(p.x, p.y + 15.1f, p.z);
}

// A point of the dome, in the bunker's frame: the bowl turned over about z.
Vec3 domePoint(float u, float v) {
    Vec3 points[16];
    bunkerPatchPoints(10.0f, -1.0f, points);
    Vec3 p = patchPoint(points, u, v);
    return Vec3(-p.x, -p.y + 10.0f, p.z);
}

void describe(const FrameProbe& probe, const Vec3& p, std::string& out) {
    Vec3 seen;
    char text[160];
    if (probe.surfaceAt(p, seen))
        std::snprintf(text, sizeof text, "(%.2f %.2f %.2f) shows (%.2f %.2f %.2f)\n", p.x, p.y, p.z, seen.x, seen.y, seen.z);
    else
        std::snprintf(text, sizeof text, "(%.2f %.2f %.2f) shows nothing\n", p.x, p.y, p.z);
    out += text;
}

// Share of the dish's far inside, seen from above and in front, that shows
// the program's tinted colours (warm to cool), not the fixed-function grey.
float tintedShare(ViewHarness& harness, const FrameProbe& probe, const std::vector<unsigned char>& pixels) {
    int tinted = 0, looked = 0;
    for (float u = 0.2f; u <= 0.8f; u += 0.02f)
        for (float v = 0.1f; v <= 0.4f; v += 0.02f) {
            int x, y;
            if (!probe.project(antennaToBunker(innerSkinPoint(u, v), 0, 0), x, y)) continue;
            ++looked;
            const unsigned char* rgb = &pixels[(static_cast<size_t>(y) * harness.width() + x) * 3];
            int most = std::max(rgb[0], std::max(rgb[1], rgb[2])), least = std::min(rgb[0], std::min(rgb[1], rgb[2]));
            if (most - least > 30) ++tinted;
        }
    EXPECT_GT(looked, 400);
    return looked ? static_cast<float>(tinted) / looked : 0.0f;
}

// Runs in a directory of its own, so no shader file lies in the working
// directory the loader looks in first.
struct InDirectory {
    std::string previous;
    explicit InDirectory(const std::string& directory) {
        char here[4096];
        previous = getcwd(here, sizeof here) ? here : ".";
        EXPECT_EQ(chdir(directory.c_str()), 0);
    }
    ~InDirectory() { EXPECT_EQ(chdir(previous.c_str()), 0); }
};

class BunkerGLTest : public ShippedShadersTest {
protected:
    void SetUp() override {
        ShippedShadersTest::SetUp();
        textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/Textures"};
        // Every test starts as a fresh process would: the class program untried.
        Bunker::shader.forget();
    }
    void TearDown() override {
        ShippedShadersTest::TearDown();
        worldObjects.clear();
    }
};

TEST_F(BunkerGLTest, BodyDomeAndDishStandWhereTheyBelong) {
    ViewHarness harness;
    Bunker bunker;
    addToWorld(&bunker, 0, 0, 0, 0);
    harness.panel->timeOfDaySlider->value(12); // dish straight up
    harness.lookFrom(0, 60, 70, 0, 15, 0);
    harness.drawFrame();
    FrameProbe probe(harness);

    // The body's +z face, halfway up its slope.
    Vec3 body(0, 5, 17.5f);
    // The dome's near side and its crown, above the body's top at y = 10.
    Vec3 domeNear = domePoint(0.5f, 0.85f), domeSide = domePoint(0.3f, 0.7f);
    // The far inside of the upright dish, clear of the struts.
    Vec3 dishFar = antennaToBunker(innerSkinPoint(0.3f, 0.2f), 0, 0);
    Vec3 dishOther = antennaToBunker(innerSkinPoint(0.7f, 0.25f), 0, 0);
    const Vec3 expected[] = {body, domeNear, domeSide, dishFar, dishOther};
    std::string report;
    for (const Vec3& p : expected) describe(probe, p, report);
    for (const Vec3& p : expected) EXPECT_TRUE(probe.shows(p, 0.5f)) << report;
    EXPECT_GT(domeNear.y, 10.0f);
    EXPECT_GT(dishFar.y, 20.0f);
}

// Mean brightness (0 to 255) over 3 x 3 pixels round each of the points that
// the frame shows (its nearest surface lies there); how many were seen.
float meanBrightnessAt(ViewHarness& harness, const FrameProbe& probe, const std::vector<unsigned char>& pixels,
                       const std::vector<Vec3>& points, int& seen) {
    double sum = 0;
    seen = 0;
    for (const Vec3& p : points) {
        int x, y;
        if (!probe.shows(p, 0.5f) || !probe.project(p, x, y)) continue;
        if (x < 1 || y < 1 || x >= harness.width() - 1 || y >= harness.height() - 1) continue;
        ++seen;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const unsigned char* rgb = &pixels[(static_cast<size_t>(y + dy) * harness.width() + x + dx) * 3];
                sum += (rgb[0] + rgb[1] + rgb[2]) / 27.0;
            }
    }
    return seen ? static_cast<float>(sum / seen) : 0.0f;
}

TEST_F(BunkerGLTest, DomeCrownTakesTheNoonSun) {
    // At noon the sun stands right above the crown; at 19 it lies along the
    // ground, with the same ambient light. A crown whose normals point into
    // the dome would be lit alike at both hours.
    ViewHarness harness;
    // The crown's own light, without the dish's shadow on it.
    harness.panel->view->shadows.enabled = false;
    Bunker bunker;
    addToWorld(&bunker, 0, 0, 0, 0);
    // From behind: at 19 the dish leans the other way, clear of the crown.
    harness.lookFrom(0, 20, -40, 0, 12, 0);
    std::vector<Vec3> crown;
    for (float u = 0.3f; u <= 0.7f; u += 0.02f)
        for (float v = 0.3f; v <= 0.7f; v += 0.02f) {
            Vec3 p = domePoint(u, v);
            if (std::fabs(p.x) > 2.0f) crown.push_back(p); // clear of the mast
        }
    float light[2];
    const int hours[2] = {12, 19};
    for (int i = 0; i < 2; ++i) {
        harness.panel->timeOfDaySlider->value(hours[i]);
        captureStdout([&] { harness.drawFrame(); });
        FrameProbe probe(harness);
        int seen = 0;
        light[i] = meanBrightnessAt(harness, probe, harness.readPixels(), crown, seen);
        ASSERT_GT(seen, 60) << "hour " << hours[i] << ": of " << crown.size();
    }
    EXPECT_GT(light[0], light[1] + 40) << "noon " << light[0] << ", 19 " << light[1];
}

TEST_F(BunkerGLTest, DishTurnsWithScanAngleWhileBodyAndDomeStay) {
    ViewHarness harness;
    Bunker bunker;
    addToWorld(&bunker, 0, 0, 0, 0);
    harness.panel->timeOfDaySlider->value(9); // tilted -22.5 about the antenna's x
    harness.lookFrom(10, 90, 40, 0, 15, 0);

    // Clear of the feed and the struts from this eye, whichever way the dish turns.
    const float uv[][2] = {{0.3f, 0.3f}, {0.7f, 0.25f}, {0.2f, 0.6f}, {0.7f, 0.7f}};
    auto dishPoints = [&](float scan) {
        std::vector<Vec3> points;
        for (const auto& at : uv) points.push_back(antennaToBunker(innerSkinPoint(at[0], at[1]), scan, -22.5f));
        return points;
    };

    bunker.scanAngle = 0;
    harness.drawFrame();
    FrameProbe first(harness);
    auto firstPixels = harness.readPixels();
    bunker.scanAngle = 90;
    harness.drawFrame();
    FrameProbe second(harness);
    auto secondPixels = harness.readPixels();

    std::string report;
    for (const Vec3& p : dishPoints(0)) describe(first, p, report);
    for (const Vec3& p : dishPoints(90)) describe(second, p, report);
    for (const Vec3& p : dishPoints(0)) EXPECT_TRUE(first.shows(p, 0.6f)) << "at 0\n" << report;
    for (const Vec3& p : dishPoints(90)) EXPECT_TRUE(second.shows(p, 0.6f)) << "at 90\n" << report;
    // Where the dish was at 0 there is something else at 90.
    int moved = 0;
    for (const Vec3& p : dishPoints(0)) moved += second.shows(p, 0.6f) ? 0 : 1;
    EXPECT_EQ(moved, 4) << report;

    // The body and the dome, out from under the dish, look the same both times.
    const Vec3 still[] = {Vec3(0, 5, 17.5f), Vec3(17.5f, 5, 0), domePoint(0.5f, 0.9f), domePoint(0.9f, 0.5f)};
    for (const Vec3& p : still) {
        int x, y;
        ASSERT_TRUE(first.project(p, x, y));
        size_t at = (static_cast<size_t>(y) * harness.width() + x) * 3;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(firstPixels[at + c], secondPixels[at + c]) << p.x << "," << p.y << "," << p.z;
        EXPECT_TRUE(first.shows(p, 0.5f));
        EXPECT_TRUE(second.shows(p, 0.5f));
    }
}

TEST_F(BunkerGLTest, DishIsShadedByTheTimeShiftProgram) {
    ViewHarness harness;
    Bunker bunker;
    addToWorld(&bunker, 0, 0, 0, 0);
    harness.panel->timeOfDaySlider->value(12);
    harness.panel->backfaceCullButton->value(1);
    harness.lookFrom(0, 60, 70, 0, 15, 0);
    harness.drawFrame();
    FrameProbe probe(harness);
    EXPECT_GT(tintedShare(harness, probe, harness.readPixels()), 0.25f);
}

bool nearWhite(const unsigned char* rgb) { return rgb[0] >= 235 && rgb[1] >= 235 && rgb[2] >= 235; }

// Light grey to white without the program's tint: what white lines show as,
// lit or not.
bool untinted(const unsigned char* rgb) {
    int most = std::max(rgb[0], std::max(rgb[1], rgb[2])), least = std::min(rgb[0], std::min(rgb[1], rgb[2]));
    return most > 100 && most - least < 20;
}

TEST_F(BunkerGLTest, DishHasAWhiteSilhouetteAndNoLinesAcrossIt) {
    for (int cull : {1, 0}) {
        ViewHarness harness;
        Bunker bunker;
        addToWorld(&bunker, 0, 0, 0, 0);
        harness.panel->timeOfDaySlider->value(12);
        harness.panel->backfaceCullButton->value(cull);
        harness.lookFrom(0, 60, 70, 0, 15, 0);
        captureStdout([&] { harness.drawFrame(); });
        FrameProbe probe(harness);
        auto pixels = harness.readPixels();
        auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * harness.width() + x) * 3]; };

        // Inside: where the skin itself is the nearest surface (not the
        // feed or a strut in front of it), hardly a grey or white pixel.
        int inside = 0, grey = 0;
        for (float u = 0.1f; u <= 0.9f; u += 0.01f)
            for (float v = 0.1f; v <= 0.9f; v += 0.01f) {
                Vec3 p = antennaToBunker(innerSkinPoint(u, v), 0, 0);
                int x, y;
                if (!probe.shows(p, 0.3f) || !probe.project(p, x, y)) continue;
                ++inside;
                if (untinted(at(x, y))) ++grey;
            }
        ASSERT_GT(inside, 3000) << "culling " << cull;
        EXPECT_LT(static_cast<float>(grey) / inside, 0.02f) << "culling " << cull << ": lines across the dish";

        // The rim: a near-white line within a few pixels of most of it.
        int rim = 0, outlined = 0;
        for (float t = 0.0f; t < 1.0f; t += 0.01f) {
            const float edge[4][2] = {{t, 0.0f}, {t, 1.0f}, {0.0f, t}, {1.0f, t}};
            for (const auto& uv : edge) {
                int x, y;
                if (!probe.project(antennaToBunker(innerSkinPoint(uv[0], uv[1]), 0, 0), x, y)) continue;
                ++rim;
                bool found = false;
                for (int dy = -3; dy <= 3 && !found; ++dy)
                    for (int dx = -3; dx <= 3 && !found; ++dx) found = nearWhite(at(x + dx, y + dy));
                if (found) ++outlined;
            }
        }
        ASSERT_GT(rim, 300);
        EXPECT_GT(static_cast<float>(outlined) / rim, 0.6f) << "culling " << cull << ": no silhouette";
    }
}

TEST_F(BunkerGLTest, DrawSetsTheUniformsAndRestoresState) {
    DrawContext context;
    context.timeOfDay = 15;
    Bunker bunker;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glDepthFunc(GL_GREATER);
    glCullFace(GL_BACK);
    glLineWidth(2.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindTexture(GL_TEXTURE_2D, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    float before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);

    bunker.render(context);

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_NE(Bunker::shader.loadedProgram(), 0u);
    EXPECT_TRUE(Bunker::shader.tried());
    ASSERT_NE(bunker.domePatch, nullptr);
    ASSERT_NE(bunker.dishPatch, nullptr);
    ASSERT_NE(bunker.dishShellPatch, nullptr);
    EXPECT_NE(bunker.domePatch->patchList.list(), 0u);
    EXPECT_EQ(bunker.domePatch->patchRotation, 180.0f);
    EXPECT_EQ(bunker.dishPatch->patchRotation, 0.0f);
    EXPECT_EQ(bunker.dishShellPatch->patchRotation, 180.0f);
    EXPECT_EQ(bunker.dishShellPatch->patchPoints[5].y, 15.1f);

    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
    GLint program = -1, depthFunc = 0, cullMode = 0, polygonMode[2] = {0, 0}, texture = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    float lineWidth = 0;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(depthFunc, GL_GREATER);
    EXPECT_EQ(cullMode, GL_BACK);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(polygonMode[1], GL_FILL);
    EXPECT_EQ(lineWidth, 2.0f);
    EXPECT_EQ(texture, 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "the bunker never turns culling on";

    // The six shading uniforms as the dish pass left them in the class's
    // program; the hour reaches it through the scene's lights.
    struct Expected {
        const char* name;
        int count;
        float value[3];
    };
    const Expected uniforms[] = {
        {"LightPosition", 3, {0, 10, 4}},
        {"SurfaceColor", 3, {0.75f, 0.25f, 0.25f}},
        {"WarmColor", 3, {0.6f, 0.6f, 0.6f}},
        {"CoolColor", 3, {0, 0, 0.6f}},
        {"DiffuseWarm", 1, {0.45f}},
        {"DiffuseCool", 1, {0.45f}},
    };
    for (const Expected& uniform : uniforms) {
        GLint location = glGetUniformLocation(Bunker::shader.loadedProgram(), uniform.name);
        ASSERT_GE(location, 0) << uniform.name;
        float value[4] = {-1, -1, -1, -1};
        glGetUniformfv(Bunker::shader.loadedProgram(), location, value);
        for (int i = 0; i < uniform.count; ++i) EXPECT_FLOAT_EQ(value[i], uniform.value[i]) << uniform.name << "[" << i << "]";
    }

    // The patches are made once; the program is loaded once for the class.
    bezierPatch* dome = bunker.domePatch;
    unsigned int program0 = Bunker::shader.loadedProgram();
    Bunker another;
    another.render(context);
    bunker.render(context);
    EXPECT_EQ(bunker.domePatch, dome);
    EXPECT_EQ(Bunker::shader.loadedProgram(), program0);
    showPendingAlerts();
    EXPECT_TRUE(capturedAlerts().empty());
}

TEST_F(BunkerGLTest, DomeWearsTheMetalTextureAndGoesPlainWithoutIt) {
    ViewHarness harness;
    Bunker bunker;
    addToWorld(&bunker, 0, 0, 0, 0);
    harness.panel->timeOfDaySlider->value(12);
    harness.lookFrom(0, 60, 70, 0, 15, 0);
    harness.drawFrame();
    FrameProbe probe(harness);
    auto textured = harness.readPixels();
    TextureRecord* metal = nullptr;
    for (TextureRecord* record : textureCache)
        if (record->name == "metal003.png") metal = record;
    ASSERT_NE(metal, nullptr);

    // The same frame with the texture out of reach: the dome goes plain.
    std::vector<unsigned char> plain;
    {
        TexturesOutOfReach hidden;
        std::string printed = captureStdout([&] { harness.drawFrame(); });
        EXPECT_NE(printed.find("metal003.png"), std::string::npos) << printed;
        plain = harness.readPixels();
    }

    auto differs = [&](const Vec3& p) {
        int x, y;
        EXPECT_TRUE(probe.project(p, x, y));
        size_t at = (static_cast<size_t>(y) * harness.width() + x) * 3;
        int sum = 0;
        for (int c = 0; c < 3; ++c) sum += std::abs(int(textured[at + c]) - int(plain[at + c]));
        return sum;
    };
    int domeChanged = 0, domeLooked = 0;
    for (float u = 0.2f; u <= 0.8f; u += 0.1f)
        for (float v = 0.6f; v <= 0.95f; v += 0.05f) {
            ++domeLooked;
            if (differs(domePoint(u, v)) > 6) ++domeChanged;
        }
    EXPECT_GT(domeChanged, domeLooked / 2) << domeChanged << " of " << domeLooked;
    // The body and the dish take no texture.
    EXPECT_EQ(differs(Vec3(0, 5, 17.5f)), 0);
    EXPECT_EQ(differs(Vec3(-10, 5, 17)), 0);
    EXPECT_EQ(differs(antennaToBunker(innerSkinPoint(0.3f, 0.2f), 0, 0)), 0);
}


// The failed load is told once, after the frame, and the dish is still drawn
// every time, without a program.
void expectOneAlertAfterDrawing(const std::string& expected) {
    DrawContext context;
    Bunker bunker, another;
    std::string printed = captureStdout([&] {
        for (int frame = 0; frame < 3; ++frame) {
            bunker.render(context);
            another.render(context);
        }
    });
    EXPECT_TRUE(Bunker::shader.tried());
    EXPECT_EQ(Bunker::shader.loadedProgram(), 0u);
    EXPECT_TRUE(capturedAlerts().empty()) << "no alert while drawing";
    EXPECT_TRUE(alertsPending());
    showPendingAlerts();
    ASSERT_EQ(capturedAlerts().size(), 1u) << printed;
    EXPECT_EQ(alertHeading(capturedAlerts()[0]), expected);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NE(bunker.dishPatch, nullptr);
    EXPECT_NE(bunker.dishShellPatch->patchList.list(), 0u);
}

TEST_F(BunkerGLTest, MissingShaderPairIsToldOnceAfterTheFrame) {
    std::string empty = makeFixtureDirectory();
    InDirectory inside(empty);
    shaderSearchPaths = {empty};
    expectOneAlertAfterDrawing("Can't travel in time: Couldn't open vertex program file!");
}

TEST_F(BunkerGLTest, BrokenShaderPairIsToldOnceAfterTheFrame) {
    std::string directory = makeFixtureDirectory();
    InDirectory inside(directory);
    shaderSearchPaths = {directory};
    std::string broken = "void main() { gl_Position = 100% ; }";
    writeBytes(directory + "/TimeShifted.vert", Bytes(broken.begin(), broken.end()));
    std::string fragment = "void main() { gl_FragColor = vec4(1.0); }";
    writeBytes(directory + "/TimeShifted.frag", Bytes(fragment.begin(), fragment.end()));
    expectOneAlertAfterDrawing("Can't travel in time: Could not compile vertex program");
}

TEST_F(BunkerGLTest, WithoutTheProgramTheDishTakesFixedFunctionLighting) {
    std::string empty = makeFixtureDirectory();
    InDirectory inside(empty);
    shaderSearchPaths = {empty};
    ViewHarness harness;
    Bunker bunker;
    addToWorld(&bunker, 0, 0, 0, 0);
    harness.panel->timeOfDaySlider->value(12);
    harness.panel->backfaceCullButton->value(1);
    harness.lookFrom(0, 60, 70, 0, 15, 0);
    captureStdout([&] { harness.drawFrame(); });
    FrameProbe probe(harness);
    auto pixels = harness.readPixels();
    EXPECT_EQ(tintedShare(harness, probe, pixels), 0.0f);
    // The far inside is still there, lit grey to white.
    Vec3 far = antennaToBunker(innerSkinPoint(0.3f, 0.2f), 0, 0);
    EXPECT_TRUE(probe.shows(far, 0.5f));
    int x, y;
    ASSERT_TRUE(probe.project(far, x, y));
    const unsigned char* rgb = &pixels[(static_cast<size_t>(y) * harness.width() + x) * 3];
    EXPECT_LE(std::abs(rgb[0] - rgb[2]), 8);
    EXPECT_LE(std::abs(rgb[1] - rgb[2]), 8);
    EXPECT_GT(rgb[0], 60);
}

} // namespace
