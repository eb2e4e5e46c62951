/*
 * Simulates a fountain of particles and draws the visible ones as one batch of textured, blended
 * triangles. Simulation and drawing meet in the particle array: simulateTo turns elapsed clock
 * time into fixed steps that move, age and rebirth the particles, while renderAfter reads them,
 * refills the batch for the current eye position and hands it to drawBatch. Births and rebirths
 * take numbers from the global std::rand sequence and share one colour cursor, so the order in
 * which particles are handled affects how the fountain looks.
 */
#include "objects/ParticleSystem.h"

#include "core/DrawContext.h"
#include "render/Billboard.h"
#include "render/GL.h"
#include "render/ShaderLoader.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

ShaderPair ParticleSystem::shader("TranspTexture.vert", "TranspTexture.frag", "Can't Load Particle Shader:");

namespace {

// Draws one value from the shared generator and keeps its remainder.
int randomBelow(int n) { return std::rand() % n; }

// Gives 0.003 to 0.102. advanceParticle takes eight times this from life at each step, so a life
// of 1 runs out on the 2nd step at the fastest and on the 42nd at the slowest.
float randomFade() { return static_cast<float>(randomBelow(100)) / 1000.0f + 0.003f; }

} // namespace

ParticleSystem::ParticleSystem(std::vector<ColorTriple> colourList, int upwardDrift, float tilt, int particleCount,
                               float spread)
    : PlexObject("NoName", sharedNameCounter), colours(std::move(colourList)), upwardDrift(upwardDrift), tilt(tilt),
      particleCount(particleCount > 0 ? particleCount : 0), spread(spread) {
    if (colours.empty()) colours.push_back({1.0f, 1.0f, 1.0f});
    lastColourIndex = static_cast<int>(colours.size()) - 1;
    // The trailing parentheses zero the flags, so alive is 0 until birth. The member count is used
    // because the parameter of the same name may be negative.
    particles = new Particle[static_cast<size_t>(this->particleCount)]();
    batch.resize(static_cast<size_t>(this->particleCount) * 6);
    if (randomNumbersWhenMade) takeFirstRandomNumbers();
}

void ParticleSystem::takeFirstRandomNumbers() {
    if (born) return;
    born = true;
    // Index order, and within each particle the generator calls in a fixed
    // order, so fountains built before the generator is seeded repeat.
    for (int i = 0; i < particleCount; ++i) birthParticle(particles[i]);
}

ParticleSystem::~ParticleSystem() { delete[] particles; }

void ParticleSystem::takeNextColour(Particle& particle) {
    // Births and rebirths share the cursor: with three colours it runs 0, 1, 2, 0, and a reborn
    // particle gets whichever is due next.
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
    // Each component lies between -0.097 and 0.102. Separate statements fix the order of the three
    // draws, which C++ leaves open for constructor arguments.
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
    particle.velocity = Vec3(x * spread, y * spread, z * spread);
    chooseDrift(particle);
    particle.position = Vec3(0.0f, 0.0f, 0.0f);
}

// Leaves alive untouched. Before scaling by spread, the new velocity runs from -31 to 28 in x, -29
// to 30 in y and -30 to 29 in z.
void ParticleSystem::rebirthParticle(Particle& particle) {
    particle.life = 1.0f;
    particle.fade = randomFade();
    particle.position = Vec3(0.0f, 0.0f, 0.0f);
    // A slightly wider spread than at construction.
    const float x = static_cast<float>(randomBelow(60) + 1 - 32);
    const float y = static_cast<float>(randomBelow(60) + 1 - 30);
    const float z = static_cast<float>(randomBelow(60) - 30);
    particle.velocity = Vec3(x * spread, y * spread, z * spread);
    takeNextColour(particle);
    chooseDrift(particle);
}

// Two triangles for every particle, all of them shown at once at their most.
long ParticleSystem::verticesPerFrame() const { return 6L * particleCount; }

// Particles too faded to be drawn count as well. Squared distances are compared, so one square
// root at the end is enough; with no particles the radius is 0.75.
bool ParticleSystem::reach(Vec3& centre, float& radius) const {
    float farthest = 0.0f;
    for (int i = 0; i < particleCount; ++i) {
        const Vec3& p = particles[i].position;
        farthest = std::max(farthest, p.x * p.x + p.y * p.y + p.z * p.z);
    }
    centre = Vec3(0.0f, 0.0f, 0.0f);
    // A square is a unit across, so its corners are within 0.71 of its particle.
    radius = std::sqrt(farthest) + 0.75f;
    return true;
}

// At the slowest fade, 0.024 a step, a particle shows for 29 steps after its birth and then moves
// unseen until it is reborn on the 42nd.
bool ParticleSystem::isVisible(const Particle& particle) { return particle.alive && particle.life > 0.3f; }

void ParticleSystem::advanceParticle(Particle& particle) {
    particle.position.x += particle.velocity.x / (slowdown * 500.0f);
    particle.position.y += particle.velocity.y / (slowdown * 300.0f);
    particle.position.z += particle.velocity.z / (slowdown * 500.0f);
    // Drift is added after the move, so it first affects the position in the next step.
    particle.velocity.x += particle.drift.x;
    particle.velocity.y += particle.drift.y;
    particle.velocity.z += particle.drift.z;
    particle.life -= particle.fade * 8.0f;
    // An unborn particle has life and fade 0, so its life stays at exactly 0 and it is not reborn
    // here.
    if (particle.life < 0.0f) rebirthParticle(particle);
}

