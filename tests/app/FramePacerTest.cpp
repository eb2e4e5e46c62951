// The pacer's choices from what frames cost: frames are fed at the pace it
// chooses, each costing the CPU time a table gives for the samples and the
// shadows in use.
#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// CPU milliseconds of one frame with and without samples.
struct FrameCost {
    double withSamples, without;
};

// What one frame costs with what the pacer chose, at a moment of real time.
using CostOf = std::function<double(const FramePacer&, double)>;

struct PacedFrames {
    double cpu = 0.0, real = 0.0;
    int switches = 0; // times the samples (or the shadows) changed
    // CPU and real time spent over the last stretch, for the share of a core.
    double stretchCpu = 0.0, stretchReal = 0.0;
};

// Draws frames at the pacer's pace for a stretch of real time; frames that
// take longer than the pace's period (frameWall real milliseconds) come one
// right after the other.
void runFor(FramePacer& pacer, PacedFrames& run, double milliseconds, const CostOf& costOf, double frameWall = 0.0) {
    const double end = run.real + milliseconds;
    run.stretchCpu = run.stretchReal = 0.0;
    while (run.real < end) {
        const int before = pacer.samples();
        const bool shadowsBefore = pacer.shadows();
        const double spent = costOf(pacer, run.real);
        const double period = std::max(1000.0 / pacer.framesPerSecond(), frameWall);
        run.cpu += spent;
        run.real += period;
        run.stretchCpu += spent;
        run.stretchReal += period;
        pacer.frameDrawn(run.cpu, run.real);
        if (pacer.samples() != before || pacer.shadows() != shadowsBefore) ++run.switches;
    }
}

CostOf steady(FrameCost cost) {
    return [cost](const FramePacer& pacer, double) { return pacer.samples() > 0 ? cost.withSamples : cost.without; };
}

// CPU milliseconds of one frame with nothing dear, with the sun's shadows,
// and with the shadows and the samples.
struct ShadedCost {
    double plain, shadows, both;
};

CostOf shaded(ShadedCost cost) {
    return [cost](const FramePacer& pacer, double) {
        if (pacer.shadows()) return pacer.samples() > 0 ? cost.both : cost.shadows;
        return pacer.samples() > 0 ? cost.both * cost.plain / cost.shadows : cost.plain;
    };
}

TEST(FramePacer, ChoosesSamplesAndPaceFromWhatFramesCost) {
    const struct {
        const char* machine;
        FrameCost cost;
        bool fixed;
        int samples;
        double lowestRate, highestRate;
    } table[] = {
        // A graphics card: the processor barely works, smooth edges at the display's rate.
        {"graphics card", {1.5, 1.0}, false, 4, 60, 60},
        // Samples that just fit at 60 frames a second stay.
        {"samples just fit", {7.0, 3.0}, false, 4, 60, 60},
        // A software renderer: the samples cost too much; without them the
        // frames come as fast as half a core allows.
        {"software renderer", {25.0, 9.0}, false, 0, 49, 51},
        {"cheap frames without samples", {12.0, 4.0}, false, 0, 60, 60},
        // Frames dearer than the budget allows at 30 a second: still 30.
        {"slow machine", {60.0, 20.0}, false, 0, 30, 30},
        // Samples fixed by the user: kept, and the pace slows, but not below 30.
        {"samples fixed", {25.0, 9.0}, true, 4, 30, 30},
        {"samples fixed, cheap", {5.0, 2.0}, true, 4, 60, 60},
    };
    for (const auto& row : table) {
        FramePacer pacer(4, row.fixed);
        PacedFrames run;
        runFor(pacer, run, 3000.0, steady(row.cost));
        runFor(pacer, run, 3000.0, steady(row.cost));
        EXPECT_EQ(pacer.samples(), row.samples) << row.machine;
        EXPECT_GE(pacer.framesPerSecond(), row.lowestRate) << row.machine;
        EXPECT_LE(pacer.framesPerSecond(), row.highestRate) << row.machine;
        EXPECT_LE(run.switches, 1) << row.machine;
        // Half a core at most, wherever frames at 30 a second allow it.
        const double share = run.stretchCpu / run.stretchReal;
        const double cheapest = row.fixed ? row.cost.withSamples : row.cost.without;
        if (cheapest * FramePacer::slowestRate <= 500.0) {
            EXPECT_LE(share, 0.5) << row.machine;
        }
    }
}

