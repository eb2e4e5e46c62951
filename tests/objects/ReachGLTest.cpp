// Every object that says how far it reaches keeps within that sphere: the
// opaque pass is skipped when the sphere is out of sight, so anything drawn
// outside it would vanish at the edges of the picture.
#include "core/DrawContext.h"
#include "core/Platform.h"
#include "objects/Bunker.h"
#include "objects/ClownCar.h"
#include "objects/PowerPlant.h"
#include "objects/Trees.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "support/FeedbackCapture.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class Reach : public ShippedShadersTest {
protected:
    void SetUp() override {
        ShippedShadersTest::SetUp();
        textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/Textures", PLEXTON_BINARY_DIR "/Textures/Objects"};
    }
};

// The largest distance from the centre, in units of the radius, of every
// vertex the object's opaque pass sends, read back through feedback under a
// projection wide enough that nothing is clipped.
double farthestInRadii(PlexObject& object, int hour) {
    Vec3 centre;
    float radius = 0.0f;
    EXPECT_TRUE(object.reach(centre, radius));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const double half = 100.0;
    glOrtho(-half, half, -half, half, -half, half);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    DrawContext context;
    context.timeOfDay = hour;
    std::vector<FeedbackPrimitive> drawn;
    captureStdout([&] { drawn = captureFeedback([&] { object.render(context); }); });
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    double farthest = 0.0;
    int vertices = 0;
    for (const FeedbackPrimitive& primitive : drawn)
        for (const FeedbackVertex& v : primitive.vertices) {
            // Window to object coordinates: the orthographic box maps straight.
            const double x = (v.x - viewport[0]) / viewport[2] * 2.0 * half - half;
            const double y = (v.y - viewport[1]) / viewport[3] * 2.0 * half - half;
            const double z = -(v.z * 2.0 * half - half);
            const double d = std::sqrt((x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) +
                                       (z - centre.z) * (z - centre.z));
            farthest = std::max(farthest, d / radius);
            ++vertices;
        }
    EXPECT_GT(vertices, 20);
    return farthest;
}

TEST_F(Reach, EveryVertexOfEachObjectLiesWithinItsSphere) {
    PrettyTrees bush;
    ClownCar car;
    PowerPlant plant;
    Bunker bunker;
    DrawContext context;
    // The bush knows its reach once its list is built.
    Vec3 centre;
    float radius;
    EXPECT_FALSE(bush.reach(centre, radius));
    captureStdout([&] { bush.render(context); });

    const struct {
        const char* what;
        PlexObject* object;
    } objects[] = {{"bush", &bush}, {"car", &car}, {"plant", &plant}};
    for (const auto& o : objects) {
        const double farthest = farthestInRadii(*o.object, 9);
        // A thousandth for the read-back's rounding.
        EXPECT_LE(farthest, 1.001) << o.what;
        // Not so loose that it stays drawn long after it has left the picture.
        EXPECT_GT(farthest, 0.7) << o.what;
    }
    // The dish turns and tilts with the hour.
    double bunkerFarthest = 0.0;
    for (int angle : {0, 45, 90, 135, 180})
        for (int hour : {0, 6, 12, 18}) {
            bunker.scanAngle = angle;
            const double farthest = farthestInRadii(bunker, hour);
            EXPECT_LE(farthest, 1.001) << "bunker at " << angle << " degrees, hour " << hour;
            bunkerFarthest = std::max(bunkerFarthest, farthest);
        }
    EXPECT_GT(bunkerFarthest, 0.7);
}

} // namespace
