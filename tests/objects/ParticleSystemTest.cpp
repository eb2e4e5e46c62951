/*
 * Checks the fountain's births, rebirths, steps, colours and clock handling. The random parts are
 * tested by seeding std::rand, letting a ParticleSystem draw from it, then seeding again and
 * drawing the expected values through Replay in the same order. That generator is one state shared
 * by the whole program, so the order of seeding, building and drawing matters in these tests.
 * Later tests step particles by hand with advanceParticle, and the last ones drive whole fountains
 * through simulateTo and compare them particle by particle.
 */
#include "objects/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The order matters, as tests compare positions in this list. twoColours is its first two entries,
// so colourIndexOf gives the right index for fountains made from either list.
const std::vector<ColorTriple> threeColours{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<ColorTriple> twoColours{{1, 0, 0}, {0, 1, 0}};

// Compares exactly, which works because the components are plain 0s and 1s. A colour outside the
// list, such as white, gives -1.
int colourIndexOf(const Particle& p) {
    for (int i = 0; i < 3; ++i)
        if (p.color.r == threeColours[i].r && p.color.g == threeColours[i].g && p.color.b == threeColours[i].b)
            return i;
    return -1;
}

// The generator's values replayed from a seed, to compare against.
struct Replay {
    // Seeding resets the generator the fountain also uses, so whatever a test still needs from the
    // fountain's own sequence must be drawn before a Replay is made.
    explicit Replay(unsigned seed) { std::srand(seed); }
    // Takes one draw whatever n is, so next(1) serves to skip a draw.
    int next(int n) { return std::rand() % n; }
    // Runs from 0.003 to 0.102 in thousandths: a draw of 99 gives 0.099 + 0.003.
    float fade() { return static_cast<float>(next(100)) / 1000.0f + 0.003f; }
    // Runs from -0.097 to 0.102, since next(200) - 100 lies between -100 and 99.
    float drift() { return static_cast<float>(next(200) - 100) / 1000.0f + 0.003f; }
};

// Compares with the few-ulp tolerance of EXPECT_FLOAT_EQ, so a sum or quotient recomputed in a
// test need not match to the last bit.
void expectVec(const Vec3& v, float x, float y, float z, const std::string& what) {
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
}

} // namespace

TEST(ParticleSystem, KeepsItsArgumentsAndTakesTheNextSharedName) {
    // Read before the fountain is built, because the name carries the counter's value from before
    // construction.
    const int n = sharedNameCounter;
    ParticleSystem system(threeColours, 1, 12.5f, 7);
    EXPECT_EQ(system.name, "NoName-" + std::to_string(n));
    ASSERT_EQ(system.colours.size(), 3u);
    EXPECT_EQ(system.lastColourIndex, 2);
    EXPECT_EQ(system.spread, 1.0f);
    EXPECT_EQ(system.upwardDrift, 1);
    EXPECT_EQ(system.tilt, 12.5f);
    EXPECT_EQ(system.particleCount, 7);
    EXPECT_EQ(system.slowdown, 1.0f);
    for (int i = 0; i < 7; ++i) {
        const Particle& p = system.particles[i];
        EXPECT_TRUE(p.alive);
        EXPECT_EQ(p.life, 1.0f);
        expectVec(p.position, 0, 0, 0, "born at the origin");
    }
}

