// Whether a sphere can show in the picture at all, so that objects wholly
// out of sight need not be sent to GL.
#pragma once

#include "core/Matrix.h"

// True when the sphere (centre and radius in the frame the modelview matrix
// maps to the eye) lies wholly outside the viewing volume of the projection
// matrix: behind the eye, beyond the far plane or off a side. Matrices are
// GL's column-major arrays. A sphere that touches the volume is in sight.
bool sphereOutOfSight(const float modelview[16], const float projection[16], const Vec3& centre, float radius);

// Whether every point of the sphere (in the frame the modelview matrix
// maps to the eye) lies deeper in front of the eye than depth, as the haze
// measures it (along the eye's axis). The placement's scale counts.
bool sphereBeyondDepth(const float modelview[16], const Vec3& centre, float radius, float depth);

// How many pixels of the picture one unit of length covers at a point (in
// the frame the modelview matrix maps to the eye), for a picture
// halfHeight pixels from its middle to its top: under a perspective
// projection fewer the farther the point, under an orthographic one (the
// sun's) the same everywhere. 0 at or behind the eye, where no size holds.
float pixelsPerUnitAt(const float modelview[16], const float projection[16], float halfHeight, const Vec3& point);
