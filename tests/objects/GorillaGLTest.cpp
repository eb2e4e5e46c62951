/*
 * Draws the gorilla billboard in a real view and judges it by the pixels read back. A typical test
 * puts a gorilla in the world, aims the camera, draws a frame and samples the colour where a world
 * point lands. The search paths and the class's shader are shared state that outlives a view, so
 * tests that swap them must forget what was loaded before drawing. The last test compares the
 * shipped shader pair with a per-pixel one kept here as text.
 */
#include "objects/MrGorilla.h"
#include "objects/Trees.h"

#include "core/Platform.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"
#include "support/MovingThingsFixtures.h"
#include "support/PictureCompare.h"
#include "support/ScratchDirectory.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"
#include "support/TextureReach.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The picture's fur: dark grey, unlike the sky and the green ground.
bool isFur(const int c[3]) {
    // Each channel must be dark and its neighbour within 30 of it. (60, 55, 50) passes, while a
    // dark green such as (30, 80, 20) fails on the gap of 50 between red and green.
    return c[0] < 110 && c[1] < 110 && c[2] < 110 && std::abs(c[0] - c[1]) < 30 && std::abs(c[1] - c[2]) < 30;
}

std::string rgbText(const int c[3]) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// The base set-up runs first; the object textures are then put in the search path so the gorilla's
// image can be found.
class GorillaView : public ShippedShadersTest {
protected:
    void SetUp() override {
        ShippedShadersTest::SetUp();
        textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/Objects"};
    }
};

} // namespace

TEST_F(GorillaView, FacesTheCameraFromEverySideAndStaysUpright) {
    ViewHarness harness;
    addToWorld(new MrGorilla(0, 0, 0, 50, 100), 0, 0, 0, 0);
    // With back faces culled, a picture turned away would vanish.
    harness.panel->backfaceCullButton->value(1);
    // In front, behind, to the side, at a slant and from high up.
    const float eyes[][3] = {{0, 50, 150}, {0, 50, -150}, {150, 50, 0}, {-100, 80, 100}, {30, 260, -60}};
    for (const auto& eye : eyes) {
        harness.lookFrom(eye[0], eye[1], eye[2], 0, 50, 0);
        harness.drawFrame();
        auto pixels = harness.readPixels();
        int chest[3], head[3];
        // Both points lie on the upright line through the anchor, about which the picture turns,
        // so they stay on it from each of these eyes.
        colourAt(harness, pixels, 0, 55, 0, chest);
        colourAt(harness, pixels, 0, 85, 0, head);
        const std::string where = std::to_string(eye[0]) + "," + std::to_string(eye[1]) + "," + std::to_string(eye[2]);
        EXPECT_TRUE(isFur(chest)) << where << ": " << rgbText(chest);
        EXPECT_TRUE(isFur(head)) << where << ": " << rgbText(head);
    }
}

TEST_F(GorillaView, TheBackgroundOfThePictureBlendsAway) {
    ViewHarness harness;
    addToWorld(new MrGorilla(0, 0, 0, 50, 100), 0, 0, 0, 0);
    harness.lookFrom(0, 50, 150, 0, 50, 0);
    harness.drawFrame();
    auto pixels = harness.readPixels();
    int corner[3];
    // The quad reaches from -25 to 25 across and up to 100, so this point is inside it. Sky there
    // means the clear part of the image was blended and not drawn as a solid colour.
    colourAt(harness, pixels, -22, 95, 0, corner); // above the horizon, off the gorilla
    EXPECT_TRUE(isSkyColour(corner)) << rgbText(corner);
}

TEST_F(GorillaView, TheAnchorIsInTheObjectsOwnFrame) {
    ViewHarness harness;
    // The anchor is added to the object's place: 10 + 10 puts the middle at 20. A width of 10
    // covers only 15 to 25, which leaves x = 10 bare and lets the two readings be told apart.
    addToWorld(new MrGorilla(10, 0, 0, 10, 100), 10, 0, 0, 0);
    harness.lookFrom(20, 50, 150, 20, 50, 0);
    harness.drawFrame();
    auto pixels = harness.readPixels();
    int atTwice[3], atOnce[3];
    colourAt(harness, pixels, 20, 55, 0, atTwice);
    colourAt(harness, pixels, 10, 55, 0, atOnce);
    EXPECT_TRUE(isFur(atTwice)) << rgbText(atTwice);
    EXPECT_FALSE(isFur(atOnce)) << rgbText(atOnce);
}

