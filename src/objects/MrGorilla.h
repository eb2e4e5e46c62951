// The large gorilla picture that turns about the vertical to face the viewer.
#pragma once

#include "core/PlexObject.h"
#include "render/ShaderLoader.h"

class MrGorilla : public PlexObject {
public:
    // This class's own copy of the billboard program; a failed load is
    // never retried.
    static ShaderPair shader;

    Vec3 anchor; // bottom centre of the picture, in the object's own frame
    float halfWidth;
    float height;

    MrGorilla(float x, float y, float z, float width, float height);

    void renderAfter(DrawContext& context) override;
};

// The camera-facing frame of a picture standing at anchor, seen from the
// eye's x and z: columns right, up, facing, anchor (column-major). When the
// eye is straight above the anchor the facing is too short to scale and the
// picture collapses to a sliver for that frame.
void uprightBillboard(const Vec3& anchor, float eyeX, float eyeZ, float matrix[16]);
// The eye's x and z in the frame of a rigid modelview matrix (column-major).
void eyeOverGround(const float modelview[16], float& eyeX, float& eyeZ);
