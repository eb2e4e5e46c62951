// What every object's render and renderAfter are told about the frame.
#pragma once

#include "core/Color.h"

class PlexObject;

struct DrawContext {
    int timeOfDay = 9;
    Color4 skyColor{0.7f, 0.7f, 1.0f, 1.0f};
    Color4 groundColor{0.0f, 84.0f, 24.0f, 1.0f};
    PlexObject* camera = nullptr;
    float fieldOfView = 45.0f;
    int backfaceCull = 0;
    int texturedGround = 0;
    unsigned int defaultProgram = 0;
};
