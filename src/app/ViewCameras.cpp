#include "app/ViewCameras.h"

#include "core/Platform.h"

#include <cmath>
#include <cstdio>

FollowCam::FollowCam() : PlexObject("follower", sharedNameCounter) { headlampOn = false; }

void FollowCam::cameraMatrix(Mat4& out) {
    if (!target) {
        std::fputs("No object for followcam!", stderr);
        return;
    }
    Vec3 targetPosition(target->transform.m[12], target->transform.m[13], target->transform.m[14]);
    Vec3 ownPosition(transform.m[12], transform.m[13], transform.m[14]);
    Vec3 away;
    subtractVec3(away, ownPosition, targetPosition);
    float length = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
    Vec3 eye;
    if (length < 1.0f) {
        eye = Vec3(targetPosition.x + 10.0f, targetPosition.y + 10.0f, targetPosition.z + 10.0f);
    } else {
        scaleVec3(away, followDistance / length);
        eye = Vec3(targetPosition.x + away.x, targetPosition.y + away.y, targetPosition.z + away.z);
    }
    if (eye.y < minEyeHeight) eye.y = minEyeHeight;
    lookAtMatrix(eye.x, eye.y, eye.z, targetPosition.x, targetPosition.y, targetPosition.z, out);
}

// While C is held the headlamp flips on every idle step.
bool FollowCam::idleStep() {
    if (isKeyDown('c')) headlampOn = !headlampOn;
    return true;
}

int FollowCam::handleEvent(int) { return 0; }

InterestingCam::InterestingCam() : PlexObject("NoName", sharedNameCounter) {}

void InterestingCam::cameraMatrix(Mat4& out) {
    Vec3 eye(500.0f, 500.0f, 500.0f), centre;
    if (target) {
        transformPoint(target->transform, target->sightViewpoint.x, target->sightViewpoint.y,
                       target->sightViewpoint.z, eye.x, eye.y, eye.z);
        transformPoint(target->transform, target->sightTarget.x, target->sightTarget.y, target->sightTarget.z,
                       centre.x, centre.y, centre.z);
    }
    lookAtMatrix(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, out);
}
