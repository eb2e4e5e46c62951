/*
 * Draws a model's batches from GL buffers where the GL has them, else straight from memory.
 * Drawing compares the current context with the one the names were made in and makes them afresh
 * when they differ; the destructor makes the same comparison before deleting. Batch i owns buffers
 * 2i and 2i + 1, and a batch's picture number indexes the textures, so the batches and pictures
 * must not change once drawn.
 */
#include "models/ModelGeometry.h"

#include "render/GL.h"
#include "render/Texture.h"

#include <epoxy/glx.h>

#include <cstddef>

namespace {

// Only compared, never dereferenced; null when the thread has no current context.
const void* currentContext() { return reinterpret_cast<const void*>(glXGetCurrentContext()); }

// Masked batches go with the opaque ones, since the alpha test either keeps a pixel whole or drops
// it.
bool drawsInThisPass(const ModelBatch& batch, bool blended) {
    return (batch.alpha == ModelAlpha::blend) == blended && !batch.indices.empty();
}

} // namespace

ModelGeometry::~ModelGeometry() {
    // Names of another context (or of none: a town dropped off the window's
    // thread) go with that context; only this one's are deleted here.
    if (!context || context != currentContext()) return;
    if (!buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
}

bool ModelGeometry::anyBlended() const {
    for (const ModelBatch& batch : batches)
        if (batch.alpha == ModelAlpha::blend) return true;
    return false;
}

void ModelGeometry::upload() const {
    context = currentContext();
    // Old names are forgotten, not deleted: they belong to another context, and the same numbers
    // may name other objects in this one.
    buffers.clear();
    textures.clear();
    useBuffers = epoxy_gl_version() >= 15 || epoxy_has_gl_extension("GL_ARB_vertex_buffer_object");
    if (useBuffers) {
        // Batches without indices get names too, so that the numbering holds: batch 3 has entries
        // 6 and 7.
        buffers.assign(2 * batches.size(), 0);
        glGenBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        for (size_t i = 0; i < batches.size(); ++i) {
            const ModelBatch& batch = batches[i];
            glBindBuffer(GL_ARRAY_BUFFER, buffers[2 * i]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(ModelVertex)),
                         batch.vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2 * i + 1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(batch.indices.size() * sizeof(std::uint32_t)), batch.indices.data(),
                         GL_STATIC_DRAW);
        }
        // While a buffer stays bound, GL takes array pointers as offsets into it, which would
        // break later drawing from memory.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    for (const ModelPicture& picture : pictures)
        textures.push_back(createTextureFromPixels(picture.rgba.data(), picture.width, picture.height,
                                                   picture.minFilter, picture.magFilter, picture.wrapS,
                                                   picture.wrapT));
}

void ModelGeometry::draw(bool blended, bool backfaceCull) const {
    if (context != currentContext()) upload();

    glUseProgram(0);
    // These groups cover the enables, the blend and alpha functions, the depth mask and the
    // two-sided lighting changed below.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (blended) {
        // Seen through, behind what is already drawn, and hiding nothing.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    const GLsizei stride = sizeof(ModelVertex);
    for (size_t i = 0; i < batches.size(); ++i) {
        const ModelBatch& batch = batches[i];
        if (!drawsInThisPass(batch, blended)) continue;
        const char* base = nullptr;
        const void* indices = nullptr;
        if (useBuffers) {
            glBindBuffer(GL_ARRAY_BUFFER, buffers[2 * i]);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2 * i + 1]);
        } else {
            base = reinterpret_cast<const char*>(batch.vertices.data());
            indices = batch.indices.data();
        }
        // With a buffer bound, base is null and only the offset counts: 12 for the normal, 24 for
        // the texture coordinates, 32 for the colour. Without one, base is the address of the
        // batch's vertices in memory.
        glVertexPointer(3, GL_FLOAT, stride, base + offsetof(ModelVertex, position));
        glNormalPointer(GL_FLOAT, stride, base + offsetof(ModelVertex, normal));
        glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(ModelVertex, texCoord));
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(ModelVertex, colour));
        glBindTexture(GL_TEXTURE_2D, batch.picture >= 0 ? textures[static_cast<size_t>(batch.picture)] : 0);
        if (batch.alpha == ModelAlpha::mask) {
            glEnable(GL_ALPHA_TEST);
            // At a cutoff of 0.5 an alpha of 128 (0.502) stays and one of 127 (0.498) is dropped.
            glAlphaFunc(GL_GEQUAL, batch.alphaCutoff);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
        // Both sides shown, and both lit as the side the eye sees.
        if (batch.doubleSided || !backfaceCull)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        // A single-sided batch drawn without culling shows its backs lit by the front's normals.
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, batch.doubleSided ? GL_TRUE : GL_FALSE);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT, indices);
    }
    if (useBuffers) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glPopClientAttrib();
    glPopAttrib();
    // Arrays leave the current values undefined.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
}
