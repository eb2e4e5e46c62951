// How the sun sees the town for its shadow map: a box along the sun's
// direction, square across it, fitted to what the eye can see of the
// ground and of everything standing on it. Pure arithmetic, no GL.
#pragma once

#include "core/Matrix.h"

struct SunView {
    // World to the shadow map's clip box: x and y across the sun's rays,
    // z along them, -1 nearest the sun. Orthographic, so the sun's rays
    // stay parallel and a thing's shadow lies along them.
    Mat4 viewProjection;
    // World units across one texel of the map, and along the map's whole
    // depth range: the sizes shadow lookups measure their offsets in.
    float texelSize = 0.0f;
    float depthRange = 0.0f;
};

// Fits the sun's box. towardsSun is a unit vector towards the sun (world
// coordinates); eyeViewProjection the eye's projection times its viewing
// matrix. What the eye sees is cut to the slab between groundHeight and
// topHeight (where everything that can cast a shadow lies) and to
// shadowDistance from the eye; the box covers that part across the rays,
// and along them reaches from the ground up to topHeight, so that anything
// that can shade the part seen is in the map. The box moves and grows in
// whole texels and coarse steps, so that shadow edges hold still while the
// eye moves. False when the sun is too low to cast shadows or the eye sees
// nothing of the slab.
bool fitSunView(const Vec3& towardsSun, const Mat4& eyeViewProjection, float groundHeight, float topHeight,
                float shadowDistance, int mapSize, SunView& out);

// The sun stands too low for shadows below this height above the horizon
// (the sine of its elevation): they would stretch out of the town.
const float lowestShadowingSun = 0.1f;
