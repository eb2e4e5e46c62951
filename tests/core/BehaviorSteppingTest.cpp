// The step budget: behaviours catch up whatever the speed-up and the time
// between frames, and only a behaviour that has really stopped warns, at
// most once every few seconds.
#include "core/BehaviorStepping.h"
#include "core/Platform.h"
#include "core/PlexObject.h"
#include "core/SimulationClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Moves its owner a fixed simulated step per call, as the saucer (25 ms)
// and the bunker's sweep (31 ms) do.
class FixedStep : public Behavior {
public:
    uint32_t step;
    FixedStep(PlexObject* owner, uint32_t step) : Behavior(owner), step(step) {}
    void simulateTo(uint32_t) override { lastTime += step; }
};

// Moves until told to stop, then never again.
class Stopping : public Behavior {
public:
    bool stopped = false;
    explicit Stopping(PlexObject* owner) : Behavior(owner) {}
    void simulateTo(uint32_t t) override {
        if (!stopped) lastTime = t;
    }
};

// Moves a fixed step per call for a number of calls, then stands still.
class StepsThenStands : public Behavior {
public:
    uint32_t step, callsLeft;
    StepsThenStands(PlexObject* owner, uint32_t step, uint32_t calls) : Behavior(owner), step(step), callsLeft(calls) {}
    void simulateTo(uint32_t) override {
        if (callsLeft == 0) return;
        --callsLeft;
        lastTime += step;
    }
};

uint32_t fakeNow = 0;
uint32_t fakeClock() { return fakeNow; }

class StepBudget : public ::testing::Test {
protected:
    void SetUp() override {
        fakeNow = 100000;
        setClockSource(fakeClock);
        forgetStuckWarnings();
    }
    void TearDown() override { setClockSource(nullptr); }
};

const char* const warning = "Warning! stuck behavior!";

int countWarnings(const std::string& printed) {
    int count = 0;
    for (size_t at = printed.find(warning); at != std::string::npos; at = printed.find(warning, at + 1)) ++count;
    return count;
}

// Twenty seconds of frames at a steady gap: no warning, and every
// behaviour ends within one of its steps of the clock.
TEST_F(StepBudget, NoWarningAtSpeedupsOneAndThreeWithFrameGapsUpTo250Ms) {
    for (double speedup : {1.0, 3.0}) {
        for (uint32_t gap : {16u, 33u, 84u, 120u, 250u}) {
            int counter = 1;
            PlexObject saucer("NoName", counter), bunker("NoName", counter), fine("NoName", counter);
            FixedStep& flight = attach<FixedStep>(&saucer, 25u);
            FixedStep& sweep = attach<FixedStep>(&bunker, 31u);
            FixedStep& crawl = attach<FixedStep>(&fine, 1u);
            const std::vector<PlexObject*> world{&saucer, &bunker, &fine};
            SimulationClock clock(fakeNow);
            std::string printed = captureStdout([&] {
                for (uint32_t real = 0; real < 20000; real += gap) {
                    fakeNow += gap;
                    clock.advance(fakeNow, speedup, world);
                }
            });
            EXPECT_EQ(countWarnings(printed), 0) << "speed-up " << speedup << ", frames " << gap << " ms apart\n"
                                                 << printed;
            for (const FixedStep* behavior : {&flight, &sweep, &crawl}) {
                EXPECT_GE(behavior->lastTime, clock.simulatedTime) << "step " << behavior->step;
                EXPECT_LT(behavior->lastTime, clock.simulatedTime + behavior->step) << "step " << behavior->step;
            }
        }
    }
}

// One frame after a long pause (the program stopped, a slow first frame)
// is caught up in full, without a warning.
TEST_F(StepBudget, OneLongGapIsCaughtUpInFull) {
    int counter = 1;
    PlexObject bunker("NoName", counter);
    FixedStep& sweep = attach<FixedStep>(&bunker, 31u);
    std::string printed = captureStdout([&] { EXPECT_EQ(stepBehavior(sweep, 3 * 60000), 5807u); });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(sweep.lastTime, 5807u * 31);
}

