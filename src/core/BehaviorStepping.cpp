/*
 * Steps a behaviour towards a simulated time by repeated simulateTo calls, until it arrives, uses
 * up its call budget or stalls. A stall goes to warnStalled, whose state is shared by all
 * behaviours and limits the printing by real time. forgetStuckWarnings resets that limit.
 */
#include "core/BehaviorStepping.h"

#include "core/Platform.h"
#include "core/PlexObject.h"
#include "core/SimulationClock.h"

#include <cstdio>

namespace {

bool warnedBefore = false;
uint32_t lastWarningClock = 0;
int warningsHeldBack = 0;

void warnStalled(const Behavior& behavior, uint32_t t) {
    const uint32_t now = realClock();
    // warnedBefore lets the first stall print even while the real clock is still under 5000.
    if (warnedBefore && now - lastWarningClock < stuckWarningIntervalMs) {
        ++warningsHeldBack;
        return;
    }
    const char* name = behavior.owner ? behavior.owner->name.c_str() : "an object";
    if (warningsHeldBack > 0)
        std::printf("Warning! stuck behavior! %s is %u ms behind (%d more since the last warning)\n", name,
                    t - behavior.lastTime, warningsHeldBack);
    else
        std::printf("Warning! stuck behavior! %s is %u ms behind\n", name, t - behavior.lastTime);
    warnedBefore = true;
    lastWarningClock = now;
    warningsHeldBack = 0;
}

} // namespace

uint32_t stepBehavior(Behavior& behavior, uint32_t t) {
    if (!timeIsAfter(t, behavior.lastTime)) return 0;
    const uint32_t gap = t - behavior.lastTime;
    // A gap of 40 allows 50 calls; comparing before adding keeps the sum from overflowing.
    const uint32_t budget = gap < maxStepCalls - stepCallsBeyondGap ? gap + stepCallsBeyondGap : maxStepCalls;
    uint32_t calls = 0;
    int stalledCalls = 0;
    while (timeIsAfter(t, behavior.lastTime) && calls < budget) {
        const uint32_t before = behavior.lastTime;
        behavior.simulateTo(t);
        ++calls;
        // Only a step forward counts as moving; a step back or none does not.
        if (timeIsAfter(behavior.lastTime, before)) {
            // Only stalled calls in a row count, so nine of them and then a step forward give no
            // warning.
            stalledCalls = 0;
        } else if (++stalledCalls >= stalledCallLimit) {
            warnStalled(behavior, t);
            break;
        }
    }
    return calls;
}

void forgetStuckWarnings() {
    // lastWarningClock can keep its value, being read only once warnedBefore is set.
    warnedBefore = false;
    warningsHeldBack = 0;
}
