// The simulated clock: real milliseconds in, scaled by the speed-up, and the
// world's behaviours stepped to the new simulated time. It reads no clock and
// no widget of its own, so the view, the tools and the tests drive it alike.
#pragma once

#include <cstdint>
#include <vector>

class PlexObject;

// Simulated times wrap after 2^32 milliseconds (49.7 days at speed-up 1,
// 16.6 at speed-up 3): a time is after another when their difference, read
// as a signed number, is positive. Times are never compared with < itself,
// which fails across the wrap.
inline bool timeIsAfter(uint32_t time, uint32_t other) { return static_cast<int32_t>(time - other) > 0; }

// The most the clock moves in one step, about 12 days: after a longer
// pause the rest is not simulated. A behaviour that fell half the clock's
// range behind would seem to be ahead of it and wait for it.
const uint32_t mostSimulatedStep = 1u << 30;

// How far the simulated clock moves for elapsed real milliseconds at a
// speed-up, whole milliseconds only, at most mostSimulatedStep. carried
// holds the fraction of a millisecond left over from the previous step and
// receives the new one, so small speed-ups at short frame gaps still move
// the clock on average.
uint32_t simulationDelta(double speedup, uint32_t elapsed, double& carried);

class SimulationClock {
public:
    uint32_t lastRealTime; // real time of the previous advance
    uint32_t simulatedTime = 0;
    double carried = 0.0; // simulated fraction of a millisecond not yet added

    explicit SimulationClock(uint32_t realNow) : lastRealTime(realNow) {}

    // Moves the simulated clock on by the real time since the previous call
    // times the speed-up, and steps the world, children too, when it moved. Both clocks are
    // taken as unsigned 32-bit numbers, so either may wrap. Returns the step.
    uint32_t advance(uint32_t realNow, double speedup, const std::vector<PlexObject*>& world);

    // The next advance measures from realNow: real time before it is not
    // simulated (a start-up that loads every texture, for one).
    void restartAt(uint32_t realNow) { lastRealTime = realNow; }
};
