#include "render/SnapGrid.h"

#include "render/GL.h"

#include <algorithm>
#include <cmath>

namespace {

// Each line is cut into pieces this long, so that it fades along its length.
constexpr float pieceLength = 10.0f;
constexpr int linesEachWay = 2 * static_cast<int>(snapGridFade / snapGridStep) + 1;
constexpr int piecesPerLine = 2 * static_cast<int>(snapGridFade / pieceLength);
constexpr int gridVertices = 2 * linesEachWay * piecesPerLine * 2;
// The colour of the lines: a pale blue that reads on grass by day and by night.
const unsigned char lineColour[3] = {215, 235, 255};
const float mostOpacity = 0.7f;

// Filled afresh each frame; kept here so no frame allocates.
float vertices[gridVertices * 3];
unsigned char colours[gridVertices * 4];

int addVertex(int at, float x, float z, const Vec3& eye) {
    vertices[3 * at] = x;
    vertices[3 * at + 1] = snapGridHeight;
    vertices[3 * at + 2] = z;
    const float dx = x - eye.x, dy = snapGridHeight - eye.y, dz = z - eye.z;
    const float opacity = snapGridOpacity(std::sqrt(dx * dx + dy * dy + dz * dz));
    for (int c = 0; c < 3; ++c) colours[4 * at + c] = lineColour[c];
    colours[4 * at + 3] = static_cast<unsigned char>(std::lround(255.0f * opacity));
    return at + 1;
}

} // namespace

float snapGridOpacity(float distance) { return mostOpacity * std::max(0.0f, 1.0f - distance / snapGridFade); }

void drawSnapGrid(const Vec3& eye) {
    if (std::fabs(eye.y - snapGridHeight) >= snapGridFade) return;
    // On the grid's own places, so the lines stay put as the eye moves.
    const float cx = std::round(eye.x / pieceLength) * pieceLength, cz = std::round(eye.z / pieceLength) * pieceLength;
    const float first = -static_cast<float>(linesEachWay / 2) * snapGridStep;
    int count = 0;
    for (int line = 0; line < linesEachWay; ++line) {
        const float offset = first + static_cast<float>(line) * snapGridStep;
        for (int piece = 0; piece < piecesPerLine; ++piece) {
            const float from = -snapGridFade + static_cast<float>(piece) * pieceLength, to = from + pieceLength;
            // Along x at z = cz + offset, and along z at x = cx + offset.
            count = addVertex(count, cx + from, cz + offset, eye);
            count = addVertex(count, cx + to, cz + offset, eye);
            count = addVertex(count, cx + offset, cz + from, eye);
            count = addVertex(count, cx + offset, cz + to, eye);
        }
    }

    GLint programBefore = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glLineWidth(1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glDrawArrays(GL_LINES, 0, count);
    glPopClientAttrib();
    glPopAttrib();
    glUseProgram(static_cast<GLuint>(programBefore));
}
