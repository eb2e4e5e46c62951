// The overhead camera: looks straight down on the town and pans with the arrows.
#pragma once

#include "cameras/Framing.h"
#include "core/PlexObject.h"

class Map : public PlexObject {
public:
    // Where the map starts for a town that already fits it, the shipped
    // one: over its middle, near enough that it fills most of the picture
    // at the default field of view (mapHomeFor, Framing.h).
    static constexpr float startPanX = 0.0f, startPanY = 100.0f, startDepth = -720.0f;
    // The wheel zooms by this factor a notch, between these depths.
    static constexpr float wheelZoom = 1.15f, nearestDepth = -150.0f, farthestDepth = -20000.0f;

    int lastClock = 0;
    float panX = startPanX;
    float panY = startPanY;
    float eyeDepth = startDepth; // the ground lies this far in front of the eye
    // Where Home brings it back: the start above, or over the town where
    // that does not show it (mapHomeFor), and the town's extent it was
    // worked out for.
    MapPlace home{startPanX, startPanY, startDepth};
    Extent homeTown;

    Map();

    void cameraMatrix(Mat4& out) override;
    bool idleStep() override;
    int handleEvent(int event) override;
    void resumeIdle() override;
    void returnToStart() override;
    // Ground units the arrow keys pan in a second: the same share of the
    // picture however near or far the map is.
    float panSpeed() const;
};
