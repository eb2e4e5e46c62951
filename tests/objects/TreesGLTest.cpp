/*
 * Draws billboards and the bush in a full scene and judges them by the pixels read back, by the GL
 * state left behind and by the alerts raised. The usual path is to add an object to the world, aim
 * the camera, draw a frame, read the pixels and look up the colour where a world point lands in
 * the window. The camera has to be aimed before the frame, and the pixels belong to the last frame
 * drawn. The tests also change state that outlives one object, namely worldObjects, textureCache,
 * BillTree::shader and the GL context, so several of them remove or forget what they put there.
 */
#include "app/TownViewWidget.h"
#include "core/Platform.h"
#include "objects/MrGorilla.h"
#include "objects/Trees.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/ShaderLoader.h"
#include "render/Texture.h"
#include "support/SceneProbe.h"
#include "support/SceneTest.h"
#include "support/TestSupport.h"
#include "support/TextureReach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A channel may fall up to 10 short of 255 and still count as white.
bool isWhite(const int rgb[3]) { return rgb[0] >= 245 && rgb[1] >= 245 && rgb[2] >= 245; }

// The fly camera's own axes in the world.
Vec3 cameraRight(const FlyCamera& camera) { return Vec3(std::cos(camera.yaw), 0, -std::sin(camera.yaw)); }
// A level camera gives (0, 1, 0). Positive pitch looks down and tips this axis forward: at yaw 0
// and a pitch of 90 degrees it is (0, 0, -1).
Vec3 cameraUp(const FlyCamera& camera) {
    float p = camera.pitch, y = camera.yaw;
    return Vec3(-std::sin(p) * std::sin(y), std::cos(p), -std::sin(p) * std::cos(y));
}

// GL writes as many values as the queried state has, whatever count says, so name must stand for
// at most 16 floats. Count must not exceed what GL wrote, or unset values would be tested.
bool allFinite(GLenum name, int count) {
    float values[16];
    glGetFloatv(name, values);
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Fills a shader directory for one case: empty, or with a pair whose
// vertex stage does not compile.
void fillShaderDirectory(const std::string& directory, bool broken) {
    // When broken is false nothing is written, so a load from this directory fails because the
    // files are absent, not because they do not compile.
    if (broken) {
        const char* names[] = {"BillTrans.vert", "BillTrans.frag"};
        for (const char* name : names) {
            FILE* file = std::fopen((directory + "/" + name).c_str(), "w");
            std::fputs("void main()\n{\n    this is not a shader;\n}\n", file);
            std::fclose(file);
        }
    }
}

class Trees : public SceneTest {};

} // namespace

