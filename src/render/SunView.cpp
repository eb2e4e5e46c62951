#include "render/SunView.h"

#include <algorithm>
#include <cmath>

namespace {

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vec3 along(const Vec3& a, const Vec3& b, float t) {
    return Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// A point of normalized device coordinates back in the world; false where
// it lies at infinity.
bool unproject(const Mat4& inverse, float x, float y, float z, Vec3& out) {
    const float* m = inverse.m;
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (std::fabs(w) < 1e-12f) return false;
    out = Vec3((m[0] * x + m[4] * y + m[8] * z + m[12]) / w, (m[1] * x + m[5] * y + m[9] * z + m[13]) / w,
               (m[2] * x + m[6] * y + m[10] * z + m[14]) / w);
    return true;
}

// The extent of the points it is shown, in the sun's frame.
struct SunExtent {
    Vec3 across, up, towardsSun;
    float top = 0.0f;
    float minX = 0, maxX = 0, minY = 0, maxY = 0, lowest = 0, highest = 0;
    bool any = false;

    void add(const Vec3& p) {
        const float x = dot(p, across), y = dot(p, up), depth = dot(p, towardsSun);
        // Whatever can shade this point stands on the sun's ray through it,
        // no higher than the top of the slab.
        const float casterDepth = depth + (top - p.y) / towardsSun.y;
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            lowest = depth;
            highest = casterDepth;
            any = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        lowest = std::min(lowest, depth);
        highest = std::max(highest, casterDepth);
    }

    // The part of the segment from a to b between the two heights.
    void addClipped(const Vec3& a, const Vec3& b, float low, float high) {
        float t0 = 0.0f, t1 = 1.0f;
        const float dy = b.y - a.y;
        if (dy == 0.0f) {
            if (a.y < low || a.y > high) return;
        } else {
            float enter = (low - a.y) / dy, leave = (high - a.y) / dy;
            if (enter > leave) std::swap(enter, leave);
            t0 = std::max(t0, enter);
            t1 = std::min(t1, leave);
            if (t0 > t1) return;
        }
        add(along(a, b, t0));
        add(along(a, b, t1));
    }
};

} // namespace

bool fitSunView(const Vec3& towardsSun, const Mat4& eyeViewProjection, float groundHeight, float topHeight,
                float shadowDistance, int mapSize, SunView& out) {
    Vec3 d = towardsSun;
    const float length = std::sqrt(dot(d, d));
    if (length <= 0.0f) return false;
    scaleVec3(d, 1.0f / length);
    if (d.y < lowestShadowingSun || mapSize < 16) return false;

    // The map's up is north (world -z) as far as the sun allows, so that
    // the sun going round turns the map as little as it can.
    Vec3 north(0.0f, 0.0f, -1.0f);
    if (std::fabs(dot(north, d)) > 0.99f) north = Vec3(1.0f, 0.0f, 0.0f);
    Vec3 up = along(Vec3(), d, -dot(north, d));
    up = Vec3(north.x + up.x, north.y + up.y, north.z + up.z);
    normalizeVec3(up);
    const Vec3 across = cross(up, d);

    Mat4 inverse = eyeViewProjection;
    if (!invertMatrix(inverse, false)) return false;
    const float cornerX[4] = {-1, 1, 1, -1}, cornerY[4] = {-1, -1, 1, 1};
    Vec3 nearCorner[4], farCorner[4];
    for (int i = 0; i < 4; ++i) {
        if (!unproject(inverse, cornerX[i], cornerY[i], -1.0f, nearCorner[i])) return false;
        Vec3 far;
        if (!unproject(inverse, cornerX[i], cornerY[i], 1.0f, far)) return false;
        const float reach = distance3(nearCorner[i], far);
        farCorner[i] = reach > shadowDistance ? along(nearCorner[i], far, shadowDistance / reach) : far;
    }

    SunExtent extent;
    extent.across = across;
    extent.up = up;
    extent.towardsSun = d;
    extent.top = topHeight;
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        extent.addClipped(nearCorner[i], nearCorner[next], groundHeight, topHeight);
        extent.addClipped(farCorner[i], farCorner[next], groundHeight, topHeight);
        extent.addClipped(nearCorner[i], farCorner[i], groundHeight, topHeight);
    }
    if (!extent.any) return false;

    // Square texels; a margin of a few texels for the filter's taps; the
    // size in coarse steps and the middle on whole texels.
    const float sizeStep = 32.0f;
    float half = std::max(extent.maxX - extent.minX, extent.maxY - extent.minY) * 0.5f;
    half = std::max(sizeStep, std::ceil(half * (1.0f + 8.0f / static_cast<float>(mapSize)) / sizeStep) * sizeStep);
    const float texel = 2.0f * half / static_cast<float>(mapSize);
    const float middleX = std::floor((extent.minX + extent.maxX) * 0.5f / texel) * texel;
    const float middleY = std::floor((extent.minY + extent.maxY) * 0.5f / texel) * texel;
    const float nearest = extent.highest + 1.0f, farthest = extent.lowest - 1.0f;
    const float range = nearest - farthest;

    float* m = out.viewProjection.m;
    m[0] = across.x / half;
    m[4] = across.y / half;
    m[8] = across.z / half;
    m[12] = -middleX / half;
    m[1] = up.x / half;
    m[5] = up.y / half;
    m[9] = up.z / half;
    m[13] = -middleY / half;
    m[2] = -2.0f * d.x / range;
    m[6] = -2.0f * d.y / range;
    m[10] = -2.0f * d.z / range;
    m[14] = (nearest + farthest) / range;
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
    out.texelSize = texel;
    out.depthRange = range;
    return true;
}
