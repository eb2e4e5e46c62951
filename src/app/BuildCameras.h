// The cameras' part of build mode: a middle-button drag (or Alt and a
// left-button drag) turns the fly camera round the selection or the place
// under the pointer, the wheel zooms toward the pointer, and the pointer's
// place on the ground shows in the view's corner.
#pragma once

#include "core/Matrix.h"

class GroundPlaceLabel;
class TownViewWidget;

// What the view keeps of it between events.
struct BuildCameraState {
    // Set from a press to its release: the button that orbits, 0 for none.
    int orbitButton = 0;
    int lastX = 0, lastY = 0;
    // The last pivot, for a press over the sky.
    Vec3 pivot;
    bool pivotKnown = false;
    GroundPlaceLabel* label = nullptr; // made when first shown; the main window owns it
};

// Radians the fly camera turns round its pivot for each pixel dragged.
const float orbitPerPixel = 0.01f;
// The wheel's zoom: each notch toward the pointer brings the eye to this
// share of its distance; each notch back takes it as far again.
const float zoomPerNotch = 0.8f;
// Where the pointer is over the sky and the ray meets no ground, the pivot
// stands this far ahead of the eye (when there was none before), and a
// notch of the wheel flies this far along the pointer's ray.
const float pivotAhead = 100.0f;

// Build mode's camera input (the view calls it only in build mode): true
// when the event was used.
bool handleBuildCameraEvent(TownViewWidget& view, int event);

// The place the last frame shows under a point of the view (x, y from its
// top left): the nearest surface drawn there, read from the depth buffer,
// else, over the sky, where the pointer's ray meets the level ground (y 0).
// False where the ray never meets it.
bool groundPointUnder(TownViewWidget& view, int x, int y, Vec3& place);

// Once a paced step: out of build mode the ground place's label goes.
void keepBuildCameraNotes(TownViewWidget& view);
// After the view moved or changed size.
void placeBuildCameraNotes(TownViewWidget& view);