// Looks at one tree from four directions and probes just inside and just outside the outline it
// should have on the screen.
TEST_F(Trees, BillboardFacesTheCameraAndLeansWithItsPitch) {
    // Without its picture the quad is solid white, so its outline can be seen.
    TexturesHidden plain;
    BillTree tree(0, 0, 0, 10, 20);
    addToWorld(&tree, 0, 0, 0, 0);
    const struct {
        const char* name;
        Vec3 eye, target;
    } cases[] = {
        {"level, in front", {0, 10, 60}, {0, 10, 0}},
        {"level, diagonal", {45, 10, 45}, {0, 10, 0}},
        {"pitched down", {0, 45, 35}, {0, 10, 0}},
        {"pitched, from the left", {-40, 40, 15}, {0, 8, 0}},
    };
    for (const auto& c : cases) {
        harness->lookFrom(c.eye.x, c.eye.y, c.eye.z, c.target.x, c.target.y, c.target.z);
        drawQuietly(*harness);
        auto pixels = harness->readPixels();
        // Standing square to the line of sight, the quad spans the eye's own
        // right and up axes: half width 5 to each side, 20 up.
        Vec3 right = cameraRight(*harness->camera), up = cameraUp(*harness->camera);
        // The tree's foot is at the origin, so a point of the quad is right * across + up * along.
        // For the level view from the front, right is (1, 0, 0) and up is (0, 1, 0), and the probe
        // (4.5, 19) is the world point (4.5, 19, 0).
        auto colourAt = [&](float across, float along, int rgb[3]) {
            colourAtWorld(*harness, pixels, right.x * across + up.x * along, right.y * across + up.y * along,
                          right.z * across + up.z * along, rgb);
        };
        // The probes keep at least half a unit away from the edges, 4.5 inside and 5.5 outside a
        // half width of 5, so that the rounding of a point to a pixel cannot decide the result.
        const struct {
            float across, along;
            bool onTree;
        } probes[] = {
            {-4.5f, 1, true}, {4.5f, 1, true},  {-4.5f, 19, true}, {4.5f, 19, true}, {0, 10, true},
            {-6, 10, false},  {6, 10, false},   {0, 21.5f, false}, {-5.5f, 19, false},
        };
        for (const auto& p : probes) {
            int rgb[3];
            colourAt(p.across, p.along, rgb);
            EXPECT_EQ(isWhite(rgb), p.onTree) << c.name << ": at " << p.across << " across, " << p.along
                                              << " up the colour is " << rgb[0] << "," << rgb[1] << "," << rgb[2];
        }
    }
}

// The eye is directly over the tree's foot, so the direction between them has no horizontal part.
// Normalising such a part would divide zero by zero, and a NaN handed to GL can stay in its
// current state and spoil later drawing.
TEST_F(Trees, StraightAboveTheTreeNothingNaNOutlivesTheFrame) {
    TexturesHidden plain;
    BillTree tree(0, 0, 0, 10, 20);
    addToWorld(&tree, 0, 0, 0, 0);
    harness->lookFrom(0, 60, 0, 0, 0, 0);
    drawQuietly(*harness);
    // Collapsed to a sliver: the ground shows where the tree stands.
    auto pixels = harness->readPixels();
    int rgb[3];
    colourAtWorld(*harness, pixels, 0, 0, 0, rgb);
    EXPECT_TRUE(isGroundColour(rgb)) << rgb[0] << "," << rgb[1] << "," << rgb[2];
    // The matrix, normal, colour and texture coordinates are current values that GL keeps between
    // frames, so they are read after the frame has finished.
    EXPECT_TRUE(allFinite(GL_MODELVIEW_MATRIX, 16));
    EXPECT_TRUE(allFinite(GL_CURRENT_NORMAL, 3));
    EXPECT_TRUE(allFinite(GL_CURRENT_COLOR, 4));
    EXPECT_TRUE(allFinite(GL_CURRENT_TEXTURE_COORDS, 4));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The next frame from the side shows the whole tree again.
    harness->lookFrom(0, 10, 60, 0, 10, 0);
    drawQuietly(*harness);
    pixels = harness->readPixels();
    colourAtWorld(*harness, pixels, 0, 10, 0, rgb);
    EXPECT_TRUE(isWhite(rgb));
}

