// The two cameras the view owns: one that follows an object and one that
// looks at a sight.
#pragma once

#include "core/PlexObject.h"

class FollowCam : public PlexObject {
public:
    PlexObject* target = nullptr;
    float followDistance = startDistance;
    float minEyeHeight = 15.0f;

    // The wheel moves the eye nearer or farther by this factor a notch,
    // between these distances.
    static constexpr float startDistance = 45.0f, wheelZoom = 1.15f, nearest = 10.0f, farthest = 1000.0f;

    FollowCam();
    // Follows another object from where the eye is now, as though it had
    // always been the one followed (the same thing made anew, say).
    void keepEyeOn(PlexObject* newTarget) {
        target = newTarget;
        chasing = newTarget;
    }
    void cameraMatrix(Mat4& out) override;
    bool idleStep() override;
    int handleEvent(int event) override;
    // Back to the first distance, and seen again from behind and above.
    void returnToStart() override;

private:
    const PlexObject* chasing = nullptr; // the target the eye was placed for
    // The eye: followDistance from the target on the line towards this
    // camera's own position, and never below minEyeHeight.
    bool eyeAndTarget(Vec3& eye, Vec3& targetPosition);
};

class InterestingCam : public PlexObject {
public:
    PlexObject* target = nullptr;

    InterestingCam();
    void cameraMatrix(Mat4& out) override;
};
