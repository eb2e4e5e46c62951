/*
 * Fits the frame rate, the samples and the shadows to a budget of processor time. frameDrawn
 * gathers running clock totals into stretches and hands each stretch's mean cost to choose, which
 * sets the rate and drops or restores at most one feature. learnRatio compares successive
 * stretches to find what a feature multiplies the cost by, and that ratio decides whether it can
 * return. Each switch restarts the measurement, so no stretch mixes two settings.
 */
#include "app/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

// A display rate below slowestRate is raised to it, so the limits used when pacing never cross.
FramePacer::FramePacer(int samples, bool fixed, double displayRate)
    : most(std::max(samples, 0)), fixed(fixed), display(std::max(displayRate, slowestRate)), current(most),
      rate(display) {}

void FramePacer::restartMeasurement() {
    haveLast = false;
    measuredCpu = measuredReal = 0.0;
    measuredFrames = 0;
}

// Drops only the interval that spans the pause; the sums gathered so far in this stretch stay.
void FramePacer::paused() { haveLast = false; }

void FramePacer::fixSamples(int samples) {
    most = current = std::max(samples, 0);
    fixed = true;
    // Costs and ratios learnt with the old sample count say nothing about the new one, so learning
    // starts over.
    cost[0] = cost[1] = samplesRatio = slowestRateCores = 0.0;
    measuredBefore = false;
    rate = display;
    restartMeasurement();
}

void FramePacer::chooseSamples(int mostSamples) {
    fixSamples(mostSamples);
    fixed = false;
    // Samples only ever come on top of the shadows.
    if (shadowsChosen && !shadowsOn) current = 0;
}

void FramePacer::startWithoutSamples(double samplesCostRatio) {
    if (!samplesChosen()) return;
    current = 0;
    samplesRatio = samplesCostRatio;
    restartMeasurement();
}

void FramePacer::fixShadows() {
    chooseShadows();
    // Borrows the reset and leaves shadowsOn true; with shadowsChosen cleared, choose can no
    // longer drop them.
    shadowsChosen = false;
}

void FramePacer::chooseShadows() {
    shadowsChosen = true;
    shadowsOn = true;
    shadowsCost[0] = shadowsCost[1] = shadowsRatio = slowestRateCores = 0.0;
    measuredBefore = false;
    rate = display;
    restartMeasurement();
}

void FramePacer::startWithoutShadows(double shadowsCostRatio) {
    if (!shadowsChosen) return;
    shadowsOn = false;
    if (samplesChosen()) current = 0;
    // The caller's estimate stands in for a measured ratio, so shadows can return without ever
    // having been drawn.
    shadowsRatio = shadowsCostRatio;
    restartMeasurement();
}

// Both arguments are running totals, not durations, so a frame's cost is the difference between
// two calls.
void FramePacer::frameDrawn(double cpuMilliseconds, double realMilliseconds) {
    // The first frame, or the first after a pause: its cost lies before it.
    if (haveLast) {
        measuredCpu += cpuMilliseconds - lastCpu;
        measuredReal += realMilliseconds - lastReal;
        ++measuredFrames;
    }
    haveLast = true;
    lastCpu = cpuMilliseconds;
    lastReal = realMilliseconds;
    // Averaging over a stretch keeps one odd frame from switching anything.
    if (measuredFrames > 0 && measuredReal >= measureMilliseconds) {
        const double costPerFrame = measuredCpu / measuredFrames;
        measuredCpu = measuredReal = 0.0;
        measuredFrames = 0;
        choose(costPerFrame, realMilliseconds);
    }
}

void FramePacer::learnRatio(double costPerFrame) {
    const bool withSamples = current > 0;
    // A ratio is learnt only when exactly one feature changed between stretches: 30 ms with
    // samples after 20 ms without gives a samplesRatio of 1.5.
    if (measuredBefore && lastMeasuredCost > 0.0 && costPerFrame > 0.0) {
        if (lastWithShadows == shadowsOn && lastWithSamples != withSamples)
            samplesRatio = withSamples ? costPerFrame / lastMeasuredCost : lastMeasuredCost / costPerFrame;
        else if (lastWithSamples == withSamples && lastWithShadows != shadowsOn)
            shadowsRatio = shadowsOn ? costPerFrame / lastMeasuredCost : lastMeasuredCost / costPerFrame;
    }
    measuredBefore = true;
    lastWithSamples = withSamples;
    lastWithShadows = shadowsOn;
    lastMeasuredCost = costPerFrame;
}

void FramePacer::choose(double costPerFrame, double now) {
    const bool withSamples = current > 0;
    cost[withSamples ? 1 : 0] = costPerFrame;
    shadowsCost[shadowsOn ? 1 : 0] = costPerFrame;
    learnRatio(costPerFrame);

    const double budget = budgetPerSecond();
    // As fast as the budget allows, within the display's rate and never
    // slower than the slowest.
    auto pacedFor = [&](double frameCost) {
        // Budget is processor milliseconds per second: 500 at 20 ms a frame affords 25 frames.
        const double affordable = frameCost > 0.0 ? budget / frameCost : display;
        return std::min(display, std::max(slowestRate, affordable));
    };
    rate = pacedFor(costPerFrame);
    // Nonzero only when even the slowest rate is over budget: 150 ms at 10 a second would be 1.5
    // cores.
    slowestRateCores = costPerFrame * slowestRate > budget ? costPerFrame * slowestRate / 1000.0 : 0.0;

    // What no longer fits goes, the samples first: they stay only at the
    // display's rate, the shadows as long as frames with them fit at the
    // slowest rate.
    if (samplesChosen() && withSamples) {
        if (costPerFrame * display > budget) {
            current = 0;
            droppedAt = now;
            restartMeasurement();
        }
        // Returns even when the samples stay, so shadows are not judged on frames that include
        // chosen samples.
        return;
    }
    if (shadowsChosen && shadowsOn && costPerFrame * slowestRate > budget) {
        shadowsOn = false;
        droppedAt = now;
        restartMeasurement();
        return;
    }
    // What comes back, in the same order reversed, once the frames it would
    // cost fit with room to spare.
    if (now - droppedAt < holdMilliseconds) return;
    // A ratio of 0 means the cost is unknown, and the shadows stay off. The return holds the
    // samples back until the shadows are on again.
    if (shadowsChosen && !shadowsOn) {
        if (shadowsRatio > 0.0 && costPerFrame * shadowsRatio * slowestRate <= budget * returnMargin) {
            shadowsOn = true;
            rate = pacedFor(costPerFrame * shadowsRatio);
            restartMeasurement();
        }
        return;
    }
    // Judged at the full display rate, as when dropping; returnMargin and the hold time keep the
    // samples from flickering on and off.
    if (samplesChosen() && samplesRatio > 0.0 && costPerFrame * samplesRatio * display <= budget * returnMargin) {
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

void describeSlowestRateNeed(double cores, char* text, size_t size) {
    if (size == 0) return;
    // One decimal, as printed: "1.0 core", "1.1 cores".
    const bool one = cores < 1.05;
    std::snprintf(text, size, "%.0f a second needs %.1f %s", FramePacer::slowestRate, cores, one ? "core" : "cores");
}

double processCpuMilliseconds() {
    timespec cpu;
    // Sums the time of all the process's threads, so it can advance faster than the real clock.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1.0e6;
}

double steadyMilliseconds() {
    // A steady clock, since a change of the system time would distort the measured stretches.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