// Compares a frame with the tree to the same view without it, choosing the expected colour at each
// point from the alpha of the picture itself.
TEST_F(Trees, BillboardPictureIsBlendedWithItsAlpha) {
    BillTree tree(0, 0, 0, 10, 20);
    addToWorld(&tree, 0, 0, 0, 0);
    harness->lookFrom(0, 10, 35, 0, 10, 0);
    harness->drawFrame();
    auto pixels = harness->readPixels();
    // Taking the tree out while the camera stays put makes the second frame show exactly what lies
    // behind it.
    worldObjects.pop_back();
    harness->drawFrame();
    auto behind = harness->readPixels();
    const TextureRecord* picture = nullptr;
    for (const TextureRecord* record : textureCache)
        if (record->name == "tree4.tga") picture = record;
    // This has to stop the test on failure, since the loops below read through the pointer.
    ASSERT_NE(picture, nullptr) << "tree4.tga did not load; build the textures target";

    // Where a whole neighbourhood of texels is clear, what stands behind the
    // tree shows through unchanged; where it is opaque, the picture's own
    // colour shows, unlit.
    int clear = 0, opaque = 0;
    // The grid leaves out the borders, so the 7 by 7 block around each point stays within the
    // picture when it is at least 40 texels wide and 80 high.
    for (int row = 1; row < 20; ++row)
        for (int column = 1; column < 10; ++column) {
            // The same s and t choose both the texel and the world point. Column 5 and row 10 give
            // 0.5 and 0.5, the middle of the picture and the point (0, 10, 0). Row 0 of the pixels
            // therefore belongs to the foot of the tree.
            float s = column / 10.0f, t = row / 20.0f;
            int tx = static_cast<int>(s * picture->width), ty = static_cast<int>(t * picture->height);
            int minAlpha = 255, maxAlpha = 0, sum[3] = {0, 0, 0}, n = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    // Four bytes per texel, with alpha in the last.
                    const unsigned char* texel = picture->pixels + ((ty + dy) * picture->width + tx + dx) * 4;
                    minAlpha = std::min(minAlpha, static_cast<int>(texel[3]));
                    maxAlpha = std::max(maxAlpha, static_cast<int>(texel[3]));
                    for (int k = 0; k < 3; ++k) sum[k] += texel[k];
                    ++n;
                }
            int rgb[3], background[3];
            colourAtWorld(*harness, pixels, -5 + 10 * s, 20 * t, 0, rgb);
            colourAtWorld(*harness, behind, -5 + 10 * s, 20 * t, 0, background);
            // Blocks of mixed alpha are passed over, because filtering and rounding to a pixel
            // could pick up either kind of texel there. A clear block must match exactly, since
            // blending then adds nothing and takes nothing away.
            if (maxAlpha == 0) {
                ++clear;
                for (int k = 0; k < 3; ++k) EXPECT_EQ(rgb[k], background[k]) << "clear texel at " << s << "," << t;
            } else if (minAlpha == 255) {
                ++opaque;
                // The expected colour is the mean of 49 texels. The wide tolerance leaves room for
                // detail within the block that one pixel shows differently.
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgb[k], sum[k] / n, 40) << "opaque texel at " << s << "," << t;
            }
        }
    // Without these counts the test would pass even if the grid had met no clear or no opaque
    // block.
    EXPECT_GT(clear, 10);
    EXPECT_GT(opaque, 10);
}

