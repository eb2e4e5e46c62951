// From a place in the picture to the world and back: the ray through a
// pixel, the point a depth buffer's value stands for, where a ray meets
// level ground. The view's projection is a perspective one (gluPerspective).
#pragma once

#include "core/Matrix.h"

// The view's projection: its vertical field of view in degrees, its width
// over its height, and its near and far planes.
struct ViewShape {
    float fieldOfView = 45.0f;
    float aspect = 1.0f;
    float nearPlane = 1.0f, farPlane = 60000.0f;
};

// A place in the picture, across and up from -1 to 1 (the middle is 0, 0),
// for the pixel at (x, y) from the top left of a picture width x height.
void pictureSpot(int x, int y, int width, int height, float& across, float& up);

// The ray from the eye through a place in the picture: its direction in
// the world, of length 1.
Vec3 rayThrough(const Mat4& viewing, const ViewShape& shape, float across, float up);
// The world point drawn at a place in the picture whose depth buffer holds
// depth (0 on the near plane, 1 on the far one).
Vec3 pointAtDepth(const Mat4& viewing, const ViewShape& shape, float across, float up, float depth);
// Where a point of the world falls in the picture; false when it is not in
// front of the eye.
bool spotOf(const Mat4& viewing, const ViewShape& shape, const Vec3& point, float& across, float& up);
// Where the ray from origin along direction meets the level plane y =
// height, ahead of origin; false when it never does.
bool rayMeetsLevel(const Vec3& origin, const Vec3& direction, float height, Vec3& place);
