/*
 * Draws flat polygons, cubes and standing quads. drawPolygon sends its vertices in immediate mode
 * with one normal for the whole face, and drawCube is six such calls. drawStandingQuad instead
 * hands its corners to the caller's QuadCorners, and standingQuadKey gives the key for that
 * geometry.
 */
#include "render/DrawHelpers.h"

#include "core/Matrix.h"
#include "render/GL.h"
#include "render/SharedGeometry.h"

#include <cstdarg>
#include <cstdio>

namespace {

const float textureCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

} // namespace

void drawPolygon(int count, double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                 double y3, double z3, ...) {
    float sign = count < 0 ? -1.0f : 1.0f;
    int vertexCount = count < 0 ? -count : count;
    if (vertexCount < 3) {
        std::printf("too few vertices in polygon!\n");
        return;
    }
    // Clockwise counts as the front only for this polygon; the glFrontFace at the end puts back
    // GL_CCW, which applyDrawState promises to every draw.
    if (count > 0) glFrontFace(GL_CW);

    Vec3 u(static_cast<float>(x2 - x1), static_cast<float>(y2 - y1), static_cast<float>(z2 - z1));
    Vec3 w(static_cast<float>(x2 - x3), static_cast<float>(y2 - y3), static_cast<float>(z2 - z3));
    Vec3 normal;
    // The first three vertices alone decide the normal, so they must not lie on one line. For
    // (0,0,0), (1,0,0), (1,1,0), u is (1,0,0) and w is (0,-1,0), giving (0,0,-1), the side that
    // sees them clockwise; a negative count flips it to (0,0,1).
    crossProduct(u.x, u.y, u.z, w.x, w.y, w.z, normal.x, normal.y, normal.z);
    normalizeVec3(normal);
    scaleVec3(normal, sign);

    glNormal3f(normal.x, normal.y, normal.z);
    glBegin(GL_POLYGON);
    const double first[3][3] = {{x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}};
    for (int k = 0; k < 3; ++k) {
        glTexCoord2fv(textureCorners[k]);
        glVertex3dv(first[k]);
    }
    va_list rest;
    va_start(rest, z3);
    for (int k = 3; k < vertexCount; ++k) {
        double vertex[3];
        // Variadic arguments are not converted to double from int: a coordinate after z3 must be
        // written 0.0, not 0, and each further vertex needs all three.
        for (double& coordinate : vertex) coordinate = va_arg(rest, double);
        glTexCoord2fv(textureCorners[k % 4]);
        glVertex3dv(vertex);
    }
    va_end(rest);
    glEnd();
    glFrontFace(GL_CCW);
}

void drawCube(double x, double y, double z, double size) {
    double h = size * 0.5;
    double x0 = x - h, y0 = y - h, z0 = z - h;
    double x1 = x + h, y1 = y + h, z1 = z + h;
    drawPolygon(4, x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0);  // back
    drawPolygon(-4, x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1); // front
    drawPolygon(-4, x0, y0, z0, x0, y0, z1, x0, y1, z1, x0, y1, z0); // left
    drawPolygon(4, x1, y0, z0, x1, y0, z1, x1, y1, z1, x1, y1, z0);  // right
    drawPolygon(4, x0, y0, z0, x0, y0, z1, x1, y0, z1, x1, y0, z0);  // bottom
    drawPolygon(-4, x0, y1, z0, x0, y1, z1, x1, y1, z1, x1, y1, z0); // top
}

void corner(float s, float t, float x, float y, float z) {
    glTexCoord2f(s, t);
    glVertex3f(x, y, z);
}

void drawStandingQuad(QuadCorners& quads, float halfWidth, float height) {
    quads.normal(0.0f, 0.0f, 1.0f);
    quads.corner(0.0f, 0.0f, -halfWidth, 0.0f, 0.0f);
    quads.corner(1.0f, 0.0f, halfWidth, 0.0f, 0.0f);
    quads.corner(1.0f, 1.0f, halfWidth, height, 0.0f);
    quads.corner(0.0f, 1.0f, -halfWidth, height, 0.0f);
}

std::string standingQuadKey(float halfWidth, float height) {
    // Both values that shape the quad's vertices belong in the key, so that different sizes ask
    // for different keys.
    const float size[2] = {halfWidth, height};
    return geometryKey("standing quad", size, 2);
}
