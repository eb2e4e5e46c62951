// The free camera the user flies with the mouse and keys.
#pragma once

#include "core/PlexObject.h"

class FlyCamera : public PlexObject {
public:
    float yaw = 0.0f;   // radians; positive turns the view left
    float pitch = 0.0f; // radians; positive tilts the view down
    Vec3 position{0.0f, 10.0f, 0.0f};
    int lastClock = 0;
    int dragButton = 0; // 1 left, 2 middle, 3 right, 0 none
    // Mouse position at the previous press or drag.
    int lastMouseX = 0, lastMouseY = 0;

    FlyCamera();

    void cameraMatrix(Mat4& out) override;
    bool idleStep() override;
    int handleEvent(int event) override;
    void resumeIdle() override;
    void returnToStart() override;

    // Along the line of sight, pitch included; positive is forward.
    void moveForward(float d);
    // The line of sight, of length 1: (-sin yaw cos pitch, -sin pitch,
    // -cos yaw cos pitch).
    Vec3 lineOfSight() const;
    // Along the eye's own axes: +a left, +b down, +c forward.
    void moveRelative(float a, float b, float c);

    // How far one notch of the mouse wheel flies.
    static constexpr float wheelStep = 10.0f;
};
