// A glTF model standing in the town: its default scene drawn as the model's
// geometry (models/ModelGeometry.h), shared with every other copy of the
// same file, scaled by its own factors. Opaque and masked parts are drawn
// in the opaque pass (and so into the sun's depth map: they cast shadows),
// blended ones in the second pass.
#pragma once

#include "core/PlexObject.h"
#include "models/ModelGeometry.h"

#include <memory>
#include <string>

class Settings;

class Model : public PlexObject {
public:
    Model(std::shared_ptr<const ModelGeometry> geometry, const Vec3& scale);

    void render(DrawContext& context) override;
    void renderAfter(DrawContext& context) override;
    bool reach(Vec3& centre, float& radius) const override;

    const ModelGeometry& geometry() const { return *shape; }
    const Vec3& scale() const { return factors; }

private:
    std::shared_ptr<const ModelGeometry> shape;
    Vec3 factors;
    bool blended;
};

// The model a town file's object names, read when the town is read: its
// "file" found in the town's folders (models/ModelFiles.h) and its "scale".
// Every problem is placed at the file's value as
// `model "NAME": what is wrong`.
std::unique_ptr<PlexObject> makeModel(Settings& settings);

// The model a town shows when it names none: the windmill the build makes.
extern const char* const defaultModelFile;
