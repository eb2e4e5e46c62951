// A bicubic Bezier patch over a 4 x 4 grid of control points, tessellated
// once into textured, smooth-shaded triangle strips kept in a display list
// that every patch of the same points and divisions shares.
// Not a world object: its owner calls drawPatch from its own drawing.
#pragma once

#include "core/Matrix.h"
#include "core/PlexObject.h"
#include "render/SharedGeometry.h"

// The cubic Bernstein basis with the parameter running from the last control
// point to the first: b0 = x^3, b1 = 3x^2(1-x), b2 = 3x(1-x)^2, b3 = (1-x)^3,
// so a curve starts (x = 0) at Q3 and ends (x = 1) at Q0.
void bernsteinBasis(float x, float weights[4]);
void bernsteinDerivatives(float x, float weights[4]);

Vec3 bernsteinPoint(float x, const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3);
Vec3 bernsteinTangent(float x, const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3);

// S(u, v) = sum_k b_k(u) sum_c b_c(v) P[4k + c]: u runs across the rows
// (row 3 at u = 0), v across the columns (column 3 at v = 0).
Vec3 patchPoint(const Vec3 points[16], float u, float v);
void patchTangents(const Vec3 points[16], float u, float v, Vec3& alongU, Vec3& alongV);
// T_v x T_u of unit length: out of the front faces of the drawn strips,
// which are wound on that side. Where it vanishes (a corner whose control
// points coincide), the normal a little way in towards the patch's centre is used;
// on a patch collapsed to a line or a point, (0, 1, 0).
Vec3 patchNormal(const Vec3 points[16], float u, float v);

// One bicubic Bezier patch as a scene object: the bunker's dome and dish
// are made of these. Lower case, unlike the other classes.
class bezierPatch : public PlexObject {
public:
    float patchRotation; // degrees about +z
    Vec3 patchPoints[16]; // row-major: P[4k + c] is row k, column c
    bool showNet;
    int divisions;
    // The strips, compiled on the first draw; patchList.list() names it.
    SharedList patchList;

    bezierPatch(const Vec3 points[16], bool showNet, int divisions, float patchRotation);
    ~bezierPatch() override;

    // Sends the strips, as the list holds them.
    void emitStrips() const;
    // Draws in the current frame with the caller's texture, colour, lighting
    // and shader; leaves 2D texturing enabled and smooth shading selected.
    void drawPatch();
};
