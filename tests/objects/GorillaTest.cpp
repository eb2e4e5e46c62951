/*
 * Checks what a new gorilla keeps of its arguments, and its name against the shared counter.
 */
#include "objects/MrGorilla.h"

#include <gtest/gtest.h>

#include <string>

TEST(MrGorilla, KeepsItsAnchorAndSizeAndTakesTheNextSharedName) {
    const int n = sharedNameCounter;
    MrGorilla gorilla(-5, 0, -65, 50, 100);
    EXPECT_EQ(gorilla.name, "NoName-" + std::to_string(n));
    EXPECT_EQ(gorilla.anchor.x, -5.0f);
    EXPECT_EQ(gorilla.anchor.y, 0.0f);
    EXPECT_EQ(gorilla.anchor.z, -65.0f);
    // The width is stored halved: 50 becomes 25.
    EXPECT_EQ(gorilla.halfWidth, 25.0f);
    EXPECT_EQ(gorilla.height, 100.0f);
    EXPECT_FALSE(gorilla.canRide);
    EXPECT_FALSE(gorilla.isSight);
}
