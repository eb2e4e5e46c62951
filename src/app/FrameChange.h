// Whether a frame drawn now would show anything the last one did not. The
// view draws only then: a town standing still (speed-up 0) under a camera
// that does not move, with no input, costs no frames.
#pragma once

#include "core/Matrix.h"

#include <cstdint>

class PlexObject;

// What decides a frame's picture, besides the world itself, which only the
// simulated clock changes, and the settings, which change only through
// input.
struct FrameKey {
    const PlexObject* camera = nullptr;
    Mat4 viewing{};
    bool headlamp = false;
    uint32_t simulatedTime = 0;
    // Events the program's windows had been handed by then.
    unsigned long events = 0;
    // Build mode's changes: edits, the selection and what is highlighted.
    unsigned long build = 0;
    int width = 0, height = 0;
};

// True when every part of the two keys is the same.
bool sameFrame(const FrameKey& a, const FrameKey& b);

// Counts every event the toolkit hands any of the program's windows: keys,
// the mouse's buttons, wheel and drags, a control changed by hand; not the
// pointer moving with no button held. Installs its counter the first time.
void countInputEvents();
unsigned long inputEventCount();
// Called after every event counted, so a view resting between slow steps
// can draw at once. One at a time; forgetting it by its data leaves a
// newer one in place.
void onInputEvent(void (*wake)(void*), void* data);
void forgetInputEvent(void* data);