TEST(ParticleSystem, BirthDrawsRandomNumbersInTheFixedOrder) {
    const unsigned seed = 4242;
    std::srand(seed);
    ParticleSystem system(threeColours, 0, 0.0f, 6);
    // The draw that follows the births. The replay must arrive at this same value at the end,
    // which shows that both took equally many draws.
    const int after = std::rand();

    Replay replay(seed);
    for (int i = 0; i < 6; ++i) {
        const Particle& p = system.particles[i];
        const std::string what = "particle " + std::to_string(i);
        EXPECT_FLOAT_EQ(p.fade, replay.fade()) << what;
        // The draws go into named variables because declarators are evaluated left to right, while
        // the order of function arguments is unspecified. The x range is -26 to 23, the others -25
        // to 24.
        const int vx = replay.next(50) - 26, vy = replay.next(50) - 25, vz = replay.next(50) - 25;
        expectVec(p.velocity, static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vz), what);
        const float dx = replay.drift(), dy = replay.drift(), dz = replay.drift();
        expectVec(p.drift, dx, dy, dz, what);
        EXPECT_GE(p.fade, 0.003f);
        // The largest fade is 0.102; the extra 0.0001 leaves room for float rounding.
        EXPECT_LE(p.fade, 0.1021f);
    }
    // Seven draws a particle and not one more.
    EXPECT_EQ(after, std::rand());
}

TEST(ParticleSystem, UpwardDriftIsExactAndDrawsNothing) {
    const unsigned seed = 77;
    std::srand(seed);
    ParticleSystem system(twoColours, 1, 0.0f, 5);
    const int after = std::rand();
    Replay replay(seed);
    // With upward drift a birth takes four draws, one for the fade and three for the velocity, so
    // five particles use twenty. Only the number of draws counts here, not their values.
    for (int i = 0; i < 5 * 4; ++i) replay.next(1);
    EXPECT_EQ(after, std::rand());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(system.particles[i].drift.x, 0.0f);
        EXPECT_EQ(system.particles[i].drift.y, 0.8f);
        EXPECT_EQ(system.particles[i].drift.z, 0.0f);
    }
}

TEST(ParticleSystem, RebirthDrawsRandomNumbersInItsOwnOrder) {
    for (int upward : {0, 1}) {
        ParticleSystem system(threeColours, upward, 0.0f, 1);
        Particle& p = system.particles[0];
        // A position off the origin and a negative life make the resets visible; a newborn
        // particle already has the values checked below.
        p.position = Vec3(3, 4, 5);
        p.life = -0.5f;
        const unsigned seed = 9001;
        // Seeded after construction, because the birth of the single particle has drawn from the
        // generator too.
        std::srand(seed);
        system.rebirthParticle(p);
        const int after = std::rand();

        Replay replay(seed);
        EXPECT_EQ(p.life, 1.0f);
        EXPECT_FLOAT_EQ(p.fade, replay.fade());
        expectVec(p.position, 0, 0, 0, "back at the origin");
        // Rebirth uses wider ranges than birth: x from -31 to 28, y from -29 to 30 and z from -30
        // to 29.
        const int vx = replay.next(60) + 1 - 32, vy = replay.next(60) + 1 - 30, vz = replay.next(60) - 30;
        expectVec(p.velocity, static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vz), "velocity");
        if (upward) {
            expectVec(p.drift, 0.0f, 0.8f, 0.0f, "upward drift");
        } else {
            const float dx = replay.drift(), dy = replay.drift(), dz = replay.drift();
            expectVec(p.drift, dx, dy, dz, "random drift");
        }
        EXPECT_EQ(after, std::rand()) << "upward " << upward;
    }
}

