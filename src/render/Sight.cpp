#include "render/Sight.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

bool sphereOutOfSight(const float modelview[16], const float projection[16], const Vec3& centre, float radius) {
    // Clip coordinates straight from the sphere's frame: projection times
    // modelview. Each side of the viewing volume is a plane of rows of that
    // matrix (w + x >= 0, w - x >= 0, and so on), met in the sphere's own
    // frame, where distances keep the radius's units.
    float m[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelview[column * 4 + k];
            m[column * 4 + row] = sum;
        }
    auto rowOf = [&m](int row, float out[4]) {
        for (int column = 0; column < 4; ++column) out[column] = m[column * 4 + row];
    };
    float w[4];
    rowOf(3, w);
    for (int axis = 0; axis < 3; ++axis) {
        float a[4];
        rowOf(axis, a);
        for (float sign : {1.0f, -1.0f}) {
            const float plane[4] = {w[0] + sign * a[0], w[1] + sign * a[1], w[2] + sign * a[2], w[3] + sign * a[3]};
            const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            if (length == 0.0f) continue;
            const float distance = (plane[0] * centre.x + plane[1] * centre.y + plane[2] * centre.z + plane[3]) / length;
            if (distance < -radius) return true;
        }
    }
    return false;
}

float pixelsPerUnitAt(const float modelview[16], const float projection[16], float halfHeight, const Vec3& point) {
    const float* m = modelview;
    const float x = m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12];
    const float y = m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13];
    const float z = m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14];
    const float* p = projection;
    const float w = p[3] * x + p[7] * y + p[11] * z + p[15];
    if (w <= 0.0f) return 0.0f;
    // The picture's height is the projection's second row; the placement's
    // own scale counts too (its y axis, as the eye sees it).
    const float rowScale = std::sqrt(p[1] * p[1] + p[5] * p[5] + p[9] * p[9]);
    const float placementScale = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    return halfHeight * rowScale * placementScale / w;
}

bool sphereBeyondDepth(const float modelview[16], const Vec3& centre, float radius, float depth) {
    const float* m = modelview;
    const float z = m[2] * centre.x + m[6] * centre.y + m[10] * centre.z + m[14];
    // The longest of the placement's axes stretches the radius most.
    float scale = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float* column = &m[axis * 4];
        scale = std::max(scale, std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]));
    }
    return -z - radius * scale > depth;
}