TEST(FramePacer, SamplesComeBackOnlyWhenTheyFitWithRoomToSpare) {
    // Dear frames first (the whole town in view), then cheap ones (the sky):
    // the samples, dropped at first, return after the hold.
    FramePacer pacer(4, false);
    PacedFrames run;
    runFor(pacer, run, 3000.0, steady({25.0, 10.0}));
    ASSERT_EQ(pacer.samples(), 0);
    runFor(pacer, run, FramePacer::holdMilliseconds + 2000.0, steady({5.0, 2.0}));
    EXPECT_EQ(pacer.samples(), 4) << "the sky alone is cheap enough for the samples";
    EXPECT_EQ(pacer.framesPerSecond(), 60.0);

    // Frames whose samples would take just over the margin: no swinging
    // to and fro, however long it runs.
    FramePacer steadyPacer(4, false);
    PacedFrames steadyRun;
    runFor(steadyPacer, steadyRun, 60000.0, steady({8.0, 3.2}));
    EXPECT_EQ(steadyPacer.samples(), 0);
    EXPECT_EQ(steadyRun.switches, 1);
}

TEST(FramePacer, APauseTheViewToldOfIsNoFramesCost) {
    // Frames that cost 6 ms, then two seconds with no frame in which the
    // process still spent 40 ms waking up now and then. Told of the pause
    // (the view's steps asked for no frame: nothing moved, the window was
    // hidden), the pacer leaves it out; untold, it was one slow frame, and
    // its cost is measured with the others.
    for (const bool told : {true, false}) {
        FramePacer pacer(4, false);
        PacedFrames run;
        runFor(pacer, run, 2000.0, steady({6.0, 4.0}));
        ASSERT_EQ(pacer.samples(), 4);
        if (told) pacer.paused();
        run.real += 2000.0;
        run.cpu += 40.0;
        pacer.frameDrawn(run.cpu, run.real);
        if (told) {
            // The measurement goes on over the frames on either side.
            EXPECT_DOUBLE_EQ(pacer.costWithSamples(), 6.0);
            runFor(pacer, run, 600.0, steady({6.0, 4.0}));
            EXPECT_DOUBLE_EQ(pacer.costWithSamples(), 6.0);
        } else {
            EXPECT_GT(pacer.costWithSamples(), 6.0);
        }
    }
}

TEST(FramePacer, SlowFramesAreMeasuredAndChosenFrom) {
    // Frames that take longer than the pace, one right after the other, up
    // to five periods at 60 a second: each is measured, the samples and
    // shadows go, and where frames at 30 a second are beyond the budget they
    // still come at 30 a second (or as fast as they can), saying what that needs.
    const struct {
        const char* view;
        ShadedCost cost; // CPU milliseconds a frame
        double frameWall; // real milliseconds a frame
        double rate;
        double coresNeeded;
    } table[] = {
        // The city on the software renderer with every thread: beyond two cores at 30 a second.
        {"a city", {77.0, 230.0, 300.0}, 45.0, 30.0, 2.31},
        {"a dear town", {24.0, 70.0, 90.0}, 44.0, 30.0, 0.72},
        // Slow to come, but within the budget at 30 a second and more.
        {"frames that wait", {10.0, 30.0, 40.0}, 50.0, 45.0, 0.0},
    };
    for (const auto& row : table) {
        FramePacer pacer(4, false);
        pacer.chooseShadows();
        PacedFrames run;
        runFor(pacer, run, 3000.0, shaded(row.cost), row.frameWall);
        runFor(pacer, run, 3000.0, shaded(row.cost), row.frameWall);
        EXPECT_FALSE(pacer.shadows()) << row.view;
        EXPECT_EQ(pacer.samples(), 0) << row.view;
        EXPECT_DOUBLE_EQ(pacer.costWithoutShadows(), row.cost.plain) << row.view;
        EXPECT_NEAR(pacer.framesPerSecond(), row.rate, 1e-9) << row.view;
        EXPECT_NEAR(pacer.coresNeededAtSlowestRate(), row.coresNeeded, 1e-9) << row.view;
    }
}