TEST_F(GorillaView, WithoutTheImageTheQuadIsPlainWhite) {
    // An earlier test may have loaded the image already. Without forgetting it, the useless search
    // path would never be tried.
    forgetTexture("gorillaClean.tga");
    textureSearchPaths = {"/nonexistent"};
    ViewHarness harness;
    addToWorld(new MrGorilla(0, 0, 0, 50, 100), 0, 0, 0, 0);
    harness.lookFrom(0, 50, 150, 0, 50, 0);
    captureStdout([&] { harness.drawFrame(); });
    auto pixels = harness.readPixels();
    // The chest, and two corners that are clear in the image.
    const float points[][2] = {{0, 55}, {-22, 95}, {22, 5}};
    for (const auto& point : points) {
        int rgb[3];
        colourAt(harness, pixels, point[0], point[1], 0, rgb);
        EXPECT_GT(rgb[0], 240) << rgbText(rgb);
        EXPECT_GT(rgb[1], 240) << rgbText(rgb);
        EXPECT_GT(rgb[2], 240) << rgbText(rgb);
    }
    // Forgotten again so that a later test looks the image up afresh.
    forgetTexture("gorillaClean.tga");
}

TEST_F(GorillaView, ACameraStraightAboveSeesASliverAndLeavesNoNaN) {
    ViewHarness harness;
    addToWorld(new MrGorilla(0, 0, 0, 50, 100), 0, 0, 0, 0);
    // The eye is straight over the anchor, so the level direction the picture should turn to has
    // zero length, and dividing by that length would give NaN.
    harness.lookFrom(0, 300, 0, 0, 0, 0);
    harness.drawFrame();
    EXPECT_TRUE(glStateIsFinite());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    auto pixels = harness.readPixels();
    // Seen from above an upright quad is edge-on, so only a few stray pixels may be fur.
    EXPECT_LT(countPixels(harness, pixels, isFur), 400);

    // The next frame from the side shows the whole picture again.
    harness.lookFrom(0, 50, 150, 0, 50, 0);
    // This frame shows that nothing from the degenerate view was carried over into the next.
    harness.drawFrame();
    pixels = harness.readPixels();
    EXPECT_GT(countPixels(harness, pixels, isFur), 20000);
}

