/*
 * Builds, combines and inverts 4x4 placements and does the vector sums that go with them, keeping
 * nothing between calls. Points are row vectors, so rows 0 to 2 hold where the X, Y and Z axes go
 * and row 3 the translation. The builders start from the identity and overwrite only what they
 * need. A viewing matrix comes from lookAtMatrix directly or from inverting a placement.
 */
#include "core/Matrix.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

float& at(Mat4& m, int row, int column) { return m.m[row * 4 + column]; }

void swapFloats(float& a, float& b) {
    float t = a;
    a = b;
    b = t;
}

} // namespace

void identityMatrix(Mat4& m) {
    for (int i = 0; i < 16; ++i) m.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void copyMatrix(const Mat4& source, Mat4& destination) {
    for (int i = 0; i < 16; ++i) destination.m[i] = source.m[i];
}

// Rows of a meet columns of b, so a point goes through a first: with a moving by 2 along X and b
// turning a quarter about Y, the origin goes to (2, 0, 0), then to (0, 0, -2).
void multiplyMatrix(const Mat4& a, const Mat4& b, Mat4& out) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[r * 4 + k] * b.m[k * 4 + c];
            out.m[r * 4 + c] = sum;
        }
}

void translationMatrix(Mat4& m, float x, float y, float z) {
    identityMatrix(m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
}

// The angle is in radians. A positive quarter turn takes +X to -Z about 'Y', +Y to -Z about 'X'
// and +X to -Y about 'Z'.
void rotMatrix(Mat4& m, char axis, float angle) {
    identityMatrix(m);
    int i, j;
    // A plain char may be negative, which toupper does not accept, hence the cast.
    switch (std::toupper(static_cast<unsigned char>(axis))) {
    case 'X': i = 1; j = 2; break;
    case 'Y': i = 0; j = 2; break;
    case 'Z': i = 0; j = 1; break;
    default:
        std::printf("Bad axis to rotMatrix");
        return;
    }
    float c = std::cos(angle), s = std::sin(angle);
    at(m, i, i) = c;
    at(m, i, j) = -s;
    at(m, j, i) = s;
    at(m, j, j) = c;
}

void facingMatrix(Mat4& out, float x, float y, float z, float dirX, float dirZ) {
    identityMatrix(out);
    float length = std::sqrt(dirX * dirX + dirZ * dirZ);
    // A direction of (3, 4) becomes (0.6, 0.8), so row 2 is (-0.6, 0, -0.8) and -Z lands on the
    // direction. A zero direction falls back to -Z, which leaves the rotation as the identity.
    if (length > 0.0f) {
        dirX /= length;
        dirZ /= length;
    } else {
        dirX = 0.0f;
        dirZ = -1.0f;
    }
    // Rows are the images of the axes: X is the rider's right, Z behind.
    out.m[0] = -dirZ;
    out.m[2] = dirX;
    out.m[8] = -dirX;
    out.m[10] = -dirZ;
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
}

void transformPoint(const Mat4& m, float x, float y, float z, float& outX, float& outY, float& outZ) {
    // The point's fourth coordinate counts as 1, so the translation applies in full; column 3 is
    // not read.
    float rx = x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12];
    float ry = x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13];
    float rz = x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14];
    outX = rx;
    outY = ry;
    outZ = rz;
}

