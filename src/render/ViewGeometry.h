// Where the view's points lie in the world: the ray from the eye through a
// point of the view, where it meets level ground or an object's reach, the
// world point at a depth read back, and the part of the view a sphere
// covers. Arithmetic only, so the pick, the highlight and the pointer's
// drags share one reading of the view's projection.
#pragma once

#include "core/Matrix.h"

// A view as the frame draws it: its viewing matrix and a perspective of the
// field of view (degrees, across its height) over width x height, with the
// near and far planes the frame uses. Points of the view are measured from
// its upper left corner in the units of width and height.
struct ViewSetup {
    Mat4 viewing;
    float fieldOfView = 45.0f;
    int width = 1, height = 1;
    float nearPlane = 1.0f, farPlane = 60000.0f;
};

// A half line from origin along direction (of unit length).
struct Ray {
    Vec3 origin, direction;
};

Ray rayThroughView(const ViewSetup& view, float x, float y);
// Where the ray meets the level plane at this height, ahead of its start;
// false when it runs level or away from it.
bool rayMeetsLevel(const Ray& ray, float height, Vec3& point);
// Whether the ray passes within radius of the centre, ahead of its start
// (or starts inside the sphere).
bool rayMeetsSphere(const Ray& ray, const Vec3& centre, float radius);
// The world point on the ray through the view's point (x, y) at the window
// depth (0 at the near plane, 1 at the far) that the frame's projection gives.
Vec3 pointAtDepth(const ViewSetup& view, float x, float y, float depth);

// The projection that shows only the square of one unit around the view's
// point (x, y), stretched over a whole target: for drawing that one pixel
// alone, as GL's column-major array.
void pickProjection(const ViewSetup& view, float x, float y, float projection[16]);
// The frame's own projection, as GL's column-major array.
void viewProjection(const ViewSetup& view, float projection[16]);

// The part of the view (x, y from the lower left, as GL's scissor counts)
// that a sphere in the world may cover, a few units wider; the whole view
// when the sphere reaches the eye's side of the near plane. False when it
// is wholly out of the view.
struct ViewBox {
    int x = 0, y = 0, w = 0, h = 0;
};
bool sphereViewBox(const ViewSetup& view, const Vec3& centre, float radius, ViewBox& box);
// The sphere's centre placed in the world by the matrix (row vectors, as
// Mat4 holds them), its radius grown by the matrix's largest scale.
void placeSphere(const Mat4& placement, const Vec3& centre, float radius, Vec3& placedCentre, float& placedRadius);
