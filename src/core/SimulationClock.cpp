#include "core/SimulationClock.h"

#include "core/PlexObject.h"

#include <cmath>

uint32_t simulationDelta(double speedup, uint32_t elapsed, double& carried) {
    if (!(speedup > 0.0)) return 0;
    // In double precision throughout: the slider's value as it is, so the
    // sum of the steps stays on speed-up times real time however long it runs.
    double total = speedup * static_cast<double>(elapsed) + carried;
    // Decimal speed-ups are not exact in binary, and a sum that should come
    // to a whole millisecond may fall a hair short; a millionth of one is
    // forgiven so such a millisecond is not a whole step late.
    double whole = std::floor(total + 1e-6);
    if (whole < 0.0) whole = 0.0;
    if (whole > static_cast<double>(mostSimulatedStep)) {
        carried = 0.0;
        return mostSimulatedStep;
    }
    carried = total - whole;
    return static_cast<uint32_t>(whole);
}

uint32_t SimulationClock::advance(uint32_t realNow, double speedup, const std::vector<PlexObject*>& world) {
    uint32_t elapsed = realNow - lastRealTime;
    lastRealTime = realNow;
    uint32_t delta = simulationDelta(speedup, elapsed, carried);
    simulatedTime += delta;
    if (delta != 0) simulateTree(world, simulatedTime);
    return delta;
}
