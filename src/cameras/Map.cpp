#include "cameras/Map.h"

#include "core/Platform.h"

#include <FL/Enumerations.H>

Map::Map() : PlexObject("Map", sharedNameCounter) { canRide = true; }

void Map::cameraMatrix(Mat4& out) {
    // World x to the right, world -z up the screen, world y towards the eye.
    translationMatrix(out, panX, panY, eyeDepth);
    out.m[0] = 1.0f;
    out.m[5] = 0.0f;
    out.m[6] = 1.0f;
    out.m[9] = -1.0f;
    out.m[10] = 0.0f;
}

bool Map::idleStep() {
    int now = static_cast<int>(realClock());
    uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(lastClock);
    lastClock = now;
    float t = static_cast<float>(elapsed / 30.0);
    float step = t * 50.0f;
    bool moved = false;
    if (isKeyDown(FL_Left)) { panX -= step; moved = true; }
    if (isKeyDown(FL_Right)) { panX += step; moved = true; }
    if (isKeyDown(FL_Up)) { panY += step; moved = true; }
    if (isKeyDown(FL_Down)) { panY -= step; moved = true; }
    return moved;
}

void Map::resumeIdle() { lastClock = static_cast<int>(realClock()); }

// Every event counts as used, so the view redraws on each one.
int Map::handleEvent(int) { return 1; }
