// The simulated clock: real milliseconds in, scaled by the speed-up, and the
// world's behaviours stepped to the new simulated time. It reads no clock and
// no widget of its own, so the view, the tools and the tests drive it alike.
#pragma once

#include <cstdint>
#include <vector>

class PlexObject;

// How far the simulated clock moves for elapsed real milliseconds at a
// speed-up; the fraction is dropped at every step, never carried.
uint32_t simulationDelta(double speedup, uint32_t elapsed);

class SimulationClock {
public:
    uint32_t lastRealTime; // real time of the previous advance
    uint32_t simulatedTime = 0;

    explicit SimulationClock(uint32_t realNow) : lastRealTime(realNow) {}

    // Moves the simulated clock on by the real time since the previous call
    // times the speed-up, and steps the world when it moved. Both clocks are
    // taken as unsigned 32-bit numbers, so either may wrap. Returns the step.
    uint32_t advance(uint32_t realNow, double speedup, const std::vector<PlexObject*>& world);
};
