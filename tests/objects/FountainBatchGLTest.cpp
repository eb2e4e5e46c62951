// A fountain is drawn as one batch, its squares turned to face the eye on
// the CPU. These tests hold it to the picture of the squares drawn one at a
// time, each under its own billboard matrix, as the batch replaces.
#include "core/DrawContext.h"
#include "core/Platform.h"
#include "objects/ParticleSystem.h"
#include "render/Billboard.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"
#include "support/PictureCompare.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Draws a fixed set of particles one square at a time: a matrix, a texture
// look-up, an attribute push and a program switch for each.
class ParticleByParticle : public PlexObject {
public:
    std::vector<Particle> particles;
    float tilt;

    ParticleByParticle(const ParticleSystem& fountain, int& counter)
        : PlexObject("ParticleByParticle", counter),
          particles(fountain.particles, fountain.particles + fountain.particleCount), tilt(fountain.tilt) {
        transform = fountain.transform;
    }

    void renderAfter(DrawContext&) override {
        const unsigned int program = ParticleSystem::shader.loadedProgram();
        const int textureUniform = program ? glGetUniformLocation(program, "ParticleTexture") : -1;
        float modelview[16], eyeX, eyeZ;
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        eyeOverGround(modelview, eyeX, eyeZ);
        for (const Particle& particle : particles) {
            if (!ParticleSystem::isVisible(particle)) continue;
            float billboard[16];
            uprightBillboard(particle.position, eyeX, eyeZ, billboard);
            glPushMatrix();
            glEnable(GL_BLEND);
            glMultMatrixf(billboard);
            glColor4f(particle.color.r, particle.color.g, particle.color.b, particle.life);
            glBindTexture(GL_TEXTURE_2D, 0);
            useTexture("Particle.bmp", false, false, ImageAlpha::premultiplied);
            glPushAttrib(GL_COLOR_BUFFER_BIT);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glRotatef(tilt, 1.0f, 0.0f, 0.0f);
            glUseProgram(program);
            if (textureUniform >= 0) glUniform1i(textureUniform, 0);
            glBegin(GL_TRIANGLE_STRIP);
            glNormal3f(0.0f, 0.0f, 1.0f);
            glTexCoord2f(1.0f, 1.0f);
            glVertex3f(0.5f, 0.5f, 0.0f);
            glTexCoord2f(0.0f, 1.0f);
            glVertex3f(-0.5f, 0.5f, 0.0f);
            glTexCoord2f(1.0f, 0.0f);
            glVertex3f(0.5f, -0.5f, 0.0f);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3f(-0.5f, -0.5f, 0.0f);
            glEnd();
            glUseProgram(0);
            glPopAttrib();
            glDisable(GL_BLEND);
            glPopMatrix();
        }
    }
};

class FountainBatch : public ShippedShadersTest {
protected:
    void SetUp() override {
        ShippedShadersTest::SetUp();
        textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/Objects"};
    }
    void TearDown() override {
        ShippedShadersTest::TearDown();
        worldObjects.clear();
        setAlertHandler(nullptr);
    }
};

const std::vector<ColorTriple> fire{{0.7f, 0, 0}, {0.9f, 0.6f, 0}, {0.2f, 0.4f, 1.0f}};

} // namespace

// Fountains upright and tilted, each seen from the side, from above and from
// below, with their particles at every age: the same squares in the same
// order, blended over each other alike.
TEST_F(FountainBatch, DrawsWhatTheSquaresOneByOneDrew) {
    const struct {
        int upwardDrift;
        float tilt;
    } fountains[] = {{0, 0.0f}, {1, 0.0f}, {0, 35.0f}};
    const struct {
        const char* name;
        float eye[3];
    } views[] = {{"aside", {14, 11, 18}}, {"from above", {3, 40, 6}}, {"from below", {-9, -4, -12}}};
    for (const auto& kind : fountains) {
        std::srand(11);
        ParticleSystem fountain(fire, kind.upwardDrift, kind.tilt, 300);
        placeObject(&fountain, 0, 10, 0, 0);
        // Spread the ages: some particles spent, some reborn, most in flight.
        for (int frame = 0; frame < 15; ++frame)
            for (int i = 0; i < fountain.particleCount; ++i) fountain.advanceParticle(fountain.particles[i]);
        int counter = 1;
        ParticleByParticle reference(fountain, counter);
        ViewHarness harness;
        // Seen from above, the tilted squares turn their backs to the eye
        // and are culled: the views together must show plenty.
        int covered = 0;
        for (const auto& view : views) {
            harness.lookFrom(view.eye[0], view.eye[1], view.eye[2], 0, 12, 0);
            auto empty = drawOnly(harness, nullptr);
            auto batched = drawOnly(harness, &fountain);
            auto oneByOne = drawOnly(harness, &reference);
            PictureComparison c = comparePictures(harness, empty, batched, oneByOne);
            covered += c.coveredPixels;
            // Edges may round a pixel differently; nothing else may differ.
            EXPECT_LT(c.differingPixels, c.coveredPixels / 100 + 10)
                << view.name << ", tilt " << kind.tilt << ": " << c.differingPixels << " of " << c.coveredPixels;
        }
        EXPECT_GT(covered, 3000) << "tilt " << kind.tilt;
    }
}

// Without the particle program the squares are lit by the fixed pipeline,
// which reads each square's normal: the batch sends the turned one.
TEST_F(FountainBatch, LitAlikeWithoutTheProgram) {
    const ShaderPair saved = ParticleSystem::shader;
    std::srand(5);
    ParticleSystem fountain(fire, 0, 35.0f, 200);
    placeObject(&fountain, 0, 10, 0, 0);
    for (int frame = 0; frame < 10; ++frame)
        for (int i = 0; i < fountain.particleCount; ++i) fountain.advanceParticle(fountain.particles[i]);
    int counter = 1;
    ParticleByParticle reference(fountain, counter);
    ViewHarness harness;
    harness.lookFrom(10, 14, 15, 0, 12, 0);
    harness.drawFrame();
    ParticleSystem::shader.giveUp();
    auto empty = drawOnly(harness, nullptr);
    auto batched = drawOnly(harness, &fountain);
    auto oneByOne = drawOnly(harness, &reference);
    ParticleSystem::shader = saved;
    PictureComparison c = comparePictures(harness, empty, batched, oneByOne);
    EXPECT_GT(c.coveredPixels, 2000);
    EXPECT_LT(c.differingPixels, c.coveredPixels / 100 + 10) << c.differingPixels << " of " << c.coveredPixels;
}
