#include "objects/BezierPatch.h"

#include "render/GL.h"

#include <cmath>
#include <vector>

void bernsteinBasis(float x, float weights[4]) {
    float y = 1.0f - x;
    weights[0] = x * x * x;
    weights[1] = 3.0f * x * x * y;
    weights[2] = 3.0f * x * y * y;
    weights[3] = y * y * y;
}

void bernsteinDerivatives(float x, float weights[4]) {
    float y = 1.0f - x;
    weights[0] = 3.0f * x * x;
    weights[1] = 6.0f * x * y - 3.0f * x * x;
    weights[2] = 3.0f * y * y - 6.0f * x * y;
    weights[3] = -3.0f * y * y;
}

namespace {

Vec3 weightedSum(const float w[4], const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3) {
    return Vec3(w[0] * q0.x + w[1] * q1.x + w[2] * q2.x + w[3] * q3.x,
                w[0] * q0.y + w[1] * q1.y + w[2] * q2.y + w[3] * q3.y,
                w[0] * q0.z + w[1] * q1.z + w[2] * q2.z + w[3] * q3.z);
}

// The curve of row k at v: the mesh line of constant v runs through these
// four points as u goes from 0 to 1.
void rowCurvePoints(const Vec3 p[16], float v, Vec3 rows[4]) {
    for (int k = 0; k < 4; ++k) rows[k] = bernsteinPoint(v, p[4 * k], p[4 * k + 1], p[4 * k + 2], p[4 * k + 3]);
}

Vec3 tangentAlongV(const Vec3 p[16], float u, float v) {
    Vec3 columns[4];
    for (int c = 0; c < 4; ++c) columns[c] = bernsteinPoint(u, p[c], p[4 + c], p[8 + c], p[12 + c]);
    return bernsteinTangent(v, columns[0], columns[1], columns[2], columns[3]);
}

// False when the cross product has no usable length (zero, or overflowed).
bool unitCrossOf(const Vec3& a, const Vec3& b, Vec3& out) {
    float x, y, z;
    crossProduct(a.x, a.y, a.z, b.x, b.y, b.z, x, y, z);
    float length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    out = Vec3(x / length, y / length, z / length);
    return true;
}

// A corner where control points coincide has a vanishing tangent there; the
// surface next to it still has a well-defined normal, so step in towards the
// centre of the parameter square, further each time, until one appears.
Vec3 normalNearDegeneratePoint(const Vec3 p[16], float u, float v) {
    const float steps[] = {1e-3f, 1e-2f, 1e-1f};
    for (float step : steps) {
        float nearU = u < 0.5f ? u + step : u - step;
        float nearV = v < 0.5f ? v + step : v - step;
        Vec3 alongU, alongV, normal;
        patchTangents(p, nearU, nearV, alongU, alongV);
        if (unitCrossOf(alongV, alongU, normal)) return normal;
    }
    // Nothing near has a normal: the patch is flat to a line or a point.
    return Vec3(0.0f, 1.0f, 0.0f);
}

} // namespace

Vec3 bernsteinPoint(float x, const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3) {
    float w[4];
    bernsteinBasis(x, w);
    return weightedSum(w, q0, q1, q2, q3);
}

Vec3 bernsteinTangent(float x, const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3) {
    float w[4];
    bernsteinDerivatives(x, w);
    return weightedSum(w, q0, q1, q2, q3);
}

Vec3 patchPoint(const Vec3 points[16], float u, float v) {
    Vec3 rows[4];
    rowCurvePoints(points, v, rows);
    return bernsteinPoint(u, rows[0], rows[1], rows[2], rows[3]);
}

void patchTangents(const Vec3 points[16], float u, float v, Vec3& alongU, Vec3& alongV) {
    Vec3 rows[4];
    rowCurvePoints(points, v, rows);
    alongU = bernsteinTangent(u, rows[0], rows[1], rows[2], rows[3]);
    alongV = tangentAlongV(points, u, v);
}

Vec3 patchNormal(const Vec3 points[16], float u, float v) {
    Vec3 alongU, alongV, normal;
    patchTangents(points, u, v, alongU, alongV);
    if (unitCrossOf(alongV, alongU, normal)) return normal;
    return normalNearDegeneratePoint(points, u, v);
}