TEST(FramePacer, SaysWhatThirtyFramesASecondNeed) {
    const struct {
        double cores;
        const char* text;
    } table[] = {
        {0.9, "30 a second needs 0.9 core"},
        {0.46, "30 a second needs 0.5 core"},
        {1.04, "30 a second needs 1.0 core"},
        {1.06, "30 a second needs 1.1 cores"},
        {2.31, "30 a second needs 2.3 cores"},
    };
    for (const auto& row : table) {
        char text[64];
        describeSlowestRateNeed(row.cores, text, sizeof text);
        EXPECT_EQ(std::string(text), row.text);
    }
    char shortText[8];
    describeSlowestRateNeed(0.9, shortText, sizeof shortText);
    EXPECT_EQ(std::string(shortText), "30 a se");
}

TEST(FramePacer, HandsTheChoiceBackAndForth) {
    FramePacer pacer(4, false);
    PacedFrames run;
    runFor(pacer, run, 3000.0, steady({25.0, 9.0}));
    ASSERT_EQ(pacer.samples(), 0);
    pacer.fixSamples(2);
    runFor(pacer, run, 3000.0, steady({25.0, 9.0}));
    EXPECT_EQ(pacer.samples(), 2);
    EXPECT_TRUE(pacer.samplesFixed());
    pacer.chooseSamples(4);
    EXPECT_EQ(pacer.samples(), 4) << "a fresh choice starts from the most";
    runFor(pacer, run, 3000.0, steady({25.0, 9.0}));
    EXPECT_EQ(pacer.samples(), 0);
    // None to choose from: the pace alone is chosen.
    FramePacer none(0, false);
    PacedFrames noneRun;
    runFor(none, noneRun, 3000.0, steady({25.0, 12.0}));
    EXPECT_EQ(none.samples(), 0);
    EXPECT_NEAR(none.framesPerSecond(), 450.0 / 12.0, 0.5);
}

TEST(FramePacer, KeepsToTheDisplaysRate) {
    FramePacer fast(4, false, 144.0);
    PacedFrames run;
    runFor(fast, run, 3000.0, steady({1.0, 0.5}));
    EXPECT_EQ(fast.samples(), 4);
    EXPECT_EQ(fast.framesPerSecond(), 144.0);
}

TEST(FramePacer, ASoftwareRendererStartsWithoutSamplesAndGainsThemOnlyWhereTheyFit) {
    const struct {
        const char* view;
        FrameCost cost;
        int samples;
    } table[] = {
        {"the town", {25.0, 9.0}, 0},
        // The sky alone: 2 ms frames leave room for samples at 2.5 times.
        {"the sky", {5.0, 2.0}, 4},
    };
    for (const auto& row : table) {
        FramePacer pacer(4, false);
        pacer.startWithoutSamples(softwareSamplesCost);
        EXPECT_EQ(pacer.samples(), 0) << row.view << ": the first frame";
        PacedFrames run;
        runFor(pacer, run, FramePacer::holdMilliseconds + 3000.0, steady(row.cost));
        EXPECT_EQ(pacer.samples(), row.samples) << row.view;
        EXPECT_LE(run.switches, 1) << row.view;
    }
    // Samples fixed by the user are kept from the first frame on.
    FramePacer fixed(4, true);
    fixed.startWithoutSamples(softwareSamplesCost);
    EXPECT_EQ(fixed.samples(), 4);
}

TEST(FramePacer, KeepsTheShadowsWhileTheyFitAtThirtyFramesASecond) {
    const struct {
        const char* machine;
        ShadedCost cost;
        bool shadows;
        int samples;
        double lowestRate, highestRate;
    } table[] = {
        {"graphics card", {1.0, 1.5, 2.0}, true, 4, 60, 60},
        // Shadows fit at 30 to 60 frames a second, samples on top do not.
        {"shadows fit", {6.0, 11.0, 25.0}, true, 0, 40, 42},
        // The software renderer measured: the shadows take three times the
        // frame, and at 30 a second that is beyond half a core.
        {"software renderer", {14.0, 42.0, 60.0}, false, 0, 32, 33},
        // Too dear at 30 a second even without: the fewest frames, nothing dear.
        {"slow machine", {20.0, 60.0, 90.0}, false, 0, 30, 30},
    };
    for (const auto& row : table) {
        FramePacer pacer(4, false);
        pacer.chooseShadows();
        PacedFrames run;
        runFor(pacer, run, 3000.0, shaded(row.cost));
        runFor(pacer, run, FramePacer::holdMilliseconds + 3000.0, shaded(row.cost));
        EXPECT_EQ(pacer.shadows(), row.shadows) << row.machine;
        EXPECT_EQ(pacer.samples(), row.samples) << row.machine;
        EXPECT_GE(pacer.framesPerSecond(), row.lowestRate) << row.machine;
        EXPECT_LE(pacer.framesPerSecond(), row.highestRate) << row.machine;
        EXPECT_LE(run.switches, 2) << row.machine;
        if (row.cost.plain * FramePacer::slowestRate <= 500.0) {
            EXPECT_LE(run.stretchCpu / run.stretchReal, 0.5) << row.machine;
        }
    }
}