// Tries the shader pair by itself on a square that fills the window, with a texture and lights
// whose result can be worked out by hand.
TEST_F(Trees, BillTransDrawsTheBoundTextureWithItsAlpha) {
    harness->drawFrame();
    const char* error = nullptr;
    GLuint program = loadShaderPair("BillTrans.vert", "BillTrans.frag", &error);
    ASSERT_NE(program, 0u) << error;
    // Left texel opaque red, right texel blue at alpha 128 (premultiplied),
    // over green.
    const unsigned char texels[8] = {255, 0, 0, 255, 0, 0, 128, 128};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded, and the default minifying filter wants mipmaps, without which the
    // texture would be incomplete. Nearest sampling also keeps the two texels as two flat halves.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // With both matrices at identity, corners at -1 and 1 reach the edges of the viewport. The old
    // matrices are pushed here and popped at the end of the test.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // This switch governs the fixed pipeline only, so the green square keeps its plain colour
    // while the program can still read the light settings.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    auto square = [] {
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
    };
    // By day the sun lights the quad fully; at night, with the sun's light
    // gone, only the ambient light (0.2 of light 0 and 0.2 of the scene) is left.
    const struct {
        float sun[4];
        // At night the left red is 255 * 0.4 = 102 and the right blue 128 * 0.4 = 51. The green
        // behind the right texel is 255 - 128 = 127 in both cases, because the light dims the
        // colour but not the alpha.
        int left[3], right[3];
    } cases[] = {
        {{1, 1, 1, 1}, {255, 0, 0}, {0, 127, 128}},
        {{0, 0, 0, 1}, {102, 0, 0}, {0, 127, 51}},
    };
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, overhead[4] = {0, 1, 0, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    // GL transforms a light position by the modelview matrix in force at this call, so the
    // identity must already be loaded. The last component 0 makes it a direction, straight up.
    glLightfv(GL_LIGHT0, GL_POSITION, overhead);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    for (const auto& c : cases) {
        glLightfv(GL_LIGHT0, GL_DIFFUSE, c.sun);
        // Each case starts by painting the window green with no program, texture or blending,
        // which wipes out the previous case.
        glUseProgram(0);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, 0);
        glColor4f(0, 1, 0, 1);
        square();
        glEnable(GL_BLEND);
        // The texel colours are already multiplied by alpha, so the source factor is one.
        // GL_SRC_ALPHA would multiply them a second time and darken the blue half.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program);
        // A uniform is set on the program in use, so this has to follow glUseProgram. The value 0
        // names the texture unit, not the texture.
        glUniform1i(glGetUniformLocation(program, "TransTex"), 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glColor4f(1, 1, 1, 1);
        square();
        glFinish();
        auto pixels = harness->readPixels();
        int left[3], right[3];
        // A quarter and three quarters of the width are the centres of the two texels, far from
        // the seam between them.
        harness->pixelAt(pixels, harness->width() / 4, harness->height() / 2, left);
        harness->pixelAt(pixels, harness->width() * 3 / 4, harness->height() / 2, right);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(left[k], c.left[k], 2) << "sun " << c.sun[0] << ", channel " << k;
            EXPECT_NEAR(right[k], c.right[k], 2) << "sun " << c.sun[0] << ", channel " << k;
        }
    }
    glUseProgram(0);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    // The matrix mode is still modelview here, so this pop restores that stack and the next one
    // the projection.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Calls renderAfter directly, outside a frame, so that nothing else can tidy up the state before
// it is read.
TEST_F(Trees, BillboardUndoesItsStateChanges) {
    BillTree tree(0, 0, 0, 10, 20);
    harness->lookFrom(0, 10, 60, 0, 10, 0);
    harness->drawFrame();
    harness->panel->view->make_current();
    ASSERT_NE(harness->panel->view->shader.loadedProgram(), 0u);

    // A bound program, blending off and the factors one and zero differ from what blending a tree
    // needs, so a setting left behind by the tree would show.
    glUseProgram(harness->panel->view->shader.loadedProgram());
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_BLEND);
    float before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    GLint depthBefore = 0, depthAfter = 0;
    // The depth reveals an unbalanced push or pop, and the matrix comparison reveals a change to
    // the top entry at equal depth.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    DrawContext context;
    context.defaultProgram = harness->panel->view->shader.loadedProgram();
    tree.renderAfter(context);

    // Program and texture start at -1 so that a query that wrote nothing could not pass for the
    // expected 0.
    GLint program = -1, texture = -1, source = 0, destination = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // The tree must end with no program bound, even though one was bound when it was called.
    EXPECT_EQ(program, 0);
    EXPECT_EQ(texture, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ZERO);
    EXPECT_EQ(depthAfter, depthBefore);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Trees, BillboardShaderFailureAlertsOnceAndTheTreesStillDraw) {
    const struct {
        const char* name;
        bool broken;
    } cases[] = {{"missing pair", false}, {"broken pair", true}};
    // Both trees use the one static shader, so a failure reported per tree would give two alerts.
    BillTree first(-10, 0, 0, 10, 20), second(10, 0, 0, 10, 20);
    addToWorld(&first, 0, 0, 0, 0);
    addToWorld(&second, 0, 0, 0, 0);
    harness->lookFrom(0, 10, 60, 0, 10, 0);
    for (const auto& c : cases) {
        // Forgetting the earlier outcome makes the next frame load again. Otherwise the second
        // case would merely repeat the result of the first.
        BillTree::shader.forget();
        ScratchDirectory directory;
        fillShaderDirectory(directory.path, c.broken);
        shaderSearchPaths = {directory.path};
        capturedAlerts().clear();

        captureStdout([&] {
            harness->drawFrame();
            // Queued during the frame, shown after it.
            EXPECT_TRUE(capturedAlerts().empty()) << c.name;
            // The second frame checks that the failure is remembered: two trees in two frames must
            // still give one alert.
            harness->drawFrame();
        });
        showPendingAlerts();
        ASSERT_EQ(capturedAlerts().size(), 1u) << c.name;
        EXPECT_EQ(alertHeading(capturedAlerts()[0]), "Can't Load Particle Shader:") << c.name;

        auto pixels = harness->readPixels();
        int rgb[3];
        for (float x : {-10.0f, 10.0f}) {
            colourAtWorld(*harness, pixels, x, 10, 0, rgb);
            EXPECT_FALSE(isSkyColour(rgb)) << c.name << ": no tree at x " << x;
        }
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
    }
    // Later tests load the real pair again.
    BillTree::shader.forget();
}

