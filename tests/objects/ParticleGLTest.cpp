/*
 * Draws particle systems through a view harness and judges the result from pixels read back, from
 * particle fields and from GL state. The pixel tests put a system into the world, aim the camera,
 * draw a frame and then look up the colour at a world position. Search paths, the particle shader
 * and the captured alerts outlive a single view, so tests that depend on them set or reset them
 * before drawing.
 */
#include "objects/ParticleSystem.h"

#include "core/Platform.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"
#include "support/MovingThingsFixtures.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"
#include "support/TextureReach.h"

#include <FL/Fl_Button.H>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<ColorTriple> red{{1, 0, 0}};

// Lit without the program, red drops to about 0.6 of full.
bool isRed(const int c[3]) { return c[0] > 120 && c[1] < 60 && c[2] < 60; }

class ParticleView : public ShippedShadersTest {
protected:
    void SetUp() override {
        ShippedShadersTest::SetUp();
        // Assigned afresh for each test, because one test below leaves the path pointing at a
        // directory without images.
        textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/Objects"};
    }

    // One red particle that stays where it is with the life given.
    static ParticleSystem* stillParticle(float life) {
        // The constructor's own life and motion are overwritten below. Zero fade and zero velocity
        // then keep the particle at its place with the life asked for, however the clock runs. The
        // tests pass the pointer to addToWorld and do not delete it themselves.
        ParticleSystem* system = new ParticleSystem(red, 1, 0.0f, 1);
        Particle& p = system->particles[0];
        p.life = life;
        p.fade = 0.0f;
        p.velocity = p.drift = Vec3(0, 0, 0);
        return system;
    }
};

} // namespace

TEST_F(ParticleView, ASquareFacesTheCameraFromEverySide) {
    ViewHarness harness;
    addToWorld(stillParticle(1.0f), 0, 10, 0, 0);
    // With back faces culled, a square seen from behind would vanish.
    harness.panel->backfaceCullButton->value(1);
    // In front, behind, to one side, and two slanted views from below and above, all aimed at the
    // particle's centre.
    const float eyes[][3] = {{0, 10, 4}, {0, 10, -4}, {4, 11, 0}, {-3, 9, -3}, {2.5f, 12, 3}};
    for (const auto& eye : eyes) {
        harness.lookFrom(eye[0], eye[1], eye[2], 0, 10, 0);
        harness.drawFrame();
        auto pixels = harness.readPixels();
        int centre[3];
        colourAt(harness, pixels, 0, 10, 0, centre);
        EXPECT_TRUE(isRed(centre)) << eye[0] << "," << eye[1] << "," << eye[2] << ": " << centre[0] << ","
                                   << centre[1] << "," << centre[2];
    }
}

TEST_F(ParticleView, ImageMakesARoundSparkAndWithoutItTheSquareIsPlain) {
    const struct {
        const char* what;
        bool imageFound;
    } cases[] = {{"with Particle.bmp", true}, {"image missing", false}};
    for (const auto& c : cases) {
        textureSearchPaths = {c.imageFound ? PLEXTON_BINARY_DIR "/Textures/Objects" : "/nonexistent"};
        // As if the image had never been loaded in this process.
        if (!c.imageFound) forgetTexture("Particle.bmp");
        ViewHarness harness;
        addToWorld(stillParticle(1.0f), 0, 10, 0, 0);
        harness.lookFrom(0, 9, 3, 0, 10, 0); // the sky behind
        captureStdout([&] { harness.drawFrame(); });
        auto pixels = harness.readPixels();
        int centre[3], corner[3];
        colourAt(harness, pixels, 0, 10, 0, centre);
        // This point lies about 0.65 from the centre (0.46 times the root of 2): inside the plain
        // square near its corner, but outside the round spark.
        colourAt(harness, pixels, 0.46f, 10.46f, 0, corner);
        EXPECT_TRUE(isRed(centre)) << c.what;
        if (c.imageFound) {
            EXPECT_TRUE(isSkyColour(corner)) << c.what << ": " << corner[0] << "," << corner[1] << "," << corner[2];
        } else {
            // Exact values are possible here: life 1 gives full alpha, so no sky is mixed in, and
            // no image dims the red.
            EXPECT_EQ(corner[0], 255) << c.what;
            EXPECT_EQ(corner[1], 0) << c.what;
            EXPECT_EQ(corner[2], 0) << c.what;
        }
    }
}

TEST_F(ParticleView, NotDrawnAtThreeTenthsOfLifeAndFadingAbove) {
    const struct {
        // The limit itself is excluded: 0.3 is not drawn while 0.31 is.
        float life;
        bool drawn;
    } table[] = {{0.3f, false}, {0.0f, false}, {0.31f, true}, {1.0f, true}};
    int reds[2] = {-1, -1};
    for (const auto& row : table) {
        ViewHarness harness;
        addToWorld(stillParticle(row.life), 0, 10, 0, 0);
        harness.lookFrom(0, 9, 3, 0, 10, 0);
        harness.drawFrame();
        auto pixels = harness.readPixels();
        int centre[3];
        colourAt(harness, pixels, 0, 10, 0, centre);
        EXPECT_EQ(!isSkyColour(centre), row.drawn) << row.life;
        // Red minus blue measures how much particle covers the sky. At alpha 1 pure red gives 255
        // - 0; at a lower alpha the sky's blue is mixed in and the difference shrinks.
        if (row.life == 0.31f) reds[0] = centre[0] - centre[2];
        if (row.life == 1.0f) reds[1] = centre[0] - centre[2];
    }
    // The life is the alpha: a nearly spent particle lets more sky through.
    EXPECT_LT(reds[0], reds[1]);
}

