// The town's own lights, on from dusk to dawn (nightLightsOn): lit windows,
// lamps and the pools of light they throw on the ground, and the cars'
// headlights. The pieces are drawn by the objects that carry them, in their
// own frames.
#pragma once

// A window pane on a wall facing +z at depth z, from (x0, y0) to (x1, y1):
// dark glass lit by the hour by day, a warm glow at night. Drawn opaque.
void drawWindowPane(float x0, float y0, float x1, float y1, float z, bool lit);

// The same part of a picture already drawn on a wall facing +z at depth z,
// (x0, y0) to (x1, y1) with picture coordinates (s0, t0) to (s1, t1), lit
// from within: the bound picture added again in warm light. Call it with
// the picture bound, right after the wall.
void glowPictureWindow(float x0, float y0, float x1, float y1, float z, float s0, float t0, float s1, float t1);

// A lamp post standing at (x, 0, z) whose lamp, at the top, shines at night.
void drawLampPost(float x, float z, bool lit);
const float lampHeight = 11.0f;

// Light thrown on the ground at height y: bright in the middle and fading
// to nothing at the rim, an ellipse of the two half-widths round (x, z),
// its long axis along x. Added to what is drawn there, so draw it in the
// see-through pass.
void drawLightPool(float x, float y, float z, float halfLength, float halfWidth, float strength);

// A car's headlights on the ground ahead of its nose, which points along
// +x from x = nose, the ground at height y. See-through pass too.
void drawHeadlightBeam(float nose, float y, float length);
