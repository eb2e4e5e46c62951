// In a process of its own, so no earlier fly camera has taken a number.
#include "cameras/FlyCamera.h"

#include <gtest/gtest.h>

namespace {

TEST(FlyCameraName, OwnCounterStartsAtZeroAndLeavesTheSharedOneAlone) {
    int sharedBefore = sharedNameCounter;
    FlyCamera first, second;
    EXPECT_EQ(first.name, "FlyCamera-0");
    EXPECT_EQ(second.name, "FlyCamera-1");
    EXPECT_EQ(sharedNameCounter, sharedBefore);
    EXPECT_FALSE(first.canRide);
}

} // namespace
