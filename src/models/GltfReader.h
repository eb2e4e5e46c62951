// glTF 2.0 models (.gltf with its buffers and pictures, or .glb) read by
// tinygltf and turned into the geometry Plexton draws. The library only
// reads: every file it asks for goes through the rules of ModelFiles.h,
// and everything it hands back is checked here (indices, offsets, strides,
// counts, finite numbers) before a byte of it is used. Animations, skins
// and morph targets are left still; a model that requires an extension is
// refused, naming it.
#pragma once

#include "models/ModelFiles.h"
#include "models/ModelGeometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The most triangles one model may have, and all of a town's models
// together (copies counted: each is drawn).
const long modelMostTriangles = 1000000;
const long townMostModelTriangles = 4000000;
// The most bytes the decoded pictures of one model may take.
const std::size_t modelPicturesMostBytes = 128u << 20;

struct ModelRead {
    // Null when the model cannot be drawn; problem then says why, in one line.
    std::shared_ptr<const ModelGeometry> geometry;
    std::string problem;
    // Every file read, the model's own first, and a hash of all their bytes.
    std::vector<ModelFileStamp> files;
    std::uint64_t contentHash = 0;
};

// Reads the model file at path and the files it names beside it. Whether it
// is a .glb or a .gltf is told by its first bytes.
ModelRead readGltfFile(const std::string& path);

// The same for a model's bytes already in memory; the files it names are
// looked for in folder and below ("" reads none).
ModelRead readGltfBytes(const unsigned char* bytes, std::size_t size, const std::string& folder);