TEST_F(GorillaView, LeavesTheStateAsItFoundIt) {
    ViewHarness harness;
    addToWorld(new MrGorilla(0, 0, 0, 50, 100), 0, 0, 0, 0);
    harness.lookFrom(0, 50, 150, 0, 50, 0);
    harness.drawFrame();
    // The program must really have loaded; otherwise finding no current program below would prove
    // nothing.
    EXPECT_NE(MrGorilla::shader.loadedProgram(), 0u);
    // None of the queries should give -1, so one that failed to write its value cannot pass by
    // chance.
    GLint current = -1, texture = -1, source = -1, destination = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(texture, 0);
    // One and zero are OpenGL's default blend factors, so this also catches blending that was
    // switched off with its factors left changed.
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GorillaView, AMissingOrBrokenPairAlertsOnceAndThePictureStillShows) {
    const struct {
        const char* what;
        bool broken;
        const char* alert;
    } cases[] = {
        {"missing", false, "Can't Load Particle Shader:Couldn't open vertex program file!"},
        {"broken", true, "Can't Load Particle Shader:Could not compile vertex program"},
    };
    for (const auto& c : cases) {
        // The program is kept by the class and not by the object, so it has to be dropped for each
        // case to load again.
        MrGorilla::shader.forget();
        capturedAlerts().clear();
        // Every view loads its own program: the shipped pair for this one.
        shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
        ViewHarness harness;
        // An empty frame first, so the view has loaded its own program
        // (it may not have drawn yet) before the pair goes missing.
        harness.drawFrame();
        shaderSearchPaths = {shaderDirectory("BillTrans", c.broken)};
        addToWorld(new MrGorilla(-30, 0, 0, 50, 100), 0, 0, 0, 0);
        // Two gorillas over two frames make four draws with a pair that cannot load, yet only one
        // alert may come of them.
        addToWorld(new MrGorilla(30, 0, 0, 50, 100), 0, 0, 0, 0);
        harness.lookFrom(0, 50, 200, 0, 50, 0);
        captureStdout([&] {
            harness.drawFrame();
            harness.drawFrame();
        });
        // Alerts raised while drawing are held back until showPendingAlerts is called, so none may
        // have appeared yet.
        EXPECT_TRUE(capturedAlerts().empty()) << c.what;
        showPendingAlerts();
        ASSERT_EQ(capturedAlerts().size(), 1u) << c.what;
        EXPECT_EQ(alertHeading(capturedAlerts()[0]), c.alert);

        auto pixels = harness.readPixels();
        for (float x : {-30.0f, 30.0f}) {
            int chest[3];
            colourAt(harness, pixels, x, 55, 0, chest);
            EXPECT_TRUE(isFur(chest)) << c.what << " at " << x << ": " << rgbText(chest);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}

namespace {

// The billboard pair as it was when the hour's light was worked out for
// every pixel; the light is the same all over a quad, so the pair now works
// it out at the corners. Kept to compare pictures against.
const char* perPixelVertex = R"(varying vec4 tint;
void main()
{
    tint = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";
// The light is the scene's ambient plus the lamp's ambient and diffuse, capped at full white. A
// light position of zero length takes the diffuse part away. The discard limit is just above
// 1/255, so with an opaque tint the texels of alpha 0 and 1 are dropped.
const char* perPixelFragment = R"(uniform sampler2D TransTex;
varying vec4 tint;
void main()
{
    vec4 colour = texture2D(TransTex, gl_TexCoord[0].st) * tint;
    if (colour.a < 0.004)
        discard;
    float sunUp = min(1.0, length(gl_LightSource[0].position.xyz));
    vec3 light = gl_LightModel.ambient.rgb + gl_LightSource[0].ambient.rgb + gl_LightSource[0].diffuse.rgb * sunUp;
    gl_FragColor = vec4(colour.rgb * min(light, vec3(1.0)), colour.a);
}
)";

// The stream closes on return, so the text is on disk before a shader is loaded from it.
void writeFile(const std::string& path, const char* text) {
    std::ofstream file(path);
    file << text;
}

} // namespace

TEST_F(GorillaView, LitAtTheCornersAsItWasLitAtEveryPixel) {
    // The directory has to last as long as the draws that load from it.
    ScratchDirectory perPixel;
    writeFile(perPixel.path + "/BillTrans.vert", perPixelVertex);
    writeFile(perPixel.path + "/BillTrans.frag", perPixelFragment);
    textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/Objects"};

    MrGorilla gorilla(0, 0, 0, 50, 100);
    BillTree tree(0, 0, 0, 40, 60);
    // Each draw loads the pair found first: the shipped one or the old one.
    auto drawWith = [&](ViewHarness& harness, PlexObject* object, const std::string& directory) {
        // A loaded program would be used again whatever the search path says, so both classes drop
        // theirs before the path changes.
        MrGorilla::shader.forget();
        BillTree::shader.forget();
        shaderSearchPaths = {directory};
        return drawOnly(harness, object);
    };
    ViewHarness harness;
    // Lets the view load its own program while the shipped directory is still searched.
    harness.drawFrame();
    int covered = 0;
    // Two objects, three hours and three eyes make eighteen comparisons. The casts give the list a
    // single element type.
    for (PlexObject* object : {static_cast<PlexObject*>(&gorilla), static_cast<PlexObject*>(&tree)})
        for (int hour : {9, 12, 21})
            for (const auto& eye : {Vec3(0, 50, 150), Vec3(-90, 20, 60), Vec3(40, 120, -120)}) {
                harness.panel->timeOfDaySlider->value(hour);
                harness.lookFrom(eye.x, eye.y, eye.z, 0, 40, 0);
                auto empty = drawOnly(harness, nullptr);
                auto atCorners = drawWith(harness, object, PLEXTON_SOURCE_DIR "/Shaders");
                auto atPixels = drawWith(harness, object, perPixel.path);
                PictureComparison c = comparePictures(harness, empty, atCorners, atPixels);
                covered += c.coveredPixels;
                // No pixel may differ: a light that is equal at the corners stays the same when
                // spread across the quad.
                EXPECT_EQ(c.differingPixels, 0) << "hour " << hour << ", eye " << eye.x << "," << eye.y << ","
                                                << eye.z << ": " << c.differingPixels << " of " << c.coveredPixels;
            }
    // Guards against eighteen empty pictures agreeing with each other.
    EXPECT_GT(covered, 100000);
    // The last program loaded came from the scratch directory, so it is dropped and the shipped
    // path put back for later tests.
    MrGorilla::shader.forget();
    BillTree::shader.forget();
    shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
}
