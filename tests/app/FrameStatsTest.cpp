// Frame figures over half a second, and the overlay's lines.
#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Feeds invented clock times to a fresh FrameStats for each row until frameDrawn() returns true.
// The stretch ends with the frame that reaches 500 ms and is averaged over its real length: with
// gaps of 8 and 133 ms, seven make 431 and the eighth 564, so the mean is 564 / 8 = 70.5 ms.
TEST(FrameStats, AveragesEachHalfSecondOfFrames) {
    const struct {
        const char* what;
        uint32_t start;
        std::vector<uint32_t> gaps; // between frames, repeated until half a second is full
        int frames;                 // frames in the first complete half second
        double milliseconds;
    } cases[] = {
        {"steady 60 a second", 1000, {16, 17, 17}, 30, 500.0 / 30},
        {"single frames of 8 and 133 ms by turns", 1000, {8, 133}, 8, 564.0 / 8},
        {"one long frame", 1000, {900}, 1, 900.0},
        {"across the clock's wrap", 4294967000u, {20}, 25, 20.0},
    };
    for (const auto& c : cases) {
        FrameStats stats;
        uint32_t now = c.start;
        EXPECT_FALSE(stats.frameDrawn(now)) << c.what << ": the first frame only starts the count";
        int frames = 0;
        bool done = false;
        while (!done) {
            // The index is taken before the count goes up, so the first gap is gaps[0]. The
            // unsigned sum may wrap: from 4294967000 the fifteenth step lands on 4, and must still
            // count as 20 ms.
            now += c.gaps[static_cast<size_t>(frames) % c.gaps.size()];
            ++frames;
            done = stats.frameDrawn(now);
            if (!done) {
                EXPECT_FALSE(stats.ready()) << c.what;
            }
            // Ends the test instead of looping forever should the half second never fill.
            ASSERT_LE(frames, 1000) << c.what;
        }
        EXPECT_EQ(frames, c.frames) << c.what;
        EXPECT_TRUE(stats.ready());
        EXPECT_NEAR(stats.frameMilliseconds(), c.milliseconds, 1e-9) << c.what;
        EXPECT_NEAR(stats.framesPerSecond(), 1000.0 / c.milliseconds, 1e-9) << c.what;
    }
}

TEST(FrameStats, TheFiguresStayUntilTheNextHalfSecondIsFull) {
    FrameStats stats;
    uint32_t now = 0;
    // Starts the count, so the fifty calls after it supply fifty gaps of 10 ms, exactly 500 ms.
    stats.frameDrawn(now);
    for (int i = 0; i < 50; ++i) stats.frameDrawn(now += 10); // 20 ms each
    ASSERT_TRUE(stats.ready());
    const double first = stats.frameMilliseconds();
    EXPECT_DOUBLE_EQ(first, 10.0);
    // Slower frames now: nothing changes until their half second is full.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(stats.frameDrawn(now += 50));
    EXPECT_DOUBLE_EQ(stats.frameMilliseconds(), first);
    // Nine gaps of 50 ms made 450; the tenth makes 500, and 500 / 10 is 50 ms. The earlier 10 ms
    // frames have no part in it.
    EXPECT_TRUE(stats.frameDrawn(now += 50));
    EXPECT_DOUBLE_EQ(stats.frameMilliseconds(), 50.0);
    EXPECT_DOUBLE_EQ(stats.framesPerSecond(), 20.0);
}

TEST(FrameStats, OverlayLines) {
    FrameStats measured;
    uint32_t now = 0;
    measured.frameDrawn(now);
    for (int i = 0; i < 30; ++i) measured.frameDrawn(now += 20);
    FrameStats unmeasured;
    const struct {
        ViewFigures figures;
        const char* text;
    } cases[] = {
        {{&measured, 9, 83456, 41, 5},
         "20.0 ms a frame, 50.0 frames a second\nhour 9, simulated time 0:01:23.4\nobjects drawn 41, skipped 5"},
        {{&unmeasured, 21, 0, 0, 0}, "frames: measuring\nhour 21, simulated time 0:00:00.0\nobjects drawn 0, skipped 0"},
        {{nullptr, 0, 4294967295u, 3, 0},
         "frames: measuring\nhour 0, simulated time 1193:02:47.2\nobjects drawn 3, skipped 0"},
        // What the view chose to keep within its budget, and what the user fixed.
        {{&measured, 12, 0, 41, 5, 30.0, 0, true, false, true},
         "20.0 ms a frame, 50.0 frames a second\nhour 12, simulated time 0:00:00.0\nobjects drawn 41, skipped 5\n"
         "pace 30 a second, samples 0 (chosen), shadows off (chosen)"},
        {{&measured, 12, 0, 41, 5, 60.0, 4, false, true, false},
         "20.0 ms a frame, 50.0 frames a second\nhour 12, simulated time 0:00:00.0\nobjects drawn 41, skipped 5\n"
         "pace 60 a second, samples 4 (fixed), shadows on (fixed)"},
        // Frames at 30 a second beyond the budget: what they need, on a line of its own.
        {{&measured, 12, 0, 41, 5, 21.4, 0, true, false, true, 2.31},
         "20.0 ms a frame, 50.0 frames a second\nhour 12, simulated time 0:00:00.0\nobjects drawn 41, skipped 5\n"
         "pace 21 a second, samples 0 (chosen), shadows off (chosen)\n30 a second needs 2.3 cores"},
    };
    for (const auto& c : cases) {
        char text[256];
        formatViewFigures(c.figures, text, sizeof text);
        EXPECT_EQ(std::string(text), c.text);
    }
    // A short buffer gets what fits, ended.
    char shortText[12];
    formatViewFigures(cases[0].figures, shortText, sizeof shortText);
    EXPECT_EQ(std::string(shortText), "20.0 ms a f");
}

} // namespace