TEST(ParticleSystem, ColoursCycleThroughBirthsAndRebirths) {
    ParticleSystem system(threeColours, 1, 0.0f, 4);
    // Four births over three colours wrap once, 0, 1, 2, 0, and leave 1 as the next colour.
    const int born[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(colourIndexOf(system.particles[i]), born[i]) << i;
    EXPECT_EQ(system.nextColour, 1);

    // Rebirths, whichever particle they befall, carry on the same cycle.
    const int reborn[] = {1, 2, 0, 1, 2};
    const int which[] = {3, 0, 0, 2, 1};
    for (int k = 0; k < 5; ++k) {
        Particle& p = system.particles[which[k]];
        // A step takes eight times the fade, so life goes from 0.01 to 0.01 - 0.08 = -0.07 and the
        // particle is reborn within this one call.
        p.life = 0.01f;
        p.fade = 0.01f; // one step takes it below 0
        system.advanceParticle(p);
        EXPECT_EQ(p.life, 1.0f);
        EXPECT_EQ(colourIndexOf(p), reborn[k]) << "rebirth " << k;
    }
}

// The fountain keeps its own copy of its colours: the list it was made
// from may change or go away. No colours at all give white.
TEST(ParticleSystem, OwnsItsColours) {
    std::vector<ColorTriple> colours = twoColours;
    ParticleSystem system(colours, 1, 0.0f, 5);
    // Blue is not in twoColours, so if it reached a particle it would show up as index 2.
    colours.assign(1, ColorTriple{0, 0, 1});
    const int born[] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(colourIndexOf(system.particles[i]), born[i]) << i;
    EXPECT_EQ(system.lastColourIndex, 1);

    ParticleSystem plain({}, 1, 0.0f, 2);
    ASSERT_EQ(plain.colours.size(), 1u);
    // The second particle is checked because the cycle has to come back to the single white entry
    // by then.
    EXPECT_EQ(plain.particles[1].color.r, 1.0f);
    EXPECT_EQ(plain.particles[1].color.g, 1.0f);
    EXPECT_EQ(plain.particles[1].color.b, 1.0f);
}

// The spread scales the speed particles are born and reborn with, and
// draws the same random numbers whatever it is.
TEST(ParticleSystem, SpreadScalesTheSpeedOfBirthAndRebirth) {
    for (float spread : {0.0f, 0.5f, 2.0f}) {
        std::srand(31);
        ParticleSystem plain(threeColours, 1, 0.0f, 4);
        // The same seed again gives both fountains the same draws, so their velocities can differ
        // by the factor alone. A spread of 0 must give no speed at all.
        std::srand(31);
        ParticleSystem spreadOut(threeColours, 1, 0.0f, 4, spread);
        for (int i = 0; i < 4; ++i) {
            const Vec3& v = plain.particles[i].velocity;
            expectVec(spreadOut.particles[i].velocity, v.x * spread, v.y * spread, v.z * spread,
                      "born, spread " + std::to_string(spread));
        }
        std::srand(5);
        plain.rebirthParticle(plain.particles[0]);
        // Seeded anew for each rebirth, as the one before has moved the shared generator on.
        std::srand(5);
        spreadOut.rebirthParticle(spreadOut.particles[0]);
        const Vec3& v = plain.particles[0].velocity;
        expectVec(spreadOut.particles[0].velocity, v.x * spread, v.y * spread, v.z * spread,
                  "reborn, spread " + std::to_string(spread));
    }
}

TEST(ParticleSystem, AStepMovesByVelocityOverFiveHundredThreeHundredFiveHundred) {
    ParticleSystem system(threeColours, 0, 0.0f, 20);
    for (int i = 0; i < 20; ++i) {
        Particle& p = system.particles[i];
        // Copies, not references, since the step changes p in place. The position must move by the
        // velocity from before the drift is added. No particle is reborn here: even the fastest
        // fade, 0.102, leaves 1 - 0.816 = 0.184 of life.
        const Vec3 v = p.velocity, d = p.drift;
        const float life = p.life, fade = p.fade;
        system.advanceParticle(p);
        const std::string what = "particle " + std::to_string(i);
        expectVec(p.position, v.x / 500.0f, v.y / 300.0f, v.z / 500.0f, what);
        expectVec(p.velocity, v.x + d.x, v.y + d.y, v.z + d.z, what);
        EXPECT_FLOAT_EQ(p.life, life - fade * 8.0f) << what;
    }
}

TEST(ParticleSystem, UpwardDriftSpeedsTheRiseByEightTenthsAStep) {
    ParticleSystem system(threeColours, 1, 0.0f, 1);
    Particle& p = system.particles[0];
    // Without fade the life stays at 1, so no rebirth interrupts the four steps.
    p.fade = 0.0f;
    p.velocity = Vec3(5, 0, -5);
    // The velocity before each step. The first step does not rise at all, because the drift is
    // added after the move; the four together rise 4.8 / 300 = 0.016.
    const float rises[] = {0.0f, 0.8f, 1.6f, 2.4f};
    float y = 0.0f;
    for (float rise : rises) {
        EXPECT_FLOAT_EQ(p.velocity.y, rise);
        y += p.velocity.y / 300.0f;
        system.advanceParticle(p);
        EXPECT_FLOAT_EQ(p.position.y, y);
    }
    EXPECT_FLOAT_EQ(p.velocity.x, 5.0f);
    EXPECT_FLOAT_EQ(p.velocity.z, -5.0f);
}

TEST(ParticleSystem, RebornOnlyWhenLifeFallsBelowZero) {
    ParticleSystem system(threeColours, 1, 0.0f, 1);
    Particle& p = system.particles[0];
    // One step moves x by 50 / 500 = 0.1, which tells a particle still in flight from one put back
    // at the origin.
    p.velocity = Vec3(50, 0, 0);
    p.life = 1.0f;
    p.fade = 0.125f; // exactly 1 a step
    system.advanceParticle(p);
    EXPECT_EQ(p.life, 0.0f);
    EXPECT_FLOAT_EQ(p.position.x, 0.1f) << "life exactly 0 is not yet reborn";
    // Takes 0.008 from a life of exactly 0, just enough to go below it and bring the rebirth.
    p.fade = 0.001f;
    system.advanceParticle(p);
    EXPECT_EQ(p.life, 1.0f);
    EXPECT_EQ(p.position.x, 0.0f);
}

TEST(ParticleSystem, VisibleWhileAliveWithMoreThanThreeTenthsOfLife) {
    // The limit itself is excluded: 0.3 is hidden and 0.3001 shows. A particle that is not alive
    // stays hidden even with full life.
    const struct {
        unsigned char alive;
        float life;
        bool visible;
    } table[] = {{1, 0.3f, false}, {1, 0.3001f, true}, {1, 1.0f, true}, {1, 0.0f, false}, {0, 1.0f, false}};
    for (const auto& row : table) {
        Particle p{};
        p.alive = row.alive;
        p.life = row.life;
        EXPECT_EQ(ParticleSystem::isVisible(p), row.visible) << int(row.alive) << " " << row.life;
    }
}

TEST(ParticleSystem, NoParticlesForANegativeCount) {
    ParticleSystem system(threeColours, 1, 0.0f, -3);
    EXPECT_EQ(system.particleCount, 0);
}

namespace {

// Every field of every particle, and the colour cycle, alike in both.
void expectSameParticles(const ParticleSystem& a, const ParticleSystem& b, const std::string& what) {
    // A failed ASSERT leaves this helper alone, not the calling test, but it keeps the loop from
    // indexing past the shorter fountain.
    ASSERT_EQ(a.particleCount, b.particleCount);
    EXPECT_EQ(a.nextColour, b.nextColour) << what;
    for (int i = 0; i < a.particleCount; ++i) {
        const Particle &p = a.particles[i], &q = b.particles[i];
        const std::string which = what + ", particle " + std::to_string(i);
        // Life and fade must match exactly, while the vectors below go through expectVec and its
        // small tolerance.
        EXPECT_EQ(p.life, q.life) << which;
        EXPECT_EQ(p.fade, q.fade) << which;
        expectVec(p.position, q.position.x, q.position.y, q.position.z, which);
        expectVec(p.velocity, q.velocity.x, q.velocity.y, q.velocity.z, which);
        expectVec(p.drift, q.drift.x, q.drift.y, q.drift.z, which);
    }
}

// A fountain built and stepped from fixed seeds, the clock read at the
// given gaps (milliseconds), starting at start.
struct SteppedFountain {
    ParticleSystem system;
    // The comma expression seeds the generator while the arguments are evaluated, before the
    // constructor draws for its 40 particles, so fountains with the same drift setting start out
    // identical.
    explicit SteppedFountain(int upwardDrift)
        : system((std::srand(31), threeColours), upwardDrift, 0.0f, 40) {}
    // Seeds again so that rebirths draw alike whatever used the generator since construction. The
    // gaps add up to absolute clock readings, and the unsigned sum may wrap. The fountain's
    // steppedTo is not set here, so a start other than 0 needs it set first.
    void run(uint32_t start, const std::vector<uint32_t>& gaps) {
        std::srand(77);
        uint32_t time = start;
        for (uint32_t gap : gaps) system.simulateTo(time += gap);
    }
};

} // namespace

TEST(ParticleSystem, TheSameSimulatedTimeGivesTheSameFountainAtAnyFrameRate) {
    // 1600 simulated milliseconds read 60 times a second, 20 times, at
    // uneven gaps, and in one go: a hundred steps each time.
    const std::vector<std::vector<uint32_t>> rates = {
        std::vector<uint32_t>(100, 16),
        std::vector<uint32_t>(32, 50),
        {3, 29, 1, 250, 7, 510, 33, 400, 17, 350},
        {1600},
    };
    for (int upwardDrift : {0, 1}) {
        SteppedFountain reference(upwardDrift);
        reference.run(0, rates[0]);
        // Every particle lives at most 42 steps, so all have been reborn
        // (drawing from the generator) and most are in flight.
        int inFlight = 0;
        // The slowest fade, 0.003, costs 0.024 of life a step, and 1 / 0.024 = 41.7 gives the 42
        // steps. A particle just reborn has y at exactly 0 and is not counted.
        for (int i = 0; i < reference.system.particleCount; ++i)
            inFlight += reference.system.particles[i].position.y != 0.0f;
        ASSERT_GT(inFlight, 30);
        for (size_t r = 1; r < rates.size(); ++r) {
            SteppedFountain other(upwardDrift);
            // Gaps that are no multiple of 16 test the remainder: the first reading at 50 allows
            // three steps, up to 48, and the 2 milliseconds left must count towards the next
            // reading.
            other.run(0, rates[r]);
            expectSameParticles(reference.system, other.system,
                                "drift " + std::to_string(upwardDrift) + ", rate " + std::to_string(r));
        }
        // Across the clock's wrap-around, the same.
        SteppedFountain wrapped(upwardDrift);
        // Puts the fountain level with a clock 16 milliseconds before the wrap. The gaps 3 and 29
        // then take the reading past it to 16, so the second step interval spans the wrap.
        wrapped.system.steppedTo = 0xFFFFFFF0u;
        wrapped.run(0xFFFFFFF0u, rates[2]);
        expectSameParticles(reference.system, wrapped.system, "across the wrap");
    }
}

TEST(ParticleSystem, StandsStillWhileTheClockDoesAndTakesAtMostItsLimitAtOnce) {
    SteppedFountain still(0);
    // The gaps add up to 15 milliseconds, one short of a step, so the fountain must still equal
    // one that was never run.
    still.run(0, {10, 0, 0, 5});
    SteppedFountain fresh(0);
    expectSameParticles(still.system, fresh.system, "under one step");

    // A jump of a minute takes the limit's steps and no more, and leaves the
    // fountain stepped up to the clock.
    SteppedFountain jumped(0);
    jumped.run(0, {60000});
    // The time beyond the limit is dropped rather than owed: a minute would be 3750 steps of 16
    // milliseconds, and later calls must not catch up on them.
    EXPECT_EQ(jumped.system.steppedTo, 60000u);
    SteppedFountain limit(0);
    limit.run(0, {ParticleSystem::mostStepsAtOnce * ParticleSystem::stepMilliseconds});
    expectSameParticles(jumped.system, limit.system, "a long jump");
}
