// A model as it is drawn: its triangles gathered by material in the model's
// own frame (its node hierarchy already applied), and the pictures its
// materials show. Built once when the town is read, off any GL context, and
// shared by every copy of the model; the GL buffers and textures are made on
// the first draw, in the context current then.
#pragma once

#include "core/Matrix.h"

#include <cstdint>
#include <vector>

struct ModelVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    // The material's base colour times the vertex's own colour.
    unsigned char colour[4];
};

enum class ModelAlpha { opaque, mask, blend };

// A base-colour picture with its sampler's filters and wraps (GL enums).
struct ModelPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba; // bottom row first, alpha as stored
    int minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
};

// The triangles of one material: a list of vertices and three indices a
// triangle, fronts counter-clockwise.
struct ModelBatch {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    int picture = -1; // into ModelGeometry::pictures; -1 for none
    ModelAlpha alpha = ModelAlpha::opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
};

class ModelGeometry {
public:
    std::vector<ModelBatch> batches;
    std::vector<ModelPicture> pictures;
    // The box around every vertex, in the model's frame.
    Vec3 lowest, highest;
    long triangles = 0;

    ModelGeometry() = default;
    ~ModelGeometry();
    ModelGeometry(const ModelGeometry&) = delete;
    ModelGeometry& operator=(const ModelGeometry&) = delete;

    // Draws the opaque and masked batches, or the blended ones, through the
    // fixed pipeline under the frame's light and haze, leaving the GL state
    // as the frame's contract says. backfaceCull is the frame's culling.
    void draw(bool blended, bool backfaceCull) const;
    bool anyBlended() const;
    // The GL buffers (vertices and indices of each batch) once drawn, none
    // before or where the GL has no buffers: one set, whatever the copies.
    const std::vector<unsigned int>& glBuffers() const { return buffers; }

private:
    // The context the names below belong to; a new one makes them again.
    mutable const void* context = nullptr;
    mutable bool useBuffers = false;
    mutable std::vector<unsigned int> buffers; // two a batch: vertices, indices
    mutable std::vector<unsigned int> textures; // one a picture

    void upload() const;
};
