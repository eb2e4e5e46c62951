// Turning round a point and zooming toward one: the cameras' moves for
// building, where the eye keeps to what it looks at.
#pragma once

#include "core/Matrix.h"

class FlyCamera;
class Map;

// The fly camera's pitch stays this far short of straight up or down, where
// its yaw would lose its meaning.
const float orbitMostPitch = 1.55f;

// Turns the fly camera round a pivot: its yaw and pitch change by turn and
// tilt (radians, the pitch kept within orbitMostPitch), and the eye moves so
// that the pivot keeps its place in the eye's frame: the same distance away,
// under the same pixel.
void orbitAround(FlyCamera& camera, const Vec3& pivot, float turn, float tilt);

// The eye moves along the line from point through it to factor times its
// distance from point (nearer below 1), never nearer than nearest: every
// point on that line, the pointed one included, stays under its pixel.
const float nearestZoom = 2.0f;
void zoomToward(FlyCamera& camera, const Vec3& point, float factor);
// The map alike, its depth kept between its nearest and farthest.
void zoomToward(Map& map, const Vec3& point, float factor);
// Where the map's eye is in the world.
Vec3 mapEye(const Map& map);
