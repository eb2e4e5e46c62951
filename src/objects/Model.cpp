/*
 * Draws a loaded glTF model in two passes, and makes one from a town's settings. makeModel checks
 * the file name, searches the model folders, loads the geometry and adds its triangles to the
 * town's total. A failure at any of these steps is reported and yields an empty Model rather than
 * null, so the caller still has an object to place.
 */
#include "objects/Model.h"

#include "core/DataDirectories.h"
#include "core/DrawContext.h"
#include "core/Settings.h"
#include "models/ModelCache.h"
#include "models/ModelFiles.h"
#include "render/GL.h"

#include <algorithm>
#include <cctype>
#include <cmath>

const char* const defaultModelFile = "windmill.glb";

// blended asks shape, not geometry, which has been moved from by then. This relies on shape being
// declared before blended, and on the geometry passed in not being null.
Model::Model(std::shared_ptr<const ModelGeometry> geometry, const Vec3& scale)
    : PlexObject("NoName", sharedNameCounter), shape(std::move(geometry)), factors(scale),
      blended(shape->anyBlended()) {}

void Model::render(DrawContext& context) {
    glPushMatrix();
    glScalef(factors.x, factors.y, factors.z);
    shape->draw(false, context.backfaceCull != 0);
    glPopMatrix();
}

void Model::renderAfter(DrawContext& context) {
    if (!blended) return;
    glPushMatrix();
    glScalef(factors.x, factors.y, factors.z);
    shape->draw(true, context.backfaceCull != 0);
    glPopMatrix();
}

bool Model::reach(Vec3& centre, float& radius) const {
    // Without triangles there is no box to measure, as with the empty model a failed load leaves.
    if (shape->triangles == 0) return false;
    const Vec3& low = shape->lowest;
    const Vec3& high = shape->highest;
    // Each axis is scaled separately. With x from -1 to 3 and a factor of 2, the centre is at 2
    // and dx is 8; were the box flat in y and z, the radius would be 4 * 1.001 + 0.001 = 4.005.
    centre = Vec3(0.5f * (low.x + high.x) * factors.x, 0.5f * (low.y + high.y) * factors.y,
                  0.5f * (low.z + high.z) * factors.z);
    const float dx = (high.x - low.x) * factors.x, dy = (high.y - low.y) * factors.y,
                dz = (high.z - low.z) * factors.z;
    // A little over half the box's diagonal, for the rounding of its corners.
    radius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz) * 1.001f + 1.0e-3f;
    return true;
}

namespace {

// Only the text is lowered, so the ending must be given in lower case: "A.GLB" ends with ".glb".
// The length test keeps the iterator from starting before the text.
bool endsWith(const std::string& text, const char* ending) {
    const std::string tail(ending);
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

std::unique_ptr<PlexObject> makeModel(Settings& settings) {
    const std::string name = settings.text("file", defaultModelFile);
    const Vec3 scale = settings.numberOrPoint("scale", 1.0f, 0.001f, 1000.0f);
    auto nothing = [] { return std::make_unique<Model>(std::make_shared<ModelGeometry>(), Vec3(1, 1, 1)); };
    auto fail = [&](const std::string& what) {
        settings.problem("file", "model \"" + name + "\": " + what);
        return nothing();
    };

    // An empty answer means the name is fine. This comes before the name is joined to any folder.
    const std::string why = relativePathProblem(name);
    if (!why.empty()) return fail("the name " + why);
    if (!endsWith(name, ".gltf") && !endsWith(name, ".glb")) return fail("is neither a .gltf nor a .glb file");
    std::string path;
    for (const std::string& folder : modelFolders(settings.townFolder(), dataDirectories())) {
        ModelFileStamp stamp;
        // Anything but a regular file in a model's place is passed over.
        if (modelFileStamp(folder + "/" + name, stamp)) {
            // The first folder holding the file wins, so the order from modelFolders decides
            // between files of the same name.
            path = folder + "/" + name;
            break;
        }
    }
    if (path.empty())
        return fail("not found beside the town, in its \"models\" folder or in the program's data folders");

    const ModelRead read = loadModel(path);
    if (!read.geometry) return fail(read.problem);
    const long triangles = read.geometry->triangles;
    // Added once for each object made, so copies sharing one geometry each count in full.
    const long total = settings.addToTownTotal("model triangles", triangles);
    if (total > townMostModelTriangles)
        return fail("with it the town's models hold " + std::to_string(total) + " triangles, more than the " +
                    std::to_string(townMostModelTriangles) + " a town may hold");
    return std::make_unique<Model>(read.geometry, scale);
}
