#include "core/PlexObject.h"
#include "core/SimulationClock.h"

#include <gtest/gtest.h>

#include <memory>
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

TEST(SimulationDelta, WholeMillisecondsWithTheFractionCarried) {
    const struct {
        double speedup;
        uint32_t elapsed;
        double carriedIn;
        uint32_t delta;
        double carriedOut;
    } cases[] = {
        {1.0, 16, 0.0, 16, 0.0},
        {0.0, 1000, 0.5, 0, 0.5},  // stands still; the fraction waits
        {-1.0, 1000, 0.0, 0, 0.0}, // never backwards
        {0.25, 2, 0.0, 0, 0.5},    // half a millisecond is kept...
        {0.25, 2, 0.5, 1, 0.0},    // ...and makes a whole one with the next half
        {1.5, 3, 0.75, 5, 0.25},
        {3.0, 0xFFFFFFFFu, 0.5, mostSimulatedStep, 0.0}, // after a very long pause: about 12 days at most
        {1.0, mostSimulatedStep, 0.0, mostSimulatedStep, 0.0},
    };
    for (const auto& c : cases) {
        double carried = c.carriedIn;
        EXPECT_EQ(simulationDelta(c.speedup, c.elapsed, carried), c.delta) << c.speedup << " x " << c.elapsed;
        EXPECT_DOUBLE_EQ(carried, c.carriedOut) << c.speedup << " x " << c.elapsed;
    }
}

// Every speed-up the slider offers at every frame gap from 1 to 50 ms: ten
// seconds of steps add up to speed-up times real time within a millisecond,
// never ahead of it, so slow speed-ups at short gaps do not stand still.
TEST(SimulationClock, SimulatedTimeIsSpeedupTimesRealTimeAtEveryFrameGap) {
    const uint32_t realSpan = 10000;
    for (int tenths = 2; tenths <= 30; tenths += 2) {
        const double speedup = 0.2 * (tenths / 2); // as the slider's steps of 0.2 give it
        for (uint32_t gap = 1; gap <= 50; ++gap) {
            SimulationClock clock(5000);
            uint32_t real = 5000;
            while (real - 5000 + gap <= realSpan) {
                real += gap;
                clock.advance(real, speedup, {});
            }
            const double expected = speedup * (real - 5000);
            const double simulated = clock.simulatedTime;
            EXPECT_LE(simulated, expected + 1e-6) << "speed-up " << speedup << ", " << gap << " ms apart";
            EXPECT_GT(simulated, expected - 1.0) << "speed-up " << speedup << ", " << gap << " ms apart";
        }
    }
}

// One clock, one object, a row per advance: the real time handed in, the
// speed-up, and what the clock and the world show afterwards.
TEST(SimulationClock, StepsTheWorldOnlyWhenTheClockMoves) {
    int counter = 1;
    PlexObject mover("NoName", counter), other("NoName", counter);
    // The watcher rides on a child: the clock steps children too.
    PlexObject* carried = other.addChild(std::make_unique<PlexObject>("NoName", counter), 0, 0, 0, 0);
    RecordingBehavior& moving = attach<RecordingBehavior>(&mover);
    RecordingBehavior& watching = attach<RecordingBehavior>(carried);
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
        {1518, 0.25, 0, 16, 1},  // half a millisecond, carried
        {1520, 0.25, 1, 17, 2},  // and made whole by the next half
        {1536, 2.0, 32, 49, 3},
        {1536, 5.0, 0, 49, 3},   // no real time passed
        {1546, 1.5, 15, 64, 4},
        {1551, 0.5, 2, 66, 5},
        {1552, 0.5, 1, 67, 6},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(clock.advance(row.realNow, row.speedup, world), row.delta) << "at " << row.realNow;
        EXPECT_EQ(clock.simulatedTime, row.simulated) << "at " << row.realNow;
        EXPECT_EQ(clock.lastRealTime, row.realNow);
        ASSERT_EQ(moving.times.size(), row.steps) << "at " << row.realNow;
        EXPECT_EQ(moving.times.back(), row.simulated) << "stepped to the new simulated time";
        EXPECT_EQ(watching.times, moving.times) << "every object in the world is stepped, children too";
    }
}

// Either clock may wrap: the step is the difference all the same, and the
// world is stepped across the wrap to the new time.
TEST(SimulationClock, BothClocksWrap) {
    int counter = 1;
    PlexObject mover("NoName", counter);
    RecordingBehavior& moving = attach<RecordingBehavior>(&mover);
    const std::vector<PlexObject*> world{&mover};
    const struct {
        uint32_t lastReal, realNow;
        double speedup;
        uint32_t simulatedBefore, simulatedAfter;
        size_t steps;
    } cases[] = {
        {0xFFFFFFF0u, 0x10u, 1.0, 0xFFFFFFF0u, 0x10u, 1}, // both wrapped: 32 ms passed
        {1000, 1016, 1.0, 0xFFFFFFF8u, 8, 1},               // the simulated clock wrapped
        {1000, 1016, 3.0, 0xFFFFFFD0u, 0, 1},               // exactly to 0
        {1000, 1016, 0.0, 0xFFFFFFF8u, 0xFFFFFFF8u, 0},     // standing still just before it
        // A pause of many days moves the clock about 12 days, not round to
        // just short of where it was, which the world would take for a
        // step back.
        {0, 0xFFFFFFFFu, 3.0, 0, mostSimulatedStep, 1},
    };
    for (const auto& c : cases) {
        SimulationClock clock(c.lastReal);
        clock.simulatedTime = c.simulatedBefore;
        moving.lastTime = c.simulatedBefore;
        moving.times.clear();
        clock.advance(c.realNow, c.speedup, world);
        EXPECT_EQ(clock.simulatedTime, c.simulatedAfter) << c.lastReal << " to " << c.realNow;
        ASSERT_EQ(moving.times.size(), c.steps) << c.simulatedBefore << " to " << c.simulatedAfter;
        if (c.steps > 0) {
            EXPECT_EQ(moving.lastTime, c.simulatedAfter) << "not stepped across the wrap";
        }
    }
}

TEST(SimulationClock, EmptyWorldStillKeepsTime) {
    SimulationClock clock(0);
    clock.advance(40, 1.5, {});
    EXPECT_EQ(clock.simulatedTime, 60u);
}

} // namespace
