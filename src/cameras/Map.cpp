#include "cameras/Map.h"

#include "core/Platform.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <algorithm>
#include <cmath>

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
    const float step = static_cast<float>(elapsed / 1000.0) * panSpeed();
    bool moved = false;
    if (isKeyDown(FL_Left)) { panX -= step; moved = true; }
    if (isKeyDown(FL_Right)) { panX += step; moved = true; }
    if (isKeyDown(FL_Up)) { panY += step; moved = true; }
    if (isKeyDown(FL_Down)) { panY -= step; moved = true; }
    return moved;
}

void Map::resumeIdle() { lastClock = static_cast<int>(realClock()); }

void Map::returnToStart() { placeMap(*this, home); }

// A third of the ground the eye's depth spans: at the default field of view
// about a third of the picture's height a second.
float Map::panSpeed() const { return 0.3f * -eyeDepth; }

// The wheel zooms: a turn away from the user comes nearer. Every event
// counts as used, so the view redraws on each one.
int Map::handleEvent(int event) {
    if (event == FL_MOUSEWHEEL && Fl::event_dy() != 0) {
        eyeDepth *= std::pow(wheelZoom, static_cast<float>(Fl::event_dy()));
        eyeDepth = std::min(nearestDepth, std::max(farthestDepth, eyeDepth));
    }
    return 1;
}