namespace {

std::string patchKey(const Vec3 points[16], int divisions) {
    float numbers[49];
    for (int i = 0; i < 16; ++i) {
        numbers[3 * i] = points[i].x;
        numbers[3 * i + 1] = points[i].y;
        numbers[3 * i + 2] = points[i].z;
    }
    numbers[48] = static_cast<float>(divisions);
    return geometryKey("patch", numbers, 49);
}

} // namespace

bezierPatch::bezierPatch(const Vec3 points[16], bool showNet, int divisions, float patchRotation)
    : PlexObject("NoName", sharedNameCounter), patchRotation(patchRotation), showNet(showNet), divisions(divisions),
      patchList(patchKey(points, divisions)) {
    for (int i = 0; i < 16; ++i) patchPoints[i] = points[i];
}

bezierPatch::~bezierPatch() = default;

void bezierPatch::emitStrips() const {
    // Fewer than one step would divide by zero; one step is the coarsest patch.
    const int n = divisions < 1 ? 1 : divisions;
    const float step = 1.0f / static_cast<float>(n);

    // One row of the mesh: each point and its normal are computed once,
    // emitted with the new vertex of one strip and again from here with the
    // old vertex of the next. Every vertex carries its own normal, so the
    // surface is lit smoothly across the strips.
    std::vector<Vec3> previousRow(static_cast<size_t>(n) + 1), previousNormals(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        previousRow[i] = bernsteinPoint(i * step, patchPoints[3], patchPoints[7], patchPoints[11], patchPoints[15]);
        previousNormals[i] = patchNormal(patchPoints, i * step, 0.0f);
    }

    for (int j = 1; j <= n; ++j) {
        const float v = j * step;
        const float previousV = (j - 1) * step;
        Vec3 rows[4];
        rowCurvePoints(patchPoints, v, rows);
        // The first vertex's normal given once more before glBegin: without
        // it Mesa's list compiler stitches strips compiled back to back with
        // zero-area triangles, which show as chords across the patch when
        // drawn as lines.
        glNormal3f(previousNormals[0].x, previousNormals[0].y, previousNormals[0].z);
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i <= n; ++i) {
            const float u = i * step;
            glTexCoord2f(previousV, u);
            glNormal3f(previousNormals[i].x, previousNormals[i].y, previousNormals[i].z);
            glVertex3f(previousRow[i].x, previousRow[i].y, previousRow[i].z);

            Vec3 point = bernsteinPoint(u, rows[0], rows[1], rows[2], rows[3]);
            Vec3 alongU = bernsteinTangent(u, rows[0], rows[1], rows[2], rows[3]);
            Vec3 alongV = tangentAlongV(patchPoints, u, v);
            Vec3 normal;
            if (!unitCrossOf(alongV, alongU, normal)) normal = normalNearDegeneratePoint(patchPoints, u, v);
            previousRow[i] = point;
            previousNormals[i] = normal;

            glTexCoord2f(v, u);
            glNormal3f(normal.x, normal.y, normal.z);
            glVertex3f(point.x, point.y, point.z);
        }
        glEnd();
    }
}

void bezierPatch::drawPatch() {
    glPushMatrix();
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glRotatef(patchRotation, 0.0f, 0.0f, 1.0f);
    patchList.draw([this] { emitStrips(); });
    if (showNet) {
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 0.0f, 0.0f);
        for (int k = 0; k < 4; ++k) {
            glBegin(GL_LINE_STRIP);
            for (int c = 0; c < 4; ++c) glVertex3f(patchPoints[4 * k + c].x, patchPoints[4 * k + c].y, patchPoints[4 * k + c].z);
            glEnd();
        }
        for (int c = 0; c < 4; ++c) {
            glBegin(GL_LINE_STRIP);
            for (int k = 0; k < 4; ++k) glVertex3f(patchPoints[4 * k + c].x, patchPoints[4 * k + c].y, patchPoints[4 * k + c].z);
            glEnd();
        }
        glColor3f(1.0f, 1.0f, 1.0f);
        glEnable(GL_TEXTURE_2D);
    }
    glPopMatrix();
}