void ParticleSystem::simulateTo(uint32_t time) {
    PlexObject::simulateTo(time);
    // Unsigned subtraction survives the clock's wrap: from 11 before the wrap to 5 after it is 16,
    // one step. A time earlier than steppedTo becomes a huge difference and ends in the capped
    // branch.
    uint32_t steps = (time - steppedTo) / stepMilliseconds;
    if (steps == 0) return;
    if (steps > mostStepsAtOnce) {
        steppedTo = time;
        steps = mostStepsAtOnce;
    } else {
        // Advances by whole steps only: 40 ms gives 2 steps and leaves 8 ms for the next call.
        steppedTo += steps * stepMilliseconds;
    }
    // Steps are the outer loop so that rebirths take random numbers and colours in the same order
    // whether 32 ms arrive in one call or in two of 16.
    for (uint32_t step = 0; step < steps; ++step)
        for (int i = 0; i < particleCount; ++i) advanceParticle(particles[i]);
}

void ParticleSystem::addToBatch(const Particle& particle, float eyeX, float eyeZ, ParticleVertex* corners) const {
    // Upright square turned about the vertical to face the eye, then tilted
    // about its own X axis.
    float billboard[16];
    uprightBillboard(particle.position, eyeX, eyeZ, billboard);
    const float radians = degToRad(tilt);
    const float c = std::cos(radians), s = std::sin(radians);
    auto frame = [&](float x, float y, float z, float w, float out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = billboard[i] * x + billboard[4 + i] * y + billboard[8 + i] * z + billboard[12 + i] * w;
    };
    // The strip's corners (s, t at +-0.5) as two triangles in the strip's
    // own order: 0 1 2, then 2 1 3.
    const float square[4][4] = {{0.5f, 0.5f, 1, 1}, {-0.5f, 0.5f, 0, 1}, {0.5f, -0.5f, 1, 0}, {-0.5f, -0.5f, 0, 0}};
    const int order[6] = {0, 1, 2, 2, 1, 3};
    float normal[3];
    // This is the square's +Z after the tilt; w = 0 keeps the particle's position out of a
    // direction, while the corners below pass 1 to include it.
    frame(0.0f, -s, c, 0.0f, normal);
    for (int i = 0; i < 6; ++i) {
        const float* corner = square[order[i]];
        ParticleVertex& vertex = corners[i];
        frame(corner[0], corner[1] * c, corner[1] * s, 1.0f, vertex.position);
        vertex.normal[0] = normal[0];
        vertex.normal[1] = normal[1];
        vertex.normal[2] = normal[2];
        vertex.texCoord[0] = corner[2];
        vertex.texCoord[1] = corner[3];
        vertex.colour[0] = particle.color.r;
        vertex.colour[1] = particle.color.g;
        vertex.colour[2] = particle.color.b;
        vertex.colour[3] = particle.life;
    }
}

// Needs at least one square, since the last vertex is read back after drawing; renderAfter checks
// this.
void ParticleSystem::drawBatch(int squares, int textureUniform) {
    glEnable(GL_BLEND);
    // Unbound first, so a missing image leaves the squares plain.
    glBindTexture(GL_TEXTURE_2D, 0);
    useTexture("Particle.bmp", false, false, ImageAlpha::premultiplied);
    // Saves the blend function and the blend switch, which is already on here. The pop therefore
    // leaves blending enabled, and the closing glDisable is what turns it off.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(shader.program());
    if (textureUniform >= 0) glUniform1i(textureUniform, 0);

    // The array pointers lead into batch, so the client state is restored after the draw to keep
    // them from outliving it.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const GLsizei stride = sizeof(ParticleVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, batch[0].position);
    glNormalPointer(GL_FLOAT, stride, batch[0].normal);
    glTexCoordPointer(2, GL_FLOAT, stride, batch[0].texCoord);
    glColorPointer(4, GL_FLOAT, stride, batch[0].colour);
    glDrawArrays(GL_TRIANGLES, 0, squares * 6);
    glPopClientAttrib();

    // Drawing from arrays leaves the current colour, normal and texture
    // coordinate undefined: set them as the last square sent them.
    const ParticleVertex& last = batch[static_cast<size_t>(squares) * 6 - 1];
    glColor4fv(last.colour);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);

    glUseProgram(0);
    glPopAttrib();
    glDisable(GL_BLEND);
}

void ParticleSystem::renderAfter(DrawContext&) {
    const unsigned int shaderProgram = shader.program();
    // Without a program there is no uniform to find (-1 is ignored below).
    const int textureUniform = shaderProgram ? glGetUniformLocation(shaderProgram, "ParticleTexture") : -1;

    float modelview[16], eyeX, eyeZ;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    eyeOverGround(modelview, eyeX, eyeZ);

    int squares = 0;
    for (int i = 0; i < particleCount; ++i) {
        const Particle& particle = particles[i];
        // The counter grows only for visible particles, which packs the batch: if particles 0 and
        // 2 show, they fill vertices 0 to 5 and 6 to 11.
        if (isVisible(particle)) addToBatch(particle, eyeX, eyeZ, &batch[static_cast<size_t>(squares++) * 6]);
    }
    if (squares > 0) drawBatch(squares, textureUniform);
}
