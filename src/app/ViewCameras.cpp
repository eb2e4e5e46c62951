#include "app/ViewCameras.h"

#include "core/Platform.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <algorithm>
#include <cmath>
#include <cstdio>

FollowCam::FollowCam() : PlexObject("follower", sharedNameCounter) { headlampOn = false; }

bool FollowCam::eyeAndTarget(Vec3& eye, Vec3& targetPosition) {
    if (!target) return false;
    Mat4 placement;
    target->ridePlacement(placement);
    targetPosition = Vec3(placement.m[12], placement.m[13], placement.m[14]);
    Vec3 ownPosition(transform.m[12], transform.m[13], transform.m[14]);
    Vec3 away;
    subtractVec3(away, ownPosition, targetPosition);
    float length = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
    if (length < 1.0f) {
        eye = Vec3(targetPosition.x + 10.0f, targetPosition.y + 10.0f, targetPosition.z + 10.0f);
    } else {
        scaleVec3(away, followDistance / length);
        eye = Vec3(targetPosition.x + away.x, targetPosition.y + away.y, targetPosition.z + away.z);
    }
    if (eye.y < minEyeHeight) eye.y = minEyeHeight;
    return true;
}

void FollowCam::cameraMatrix(Mat4& out) {
    Vec3 eye, targetPosition;
    if (!eyeAndTarget(eye, targetPosition)) {
        std::fputs("No object for followcam!", stderr);
        return;
    }
    lookAtMatrix(eye.x, eye.y, eye.z, targetPosition.x, targetPosition.y, targetPosition.z, out);
}

// While C is held the headlamp flips on every idle step. A new target is
// first seen from behind and above, the way it faces; from then on the eye
// stays where it last looked from, so it trails the target like a tow rope.
bool FollowCam::idleStep() {
    if (isKeyDown('c')) headlampOn = !headlampOn;
    if (target != chasing) {
        chasing = target;
        if (target) {
            Mat4 placement;
            target->ridePlacement(placement);
            const float rise = 0.34f; // about 20 degrees above
            transformPoint(placement, 0.0f, followDistance * std::sin(rise), followDistance * std::cos(rise),
                           transform.m[12], transform.m[13], transform.m[14]);
        }
    }
    Vec3 eye, targetPosition;
    if (eyeAndTarget(eye, targetPosition)) {
        transform.m[12] = eye.x;
        transform.m[13] = eye.y;
        transform.m[14] = eye.z;
    }
    return true;
}

// The wheel zooms: a turn away from the user comes nearer.
int FollowCam::handleEvent(int event) {
    if (event != FL_MOUSEWHEEL || Fl::event_dy() == 0) return 0;
    followDistance *= std::pow(wheelZoom, static_cast<float>(Fl::event_dy()));
    followDistance = std::min(farthest, std::max(nearest, followDistance));
    return 1;
}

void FollowCam::returnToStart() {
    followDistance = startDistance;
    chasing = nullptr;
}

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
