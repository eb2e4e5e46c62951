// A fountain of small camera-facing squares that fly out of the system's
// origin, fade, and are reborn there. Particles move in fixed steps of
// simulated time, so a fountain runs at the same speed whatever the frame
// rate, follows the speed-up and stands still while the clock does; drawing
// moves nothing. Each fountain is drawn as one batch of triangles: a square
// per particle, drawn in the order of the particles.
#pragma once

#include "core/Color.h"
#include "core/PlexObject.h"
#include "render/ShaderLoader.h"

#include <cstdint>
#include <vector>

struct Particle {
    unsigned char alive; // only particles with the flag set are drawn
    float life;          // 1 at birth; the square's alpha
    float fade;          // life lost per step, divided by 8
    ColorTriple color;
    Vec3 position; // in the system's own frame
    Vec3 velocity;
    Vec3 drift; // added to the velocity every step
};

// One corner of a drawn square as the fountain's batch sends it: the turn to
// face the eye is already applied, in the system's own frame.
struct ParticleVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float colour[4]; // alpha is the particle's life
};

class ParticleSystem : public PlexObject {
public:
    // One program for every fountain; a failed load is never retried.
    static ShaderPair shader;

    std::vector<ColorTriple> colours; // handed out in turn; never empty
    int lastColourIndex;               // colours.size() - 1
    int nextColour = 0;
    int upwardDrift;
    float tilt; // degrees about each square's X axis
    int particleCount;
    // Scales the speed particles are born with: 1 flies them out as the
    // town's fountains do, 0 leaves them to their drift alone.
    float spread;
    Particle* particles; // one allocation, owned
    // Six corners (two triangles) for each particle, sized once so a frame
    // allocates nothing.
    std::vector<ParticleVertex> batch;
    float slowdown = 1.0f;
    // Simulated time up to which the particles have been stepped.
    uint32_t steppedTo = 0;
    // The particles have been born (takeFirstRandomNumbers).
    bool born = false;

    // Simulated milliseconds per step: about one frame at 60 a second.
    static const uint32_t stepMilliseconds = 16;
    // Most steps taken at once; a longer jump of the clock (a fountain made
    // while the town runs, a stalled machine) takes this many and drops the
    // rest. Every particle has lived out at least one life by then, so the
    // fountain looks as if it had run all along.
    static const uint32_t mostStepsAtOnce = 256;

    // Takes its own copy of the colours; none at all gives white. The
    // particles are born at once, or, where randomNumbersWhenMade is false,
    // by takeFirstRandomNumbers (until then none is alive).
    ParticleSystem(std::vector<ColorTriple> colours, int upwardDrift, float tilt, int particleCount,
                   float spread = 1.0f);
    ~ParticleSystem() override;

    // Steps every particle once per whole step of simulated time since the
    // last call (the clock's wrap-around included); the part of a step left
    // over counts towards the next call.
    void simulateTo(uint32_t time) override;
    void renderAfter(DrawContext& context) override;
    void takeFirstRandomNumbers() override;
    // Round the origin, out to the farthest particle and the size of its square.
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;

    // A particle is drawn while alive with more than 0.3 life left.
    static bool isVisible(const Particle& particle);
    // One step of motion and ageing; a particle whose life falls below 0 is reborn.
    void advanceParticle(Particle& particle);
    void rebirthParticle(Particle& particle);

    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

private:
    void birthParticle(Particle& particle);
    void takeNextColour(Particle& particle);
    void chooseDrift(Particle& particle);
    // The particle's square, turned to face the eye, as six corners.
    void addToBatch(const Particle& particle, float eyeX, float eyeZ, ParticleVertex* corners) const;
    void drawBatch(int squares, int textureUniform);
};
