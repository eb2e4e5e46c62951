// The sky behind the town and the haze that joins the far ground to it.
// Both take their colours from the hour's light.
#pragma once

#include "core/Matrix.h"
#include "render/DayLight.h"

// Draws the sky around the eye over the whole picture, behind everything:
// the horizon's colour below and at the horizon, turning to the colour
// overhead, warmed on the sun's side around sunrise and sunset, and the
// stars at night. Call it right after clearing, with the viewing matrix;
// it leaves depth, lighting, texturing, fog and the program as it found them.
void drawSky(const DayLight& light, const Mat4& viewing);

// Haze: what is far away fades into the horizon's colour, so the ground
// runs into the sky with no edge. It starts further away the higher the eye
// stands, so the town seen from above stays clear. Turns GL fog on; the
// shaders read the same fog state (its colour's alpha says haze is on).
void applyHaze(const DayLight& light, const Mat4& viewing);

// Where the haze begins and where it hides everything, for an eye at this
// height above the ground.
void hazeDistances(float eyeHeight, float& start, float& end);

// The eye's place in the world from a viewing matrix (rotation and
// translation only).
Vec3 eyeOfViewing(const Mat4& viewing);

// The flat ground at height y around the eye out to the horizon, as quads
// (normal, vertices and, with a texture cell, texture coordinates that
// repeat the picture once every cell along x and z on the world's grid of
// cells; the caller sets the colour and the texture). Fine near the eye and
// coarse far away, so that the haze, worked out at the corners, fades it
// smoothly.
void drawGroundPlane(const Vec3& eye, float y, float textureCell = 0.0f);
