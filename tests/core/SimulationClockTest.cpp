#include "core/PlexObject.h"
#include "core/SimulationClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the times it is stepped to.
class RecordingBehavior : public Behavior {
public:
    std::vector<uint32_t> times;
    explicit RecordingBehavior(PlexObject* owner) : Behavior(owner) {}
    void simulateTo(uint32_t t) override {
        times.push_back(t);
        lastTime = t;
    }
};

TEST(SimulationDelta, IsTruncatedAndWraps) {
    const struct {
        double speedup;
        uint32_t elapsed;
        uint32_t delta;
    } cases[] = {
        {1.0, 16, 16},
        {0.0, 1000, 0},
        {-1.0, 1000, 0}, // never backwards
        {0.2, 4, 0},   // the fraction is dropped, not carried
        {0.2, 5, 1},   // 0.2 in single precision is a hair above 0.2
        {1.4, 10, 13}, // 1.4 in single precision is a hair below 1.4
        {3.0, 0xFFFFFFFFu, 0xFFFFFFFDu}, // after a very long pause: the low 32 bits
        {2.6, 100, 259}, // likewise below 2.6
    };
    for (const auto& c : cases) EXPECT_EQ(simulationDelta(c.speedup, c.elapsed), c.delta) << c.speedup << " x " << c.elapsed;
}

// One clock, one object, a row per advance: the real time handed in, the
// speed-up, and what the clock and the world show afterwards.
TEST(SimulationClock, StepsTheWorldOnlyWhenTheClockMoves) {
    int counter = 1;
    PlexObject mover("NoName", counter), other("NoName", counter);
    RecordingBehavior moving(&mover), watching(&other);
    const std::vector<PlexObject*> world{&mover, &other};
    SimulationClock clock(1000);

    const struct {
        uint32_t realNow;
        double speedup;
        uint32_t delta;
        uint32_t simulated;
        size_t steps; // steps each behaviour has taken so far
    } rows[] = {
        {1016, 1.0, 16, 16, 1},
        {1516, 0.0, 0, 16, 1},   // stands still, nothing is stepped
        {1520, 0.2, 0, 16, 1},   // the fraction is dropped and not carried
        {1536, 2.0, 32, 48, 2},
        {1536, 5.0, 0, 48, 2},   // no real time passed
        {1546, 1.4, 13, 61, 3},
        {1566, 0.5, 10, 71, 4},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(clock.advance(row.realNow, row.speedup, world), row.delta) << "at " << row.realNow;
        EXPECT_EQ(clock.simulatedTime, row.simulated) << "at " << row.realNow;
        EXPECT_EQ(clock.lastRealTime, row.realNow);
        ASSERT_EQ(moving.times.size(), row.steps) << "at " << row.realNow;
        EXPECT_EQ(moving.times.back(), row.simulated) << "stepped to the new simulated time";
        EXPECT_EQ(watching.times, moving.times) << "every object in the world is stepped";
    }
}

TEST(SimulationClock, BothClocksWrap) {
    int counter = 1;
    PlexObject mover("NoName", counter);
    RecordingBehavior moving(&mover);
    const std::vector<PlexObject*> world{&mover};
    const struct {
        uint32_t lastReal, realNow;
        double speedup;
        uint32_t simulatedBefore, simulatedAfter;
    } cases[] = {
        {0xFFFFFFF0u, 0x10u, 1.0, 0xFFFFFFF0u, 0x10u},  // the real clock wrapped: 32 ms passed
        {0, 0xFFFFFFFFu, 3.0, 0, 0xFFFFFFFDu},          // a very long pause keeps the low 32 bits
    };
    for (const auto& c : cases) {
        SimulationClock clock(c.lastReal);
        clock.simulatedTime = c.simulatedBefore;
        moving.lastTime = c.simulatedBefore;
        moving.times.clear();
        clock.advance(c.realNow, c.speedup, world);
        EXPECT_EQ(clock.simulatedTime, c.simulatedAfter) << c.lastReal << " to " << c.realNow;
        EXPECT_EQ(moving.times.size(), c.simulatedAfter > c.simulatedBefore ? 1u : 0u)
            << "a behaviour ahead of a wrapped clock waits for it";
    }
}

TEST(SimulationClock, EmptyWorldStillKeepsTime) {
    SimulationClock clock(0);
    clock.advance(40, 1.5, {});
    EXPECT_EQ(clock.simulatedTime, 60u);
}

} // namespace
