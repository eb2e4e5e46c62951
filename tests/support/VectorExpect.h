// Vectors compared component by component, each within a tolerance.
#pragma once

#include "core/Matrix.h"

#include <gtest/gtest.h>

inline void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
