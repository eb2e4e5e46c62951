// The grid objects snap to while building: lines every snapGridStep units
// on the ground round the eye, fading with distance from it, so that near
// places can be read and far ones cost nothing.
#pragma once

#include "core/Matrix.h"

constexpr float snapGridStep = 5.0f;
// The lines lie this little above the world's level ground, over the
// terrain's flat cells (0.1 up) and the ground plane.
const float snapGridHeight = 0.2f;
// Nothing of the grid is drawn farther than this from the eye; from higher
// up none of it is.
constexpr float snapGridFade = 160.0f;

// How opaque the grid is at a distance from the eye: most at the eye, none
// from snapGridFade on.
float snapGridOpacity(float distance);

// Draws the grid round the eye, unlit, unfogged and untextured, blended
// over what is drawn and hidden behind it (it writes no depth), with the
// fixed pipeline; it leaves the GL state and the program as it found them.
// Allocates nothing.
void drawSnapGrid(const Vec3& eye);