namespace {

// Red and green must both stand more than 25 above blue and lie within 20 of each other. So (120,
// 110, 60) is brown, while a pure green fails on red.
bool isBrown(const int rgb[3]) {
    return rgb[0] > rgb[2] + 25 && rgb[1] > rgb[2] + 25 && std::abs(rgb[0] - rgb[1]) < 20;
}
// Pure green; the lit ground has some blue in it.
bool isLeafGreen(const int rgb[3]) { return rgb[0] < 12 && rgb[2] < 12 && rgb[1] > 80; }

// Which pixels show the bush, seen from just above the ground.
std::vector<bool> bushSilhouette(ViewHarness& harness, float eyeX, float eyeZ) {
    // The low eye looks up at the bush, which sets most of it against the sky instead of the green
    // ground.
    harness.lookFrom(eyeX, -0.5f, eyeZ, 0, 7, 0);
    harness.drawFrame();
    auto pixels = harness.readPixels();
    std::vector<bool> covered(static_cast<size_t>(harness.width()) * harness.height());
    for (int y = 0; y < harness.height(); ++y)
        for (int x = 0; x < harness.width(); ++x) {
            int rgb[3];
            harness.pixelAt(pixels, x, y, rgb);
            // Stored row by row, y * width + x, the layout the comparison of outlines relies on.
            covered[static_cast<size_t>(y) * harness.width() + x] = isLeafGreen(rgb) || isBrown(rgb);
        }
    return covered;
}

} // namespace

TEST_F(Trees, BushHasABrownTrunkAndGreenBranchesOnly) {
    PrettyTrees bush;
    addToWorld(&bush, 0, 0, 0, 0);
    harness->lookFrom(0, 5, 25, 0, 5, 0);
    harness->drawFrame();
    auto pixels = harness->readPixels();
    // The eight trunk prisms reach from 0.1 to 3.05.
    for (float y : {0.4f, 1.0f, 1.6f, 2.2f, 2.8f}) {
        int rgb[3];
        colourAtWorld(*harness, pixels, 0, y, 0, rgb);
        EXPECT_TRUE(isBrown(rgb)) << "trunk at " << y << ": " << rgb[0] << "," << rgb[1] << "," << rgb[2];
    }
    // Above the trunk every prism is green, the first ones of each branch too.
    WindowPoint trunkTop = windowPointOf(*harness, 0, 3.3f, 0);
    int brownAbove = 0, green = 0;
    for (int y = 0; y < harness->height(); ++y)
        for (int x = 0; x < harness->width(); ++x) {
            int rgb[3];
            harness->pixelAt(pixels, x, y, rgb);
            if (isLeafGreen(rgb)) ++green;
            // Window rows count downwards from the top, so a smaller y is higher up. The mark at
            // 3.3 leaves a little room over the trunk's end at 3.05.
            if (y < trunkTop.y && isBrown(rgb)) ++brownAbove;
        }
    EXPECT_EQ(brownAbove, 0);
    // The absence of brown would also hold for an empty picture, so a fair amount of green has to
    // be there too.
    EXPECT_GT(green, 5000);

    // Compiled once: a later frame calls the same list.
    unsigned int list = bush.displayList.list();
    harness->drawFrame();
    EXPECT_TRUE(bush.listBuilt);
    EXPECT_EQ(bush.displayList.list(), list);
    EXPECT_TRUE(glIsList(list));
}

