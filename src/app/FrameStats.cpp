/*
 * Averages frame times over stretches of real time and writes the overlay's text from them.
 * frameDrawn keeps the last complete stretch's figures until the next one ends. formatViewFigures
 * builds the optional lines apart, so each is left out by staying empty.
 */
#include "app/FrameStats.h"

#include "app/FramePacer.h"

#include <cstdio>

bool FrameStats::frameDrawn(uint32_t now) {
    if (!started) {
        started = true;
        start = now;
        frames = 0;
        return false;
    }
    // The first call only sets the start, so this counts gaps between frames: calls at 0, 100,
    // 200, 300, 400 and 500 give 5 gaps, 100 ms a frame and 10 frames a second.
    ++frames;
    // Unsigned, so the clock may wrap in between.
    const uint32_t elapsed = now - start;
    if (elapsed < period) return false;
    milliseconds = static_cast<double>(elapsed) / frames;
    perSecond = 1000.0 * frames / static_cast<double>(elapsed);
    averaged = true;
    start = now;
    frames = 0;
    return true;
}

void formatViewFigures(const ViewFigures& figures, char* text, size_t size) {
    if (size == 0) return;
    char frameLine[96];
    if (figures.frames && figures.frames->ready())
        std::snprintf(frameLine, sizeof frameLine, "%.1f ms a frame, %.1f frames a second",
                      figures.frames->frameMilliseconds(), figures.frames->framesPerSecond());
    else
        std::snprintf(frameLine, sizeof frameLine, "frames: measuring");
    // Cut to tenths, not rounded: 3725400 ms is 37254 tenths, shown as 1:02:05.4.
    const uint32_t tenths = figures.simulatedMilliseconds / 100u;
    char choiceLine[96] = "";
    if (figures.pace > 0.0)
        std::snprintf(choiceLine, sizeof choiceLine, "\npace %.0f a second, samples %d (%s), shadows %s (%s)",
                      figures.pace, figures.samples, figures.samplesChosen ? "chosen" : "fixed",
                      figures.shadows ? "on" : "off", figures.shadowsChosen ? "chosen" : "fixed");
    char needLine[64] = "";
    if (figures.pace > 0.0 && figures.coresNeeded > 0.0) {
        // The line feed stays first and the need is written after it, with one byte less to fill.
        std::snprintf(needLine, sizeof needLine, "\n");
        describeSlowestRateNeed(figures.coresNeeded, needLine + 1, sizeof needLine - 1);
    }
    std::snprintf(text, size, "%s\nhour %d, simulated time %u:%02u:%02u.%u\nobjects drawn %d, skipped %d%s%s", frameLine,
                  figures.hour, tenths / 36000u, tenths / 600u % 60u, tenths / 10u % 60u, tenths % 10u,
                  figures.objectsDrawn, figures.objectsSkipped, choiceLine, needLine);
}
