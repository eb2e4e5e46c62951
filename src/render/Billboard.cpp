#include "render/Billboard.h"

#include <cstring>

void uprightBillboard(const Vec3& anchor, float eyeX, float eyeZ, float matrix[16]) {
    Vec3 facing(eyeX - anchor.x, 0.0f, eyeZ - anchor.z);
    normalizeVec3(facing);
    Vec3 right;
    crossProduct(0.0f, 1.0f, 0.0f, facing.x, facing.y, facing.z, right.x, right.y, right.z);
    normalizeVec3(right);
    const float columns[16] = {
        right.x, right.y, right.z, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, facing.x, facing.y, facing.z, 0.0f,
        anchor.x, anchor.y, anchor.z, 1.0f,
    };
    for (int i = 0; i < 16; ++i) matrix[i] = columns[i];
}

// The eye in the object's frame is -R^T t; only its horizontal place counts.
void eyeOverGround(const float m[16], float& eyeX, float& eyeZ) {
    const float tx = m[12], ty = m[13], tz = m[14];
    eyeX = -(m[0] * tx + m[1] * ty + m[2] * tz);
    eyeZ = -(m[8] * tx + m[9] * ty + m[10] * tz);
}

void billboardMatrix(const float modelview[16], const Vec3& anchor, Mat4& out) {
    const float* m = modelview;
    float eyeX, eyeZ;
    eyeOverGround(m, eyeX, eyeZ);

    // Straight above the anchor the facing direction is too short to scale,
    // so it and the right axis stay near zero and the quad shrinks to a
    // sliver for that frame instead of dividing by zero.
    Vec3 facing(eyeX - anchor.x, 0.0f, eyeZ - anchor.z);
    normalizeVec3(facing);
    Vec3 up(m[1], m[5], m[9]);
    Vec3 right;
    crossProduct(up.x, up.y, up.z, facing.x, facing.y, facing.z, right.x, right.y, right.z);
    normalizeVec3(right);

    const float columns[16] = {right.x,  right.y,  right.z,  0.0f, up.x,     up.y,     up.z,     0.0f,
                               facing.x, facing.y, facing.z, 0.0f, anchor.x, anchor.y, anchor.z, 1.0f};
    std::memcpy(out.m, columns, sizeof columns);
}
