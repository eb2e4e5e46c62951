// How often the view draws, with how many samples per pixel, and whether with
// the sun's shadows, chosen from what its frames cost. The program keeps
// within a share of one core on average (the whole process: its own work and
// the GL driver's, which on a software renderer is most of it), never drawing
// fewer than 30 frames a second while anything moves. Smooth motion comes
// first, the look of the hour second, smooth edges third: the samples stay
// only while the frames they cost fit at the display's rate, the shadows
// while theirs fit at 30 a second; without them the pace is as fast as the
// budget allows. On a graphics card a frame costs the processor little, and
// the view keeps both at the display's rate.
//
// A frame longer than the pace is a slow frame, measured like any other;
// only a pause (a step that asked for no frame: nothing moved, the window
// hidden) is left out of the measurement, and the view says when one came.
// Where no pace keeps both 30 frames a second and the budget, the frames
// keep 30 a second and the pacer says what that needs.
//
// The pacer reads no clock of its own: the view hands it the process's CPU
// time and the real time after every frame, so tests can drive it by hand.
#pragma once

#include <cstddef>

class FramePacer {
public:
    // Share of one core the frames may take on average.
    static constexpr double budgetShare = 0.45;
    // Fewest frames a second while anything moves, whatever they cost.
    static constexpr double slowestRate = 30.0;
    // Real milliseconds of frames a cost is measured over.
    static constexpr double measureMilliseconds = 500.0;
    // Samples or shadows come back only when their frames are expected to
    // take at most this part of the budget, so the choice does not swing to and fro.
    static constexpr double returnMargin = 0.8;
    // Real milliseconds after dropping either before they are tried again.
    static constexpr double holdMilliseconds = 5000.0;

    // samples: the most samples per pixel the view draws with. fixed: always
    // those (the user chose them); only the pace is chosen. The sun's
    // shadows are the user's alone until chooseShadows hands them over.
    FramePacer(int samples, bool fixed, double displayRate = 60.0);

    // After each frame drawn at the pace: the process's CPU milliseconds and
    // the real milliseconds, both read just then.
    void frameDrawn(double cpuMilliseconds, double realMilliseconds);
    // A paced step asked for no frame: the time from the last frame to the
    // next is a pause, no frame's cost.
    void paused();

    int samples() const { return current; }
    double framesPerSecond() const { return rate; }
    double framePeriodSeconds() const { return 1.0 / rate; }
    // CPU milliseconds a frame took when last measured with and without the
    // samples; 0 while not yet measured.
    double costWithSamples() const { return cost[1]; }
    double costWithoutSamples() const { return cost[0]; }
    bool samplesFixed() const { return fixed; }
    double displayRate() const { return display; }
    // Cores that frames at 30 a second take, from the last measurement,
    // when that is beyond the budget (no choice keeps both); 0 otherwise.
    double coresNeededAtSlowestRate() const { return slowestRateCores; }

    // The user fixes the samples, or hands the choice back.
    void fixSamples(int samples);
    void chooseSamples(int mostSamples);
    // On a renderer known to be slow with samples: the first frames go
    // without them (the first one above all, which also loads the town),
    // and the samples come back only once measured frames leave room for
    // them at the given cost, samples over none. Nothing when fixed.
    void startWithoutSamples(double samplesCostRatio);

    // Whether the sun's shadows may be drawn. When the pacer chooses, they
    // go after the samples, once frames with them no longer fit at 30 a
    // second, and come back as the samples do; the samples need them (the
    // look of the hour before smooth edges).
    bool shadows() const { return shadowsOn; }
    bool shadowsFixed() const { return !shadowsChosen; }
    double costWithShadows() const { return shadowsCost[1]; }
    double costWithoutShadows() const { return shadowsCost[0]; }
    // The user decides (the pacer always lets them be drawn), or the pacer
    // does, starting with them.
    void fixShadows();
    void chooseShadows();
    // As startWithoutSamples, for the shadows (and the samples with them).
    void startWithoutShadows(double shadowsCostRatio);

private:
    int most;
    bool fixed;
    double display;
    int current;
    double rate;
    bool shadowsChosen = false, shadowsOn = true;
    double cost[2] = {0.0, 0.0};        // index 1: with samples
    double shadowsCost[2] = {0.0, 0.0}; // index 1: with shadows
    // Cost with over cost without, from two measurements taken one right
    // after the other that differ in that alone; 0 while unknown.
    double samplesRatio = 0.0, shadowsRatio = 0.0;
    // The measurement under way: CPU and real time from one frame to the
    // next, added up over the frames that followed a frame, not a pause.
    double measuredCpu = 0.0, measuredReal = 0.0, lastCpu = 0.0, lastReal = 0.0;
    int measuredFrames = 0;
    bool haveLast = false;
    double slowestRateCores = 0.0;
    // What the last finished measurement was taken with, for the ratios.
    bool measuredBefore = false, lastWithSamples = false, lastWithShadows = false;
    double lastMeasuredCost = 0.0;
    double droppedAt = -1e300;

    bool samplesChosen() const { return !fixed && most > 0; }
    void restartMeasurement();
    void learnRatio(double costPerFrame);
    void choose(double costPerFrame, double now);
    double budgetPerSecond() const { return budgetShare * 1000.0; }
};

// Whether a GL_RENDERER string names a renderer that draws on the
// processor, where samples per pixel cost about their number over.
bool softwareRenderer(const char* renderer);
// What samples and the sun's shadows cost on such a renderer, as a share
// of frames without them.
constexpr double softwareSamplesCost = 2.5;
constexpr double softwareShadowsCost = 2.5;

// What frames at 30 a second need, when beyond the budget, as F3 and the
// bench say it: "30 a second needs 0.9 core". Written into text (never more
// than size bytes, always ended); no allocation.
void describeSlowestRateNeed(double cores, char* text, size_t size);

// The clocks the view hands the pacer: CPU time of every thread of the
// process (the renderer's too), and monotonic real time, in milliseconds.
double processCpuMilliseconds();
double steadyMilliseconds();
