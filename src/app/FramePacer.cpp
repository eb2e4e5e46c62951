#include "app/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace {

// A frame that comes this many periods after the one before follows a pause
// (nothing moved, the window was hidden): the pause is no frame's cost.
const double pauseInPeriods = 2.5;

} // namespace

FramePacer::FramePacer(int samples, bool fixed, double displayRate)
    : most(std::max(samples, 0)), fixed(fixed), display(std::max(displayRate, slowestRate)), current(most),
      rate(display) {}

void FramePacer::restartMeasurement() {
    haveLast = false;
    windowFrames = 0;
}

void FramePacer::fixSamples(int samples) {
    most = current = std::max(samples, 0);
    fixed = true;
    cost[0] = cost[1] = ratio = 0.0;
    lastMeasuredLevel = -1;
    rate = display;
    restartMeasurement();
}

void FramePacer::chooseSamples(int mostSamples) {
    fixSamples(mostSamples);
    fixed = false;
}

void FramePacer::startWithoutSamples(double samplesCostRatio) {
    if (fixed || most == 0) return;
    current = 0;
    ratio = samplesCostRatio;
    restartMeasurement();
}

void FramePacer::frameDrawn(double cpuMilliseconds, double realMilliseconds) {
    const bool afterPause = haveLast && realMilliseconds - lastReal > pauseInPeriods * 1000.0 / rate;
    if (!haveLast || afterPause) {
        // The first frame of a measurement: its cost lies before it.
        haveLast = true;
        windowCpu = cpuMilliseconds;
        windowStart = realMilliseconds;
        windowFrames = 0;
    } else {
        ++windowFrames;
    }
    lastCpu = cpuMilliseconds;
    lastReal = realMilliseconds;
    if (windowFrames > 0 && realMilliseconds - windowStart >= measureMilliseconds) {
        const double costPerFrame = (cpuMilliseconds - windowCpu) / windowFrames;
        windowCpu = cpuMilliseconds;
        windowStart = realMilliseconds;
        windowFrames = 0;
        choose(costPerFrame, realMilliseconds);
    }
}

void FramePacer::choose(double costPerFrame, double now) {
    const int level = current > 0 ? 1 : 0;
    cost[level] = costPerFrame;
    if (lastMeasuredLevel >= 0 && lastMeasuredLevel != level && lastMeasuredCost > 0.0 && costPerFrame > 0.0)
        ratio = level == 1 ? costPerFrame / lastMeasuredCost : lastMeasuredCost / costPerFrame;
    lastMeasuredLevel = level;
    lastMeasuredCost = costPerFrame;

    const double budget = budgetPerSecond();
    // As fast as the budget allows, within the display's rate and never
    // slower than the slowest.
    const double affordable = costPerFrame > 0.0 ? budget / costPerFrame : display;
    const double paced = std::min(display, std::max(slowestRate, affordable));
    if (fixed || most == 0) {
        rate = paced;
        return;
    }
    if (level == 1) {
        if (costPerFrame * display > budget) {
            // The samples do not fit at the display's rate: motion first.
            current = 0;
            droppedAt = now;
            restartMeasurement();
        }
        rate = display;
        return;
    }
    rate = paced;
    if (ratio > 0.0 && now - droppedAt >= holdMilliseconds &&
        costPerFrame * ratio * display <= budget * returnMargin) {
        current = most;
        rate = display;
        restartMeasurement();
    }
}

bool softwareRenderer(const char* renderer) {
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

double processCpuMilliseconds() {
    timespec cpu;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1.0e6;
}

double steadyMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
