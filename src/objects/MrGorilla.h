// The large gorilla picture that turns about the vertical to face the viewer.
#pragma once

#include "core/PlexObject.h"
#include "render/ShaderLoader.h"
#include "render/SharedGeometry.h"

#include <string>

class MrGorilla : public PlexObject {
public:
    // This class's own copy of the billboard program; a failed load is
    // never retried.
    static ShaderPair shader;

    Vec3 anchor; // bottom centre of the picture, in the object's own frame
    float halfWidth;
    float height;
    std::string picture; // image file, by bare name on the search directories
    // The picture's quad, shared by every picture of the same size.
    SharedQuads quadList;

    MrGorilla(float x, float y, float z, float width, float height, std::string picture = "gorillaClean.tga");

    void renderAfter(DrawContext& context) override;
    // The upright picture turns about the vertical through its anchor.
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;

    bool bounds(Vec3& low, Vec3& high) const override;
};
