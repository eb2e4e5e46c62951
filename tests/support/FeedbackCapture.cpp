/*
 * Runs the caller's drawing with GL in feedback mode, then decodes the float stream GL wrote into
 * primitives and their vertices. The stream has no index: each record opens with a token that
 * decides how much follows, so decoding is one forward walk whose position is shared with the
 * vertex reader.
 */
#include "support/FeedbackCapture.h"

#include "render/GL.h"

#include <cstddef>

namespace {

// Consumes 11 floats, the vertex size of GL_3D_COLOR_TEXTURE in RGBA mode, and moves at past them;
// a whole vertex must remain.
FeedbackVertex readVertex(const std::vector<GLfloat>& buffer, size_t& at) {
    FeedbackVertex v;
    float* fields[] = {&v.x, &v.y, &v.z, &v.r, &v.g, &v.b, &v.a, &v.s, &v.t, &v.p, &v.q};
    for (float* field : fields) *field = buffer[at++];
    return v;
}

} // namespace

std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()>& draw, int bufferFloats) {
    std::vector<GLfloat> buffer(static_cast<size_t>(bufferFloats));
    // GL needs the buffer before feedback mode is entered.
    glFeedbackBuffer(bufferFloats, GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint used = glRenderMode(GL_RENDER);
    std::vector<FeedbackPrimitive> primitives;
    // A negative count means the buffer overflowed; return nothing so the
    // caller's counts fail rather than read a truncated stream.
    if (used < 0) return primitives;
    size_t at = 0, end = static_cast<size_t>(used);
    while (at < end) {
        GLint token = static_cast<GLint>(buffer[at++]);
        FeedbackPrimitive primitive{FeedbackPrimitive::Other, {}};
        int count = 0;
        switch (token) {
        case GL_POINT_TOKEN:
            primitive.kind = FeedbackPrimitive::Point;
            count = 1;
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            primitive.kind = FeedbackPrimitive::Line;
            count = 2;
            break;
        case GL_POLYGON_TOKEN:
            primitive.kind = FeedbackPrimitive::Polygon;
            // Polygons carry their own vertex count: a triangle is the token, 3, then 33 floats.
            count = static_cast<int>(buffer[at++]);
            break;
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            count = 1;
            break;
        case GL_PASS_THROUGH_TOKEN:
            // A pass-through marker holds one value and no vertex.
            ++at;
            continue;
        default:
            return primitives; // not a token: stop rather than misread
        }
        for (int i = 0; i < count; ++i) primitive.vertices.push_back(readVertex(buffer, at));
        primitives.push_back(primitive);
    }
    return primitives;
}
