// The pieces a model is made of, before they become glTF: triangles with
// their normals and picture coordinates, and RGBA pictures.
#pragma once

#include <cstdint>
#include <vector>

// One primitive's worth of triangles (three indices each, fronts
// counter-clockwise).
struct Shape {
    std::vector<float> positions; // x, y, z
    std::vector<float> normals;   // x, y, z, unit length
    std::vector<float> texCoords; // u, v (v down from the picture's top)
    std::vector<std::uint32_t> indices;

    // A flat polygon, corners counter-clockwise seen from its front, each
    // with its picture coordinate; its normal is worked out from them.
    void polygon(const std::vector<float>& corners, const std::vector<float>& uv);
    // A box from (x0, y0, z0) to (x1, y1, z1), every face carrying the whole picture.
    void box(float x0, float y0, float z0, float x1, float y1, float z1);
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba; // top row first
};
