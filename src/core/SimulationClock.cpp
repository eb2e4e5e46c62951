#include "core/SimulationClock.h"

#include "core/PlexObject.h"

uint32_t simulationDelta(double speedup, uint32_t elapsed) {
    float s = static_cast<float>(speedup);
    double product = static_cast<double>(s) * static_cast<double>(elapsed);
    if (!(product > 0.0)) return 0;
    // Truncated toward zero; only the low 32 bits count.
    return static_cast<uint32_t>(static_cast<uint64_t>(product));
}

uint32_t SimulationClock::advance(uint32_t realNow, double speedup, const std::vector<PlexObject*>& world) {
    uint32_t elapsed = realNow - lastRealTime;
    lastRealTime = realNow;
    uint32_t delta = simulationDelta(speedup, elapsed);
    simulatedTime += delta;
    if (delta != 0)
        for (PlexObject* object : world) object->simulateTo(simulatedTime);
    return delta;
}
