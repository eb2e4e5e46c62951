/*
 * Turns points of the view into world rays and positions, and world spheres back into rectangles
 * of the view. Going out, a point becomes a direction in the eye's frame, which the viewing
 * matrix's transposed rotation carries into the world, starting from the eye's position recovered
 * from the same matrix. Going back, a centre is transformed by the viewing matrix and divided by
 * its distance ahead. Both ways rest on the same focal length and aspect, so they must change
 * together with the projection matrices built here. Nothing is kept between calls.
 */
#include "render/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

float focal(const ViewSetup& view) { return 1.0f / std::tan(degToRad(view.fieldOfView) * 0.5f); }

float aspect(const ViewSetup& view) {
    return static_cast<float>(view.width) / static_cast<float>(std::max(1, view.height));
}

// The view's point on the plane one unit ahead of the eye, in the eye's
// own frame (looking down its -z).
Vec3 eyeDirection(const ViewSetup& view, float x, float y) {
    // Maps 0..width to -1..1; the next line also flips y, which grows downwards in the view but
    // upwards in the eye's frame.
    const float ndcX = 2.0f * x / static_cast<float>(std::max(1, view.width)) - 1.0f;
    const float ndcY = 1.0f - 2.0f * y / static_cast<float>(std::max(1, view.height));
    const float f = focal(view);
    // Left unnormalized: with z at -1, multiplying by a distance ahead lands on the plane at that
    // distance, which pointAtDepth relies on.
    return Vec3(ndcX * aspect(view) / f, ndcY / f, -1.0f);
}

// A direction of the eye's frame in the world's: the viewing matrix's
// rotation is orthonormal, so its inverse is its transpose.
Vec3 worldDirection(const Mat4& viewing, const Vec3& d) {
    const float* m = viewing.m;
    return Vec3(d.x * m[0] + d.y * m[1] + d.z * m[2], d.x * m[4] + d.y * m[5] + d.z * m[6],
                d.x * m[8] + d.y * m[9] + d.z * m[10]);
}

// The eye is the point the viewing matrix sends to the origin: eye x R + t = 0, so it is -t times
// the transposed rotation. This holds only while the matrix has no scale.
Vec3 eyeOf(const Mat4& viewing) {
    const float* m = viewing.m;
    return Vec3(-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]), -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]),
                -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]));
}

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

Ray rayThroughView(const ViewSetup& view, float x, float y) {
    Ray ray;
    ray.origin = eyeOf(view.viewing);
    ray.direction = worldDirection(view.viewing, eyeDirection(view, x, y));
    // rayMeetsSphere takes its dot product with this direction as a length, which is true only of
    // a unit vector.
    normalizeVec3(ray.direction);
    return ray;
}

bool rayMeetsLevel(const Ray& ray, float height, Vec3& point) {
    const float rise = ray.direction.y;
    if (std::fabs(rise) < 1e-6f) return false;
    // From height 10 with a rise of -0.5, level 0 is met at (0 - 10) / -0.5 = 20 along. On a false
    // return the point is left untouched.
    const float along = (height - ray.origin.y) / rise;
    if (along <= 0.0f) return false;
    point = Vec3(ray.origin.x + along * ray.direction.x, height, ray.origin.z + along * ray.direction.z);
    return true;
}

bool rayMeetsSphere(const Ray& ray, const Vec3& centre, float radius) {
    Vec3 toCentre;
    subtractVec3(toCentre, centre, ray.origin);
    const float along = dot(toCentre, ray.direction);
    const float squared = dot(toCentre, toCentre);
    if (squared <= radius * radius) return true;
    // The start is outside the sphere here, so with the centre behind it the ray only moves
    // further away.
    if (along < 0.0f) return false;
    // Pythagoras gives the squared distance from centre to ray: a centre 5 along and 2 aside has
    // 29 - 25 = 4, which a radius of 2 just reaches.
    return squared - along * along <= radius * radius;
}

Vec3 pointAtDepth(const ViewSetup& view, float x, float y, float depth) {
    const float n = view.nearPlane, f = view.farPlane;
    // Depth is far from linear in distance: with planes at 1 and 60000, depth 0.5 lies only about
    // 2 units ahead.
    const float ndcZ = 2.0f * depth - 1.0f;
    const float a = (f + n) / (n - f), b = 2.0f * f * n / (n - f);
    // The eye's distance ahead: where the projection puts this depth.
    const float ahead = b / (ndcZ + a);
    const Vec3 along = worldDirection(view.viewing, eyeDirection(view, x, y));
    const Vec3 eye = eyeOf(view.viewing);
    return Vec3(eye.x + along.x * ahead, eye.y + along.y * ahead, eye.z + along.z * ahead);
}

