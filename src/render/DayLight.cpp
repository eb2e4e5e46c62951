#include "render/DayLight.h"

#include "render/GL.h"

#include <algorithm>
#include <cmath>

namespace {

const float pi = 3.14159265f;

// The sun's path leans this far towards the south (+z) from straight
// overhead, so at noon it stands high in the south and a shadow points north.
const float pathTilt = degToRad(25.0f);

// The sun rises in the east (+x) at 5 and sets in the west at 19; it takes
// the ten hours of night to go round below the horizon, lowest at midnight.
const float sunrise = 5.0f, sunset = 19.0f;

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::min(1.0f, std::max(0.0f, (x - edge0) / (edge1 - edge0)));
    return t * t * (3.0f - 2.0f * t);
}

void mix3(const float a[3], const float b[3], float t, float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
}

void copy3(const float from[3], float to[3]) {
    for (int i = 0; i < 3; ++i) to[i] = from[i];
}

// Angle of the sun round its circle: 0 at sunrise, pi at sunset.
float sunAngle(int hour) {
    float h = static_cast<float>(hour % 24);
    if (h < sunrise) h += 24.0f;
    if (h <= sunset) return (h - sunrise) / (sunset - sunrise) * pi;
    return pi + (h - sunset) / (24.0f - (sunset - sunrise)) * pi;
}

// Colours of the day, the night and the twilight between them.
const float daySky[3] = {0.7f, 0.7f, 1.0f};
const float nightTop[3] = {0.01f, 0.015f, 0.06f};
const float nightHorizon[3] = {0.04f, 0.05f, 0.13f};
const float twilightTop[3] = {0.2f, 0.25f, 0.56f};
const float twilightHorizon[3] = {0.78f, 0.62f, 0.62f};
const float sunsetGlow[3] = {1.0f, 0.52f, 0.22f};

const float dayAmbient[3] = {0.45f, 0.45f, 0.45f};
// The night sky's light and the moon's: enough to make out the town.
const float nightAmbient[3] = {0.06f, 0.075f, 0.13f};
const float fullMoon[3] = {0.13f, 0.15f, 0.22f};
const float highSun[3] = {0.85f, 0.83f, 0.79f};
const float lowSun[3] = {0.85f, 0.5f, 0.27f};

} // namespace

bool DayLight::sunCastsShadows() const { return sunColor[0] + sunColor[1] + sunColor[2] > 0.15f; }

DayLight dayLightForHour(int hour) {
    DayLight light;
    light.hour = hour;
    const float a = sunAngle(hour);
    light.sunDirection = Vec3(std::cos(a), std::sin(a) * std::cos(pathTilt), std::sin(a) * std::sin(pathTilt));
    const float e = std::asin(std::max(-1.0f, std::min(1.0f, light.sunDirection.y))) / static_cast<float>(radiansPerDegree);
    light.sunElevation = e;

    // The sun dims and reddens as it nears the horizon.
    const float strength = smoothstep(-1.0f, 14.0f, e);
    const float warmth = 1.0f - smoothstep(8.0f, 40.0f, e);
    float sun[3];
    mix3(highSun, lowSun, warmth, sun);
    for (int i = 0; i < 3; ++i) light.sunColor[i] = sun[i] * strength;

    // From night to day over the sun's last ten degrees below the horizon
    // and its first fifteen above it.
    const float day = smoothstep(-10.0f, 15.0f, e);
    // Twilight is strongest with the sun on the horizon.
    light.glow = e >= 0.0f ? 1.0f - smoothstep(0.0f, 40.0f, e) : 1.0f - smoothstep(0.0f, 14.0f, -e);

    light.moonDirection = Vec3(-0.2f, 0.9f, 0.39f);
    normalizeVec3(light.moonDirection);
    for (int i = 0; i < 3; ++i) light.moonColor[i] = fullMoon[i] * (1.0f - day);
    mix3(nightAmbient, dayAmbient, day, light.ambient);
    mix3(nightTop, daySky, day, light.skyTop);
    mix3(light.skyTop, twilightTop, light.glow * 0.7f, light.skyTop);
    mix3(nightHorizon, daySky, day, light.skyHorizon);
    mix3(light.skyHorizon, twilightHorizon, light.glow * 0.6f, light.skyHorizon);
    copy3(sunsetGlow, light.glowColor);

    light.nightLights = day < 0.6f ? 1.0f : 0.0f;
    light.stars = 1.0f - smoothstep(0.0f, 0.12f, day);
    return light;
}

bool nightLightsOn(int hour) { return dayLightForHour(hour).nightLights > 0.0f; }

void applyDayLight(const DayLight& light) {
    // All of the sky's light is light 0's ambient: the light model adds none.
    const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    const float ambient[4] = {light.ambient[0], light.ambient[1], light.ambient[2], 1.0f};
    // Whichever of the sun and the moon gives more light.
    const bool sun = light.sunColor[0] + light.sunColor[1] + light.sunColor[2] >=
                     light.moonColor[0] + light.moonColor[1] + light.moonColor[2];
    const float* colour = sun ? light.sunColor : light.moonColor;
    const Vec3& direction = sun ? light.sunDirection : light.moonDirection;
    const float diffuse[4] = {colour[0], colour[1], colour[2], 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    const float towards[4] = {direction.x, direction.y, direction.z, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, towards);
}