TEST_F(Trees, BushIsDrawnFourTimesRoundItsTrunk) {
    PrettyTrees bush;
    addToWorld(&bush, 0, 0, 0, 0);
    // The outline alone: the bush's shadow on its own branches differs from
    // side to side with the sun.
    harness->panel->view->shadows.enabled = false;
    // Copies at 0 and 180 degrees face +z, mirror images of each other, and
    // those at 90 and 270 face +x: from the front or from the side the bush
    // shows the same outline, symmetric about its trunk.
    std::vector<bool> front = bushSilhouette(*harness, 0, 40);
    // The distance of 40 is the same as from the front, so both outlines have the same scale and
    // can be compared pixel by pixel.
    std::vector<bool> side = bushSilhouette(*harness, 40, 0);
    const int width = harness->width(), height = harness->height();
    long frontCount = 0, mirrored = 0, shared = 0, either = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t at = static_cast<size_t>(y) * width + x;
            // The camera aims at the trunk, which puts it on the middle column, so column x is
            // mirrored at width - 1 - x.
            size_t mirror = static_cast<size_t>(y) * width + (width - 1 - x);
            if (front[at]) ++frontCount;
            if (front[at] && front[mirror]) ++mirrored;
            if (front[at] && side[at]) ++shared;
            if (front[at] || side[at]) ++either;
        }
    // This also keeps the divisions below from dividing by zero, since either is at least as large
    // as frontCount.
    ASSERT_GT(frontCount, 5000);
    EXPECT_GT(static_cast<double>(mirrored) / frontCount, 0.9);
    // The overlap is divided by the union, which is stricter than a plain share. Two outlines of
    // 100 pixels with 92 in common give 92 / 108 = 0.85 and just pass, while 91 in common give
    // 0.83 and fail.
    EXPECT_GT(static_cast<double>(shared) / either, 0.85);
}

// Mean of each channel over the middle of a billboard standing at the
// origin, margins left so the sky at its sides never counts.
static double meanOverMiddle(ViewHarness& harness, float halfWidth, float height) {
    // Takes 7 by 6 points and returns one mean over their three channels together. For half width
    // 5 and height 20 the points span x from -1.875 to 1.875 and y from 4 to 14.
    auto pixels = harness.readPixels();
    double sum = 0;
    int n = 0;
    for (int i = 1; i < 8; ++i)
        for (int j = 2; j < 8; ++j) {
            int rgb[3];
            colourAtWorld(harness, pixels, -halfWidth * 0.5f + halfWidth * i / 8.0f, height * j / 10.0f, 0, rgb);
            sum += rgb[0] + rgb[1] + rgb[2];
            n += 3;
        }
    return sum / n;
}

