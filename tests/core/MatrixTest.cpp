/*
 * Pins down the conventions of the matrix and vector functions with small cases worked by hand:
 * the order of multiplication, the sense of each rotation and the direction an object faces. Most
 * matrix checks send points through transformPoint, while inverses are multiplied back and
 * compared with the identity. Degenerate input such as singular matrices, parallel vectors and a
 * zero direction has its own expected result.
 */
#include "core/Matrix.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float pi = 3.14159265f;

// A tolerance of 0 asks for exact equality.
void expectMatrixNear(const Mat4& actual, const Mat4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

Mat4 identity() {
    Mat4 m;
    identityMatrix(m);
    return m;
}

TEST(Matrix, TranslationIsAppliedBeforeTheRotationThatFollowsIt) {
    Mat4 move, turn, both;
    translationMatrix(move, 1, 0, 0);
    rotMatrix(turn, 'Y', pi / 2);
    // The first factor acts first: the origin moves to (1, 0, 0), and the quarter turn about Y
    // then takes it to (0, 0, -1). With the factors swapped it would end at (1, 0, 0).
    multiplyMatrix(move, turn, both);
    float x, y, z;
    transformPoint(both, 0, 0, 0, x, y, z);
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
    EXPECT_NEAR(z, -1.0f, 1e-6f);
}

struct RotationCase {
    char axis;
    float point[3];
    float expected[3]; // the point turned by +90 degrees
};

// A positive angle turns +Z towards +X about Y, but +Y towards -Z about X
// and +X towards -Y about Z.
TEST(Matrix, RotationSenseForEachAxis) {
    const RotationCase cases[] = {
        {'Y', {0, 0, 1}, {1, 0, 0}},
        {'y', {0, 0, 1}, {1, 0, 0}},
        {'X', {0, 1, 0}, {0, 0, -1}},
        {'x', {0, 1, 0}, {0, 0, -1}},
        {'Z', {1, 0, 0}, {0, -1, 0}},
        {'z', {1, 0, 0}, {0, -1, 0}},
    };
    for (const RotationCase& c : cases) {
        Mat4 m;
        rotMatrix(m, c.axis, pi / 2);
        float out[3];
        transformPoint(m, c.point[0], c.point[1], c.point[2], out[0], out[1], out[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.expected[k], 1e-6f) << c.axis << " component " << k;
    }
}

TEST(Matrix, BadAxisPrintsAndLeavesTheIdentity) {
    Mat4 m;
    // Starts from a translation, so the identity found afterwards must have been written by
    // rotMatrix.
    translationMatrix(m, 5, 6, 7);
    std::string printed = captureStdout([&] { rotMatrix(m, 'W', 1.0f); });
    EXPECT_EQ(printed, "Bad axis to rotMatrix");
    expectMatrixNear(m, identity(), 0.0f);
}

TEST(Matrix, InvertingTheIdentityGivesTheIdentity) {
    Mat4 m = identity();
    EXPECT_TRUE(invertMatrix(m, true));
    expectMatrixNear(m, identity(), 0.0f);
}

TEST(Matrix, InverseOfAPlacementUndoesIt) {
    const float angles[] = {0.0f, 0.3f, pi / 2, -2.5f};
    for (float angle : angles) {
        Mat4 placement, inverse, product;
        rotMatrix(placement, 'Y', angle);
        // Set after rotMatrix, which fills the whole matrix and would wipe out the position.
        placement.m[12] = 12.5f;
        placement.m[13] = -3.0f;
        placement.m[14] = 40.0f;
        // invertMatrix works in place, so it gets a copy and the placement stays for the product.
        copyMatrix(placement, inverse);
        ASSERT_TRUE(invertMatrix(inverse, true));
        multiplyMatrix(inverse, placement, product);
        expectMatrixNear(product, identity(), 1e-5f);
    }
}

TEST(Matrix, InverseOfAMatrixThatNeedsRowSwaps) {
    // Zeros on the diagonal force the pivot search to pick other rows.
    Mat4 m = {{0, 2, 0, 0, 3, 0, 0, 0, 0, 0, 0, 4, 0, 0, 5, 0}};
    Mat4 inverse, product;
    copyMatrix(m, inverse);
    ASSERT_TRUE(invertMatrix(inverse, false));
    multiplyMatrix(m, inverse, product);
    expectMatrixNear(product, identity(), 1e-6f);
}

TEST(Matrix, SingularMatrixReportsOnlyWhenAsked) {
    Mat4 zero = {};
    Mat4 m = zero;
    // Starts as true, so that false can only come from the call.
    bool result = true;
    std::string printed = captureStdout([&] { result = invertMatrix(m, true); });
    EXPECT_FALSE(result);
    EXPECT_NE(printed.find("GAUSSJ: Singular Matrix-"), std::string::npos);

    // Filled again so that both calls get the same input, whatever the failed inversion left in m.
    m = zero;
    printed = captureStdout([&] { result = invertMatrix(m, false); });
    EXPECT_FALSE(result);
    EXPECT_EQ(printed, "");
}

TEST(Vectors, NormalizeLeavesTinyVectorsAlone) {
    // The tiny vector is 0.000009 long and must come back unscaled, and the zero vector must not
    // be divided by its length. (3, 4, 0) has length 5 and gives (0.6, 0.8, 0).
    Vec3 zero(0, 0, 0), tiny(0.000009f, 0, 0), v(3, 4, 0);
    normalizeVec3(zero);
    normalizeVec3(tiny);
    normalizeVec3(v);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(tiny.x, 0.000009f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST(Vectors, UnitCross) {
    Vec3 out;
    unitCross(out, Vec3(2, 0, 0), Vec3(0, 3, 0));
    EXPECT_FLOAT_EQ(out.z, 1.0f);
    // Parallel vectors have a zero cross product, which must stay zero and not become NaN. The z
    // of 1 from the call above must be overwritten too.
    unitCross(out, Vec3(1, 2, 3), Vec3(2, 4, 6));
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
}

TEST(Vectors, DegreesToRadians) {
    // The argument's type picks the float or the double form.
    EXPECT_FLOAT_EQ(degToRad(-90.0f), -1.5707963f);
    EXPECT_FLOAT_EQ(degToRad(180.0f), 3.1415927f);
    // The turtle's double form keeps double precision.
    EXPECT_DOUBLE_EQ(degToRad(180.0), 3.14159265358979323846);
    EXPECT_DOUBLE_EQ(degToRad(-22.5), -0.39269908169872414);
}

TEST(Vectors, DistancesReadOnlyTheLeadingPosition) {
    // Records that carry more fields behind their position.
    const float a[5] = {1, 2, 3, 100, 200};
    const float b[5] = {4, 6, 15, -7, 9};
    EXPECT_FLOAT_EQ(distance3(a, b), 13.0f);
    EXPECT_FLOAT_EQ(distanceXY(a, b), 5.0f);
    EXPECT_FLOAT_EQ(distanceXZ(a, b), std::sqrt(9.0f + 144.0f));
}


TEST(Matrix, FacingMatrixLooksDownMinusZAlongTheDirectionWithYUp) {
    const struct {
        float dirX, dirZ;
        float forwardX, forwardZ;
    } cases[] = {
        {1, 0, 1, 0}, {0, 1, 0, 1}, {-2, 0, -1, 0}, {3, 4, 0.6f, 0.8f}, {0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        Mat4 m;
        // The direction need not have unit length: (3, 4) is divided by 5. A zero direction falls
        // back to facing -Z.
        facingMatrix(m, 7, 8, 9, c.dirX, c.dirZ);
        float x, y, z;
        transformPoint(m, 0, 0, 0, x, y, z);
        EXPECT_NEAR(x, 7, 1e-6f);
        EXPECT_NEAR(y, 8, 1e-6f);
        EXPECT_NEAR(z, 9, 1e-6f);
        transformPoint(m, 0, 0, -1, x, y, z);
        EXPECT_NEAR(x - 7, c.forwardX, 1e-6f) << c.dirX << "," << c.dirZ;
        EXPECT_NEAR(y - 8, 0, 1e-6f);
        EXPECT_NEAR(z - 9, c.forwardZ, 1e-6f) << c.dirX << "," << c.dirZ;
        transformPoint(m, 0, 1, 0, x, y, z);
        EXPECT_NEAR(y - 8, 1, 1e-6f) << "up stays up";
        // Right-handed: the rider's right is forward x up.
        transformPoint(m, 1, 0, 0, x, y, z);
        EXPECT_NEAR(x - 7, -c.forwardZ, 1e-6f);
        EXPECT_NEAR(z - 9, c.forwardX, 1e-6f);
        Mat4 inverse = m;
        // The placement must stay invertible, for the zero direction as well.
        ASSERT_TRUE(invertMatrix(inverse, false));
    }
}

} // namespace
