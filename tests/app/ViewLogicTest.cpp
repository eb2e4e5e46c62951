#include "app/TownViewWidget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SkyByHour, ColourAmbientAndSunForEveryHour) {
    const Color4 night(0, 0, 0.2f, 1), twilight(0.2f, 0.2f, 0.8f, 1), day(0.7f, 0.7f, 1.0f, 1);
    for (int hour = 0; hour <= 24; ++hour) {
        Color4 expected = hour <= 4 || hour >= 19 ? night : (hour <= 7 || hour >= 16 ? twilight : day);
        Color4 sky = skyColorForHour(hour);
        EXPECT_EQ(sky.r, expected.r) << hour;
        EXPECT_EQ(sky.g, expected.g) << hour;
        EXPECT_EQ(sky.b, expected.b) << hour;
        EXPECT_EQ(sky.a, 1.0f) << hour;

        bool daylight = hour >= 5 && hour <= 19;
        EXPECT_EQ(ambientForHour(hour), daylight ? 0.4f : 0.2f) << hour;
        float sun[4];
        sunPositionForHour(hour, sun);
        float length = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
        EXPECT_NEAR(length, daylight ? 1.0f : 0.0f, 1e-6f) << hour;
        EXPECT_EQ(sun[2], 0.0f);
        EXPECT_EQ(sun[3], 0.0f) << "the sun is a directional light";
    }
}

TEST(SkyByHour, SunRisesRightStandsOverheadSetsLeft) {
    const struct {
        int hour;
        float x, y;
    } cases[] = {{5, 1, 0}, {12, 0, 1}, {19, -1, 0}};
    for (const auto& c : cases) {
        float sun[4];
        sunPositionForHour(c.hour, sun);
        EXPECT_NEAR(sun[0], c.x, 1e-5f) << c.hour;
        EXPECT_NEAR(sun[1], c.y, 1e-5f) << c.hour;
    }
}

} // namespace