TEST(FramePacer, ShadowsComeBackBeforeTheSamplesAndOnlyWhereTheyFit) {
    // A software renderer starts without both; a view of the sky alone is
    // cheap enough for the shadows, then for the samples on top.
    FramePacer sky(4, false);
    sky.chooseShadows();
    sky.startWithoutSamples(softwareSamplesCost);
    sky.startWithoutShadows(softwareShadowsCost);
    ASSERT_FALSE(sky.shadows());
    ASSERT_EQ(sky.samples(), 0);
    PacedFrames run;
    std::string order;
    const CostOf cheap = shaded(ShadedCost{1.0, 2.0, 4.0});
    const CostOf noting = [&](const FramePacer& pacer, double now) {
        if (pacer.shadows() && order.find('s') == std::string::npos) order += 's';
        if (pacer.samples() > 0 && order.find('4') == std::string::npos) order += '4';
        return cheap(pacer, now);
    };
    runFor(sky, run, 2 * FramePacer::holdMilliseconds, noting);
    EXPECT_TRUE(sky.shadows());
    EXPECT_EQ(sky.samples(), 4);
    EXPECT_EQ(order, "s4") << "the shadows first, the samples on top";

    // The town on the software renderer: neither comes back, however long it runs.
    FramePacer town(4, false);
    town.chooseShadows();
    town.startWithoutSamples(softwareSamplesCost);
    town.startWithoutShadows(softwareShadowsCost);
    PacedFrames townRun;
    runFor(town, townRun, 60000.0, shaded(ShadedCost{14.0, 42.0, 60.0}));
    EXPECT_FALSE(town.shadows());
    EXPECT_EQ(town.samples(), 0);
    EXPECT_EQ(townRun.switches, 0);
    EXPECT_LE(townRun.stretchCpu / townRun.stretchReal, 0.5);
}

TEST(FramePacer, ShadowsTheUserChoseStayWhateverTheyCost) {
    FramePacer pacer(4, false);
    pacer.chooseShadows();
    PacedFrames run;
    runFor(pacer, run, 3000.0, shaded(ShadedCost{14.0, 42.0, 60.0}));
    ASSERT_FALSE(pacer.shadows());
    pacer.fixShadows();
    EXPECT_TRUE(pacer.shadows());
    EXPECT_TRUE(pacer.shadowsFixed());
    runFor(pacer, run, 2 * FramePacer::holdMilliseconds, shaded(ShadedCost{14.0, 42.0, 60.0}));
    EXPECT_TRUE(pacer.shadows());
    EXPECT_EQ(pacer.samples(), 0);
    EXPECT_EQ(pacer.framesPerSecond(), FramePacer::slowestRate);
    // Shadows left to the user are never started without.
    pacer.startWithoutShadows(softwareShadowsCost);
    EXPECT_TRUE(pacer.shadows());
    // A pacer that was never handed the shadows leaves them on.
    FramePacer plain(4, false);
    EXPECT_TRUE(plain.shadows());
    EXPECT_TRUE(plain.shadowsFixed());
}

TEST(FramePacer, TellsSoftwareRenderersByName) {
    EXPECT_TRUE(softwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(softwareRenderer("softpipe"));
    EXPECT_TRUE(softwareRenderer("Mesa DRI Intel(R) ... swrast"));
    EXPECT_FALSE(softwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(softwareRenderer("AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49)"));
    EXPECT_FALSE(softwareRenderer(nullptr));
}

} // namespace
