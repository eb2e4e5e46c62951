// The pacer's choices from what frames cost: frames are fed at the pace it
// chooses, each costing the CPU time a table gives for the samples in use.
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

struct PacedFrames {
    double cpu = 0.0, real = 0.0;
    int switches = 0; // times the samples changed
    // CPU and real time spent over the last stretch, for the share of a core.
    double stretchCpu = 0.0, stretchReal = 0.0;
};

// Draws frames at the pacer's pace for a stretch of real time.
void runFor(FramePacer& pacer, PacedFrames& run, double milliseconds, const std::function<FrameCost(double)>& costAt) {
    const double end = run.real + milliseconds;
    run.stretchCpu = run.stretchReal = 0.0;
    while (run.real < end) {
        const int before = pacer.samples();
        const FrameCost cost = costAt(run.real);
        const double spent = pacer.samples() > 0 ? cost.withSamples : cost.without;
        const double period = 1000.0 / pacer.framesPerSecond();
        run.cpu += spent;
        run.real += period;
        run.stretchCpu += spent;
        run.stretchReal += period;
        pacer.frameDrawn(run.cpu, run.real);
        if (pacer.samples() != before) ++run.switches;
    }
}

std::function<FrameCost(double)> steady(FrameCost cost) {
    return [cost](double) { return cost; };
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

TEST(FramePacer, APauseBetweenFramesIsNoFramesCost) {
    // Frames that cost 4 ms, then two seconds with no frame (nothing moved)
    // in which the process still spent 40 ms waking up now and then.
    FramePacer pacer(4, false);
    PacedFrames run;
    runFor(pacer, run, 2000.0, steady({6.0, 4.0}));
    ASSERT_EQ(pacer.samples(), 4);
    run.real += 2000.0;
    run.cpu += 40.0;
    runFor(pacer, run, 2000.0, steady({6.0, 4.0}));
    EXPECT_EQ(pacer.samples(), 4);
    EXPECT_DOUBLE_EQ(pacer.costWithSamples(), 6.0);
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

TEST(FramePacer, TellsSoftwareRenderersByName) {
    EXPECT_TRUE(softwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(softwareRenderer("softpipe"));
    EXPECT_TRUE(softwareRenderer("Mesa DRI Intel(R) ... swrast"));
    EXPECT_FALSE(softwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(softwareRenderer("AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49)"));
    EXPECT_FALSE(softwareRenderer(nullptr));
}

} // namespace
