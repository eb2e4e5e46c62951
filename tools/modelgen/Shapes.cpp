/*
 * Turns flat polygons into indexed triangles appended to a shape's arrays, so one shape can gather
 * many pieces; a box is six such polygons.
 */
#include "Shapes.h"

#include <cmath>

void Shape::polygon(const std::vector<float>& corners, const std::vector<float>& uv) {
    const float* a = &corners[0];
    const float* b = &corners[3];
    // The first three corners alone fix the normal, so they must not lie on one line, which would
    // make the length zero.
    const float* c = &corners[6];
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& component : n) component /= length;
    // Corners are added anew for each polygon, never shared, so neighbouring faces keep their own
    // normals and edges look sharp.
    const std::uint32_t first = static_cast<std::uint32_t>(positions.size() / 3);
    const std::size_t count = corners.size() / 3;
    for (std::size_t i = 0; i < count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            positions.push_back(corners[3 * i + axis]);
            normals.push_back(n[axis]);
        }
        texCoords.push_back(uv[2 * i]);
        texCoords.push_back(uv[2 * i + 1]);
    }
    // A fan from the first corner, right for convex outlines: four corners give triangles 0 1 2
    // and 0 2 3.
    for (std::size_t i = 1; i + 1 < count; ++i) {
        indices.push_back(first);
        indices.push_back(first + static_cast<std::uint32_t>(i));
        indices.push_back(first + static_cast<std::uint32_t>(i + 1));
    }
}

void Shape::box(float x0, float y0, float z0, float x1, float y1, float z1) {
    // v runs downwards, so each face's first two corners take the picture's bottom edge.
    const std::vector<float> whole{0, 1, 1, 1, 1, 0, 0, 0};
    polygon({x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1}, whole); // front, +z
    polygon({x1, y0, z0, x0, y0, z0, x0, y1, z0, x1, y1, z0}, whole); // back
    polygon({x1, y0, z1, x1, y0, z0, x1, y1, z0, x1, y1, z1}, whole); // +x
    polygon({x0, y0, z0, x0, y0, z1, x0, y1, z1, x0, y1, z0}, whole); // -x
    polygon({x0, y1, z1, x1, y1, z1, x1, y1, z0, x0, y1, z0}, whole); // top
    polygon({x0, y0, z0, x1, y0, z0, x1, y0, z1, x0, y0, z1}, whole); // bottom
}
