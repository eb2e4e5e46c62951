#include "cameras/Orbit.h"

#include "cameras/FlyCamera.h"
#include "cameras/Map.h"

#include <algorithm>
#include <cmath>

namespace {

// The factor that keeps the new distance at least nearest, and, where
// given, the eye's new height between lowest and highest.
float limitedFactor(const Vec3& eye, const Vec3& point, float factor, float lowest, float highest) {
    const float distance = distance3(eye, point);
    if (distance <= 0.0f) return 1.0f;
    factor = std::max(factor, std::min(1.0f, nearestZoom / distance));
    const float rise = eye.y - point.y;
    if (std::fabs(rise) > 1e-6f) {
        // height = point.y + rise * factor
        const float a = (lowest - point.y) / rise, b = (highest - point.y) / rise;
        factor = std::min(std::max(factor, std::min(a, b)), std::max(a, b));
    }
    return factor;
}

} // namespace

void orbitAround(FlyCamera& camera, const Vec3& pivot, float turn, float tilt) {
    // The pivot in the eye's frame, before the turn.
    Mat4 viewing;
    camera.cameraMatrix(viewing);
    float ex, ey, ez;
    transformPoint(viewing, pivot.x, pivot.y, pivot.z, ex, ey, ez);

    camera.yaw += turn;
    camera.pitch = std::max(-orbitMostPitch, std::min(orbitMostPitch, camera.pitch + tilt));

    // The eye that puts the pivot at the same place in the turned frame:
    // pivot = eye + (the eye-frame offset turned into the world).
    camera.position = Vec3(0.0f, 0.0f, 0.0f);
    camera.cameraMatrix(viewing);
    const float* m = viewing.m;
    const Vec3 offset(ex * m[0] + ey * m[1] + ez * m[2], ex * m[4] + ey * m[5] + ez * m[6],
                      ex * m[8] + ey * m[9] + ez * m[10]);
    camera.position = Vec3(pivot.x - offset.x, pivot.y - offset.y, pivot.z - offset.z);
}

void zoomToward(FlyCamera& camera, const Vec3& point, float factor) {
    const Vec3 eye = camera.position;
    factor = limitedFactor(eye, point, factor, -1e30f, 1e30f);
    camera.position = Vec3(point.x + (eye.x - point.x) * factor, point.y + (eye.y - point.y) * factor,
                           point.z + (eye.z - point.z) * factor);
}

Vec3 mapEye(const Map& map) { return Vec3(-map.panX, -map.eyeDepth, map.panY); }

void zoomToward(Map& map, const Vec3& point, float factor) {
    const Vec3 eye = mapEye(map);
    factor = limitedFactor(eye, point, factor, -Map::nearestDepth, -Map::farthestDepth);
    const Vec3 moved(point.x + (eye.x - point.x) * factor, point.y + (eye.y - point.y) * factor,
                     point.z + (eye.z - point.z) * factor);
    map.panX = -moved.x;
    map.eyeDepth = -moved.y;
    map.panY = moved.z;
}
