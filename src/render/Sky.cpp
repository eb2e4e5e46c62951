#include "render/Sky.h"

#include "render/GL.h"

#include <algorithm>
#include <cmath>

namespace {

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::min(1.0f, std::max(0.0f, (x - edge0) / (edge1 - edge0)));
    return t * t * (3.0f - 2.0f * t);
}

// Rings of the dome, in degrees above the horizon: close together near the
// horizon, where the colours change fastest.
const float ringElevations[] = {-60.0f, -2.0f, 0.0f, 2.0f, 5.0f, 10.0f, 18.0f, 30.0f, 45.0f, 65.0f, 90.0f};
const int ringCount = sizeof ringElevations / sizeof ringElevations[0];
const int segments = 48;
const float domeRadius = 1000.0f;

// The sky's colour looking along a unit direction.
void skyColour(const DayLight& light, float sunX, float sunZ, const Vec3& d, float out[3]) {
    const float up = std::max(0.0f, d.y);
    const float t = std::sqrt(up);
    // Twilight glows most on the sun's side and low in the sky.
    const float across = std::sqrt(d.x * d.x + d.z * d.z);
    const float toward = across > 1e-4f ? (d.x * sunX + d.z * sunZ) / across : 0.0f;
    const float side = 0.3f + 0.7f * std::max(0.0f, toward) * std::max(0.0f, toward);
    // Below the horizon the sky is the haze's colour, whichever way. The
    // glow rises out of the haze over the first two degrees, so the far
    // ground, fogged in the haze's colour, meets the sky without a seam.
    const float fromHaze = d.y < 0.0f ? 0.3f : std::max(0.3f, side * smoothstep(0.0f, 0.035f, up));
    const float glow = light.glow * fromHaze * (1.0f - smoothstep(0.0f, 0.5f, up)) * 0.8f;
    for (int i = 0; i < 3; ++i) {
        const float base = light.skyHorizon[i] + (light.skyTop[i] - light.skyHorizon[i]) * t;
        out[i] = base + (light.glowColor[i] - base) * glow;
    }
}

// Fixed places for the stars, made once from their own little generator so
// that the random numbers the town shares are left alone.
const int starCount = 360;
struct Star {
    Vec3 direction;
    float brightness;
};

const Star* stars() {
    static Star list[starCount];
    static bool made = false;
    if (!made) {
        unsigned int seed = 20261215u;
        auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (Star& star : list) {
            // Evenly over the sky above eight degrees.
            const float y = 0.14f + 0.86f * next();
            const float around = 6.2831853f * next();
            const float r = std::sqrt(1.0f - y * y);
            star.direction = Vec3(r * std::cos(around), y, r * std::sin(around));
            star.brightness = 0.45f + 0.55f * next();
        }
        made = true;
    }
    return list;
}

} // namespace

Vec3 eyeOfViewing(const Mat4& viewing) {
    const float* m = viewing.m;
    // The eye is where the viewing matrix takes the origin: -R^T t.
    return Vec3(-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]), -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]),
                -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]));
}

void drawSky(const DayLight& light, const Mat4& viewing) {
    GLint programBefore = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    // The current colour is not pushed: popping it back would not hand it
    // to the material (colour material is on). It is set to white at the
    // end instead, as a fresh context has it, for whatever is drawn next.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POINT_BIT);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // Around the eye, turned with it but never moved: the sky is infinitely far.
    Mat4 turnOnly;
    copyMatrix(viewing, turnOnly);
    turnOnly.m[12] = turnOnly.m[13] = turnOnly.m[14] = 0.0f;
    glPushMatrix();
    glLoadMatrixf(turnOnly.m);

    float sunX = light.sunDirection.x, sunZ = light.sunDirection.z;
    const float across = std::sqrt(sunX * sunX + sunZ * sunZ);
    if (across > 1e-4f) {
        sunX /= across;
        sunZ /= across;
    }
    for (int ring = 0; ring + 1 < ringCount; ++ring) {
        const float low = degToRad(ringElevations[ring]), high = degToRad(ringElevations[ring + 1]);
        glBegin(GL_QUAD_STRIP);
        for (int s = 0; s <= segments; ++s) {
            const float around = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
            for (float elevation : {high, low}) {
                const Vec3 d(std::cos(elevation) * std::cos(around), std::sin(elevation),
                             std::cos(elevation) * std::sin(around));
                float colour[3];
                skyColour(light, sunX, sunZ, d, colour);
                glColor3fv(colour);
                glVertex3f(d.x * domeRadius, d.y * domeRadius, d.z * domeRadius);
            }
        }
        glEnd();
    }

    if (light.stars > 0.0f) {
        glPointSize(2.5f);
        const Star* list = stars();
        glBegin(GL_POINTS);
        for (int i = 0; i < starCount; ++i) {
            const Star& star = list[i];
            const float shine = light.stars * star.brightness;
            float colour[3];
            skyColour(light, sunX, sunZ, star.direction, colour);
            glColor3f(colour[0] + (0.95f - colour[0]) * shine, colour[1] + (0.95f - colour[1]) * shine,
                      colour[2] + (1.0f - colour[2]) * shine);
            glVertex3f(star.direction.x * domeRadius, star.direction.y * domeRadius, star.direction.z * domeRadius);
        }
        glEnd();
    }

    glPopMatrix();
    glPopAttrib();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glUseProgram(static_cast<GLuint>(programBefore));
}

void hazeDistances(float eyeHeight, float& start, float& end) {
    const float height = std::max(0.0f, eyeHeight);
    start = 300.0f + height;
    end = 1400.0f + 2.0f * height;
}

void applyHaze(const DayLight& light, const Mat4& viewing) {
    float start, end;
    hazeDistances(eyeOfViewing(viewing).y, start, end);
    // The sky's colour at the horizon across from the sun, where the glow
    // of dawn and dusk is faint. Alpha 1: the shaders fade into this colour
    // only while it is set.
    float horizon[3];
    skyColour(light, 0.0f, 0.0f, Vec3(1.0f, 0.0f, 0.0f), horizon);
    const float colour[4] = {horizon[0], horizon[1], horizon[2], 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, colour);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    glHint(GL_FOG_HINT, GL_NICEST);
    glEnable(GL_FOG);
}

void drawGroundPlane(const Vec3& eye, float y, float textureCell) {
    // Lines at these distances either side of the eye, on a grid of 50 so
    // that the plane does not swim as the eye moves.
    static const float steps[] = {-25000, -8000, -4000, -2400, -1600, -1200, -900, -700, -500, -350, -200, -100, 0,
                                  100,    200,   350,   500,   700,   900,   1200,  1600,  2400,  4000,  8000, 25000};
    const int count = sizeof steps / sizeof steps[0];
    const float cx = std::round(eye.x / 50.0f) * 50.0f, cz = std::round(eye.z / 50.0f) * 50.0f;
    glNormal3f(0.0f, 1.0f, 0.0f);
    for (int row = 0; row + 1 < count; ++row) {
        glBegin(GL_QUAD_STRIP);
        for (int column = 0; column < count; ++column) {
            // Counter-clockwise seen from above. The picture runs along +x
            // and up the rows towards -z, as on the terrain's cells.
            const float x = cx + steps[column], z0 = cz + steps[row], z1 = cz + steps[row + 1];
            if (textureCell > 0.0f) glTexCoord2f(x / textureCell, -z0 / textureCell);
            glVertex3f(x, y, z0);
            if (textureCell > 0.0f) glTexCoord2f(x / textureCell, -z1 / textureCell);
            glVertex3f(x, y, z1);
        }
        glEnd();
    }
}
