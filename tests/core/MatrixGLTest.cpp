/*
 * Holds the program's own matrix functions against OpenGL's. Each case builds a matrix in the
 * modelview stack, reads it back and compares it element by element with the one computed on the
 * CPU. This needs a current GL context, made first in each test.
 */
#include "core/Matrix.h"
#include "render/GL.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

Mat4 currentModelview() {
    Mat4 m;
    // GL writes sixteen floats column by column, and Mat4 is compared in that same order.
    glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
    return m;
}

TEST(MatrixGL, LookAtMatchesGluLookAt) {
    ensureGLContext();
    // The last case has eye and target only 0.001 apart, so the direction must be scaled up to
    // unit length.
    const float cases[][6] = {
        {0, 10, 0, 0, 10, -1},      {45, 60, -20, 5, 0, -65}, {-500, 500, 500, 0, 0, 0},
        {10, 15, 10, 0, 0, 0},      {3, -2, 7, 3, -2, 6},     {0, 0, 0, 1e-3f, 0, 0},
    };
    glMatrixMode(GL_MODELVIEW);
    for (const auto& c : cases) {
        glLoadIdentity();
        gluLookAt(c[0], c[1], c[2], c[3], c[4], c[5], 0, 1, 0);
        Mat4 expected = currentModelview();
        Mat4 actual;
        lookAtMatrix(c[0], c[1], c[2], c[3], c[4], c[5], actual);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-3f) << "element " << i;
    }
}

// rotMatrix about X and Z turns the other way from glRotate; about Y the same way.
TEST(MatrixGL, RotationAgreesWithGlRotate) {
    ensureGLContext();
    const struct {
        char axis;
        float x, y, z, sign;
    } cases[] = {{'X', 1, 0, 0, -1}, {'Y', 0, 1, 0, 1}, {'Z', 0, 0, 1, -1}};
    const float angle = 0.7f;
    glMatrixMode(GL_MODELVIEW);
    for (const auto& c : cases) {
        glLoadIdentity();
        // glRotatef takes degrees, hence the factor 57.29578; 0.7 radians is about 40.1 degrees.
        glRotatef(c.sign * angle * 57.29578f, c.x, c.y, c.z);
        Mat4 expected = currentModelview();
        Mat4 actual;
        rotMatrix(actual, c.axis, angle);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << c.axis << " element " << i;
    }
}

} // namespace