void viewProjection(const ViewSetup& view, float p[16]) {
    const float f = focal(view), n = view.nearPlane, far = view.farPlane;
    std::fill(p, p + 16, 0.0f);
    p[0] = f / aspect(view);
    p[5] = f;
    p[10] = (far + n) / (n - far);
    // Makes clip w the distance ahead of the eye, the divisor that gives perspective.
    p[11] = -1.0f;
    p[14] = 2.0f * far * n / (n - far);
}

void pickProjection(const ViewSetup& view, float x, float y, float p[16]) {
    float frame[16];
    viewProjection(view, frame);
    // The unit square around the point, in the frame's clip coordinates,
    // stretched over -1..1: x' = (x - cx w) / sx, and so for y.
    const float sx = 1.0f / static_cast<float>(std::max(1, view.width));
    const float sy = 1.0f / static_cast<float>(std::max(1, view.height));
    const float cx = 2.0f * x / static_cast<float>(std::max(1, view.width)) - 1.0f;
    const float cy = 1.0f - 2.0f * y / static_cast<float>(std::max(1, view.height));
    for (int column = 0; column < 4; ++column) {
        const float* in = frame + 4 * column;
        float* out = p + 4 * column;
        // Scaling the offset by w lets it survive the later division by w. At width 800, x = 400
        // gives cx = 0 and sx = 0.00125, so view points 399.5 and 400.5 land on -1 and 1.
        out[0] = (in[0] - cx * in[3]) / sx;
        out[1] = (in[1] - cy * in[3]) / sy;
        // Depth and w pass unchanged, so a depth drawn this way equals the frame's and suits
        // pointAtDepth.
        out[2] = in[2];
        out[3] = in[3];
    }
}

void placeSphere(const Mat4& placement, const Vec3& centre, float radius, Vec3& placedCentre, float& placedRadius) {
    transformPoint(placement, centre.x, centre.y, centre.z, placedCentre.x, placedCentre.y, placedCentre.z);
    float scale = 0.0f;
    for (int row = 0; row < 3; ++row) {
        // With row vectors, each of the first three rows is where a unit axis goes, so its length
        // is that axis's scale.
        const float* r = placement.m + 4 * row;
        scale = std::max(scale, std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]));
    }
    placedRadius = radius * scale;
}

bool sphereViewBox(const ViewSetup& view, const Vec3& centre, float radius, ViewBox& box) {
    const float margin = 3.0f;
    Vec3 eye;
    transformPoint(view.viewing, centre.x, centre.y, centre.z, eye.x, eye.y, eye.z);
    // Past this test every cube corner lies at least nearPlane ahead, so the divisions by -cz
    // below cannot meet zero or flip sign. A sphere wholly behind the eye also takes this branch
    // and gets the whole view.
    if (-eye.z - radius < view.nearPlane) {
        box = {0, 0, view.width, view.height};
        return true;
    }
    // The corners of the cube round the sphere, all ahead of the eye: their
    // outline holds the sphere's.
    const float f = focal(view), across = f / aspect(view);
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    for (int corner = 0; corner < 8; ++corner) {
        const float cx = eye.x + ((corner & 1) ? radius : -radius);
        const float cy = eye.y + ((corner & 2) ? radius : -radius);
        const float cz = eye.z + ((corner & 4) ? radius : -radius);
        const float ndc[2] = {cx * across / -cz, cy * f / -cz};
        for (int axis = 0; axis < 2; ++axis) {
            low[axis] = std::min(low[axis], ndc[axis]);
            high[axis] = std::max(high[axis], ndc[axis]);
        }
    }
    const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
    const float left = std::max(0.0f, (low[0] + 1.0f) * 0.5f * w - margin);
    const float right = std::min(w, (high[0] + 1.0f) * 0.5f * w + margin);
    const float bottom = std::max(0.0f, (low[1] + 1.0f) * 0.5f * h - margin);
    const float top = std::min(h, (high[1] + 1.0f) * 0.5f * h + margin);
    // The margin is already added, so a sphere just outside the edge still counts as seen. The box
    // is not written when false.
    if (right <= left || top <= bottom) return false;
    box.x = static_cast<int>(std::floor(left));
    box.y = static_cast<int>(std::floor(bottom));
    // Measured from the rounded left edge so the box rounds outwards: 10.4 to 20.2 gives x = 10
    // and w = 11, where rounding up the bare width of 9.8 would stop at 20.
    box.w = static_cast<int>(std::ceil(right)) - box.x;
    box.h = static_cast<int>(std::ceil(top)) - box.y;
    return true;
}