TEST_F(ParticleView, DrawnFramesMoveNothingAndEachStepOfTheClockMovesEveryParticleOnce) {
    ViewHarness harness;
    const std::vector<ColorTriple> colours{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ParticleSystem* system = new ParticleSystem(colours, 0, 0.0f, 100);
    addToWorld(system, 0, 10, 0, 0);
    std::vector<Vec3> velocity;
    // Copied before any step, so the positions can later be compared with the velocities the
    // particles started with.
    for (int i = 0; i < 100; ++i) velocity.push_back(system->particles[i].velocity);

    // Frames with the clock standing still: the fountain stands still.
    harness.lookFrom(0, 10, 30, 0, 10, 0);
    // The comma operator draws first and then reads, so the picture kept is that of the frame just
    // drawn.
    auto first = (harness.drawFrame(), harness.readPixels());
    for (int frame = 0; frame < 3; ++frame) harness.drawFrame();
    for (int i = 0; i < 100; ++i) {
        const Particle& p = system->particles[i];
        ASSERT_EQ(p.life, 1.0f) << i;
        ASSERT_EQ(p.position.x, 0.0f) << i;
    }
    EXPECT_EQ(harness.readPixels(), first) << "the picture changed while the clock stood still";

    // Less than a step moves nothing; the step completed moves every particle once.
    system->simulateTo(15);
    // 15 is one short of a full step, so the life must be exactly what it was.
    EXPECT_EQ(system->particles[0].life, 1.0f);
    system->simulateTo(16);
    harness.drawFrame();
    int moved = 0;
    for (int i = 0; i < 100; ++i) {
        const Particle& p = system->particles[i];
        if (p.life == 1.0f) continue; // reborn already: fade above 0.125
        // Without this count the loop would pass even if no particle had moved, since each would
        // be skipped with its life still at 1.
        ++moved;
        // Sideways speed is divided by 500 and upward speed by 300: a velocity of (50, 60, 0)
        // moves a particle from the origin to (0.1, 0.2, 0).
        EXPECT_FLOAT_EQ(p.position.x, velocity[i].x / 500.0f) << i;
        EXPECT_FLOAT_EQ(p.position.y, velocity[i].y / 300.0f) << i;
        EXPECT_FLOAT_EQ(p.position.z, velocity[i].z / 500.0f) << i;
    }
    EXPECT_GT(moved, 50);
    EXPECT_NE(harness.readPixels(), first);
}

TEST_F(ParticleView, SetsTheSamplerAndLeavesTheStateAsItFoundIt) {
    ViewHarness harness;
    addToWorld(stillParticle(1.0f), 0, 10, 0, 0);
    harness.lookFrom(0, 9, 3, 0, 10, 0);
    harness.drawFrame();
    // Asked for after a frame with a particle in it, so that drawing has had its chance to load
    // the program; 0 would mean there is none to query.
    const unsigned int program = ParticleSystem::shader.loadedProgram();
    ASSERT_NE(program, 0u);
    // Starts at -1 so that a query which writes nothing cannot pass for texture unit 0.
    GLint unit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "ParticleTexture"), &unit);
    EXPECT_EQ(unit, 0);
    GLint current = -1, source = -1, destination = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The batch's arrays are switched off again.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    // GL_ONE and GL_ZERO are the blend factors GL starts with, so leaving other factors behind
    // would show even with blending off.
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ZERO);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glStateIsFinite());
}

TEST_F(ParticleView, AMissingOrBrokenPairAlertsOnceAndParticlesStillShow) {
    const struct {
        const char* what;
        bool broken;
        const char* alert;
    } cases[] = {
        {"missing", false, "Can't Load Particle Shader:Couldn't open vertex program file!"},
        {"broken", true, "Can't Load Particle Shader:Could not compile vertex program"},
    };
    for (const auto& c : cases) {
        // The shader is shared by all particle systems, so a program loaded by an earlier test or
        // case would hide the missing pair.
        ParticleSystem::shader.forget();
        // Alerts from earlier cases would otherwise be counted below.
        capturedAlerts().clear();
        // Every view loads its own program: the shipped pair for this one.
        shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
        ViewHarness harness;
        // An empty frame first, so the view has loaded its own program
        // (it may not have drawn yet) before the pair goes missing.
        harness.drawFrame();
        shaderSearchPaths = {shaderDirectory("TranspTexture", c.broken)};
        ParticleSystem* first = stillParticle(1.0f);
        ParticleSystem* second = stillParticle(1.0f);
        addToWorld(first, -1, 10, 0, 0);
        addToWorld(second, 1, 10, 0, 0);
        harness.lookFrom(0, 9, 4, 0, 10, 0);
        // Two systems over two frames give four occasions to complain, yet a single alert is
        // expected.
        captureStdout([&] {
            harness.drawFrame();
            harness.drawFrame();
        });
        // Drawing only queues the alert; it appears when the pending ones are shown.
        EXPECT_TRUE(capturedAlerts().empty()) << c.what;
        showPendingAlerts();
        // An assertion rather than an expectation, because the next line indexes the first alert.
        ASSERT_EQ(capturedAlerts().size(), 1u) << c.what;
        EXPECT_EQ(alertHeading(capturedAlerts()[0]), c.alert);

        auto pixels = harness.readPixels();
        for (float x : {-1.0f, 1.0f}) {
            int centre[3];
            colourAt(harness, pixels, x, 10, 0, centre);
            // Without the program the red is lit down to about 0.6 of 255, some 153, which still
            // clears the limit of 120.
            EXPECT_TRUE(isRed(centre)) << c.what << " at " << x;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}
