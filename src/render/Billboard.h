// Frames that turn a flat picture to face the eye, worked out from the
// modelview matrix on the CPU.
#pragma once

#include "core/Matrix.h"

// The camera-facing frame of a picture standing at anchor, seen from the
// eye's x and z: columns right, up, facing, anchor (column-major). When the
// eye is straight above the anchor the facing is too short to scale and the
// picture collapses to a sliver for that frame.
void uprightBillboard(const Vec3& anchor, float eyeX, float eyeZ, float matrix[16]);
// The eye's x and z in the frame of a rigid modelview matrix (column-major).
void eyeOverGround(const float modelview[16], float& eyeX, float& eyeZ);

// The billboard's frame for the current modelview matrix (column-major):
// columns right, up, facing and the anchor. The facing direction is the
// horizontal direction from the anchor to the eye, the up axis is the eye's
// own, so the picture leans with the camera's pitch.
void billboardMatrix(const float modelview[16], const Vec3& anchor, Mat4& out);