TEST_F(StepBudget, AStalledBehaviourWarnsSayingHowFarBehind) {
    int counter = 7;
    PlexObject car("NoName", counter);
    Stopping& drive = attach<Stopping>(&car);
    SimulationClock clock(fakeNow);
    const std::vector<PlexObject*> world{&car};
    captureStdout([&] {
        for (int frame = 0; frame < 10; ++frame) {
            fakeNow += 16;
            clock.advance(fakeNow, 3.0, world);
        }
    });
    ASSERT_EQ(drive.lastTime, clock.simulatedTime);
    drive.stopped = true;
    fakeNow += 16;
    std::string printed = captureStdout([&] { clock.advance(fakeNow, 3.0, world); });
    EXPECT_EQ(printed, "Warning! stuck behavior! NoName-7 is 48 ms behind\n");
}

// A behaviour stalled for good, frame after frame: one warning, then the
// next only once the interval has passed, counting the ones held back.
TEST_F(StepBudget, WarningsComeAtMostOnceAnInterval) {
    int counter = 1;
    PlexObject car("NoName", counter);
    Stopping& drive = attach<Stopping>(&car);
    drive.stopped = true;
    SimulationClock clock(fakeNow);
    const std::vector<PlexObject*> world{&car};
    std::vector<std::string> lines;
    for (int frame = 0; frame < 700; ++frame) {
        fakeNow += 16;
        std::string printed = captureStdout([&] { clock.advance(fakeNow, 1.0, world); });
        if (!printed.empty()) lines.push_back(printed);
    }
    // 700 frames of 16 ms are 11.2 s: warnings at 0, 5 and 10 seconds.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Warning! stuck behavior! NoName-1 is 16 ms behind\n");
    const uint32_t framesPerInterval = stuckWarningIntervalMs / 16 + (stuckWarningIntervalMs % 16 ? 1 : 0);
    EXPECT_EQ(lines[1], "Warning! stuck behavior! NoName-1 is " + std::to_string((framesPerInterval + 1) * 16) +
                            " ms behind (" + std::to_string(framesPerInterval - 1) + " more since the last warning)\n");
    EXPECT_NE(lines[2].find("more since the last warning"), std::string::npos);
}

// The clock wraps after 2^32 ms. Each row steps a behaviour over a stretch
// of simulated time twice: far from the wrap, and starting so far before it
// that the stretch crosses it. Both make the same calls, end the same way
// and print the same, the cap and the stuck rule included.
TEST_F(StepBudget, SteppingIsTheSameAcrossTheClocksWrap) {
    const uint32_t farFromTheWrap = 1000000;
    const struct {
        const char* what;
        uint32_t step;      // per call
        uint32_t moving;    // calls before it stands still; 0 never stands
        int64_t gap;        // from its time to the clock's
        uint32_t calls;
        int64_t ends;       // its time afterwards, from where it started
        int warnings;
    } rows[] = {
        {"a saucer's steps", 25, 0, 1000, 40, 1000, 0},
        {"a sweep's steps, past the time", 31, 0, 100, 4, 124, 0},
        {"steps of a millisecond", 1, 0, 250, 250, 250, 0},
        {"one call to the time", 0, 0, 48, 1, 48, 0},
        {"a gap over the cap", 1, 0, (int64_t{1} << 20) + 5000, 1u << 20, int64_t{1} << 20, 0},
        {"stuck after three steps", 16, 3, 1000, 13, 48, 1},
        {"stuck after one step", 16, 1, 1000, 11, 16, 1},
        {"the clock behind it", 25, 0, -30, 0, 0, 0},
        {"the clock at its time", 25, 0, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        // Far from the wrap, then with the middle of the stretch on it.
        for (const uint32_t start : {farFromTheWrap, static_cast<uint32_t>(-(row.gap / 2))}) {
            const std::string where = std::string(row.what) + (start == farFromTheWrap ? "" : ", across the wrap");
            forgetStuckWarnings();
            int counter = 1;
            PlexObject owner("NoName", counter);
            Behavior* behavior;
            if (row.step == 0)
                behavior = &attach<Behavior>(&owner);
            else
                behavior = &attach<StepsThenStands>(&owner, row.step, row.moving ? row.moving : 0xFFFFFFFFu);
            behavior->lastTime = start;
            uint32_t calls = 0;
            const std::string printed =
                captureStdout([&] { calls = stepBehavior(*behavior, start + static_cast<uint32_t>(row.gap)); });
            EXPECT_EQ(calls, row.calls) << where;
            EXPECT_EQ(static_cast<int32_t>(behavior->lastTime - start), row.ends) << where;
            EXPECT_EQ(countWarnings(printed), row.warnings) << where << "\n" << printed;
        }
    }
}

} // namespace
