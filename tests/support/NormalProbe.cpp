/*
 * Recovers normals by lighting the drawing from six directions and comparing the vertex colours.
 * The matrices and viewport are saved once, then used both to aim the light and to turn window
 * positions back into model coordinates. The first pass supplies positions, texture coordinates
 * and primitive kinds, while all six supply brightness, matched by primitive and vertex index. The
 * winding-based normal at the end is independent of lighting, so the two can be compared.
 */
#include "support/NormalProbe.h"

#include "render/GL.h"
#include "support/FeedbackCapture.h"

#include <cmath>

std::vector<std::vector<ProbedVertex>> probeNormals(const std::function<void()>& draw) {
    // An orthographic view from +z of a box large enough for a building;
    // the caller's modelview places the drawing in it.
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Geometry outside this box is clipped before feedback, which would change the vertices
    // returned.
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);

    // These groups restore the enables, lights and material changed below. The program binding is
    // not among them, so it is still 0 on return.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
    glUseProgram(0);
    // Culled polygons never reach the feedback buffer, so both facings are let through.
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    // Keeps a scaling modelview from changing the length of normals and with it the brightness.
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    for (GLenum light = GL_LIGHT1; light <= GL_LIGHT7; ++light) glDisable(light);
    glEnable(GL_LIGHT0);
    const float none[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    // Every term except diffuse is black, so a vertex facing away from the light comes out as 0.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);

    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<FeedbackPrimitive> passes[6];
    for (int d = 0; d < 6; ++d) {
        // Given with the drawing's modelview current, so the direction is in
        // the drawing's own coordinates.
        glPushMatrix();
        glLoadMatrixd(model);
        // A w of 0 makes the light directional, so the vertex's position has no influence.
        const float position[4] = {directions[d][0], directions[d][1], directions[d][2], 0};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glPopMatrix();
        passes[d] = captureFeedback(draw);
    }
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    std::vector<std::vector<ProbedVertex>> polygons;
    // p also counts the primitives skipped here, which keeps it valid as an index into the other
    // passes.
    for (size_t p = 0; p < passes[0].size(); ++p) {
        if (passes[0][p].kind != FeedbackPrimitive::Polygon) continue;
        std::vector<ProbedVertex> polygon;
        for (size_t v = 0; v < passes[0][p].vertices.size(); ++v) {
            const FeedbackVertex& f = passes[0][p].vertices[v];
            ProbedVertex out;
            double x, y, z;
            gluUnProject(f.x, f.y, f.z, model, projection, viewport, &x, &y, &z);
            out.position = Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
            out.s = f.s;
            out.t = f.t;
            // The vertex colour is the material colour times the lean of the
            // normal towards the light; the brightest channel's ratio to the
            // total over all six lights cancels the material out.
            float lean[6];
            for (int d = 0; d < 6; ++d) {
                const FeedbackVertex& lit = passes[d][p].vertices[v];
                lean[d] = std::fmax(lit.r, std::fmax(lit.g, lit.b));
            }
            // Light from behind is clamped to 0, so each difference is a signed component. A
            // normal of (0.6, 0, -0.8) on material 0.5 gives leans 0.3 for +x and 0.4 for -z,
            // hence (0.3, 0, -0.4); dividing by its length 0.5 restores the normal.
            Vec3 n(lean[0] - lean[1], lean[2] - lean[3], lean[4] - lean[5]);
            float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            out.normal = length > 0 ? Vec3(n.x / length, n.y / length, n.z / length) : Vec3(0, 0, 0);
            polygon.push_back(out);
        }
        polygons.push_back(polygon);
    }
    return polygons;
}

// Cross product of the edges from the first vertex: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). At
// least three vertices are required, and collinear ones give the zero vector.
Vec3 frontNormal(const std::vector<ProbedVertex>& polygon) {
    const Vec3& a = polygon[0].position;
    const Vec3& b = polygon[1].position;
    const Vec3& c = polygon[2].position;
    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    Vec3 n(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
    float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0 ? Vec3(n.x / length, n.y / length, n.z / length) : Vec3(0, 0, 0);
}
