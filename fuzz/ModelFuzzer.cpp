// libFuzzer target for the model reader: every input is read as a model
// file as it is (a .glb when it starts as one, else a .gltf), and again
// wrapped as the JSON of a .glb. A read either gives geometry that is safe
// to draw (every index inside its vertices, every number finite, within the
// caps) or one line saying what is wrong; never both. No file is read
// beside the input: the folder given is none.
#include "models/GltfReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(const ModelRead& read) {
    if (!read.geometry == read.problem.empty()) std::abort();
    if (!read.geometry) {
        if (read.problem.find('\n') != std::string::npos) std::abort();
        return;
    }
    const ModelGeometry& geometry = *read.geometry;
    if (geometry.triangles <= 0 || geometry.triangles > modelMostTriangles) std::abort();
    long triangles = 0;
    for (const ModelBatch& batch : geometry.batches) {
        if (batch.indices.size() % 3) std::abort();
        triangles += static_cast<long>(batch.indices.size() / 3);
        for (std::uint32_t index : batch.indices)
            if (index >= batch.vertices.size()) std::abort();
        for (const ModelVertex& vertex : batch.vertices)
            for (int axis = 0; axis < 3; ++axis)
                if (!std::isfinite(vertex.position[axis]) || !std::isfinite(vertex.normal[axis])) std::abort();
        if (batch.picture >= static_cast<int>(geometry.pictures.size())) std::abort();
    }
    if (triangles > geometry.triangles) std::abort();
    for (const ModelPicture& picture : geometry.pictures)
        if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) std::abort();
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    check(readGltfBytes(data, size, ""));
    // The same bytes as the JSON chunk of a binary, padded with spaces.
    std::vector<unsigned char> glb{'g', 'l', 'T', 'F'};
    const std::uint32_t padded = static_cast<std::uint32_t>((size + 3) / 4 * 4);
    put32(glb, 2);
    put32(glb, 20 + padded);
    put32(glb, padded);
    put32(glb, 0x4E4F534A);
    glb.insert(glb.end(), data, data + size);
    glb.resize(20 + padded, ' ');
    check(readGltfBytes(glb.data(), glb.size(), ""));
    return 0;
}
