// Every object that says how far it reaches keeps within that sphere: the
// opaque pass is skipped when the sphere is out of sight, so anything drawn
// outside it would vanish at the edges of the picture.
#include "core/DrawContext.h"
#include "core/Platform.h"
#include "objects/Bunker.h"
#include "objects/ClownCar.h"
#include "objects/Houses.h"
#include "objects/MrGorilla.h"
#include "objects/ParkingLot.h"
#include "objects/ParticleSystem.h"
#include "objects/PowerPlant.h"
#include "objects/Store.h"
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
// vertex the object's pass sends (the opaque one unless told), read back
// through feedback under a projection wide enough that nothing is clipped.
// A single quad comes back as two triangles; most objects send far more.
double farthestInRadii(PlexObject& object, int hour, bool secondPass = false, int fewestVertices = 21) {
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
    captureStdout([&] {
        drawn = captureFeedback([&] {
            if (secondPass)
                object.renderAfter(context);
            else
                object.render(context);
        });
    });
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
    EXPECT_GE(vertices, fewestVertices);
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

// The same for the house, the shop and a lot, and for what the second pass
// draws: the pictures that turn to face the eye (here 30 to 60 units off,
// from above as well) and the fountain, whose reach follows its particles.
TEST_F(Reach, EveryVertexOfTheOtherKindsLiesWithinItsSphere) {
    ComHouse1 house;
    Store store(true);
    ParkingLot lot(60, 30);
    const struct {
        const char* what;
        PlexObject* object;
        int fewestVertices;
    } opaque[] = {{"house", &house, 21}, {"store", &store, 21}, {"parking lot", &lot, 6}};
    for (const auto& o : opaque) {
        const double farthest = farthestInRadii(*o.object, 9, false, o.fewestVertices);
        EXPECT_LE(farthest, 1.001) << o.what;
        EXPECT_GT(farthest, 0.7) << o.what;
    }

    ParticleSystem fountain({{1, 0, 0}}, 1, 0.0f, 100);
    DrawContext context;
    // Twenty steps of the clock spread the particles out; drawing moves none.
    fountain.simulateTo(20 * ParticleSystem::stepMilliseconds);
    captureStdout([&] { fountain.renderAfter(context); });
    for (const Vec3& anchor : {Vec3(0, 0, -30), Vec3(20, -30, -40), Vec3(-10, -50, 5)}) {
        MrGorilla gorilla(anchor.x, anchor.y, anchor.z, 20, 40);
        BillTree tree(anchor.x, anchor.y, anchor.z, 5, 10);
        const struct {
            const char* what;
            PlexObject* object;
            int fewestVertices;
        } after[] = {{"gorilla", &gorilla, 6}, {"billboard tree", &tree, 6}, {"fountain", &fountain, 21}};
        for (const auto& o : after) {
            const double farthest = farthestInRadii(*o.object, 9, true, o.fewestVertices);
            EXPECT_LE(farthest, 1.001) << o.what << " at " << anchor.x << ", " << anchor.y << ", " << anchor.z;
            EXPECT_GT(farthest, 0.7) << o.what;
        }
    }
}

} // namespace