// Gauss-Jordan elimination with full pivoting. The work storage is plain
// fixed-size arrays, so there is nothing to allocate and nothing that can fail.
bool invertMatrix(Mat4& m, bool report) {
    int pivotUse[4] = {0, 0, 0, 0};
    int pivotRow[4] = {0, 0, 0, 0};
    int pivotColumn[4] = {0, 0, 0, 0};
    bool singular = false;
    int row = 0, col = 0;

    // Each step takes the largest element outside the rows and columns already used as pivot and
    // clears the rest of its column, building the inverse in the same sixteen floats. A singular
    // matrix is noted but does not stop the loop, so check the result before using m.
    for (int step = 0; step < 4; ++step) {
        float best = 0.0f;
        for (int j = 0; j < 4; ++j) {
            if (pivotUse[j] == 1) continue;
            for (int k = 0; k < 4; ++k) {
                if (pivotUse[k] == 0) {
                    // With >= a zero can still be chosen when only zeros remain, so the test for a
                    // zero pivot below sees it.
                    if (std::fabs(at(m, j, k)) >= best) {
                        best = std::fabs(at(m, j, k));
                        row = j;
                        col = k;
                    }
                } else if (pivotUse[k] > 1) {
                    if (report) std::printf("GAUSSJ: Singular Matrix-1\n");
                    singular = true;
                }
            }
        }
        ++pivotUse[col];
        if (row != col)
            for (int l = 0; l < 4; ++l) swapFloats(at(m, row, l), at(m, col, l));
        pivotRow[step] = row;
        pivotColumn[step] = col;
        if (at(m, col, col) == 0.0f) {
            if (report) std::printf("GAUSSJ: Singular Matrix-2");
            singular = true;
        }
        float inverse = 1.0f / at(m, col, col);
        // The pivot's place takes the 1 of an identity column before scaling, so a pivot of 4
        // leaves 0.25 there. The other rows do the same with 0.
        at(m, col, col) = 1.0f;
        for (int l = 0; l < 4; ++l) at(m, col, l) *= inverse;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            float d = at(m, r, col);
            at(m, r, col) = 0.0f;
            for (int l = 0; l < 4; ++l) at(m, r, l) -= at(m, col, l) * d;
        }
    }
    // Swapping rows of a matrix swaps columns of its inverse, so the recorded swaps are undone on
    // columns, last one first.
    for (int l = 3; l >= 0; --l) {
        if (pivotRow[l] == pivotColumn[l]) continue;
        for (int k = 0; k < 4; ++k) swapFloats(at(m, k, pivotRow[l]), at(m, k, pivotColumn[l]));
    }
    return !singular;
}

namespace {

void normalizeIfNonZero(float v[3]) {
    float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (r == 0.0f) return;
    v[0] /= r;
    v[1] /= r;
    v[2] /= r;
}

void cross3(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

} // namespace

// The matrix gluLookAt builds, computed directly so that cameras work
// without a current GL context.
void lookAtMatrix(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ, Mat4& out) {
    float forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    float up[3] = {0.0f, 1.0f, 0.0f};
    float side[3], trueUp[3];
    normalizeIfNonZero(forward);
    cross3(forward, up, side);
    normalizeIfNonZero(side);
    // side and forward are perpendicular unit vectors here, so trueUp needs no normalizing.
    cross3(side, forward, trueUp);

    identityMatrix(out);
    out.m[0] = side[0];
    out.m[4] = side[1];
    out.m[8] = side[2];
    out.m[1] = trueUp[0];
    out.m[5] = trueUp[1];
    out.m[9] = trueUp[2];
    out.m[2] = -forward[0];
    out.m[6] = -forward[1];
    out.m[10] = -forward[2];
    // The translation is the eye turned by the finished rotation and negated, which brings the eye
    // to the origin; the rotation elements must therefore be set first.
    for (int c = 0; c < 3; ++c)
        out.m[12 + c] = -(out.m[c] * eyeX + out.m[4 + c] * eyeY + out.m[8 + c] * eyeZ);
}

void crossProduct(float ax, float ay, float az, float bx, float by, float bz, float& outX, float& outY, float& outZ) {
    float x = ay * bz - az * by;
    float y = az * bx - ax * bz;
    float z = ax * by - ay * bx;
    outX = x;
    outY = y;
    outZ = z;
}

void unitCross(Vec3& out, const Vec3& a, const Vec3& b) {
    Vec3 c;
    crossProduct(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
    float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    // Parallel or zero inputs have no common normal, and out is then the zero vector.
    if (length != 0.0f) {
        c.x /= length;
        c.y /= length;
        c.z /= length;
    }
    out = c;
}

void subtractVec3(Vec3& out, const Vec3& a, const Vec3& b) {
    out = Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

void scaleVec3(Vec3& v, float s) {
    v.x *= s;
    v.y *= s;
    v.z *= s;
}

void normalizeVec3(Vec3& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Vectors shorter than this keep their length, so a caller cannot count on a unit result.
    if (static_cast<double>(length) < 0.00001) return;
    float inverse = 1.0f / length;
    scaleVec3(v, inverse);
}

float distance3(const float* a, const float* b) {
    float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    float sum = dx * dx + dy * dy + dz * dz;
    return std::sqrt(sum);
}

float distanceXY(const float* a, const float* b) {
    float dx = a[0] - b[0], dy = a[1] - b[1];
    float sum = dx * dx + dy * dy;
    return std::sqrt(sum);
}

// Height is ignored, but a must still point to three floats, as z is read at index 2.
float distanceXZ(const float* a, const float* b) {
    float dx = a[0] - b[0], dz = a[2] - b[2];
    float sum = dx * dx + dz * dz;
    return std::sqrt(sum);
}
