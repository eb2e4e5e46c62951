#include "objects/ParticleSystem.h"

#include "core/DrawContext.h"
#include "core/Platform.h"
#include "objects/MrGorilla.h"
#include "render/GL.h"
#include "render/ShaderLoader.h"
#include "render/Texture.h"

#include <cstdlib>
#include <string>

unsigned int ParticleSystem::shaderProgram = 0;
bool ParticleSystem::shaderTried = false;

namespace {

// Draws one value from the shared generator and keeps its remainder.
int randomBelow(int n) { return std::rand() % n; }

float randomFade() { return static_cast<float>(randomBelow(100)) / 1000.0f + 0.003f; }

} // namespace

ParticleSystem::ParticleSystem(const ColorTriple colours[], int lastColourIndex, float spareX, float spareY,
                               float spareZ, int upwardDrift, float tilt, int particleCount)
    : PlexObject("NoName", sharedNameCounter), colours(colours), lastColourIndex(lastColourIndex), spareX(spareX),
      spareY(spareY), spareZ(spareZ), upwardDrift(upwardDrift), tilt(tilt),
      particleCount(particleCount > 0 ? particleCount : 0) {
    particles = new Particle[static_cast<size_t>(this->particleCount)];
    // Index order, and within each particle the generator calls in a fixed
    // order, so fountains built before the generator is seeded repeat.
    for (int i = 0; i < this->particleCount; ++i) birthParticle(particles[i]);
}

ParticleSystem::~ParticleSystem() { delete[] particles; }

void ParticleSystem::takeNextColour(Particle& particle) {
    particle.color = colours[nextColour];
    ++nextColour;
    if (nextColour > lastColourIndex) nextColour = 0;
}

void ParticleSystem::chooseDrift(Particle& particle) {
    if (upwardDrift) {
        // No random numbers drawn here.
        particle.drift = Vec3(0.0f, 0.8f, 0.0f);
        return;
    }
    const float x = static_cast<float>(randomBelow(200) - 100) / 1000.0f + 0.003f;
    const float y = static_cast<float>(randomBelow(200) - 100) / 1000.0f + 0.003f;
    const float z = static_cast<float>(randomBelow(200) - 100) / 1000.0f + 0.003f;
    particle.drift = Vec3(x, y, z);
}

void ParticleSystem::birthParticle(Particle& particle) {
    particle.alive = 1;
    particle.life = 1.0f;
    particle.fade = randomFade();
    takeNextColour(particle);
    const float x = static_cast<float>(randomBelow(50) - 26);
    const float y = static_cast<float>(randomBelow(50) - 25);
    const float z = static_cast<float>(randomBelow(50) - 25);
    particle.velocity = Vec3(x, y, z);
    chooseDrift(particle);
    particle.position = Vec3(0.0f, 0.0f, 0.0f);
}

void ParticleSystem::rebirthParticle(Particle& particle) {
    particle.life = 1.0f;
    particle.fade = randomFade();
    particle.position = Vec3(0.0f, 0.0f, 0.0f);
    // A slightly wider spread than at construction.
    const float x = static_cast<float>(randomBelow(60) + 1 - 32);
    const float y = static_cast<float>(randomBelow(60) + 1 - 30);
    const float z = static_cast<float>(randomBelow(60) - 30);
    particle.velocity = Vec3(x, y, z);
    takeNextColour(particle);
    chooseDrift(particle);
}

bool ParticleSystem::isVisible(const Particle& particle) { return particle.alive && particle.life > 0.3f; }

void ParticleSystem::advanceParticle(Particle& particle) {
    particle.position.x += particle.velocity.x / (slowdown * 500.0f);
    particle.position.y += particle.velocity.y / (slowdown * 300.0f);
    particle.position.z += particle.velocity.z / (slowdown * 500.0f);
    particle.velocity.x += particle.drift.x;
    particle.velocity.y += particle.drift.y;
    particle.velocity.z += particle.drift.z;
    particle.life -= particle.fade * 8.0f;
    if (particle.life < 0.0f) rebirthParticle(particle);
}

void ParticleSystem::drawParticle(const Particle& particle, float eyeX, float eyeZ, int textureUniform) {
    // Upright square turned about the vertical to face the eye.
    float billboard[16];
    uprightBillboard(particle.position, eyeX, eyeZ, billboard);

    glPushMatrix();
    glEnable(GL_BLEND);
    glMultMatrixf(billboard);
    glColor4f(particle.color.r, particle.color.g, particle.color.b, particle.life);
    // Unbound first, so a missing image leaves the square plain.
    glBindTexture(GL_TEXTURE_2D, 0);
    useTexture("Particle.bmp", false, false);
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glRotatef(tilt, 1.0f, 0.0f, 0.0f);

    glUseProgram(shaderProgram);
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

void ParticleSystem::renderAfter(DrawContext&) {
    if (shaderProgram == 0 && !shaderTried) {
        shaderTried = true;
        const char* error = nullptr;
        shaderProgram = loadShaderPair("TranspTexture.vert", "TranspTexture.frag", &error);
        if (shaderProgram == 0)
            raiseAlert((std::string("Can't Load Particle Shader:") + (error ? error : "")).c_str());
    }
    // Without a program there is no uniform to find (-1 is ignored below).
    const int textureUniform = shaderProgram ? glGetUniformLocation(shaderProgram, "ParticleTexture") : -1;

    float modelview[16], eyeX, eyeZ;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    eyeOverGround(modelview, eyeX, eyeZ);

    // Each particle is drawn as it stands, then moved: motion follows the
    // frames drawn, not the simulated clock.
    for (int i = 0; i < particleCount; ++i) {
        Particle& particle = particles[i];
        if (isVisible(particle)) drawParticle(particle, eyeX, eyeZ, textureUniform);
        advanceParticle(particle);
    }
}
