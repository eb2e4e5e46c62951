#include "cameras/PointerRay.h"

#include <cmath>

namespace {

// The viewing matrix is rigid (a turn and a move), so its inverse turns by
// the transpose: a direction in the eye's frame into the world.
Vec3 eyeToWorldDirection(const Mat4& viewing, const Vec3& d) {
    const float* m = viewing.m;
    return Vec3(d.x * m[0] + d.y * m[1] + d.z * m[2], d.x * m[4] + d.y * m[5] + d.z * m[6],
                d.x * m[8] + d.y * m[9] + d.z * m[10]);
}

float halfHeightSlope(const ViewShape& shape) {
    return std::tan(degToRad(shape.fieldOfView) * 0.5f);
}

// The eye the viewing matrix looks from, in the world.
Vec3 eyeOf(const Mat4& viewing) {
    const float* m = viewing.m;
    return Vec3(-(m[12] * m[0] + m[13] * m[1] + m[14] * m[2]), -(m[12] * m[4] + m[13] * m[5] + m[14] * m[6]),
                -(m[12] * m[8] + m[13] * m[9] + m[14] * m[10]));
}

} // namespace

void pictureSpot(int x, int y, int width, int height, float& across, float& up) {
    across = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 1.0f;
    up = 1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
}

Vec3 rayThrough(const Mat4& viewing, const ViewShape& shape, float across, float up) {
    const float slope = halfHeightSlope(shape);
    Vec3 direction = eyeToWorldDirection(viewing, Vec3(across * slope * shape.aspect, up * slope, -1.0f));
    normalizeVec3(direction);
    return direction;
}

Vec3 pointAtDepth(const Mat4& viewing, const ViewShape& shape, float across, float up, float depth) {
    // The depth buffer holds the perspective division's z, from -1 to 1
    // scaled to 0 to 1; the distance in front of the eye comes back from it.
    const double n = shape.nearPlane, f = shape.farPlane;
    const double z = 2.0 * depth - 1.0;
    const float ahead = static_cast<float>(2.0 * f * n / ((f + n) - z * (f - n)));
    const float slope = halfHeightSlope(shape);
    const Vec3 offset =
        eyeToWorldDirection(viewing, Vec3(across * slope * shape.aspect * ahead, up * slope * ahead, -ahead));
    const Vec3 eye = eyeOf(viewing);
    return Vec3(eye.x + offset.x, eye.y + offset.y, eye.z + offset.z);
}

bool spotOf(const Mat4& viewing, const ViewShape& shape, const Vec3& point, float& across, float& up) {
    float x, y, z;
    transformPoint(viewing, point.x, point.y, point.z, x, y, z);
    if (z >= 0.0f) return false;
    const float slope = halfHeightSlope(shape);
    across = x / (-z * slope * shape.aspect);
    up = y / (-z * slope);
    return true;
}

bool rayMeetsLevel(const Vec3& origin, const Vec3& direction, float height, Vec3& place) {
    if (std::fabs(direction.y) < 1e-6f) return false;
    const float t = (height - origin.y) / direction.y;
    if (t <= 0.0f) return false;
    place = Vec3(origin.x + t * direction.x, height, origin.z + t * direction.z);
    return true;
}
