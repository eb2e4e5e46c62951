// The normals a drawing sends, read back through lighting: drawn six times
// in feedback mode, each time lit by one white directional light along +x,
// -x, +y, -y, +z or -z, every vertex's colour tells how far its normal leans
// that way. Vertices come back in model coordinates of the current modelview.
#pragma once

#include "core/Matrix.h"

#include <functional>
#include <vector>

struct ProbedVertex {
    Vec3 position;
    Vec3 normal; // unit length; zero when no light reached the vertex
    float s, t;  // texture coordinate set 0
};

// One polygon per entry, vertices in the order the rasteriser got them.
// The drawing must give the same primitives on every call.
std::vector<std::vector<ProbedVertex>> probeNormals(const std::function<void()>& draw);

// The unit normal of the front side of a polygon (counter-clockwise seen
// from the front), from its first three vertices.
Vec3 frontNormal(const std::vector<ProbedVertex>& polygon);