TEST_F(Trees, BillboardsAreDarkAtNightLikeTheirSurroundings) {
    BillTree tree(0, 0, 0, 10, 20);
    MrGorilla gorilla(0, 0, 0, 10, 20);
    PlexObject* objects[] = {&tree, &gorilla};
    for (PlexObject* object : objects) {
        addToWorld(object, 0, 0, 0, 0);
        harness->lookFrom(0, 10, 35, 0, 10, 0);
        harness->panel->timeOfDaySlider->value(9);
        harness->drawFrame();
        double day = meanOverMiddle(*harness, 5, 20);
        harness->panel->timeOfDaySlider->value(21);
        harness->drawFrame();
        double night = meanOverMiddle(*harness, 5, 20);
        // The object leaves the world before the next one is added at the same spot.
        worldObjects.pop_back();
        // Day must be clearly brighter than black, or the ratio below would compare two tiny
        // numbers.
        EXPECT_GT(day, 20.0) << (object == &tree ? "tree" : "gorilla");
        EXPECT_LT(night, day * 0.6) << (object == &tree ? "tree" : "gorilla") << ": day " << day << ", night " << night;
    }
}

// Swaps the tree's picture for a white ramp and scans across it, comparing each point with the
// same view without the tree.
TEST_F(Trees, TheEdgeOfAWhiteTreeDarkensNothingBehindIt) {
    BillTree tree(0, 0, 0, 10, 20);
    addToWorld(&tree, 0, 0, 0, 0);
    harness->lookFrom(0, 10, 35, 0, 10, 0);
    harness->drawFrame();
    const TextureRecord* picture = nullptr;
    for (const TextureRecord* record : textureCache)
        if (record->name == "tree4.tga") picture = record;
    ASSERT_NE(picture, nullptr) << "tree4.tga did not load; build the textures target";
    // The picture made white fading from opaque at its left to clear at its
    // right, premultiplied as the reader gives it: a wide, soft edge.
    std::vector<unsigned char> fixture(static_cast<size_t>(picture->width) * picture->height * 4, 0);
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            // Alpha stays at 255 up to a quarter of the width and reaches 0 at three quarters. For
            // a width of 256, x = 64 gives 255, x = 128 gives 128 and x = 192 gives 0. All four
            // bytes take this value, which is white multiplied by its alpha.
            int alpha = std::clamp(255 - (x - picture->width / 4) * 510 / picture->width, 0, 255);
            std::fill_n(&fixture[(static_cast<size_t>(y) * picture->width + x) * 4], 4,
                        static_cast<unsigned char>(alpha));
        }
    // The upload goes into the texture object the tree already uses, so the next frame draws the
    // ramp without any reload.
    glBindTexture(GL_TEXTURE_2D, picture->textureId);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 fixture.data());
    // Linear filtering reads level 0 only, the one level replaced here, so no mipmap of the old
    // picture can mix in.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    harness->drawFrame();
    auto pixels = harness->readPixels();
    worldObjects.pop_back();
    harness->drawFrame();
    auto behind = harness->readPixels();
    // Dropped only after the last frame that needs it, so that the ramp does not stay cached under
    // the real picture's name.
    forgetTexture("tree4.tga");

    // White over the bright sky, and partly white at the edge, is never
    // darker than the sky alone: straight blending would make it so.
    int between = 0;
    for (int i = 0; i <= 200; ++i) {
        float x = -4.0f + 8.0f * i / 200.0f;
        int rgb[3], background[3];
        colourAtWorld(*harness, pixels, x, 10, 0, rgb);
        colourAtWorld(*harness, behind, x, 10, 0, background);
        // Over a sky of 200, white at alpha 128 gives 128 + 200 * 127 / 255, about 228.
        // Multiplying by alpha twice would give about 164, darker than the sky. The margin of 4
        // allows for rounding.
        for (int k = 0; k < 3; ++k) EXPECT_GE(rgb[k], background[k] - 4) << "at x " << x << ", channel " << k;
        // Counts points that are neither white nor plain background, which proves that the scan
        // really crossed the soft edge.
        if (!isWhite(rgb) && std::abs(rgb[0] - background[0]) > 8) ++between;
    }
    EXPECT_GT(between, 0) << "no partly covered pixel at the edge";
}
