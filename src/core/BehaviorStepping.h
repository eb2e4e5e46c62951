// Stepping one behaviour up to a simulated time, and the warning for a
// behaviour that has really stopped moving.
#pragma once

#include <cstdint>

class Behavior;
class PlexObject;

// A behaviour advances by its own fixed step per call, at least a
// millisecond, so covering a gap of g simulated milliseconds takes at most
// g calls. The budget for one stepping is that many calls plus a few: it
// follows the speed-up and the real time between frames, so a slow frame at
// a high speed-up is caught up in full. A gap beyond maxStepCalls (a program
// stopped for many minutes) is caught up over the next frames instead.
const uint32_t stepCallsBeyondGap = 10;
const uint32_t maxStepCalls = 1u << 20;

// Calls in a row that leave the behaviour's time where it was before the
// behaviour counts as stalled for this stepping.
const int stalledCallLimit = 10;

// At most one warning in this many real milliseconds, whatever stalls.
const uint32_t stuckWarningIntervalMs = 5000;

// Calls behaviour.simulateTo(t) until its lastTime reaches t. A behaviour
// that stalls prints "Warning! stuck behavior!" with its owner's name and
// how far behind it is, no more than once every stuckWarningIntervalMs of
// real time (the warnings held back meanwhile are counted in the next one).
// Returns the number of calls made.
uint32_t stepBehavior(Behavior& behavior, uint32_t t);

// As at start-up: the next stall warns at once.
void forgetStuckWarnings();
