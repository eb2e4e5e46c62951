// The overhead camera: looks straight down on the town and pans with the arrows.
#pragma once

#include "core/PlexObject.h"

class Map : public PlexObject {
public:
    int lastClock = 0;
    float panX = 0.0f;
    float panY = 0.0f;
    float eyeDepth = -2000.0f; // the ground lies this far in front of the eye

    Map();

    void cameraMatrix(Mat4& out) override;
    bool idleStep() override;
    int handleEvent(int event) override;
    void resumeIdle() override;
};
