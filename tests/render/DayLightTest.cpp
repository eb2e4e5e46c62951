/*
 * Samples dayLightForHour at whole hours and checks how the results relate to one another rather
 * than pinning exact colours. One sweep sets rules for night, horizon and day and uses noon as the
 * upper bound; another compares neighbouring hours and mirrored ones. The last test follows the
 * sun's direction, with +x as east and +z as south, and its colour near the horizon.
 */
#include "render/DayLight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// The channel total stands for brightness, so these tests leave the split between red, green and
// blue open.
float sum(const float c[3]) { return c[0] + c[1] + c[2]; }
// How far a colour leans to red rather than blue.
float warmth(const float c[3]) { return (c[0] - c[2]) / std::max(1e-6f, sum(c)); }

TEST(DayLight, EveryHourFromMidnightToMidnight) {
    const DayLight noon = dayLightForHour(12);
    for (int hour = 0; hour <= 24; ++hour) {
        const DayLight light = dayLightForHour(hour);
        SCOPED_TRACE(hour);
        EXPECT_NEAR(length(light.sunDirection), 1.0f, 1e-5f);
        // Hours 6 to 18 count as day. At 5 and 19 the sun sits on the horizon and must already
        // cast no shadow.
        const bool up = hour > 5 && hour < 19;
        if (up) { EXPECT_GT(light.sunElevation, 5.0f); }
        if (hour < 5 || hour > 19) { EXPECT_LT(light.sunElevation, -5.0f); }
        if (hour == 5 || hour == 19) { EXPECT_NEAR(light.sunElevation, 0.0f, 1e-3f) << "on the horizon"; }
        EXPECT_LE(light.sunElevation, noon.sunElevation + 1e-4f);
        // The sun gives light and shadows only while it is up; the moon
        // lights the night.
        EXPECT_EQ(light.sunCastsShadows(), up);
        if (!up) { EXPECT_LT(sum(light.sunColor), 0.05f); }
        // Hours 5, 6, 18 and 19 appear in neither moon check, which leaves room for the moon to
        // fade in and out.
        if (hour <= 4 || hour >= 20) { EXPECT_GT(sum(light.moonColor), 0.3f); }
        if (hour >= 7 && hour <= 17) { EXPECT_EQ(sum(light.moonColor), 0.0f); }
        // Nothing is lit more than at noon.
        EXPECT_LE(sum(light.ambient), sum(noon.ambient) + 1e-5f);
        EXPECT_LE(sum(light.sunColor), sum(noon.sunColor) + 1e-5f);
        // The town's own lights from dusk to dawn, the stars in the dark.
        EXPECT_EQ(light.nightLights > 0.0f, hour <= 5 || hour >= 19);
        // Together with the next check this makes the stars go from above 0.9 at hour 4 to below
        // 0.1 at hour 5, and the reverse between 19 and 20.
        EXPECT_EQ(light.stars > 0.9f, hour <= 4 || hour >= 20);
        if (hour >= 5 && hour <= 19) { EXPECT_LT(light.stars, 0.1f); }
    }
    // Midnight twice is one midnight.
    const DayLight a = dayLightForHour(0), b = dayLightForHour(24);
    // Compared exactly, not within a tolerance, so hour 24 has to wrap to the same result as hour
    // 0.
    EXPECT_EQ(a.sunDirection.x, b.sunDirection.x);
    EXPECT_EQ(a.sunDirection.y, b.sunDirection.y);
    EXPECT_EQ(sum(a.ambient), sum(b.ambient));
}

TEST(DayLight, LightRisesFromMidnightToNoonAndFallsAgain) {
    for (int hour = 0; hour < 12; ++hour) {
        const DayLight earlier = dayLightForHour(hour), later = dayLightForHour(hour + 1);
        // Equal neighbours are allowed, since the light may stay flat through the night.
        EXPECT_LE(sum(earlier.ambient), sum(later.ambient) + 1e-6f) << hour;
        EXPECT_LE(sum(earlier.sunColor), sum(later.sunColor) + 1e-6f) << hour;
        // The afternoon mirrors the morning.
        const DayLight mirror = dayLightForHour(24 - hour);
        // Hour 5 pairs with 19 and 11 with 13. With the rising morning above, this also makes the
        // ambient light fall through the afternoon.
        EXPECT_NEAR(sum(earlier.ambient), sum(mirror.ambient), 1e-5f) << hour;
        EXPECT_NEAR(earlier.sunElevation, mirror.sunElevation, 1e-3f) << hour;
    }
    EXPECT_GT(sum(dayLightForHour(12).ambient), 3.0f * sum(dayLightForHour(0).ambient));
}

TEST(DayLight, TheSunCrossesTheSouthFromEastToWestAndWarmsWhenLow) {
    const struct {
        int hour;
        bool east; // +x
    } cases[] = {{6, true}, {7, true}, {9, true}, {15, false}, {17, false}, {18, false}};
    for (const auto& c : cases) {
        const DayLight light = dayLightForHour(c.hour);
        // Two thresholds are used so that a sun near the middle fails either way: an x of 0.1 is
        // neither above 0.3 nor below -0.3.
        EXPECT_EQ(light.sunDirection.x > 0.3f, c.east) << c.hour;
        EXPECT_EQ(light.sunDirection.x < -0.3f, !c.east) << c.hour;
        EXPECT_GT(light.sunDirection.z, 0.0f) << c.hour << ": the sun's path leans south";
    }
    const DayLight noon = dayLightForHour(12);
    EXPECT_NEAR(noon.sunDirection.x, 0.0f, 1e-5f);
    EXPECT_GT(noon.sunElevation, 55.0f);
    EXPECT_LT(noon.sunElevation, 80.0f) << "high, but not straight overhead: shadows keep a length";
    // Low in the sky the sun is dimmer and warmer.
    for (int hour : {6, 7, 17, 18}) {
        const DayLight low = dayLightForHour(hour);
        // Warmth is divided by the brightness, so dimming alone does not change it: (0.8, 0.6,
        // 0.4) and (0.4, 0.3, 0.2) both give about 0.22.
        EXPECT_GT(warmth(low.sunColor), warmth(noon.sunColor) + 0.1f) << hour;
        EXPECT_LT(sum(low.sunColor), sum(noon.sunColor)) << hour;
    }
}

} // namespace
