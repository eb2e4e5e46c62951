#include "render/DrawWorld.h"

#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "render/GL.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Visit {
    std::string object;
    bool after;
    float origin[3]; // where the object's origin lands, read from the modelview
    GLint boundTexture;
};

std::vector<Visit> visits;

// Records each pass it gets, with the matrix it was drawn under.
class RecordingObject : public PlexObject {
public:
    explicit RecordingObject(const char* label) : PlexObject(label, sharedNameCounter) {}
    void render(DrawContext&) override { record(false); }
    void renderAfter(DrawContext&) override { record(true); }

private:
    void record(bool after) {
        Mat4 m;
        glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
        Visit visit{name, after, {m.m[12], m.m[13], m.m[14]}, 0};
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &visit.boundTexture);
        visits.push_back(visit);
        // Leave a texture bound: the traversal must unbind it.
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    GLuint texture = 0;

public:
    void makeTexture() { glGenTextures(1, &texture); }
};

class Traversal : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGLContext();
        visits.clear();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

TEST_F(Traversal, DrawsInListOrderWithChildrenInTheirParentsFrame) {
    RecordingObject a("a"), b("b");
    a.makeTexture();
    placeObject(&a, 10, 0, 0, 0);
    placeObject(&b, 0, 0, -7, 0);
    a.addChild(std::make_unique<RecordingObject>("c"), 0, 5, 0, 0);
    std::vector<PlexObject*> list = {&a, &b};
    DrawContext context;
    drawObjects(list, context);
    drawObjectsAfter(list, context);

    ASSERT_EQ(visits.size(), 6u);
    const char* order[] = {"a", "c", "b", "a", "c", "b"};
    for (size_t i = 0; i < visits.size(); ++i) {
        EXPECT_EQ(visits[i].object.substr(0, 1), order[i]);
        EXPECT_EQ(visits[i].after, i >= 3);
    }
    EXPECT_FLOAT_EQ(visits[1].origin[0], 10.0f);
    EXPECT_FLOAT_EQ(visits[1].origin[1], 5.0f);
    EXPECT_EQ(visits[1].boundTexture, 0) << "the parent's texture is unbound before its children draw";
    EXPECT_FLOAT_EQ(visits[2].origin[2], -7.0f);

    Mat4 after;
    glGetFloatv(GL_MODELVIEW_MATRIX, after.m);
    EXPECT_EQ(after.m[12], 0.0f) << "the traversal restores the matrix";
}

TEST_F(Traversal, SkipsTheCameraAndItsChildren) {
    RecordingObject camera("cam"), other("other");
    camera.addChild(std::make_unique<RecordingObject>("child"), 0, 0, 0, 0);
    std::vector<PlexObject*> list = {&camera, &other};
    DrawContext context;
    context.camera = &camera;
    drawObjects(list, context);
    drawObjectsAfter(list, context);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].object.substr(0, 5), "other");
    EXPECT_EQ(visits[1].object.substr(0, 5), "other");
}

// A recording object that knows its reach: a sphere round its origin.
class ReachingObject : public RecordingObject {
public:
    ReachingObject(const char* label, float radius) : RecordingObject(label), radius(radius) {}
    bool reach(Vec3& centre, float& r) const override {
        centre = Vec3(0, 0, 0);
        r = radius;
        return true;
    }
    float radius;
};

TEST_F(Traversal, SkipsOnlyWhatIsWhollyOutOfSightAndStillVisitsItsChildren) {
    // The eye at the origin looking down -z, 90 degrees up and down and across.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(90.0, 1.0, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    ReachingObject ahead("ahead", 5), behind("behind", 5), edge("edge", 30), far("far", 5);
    RecordingObject noReach("noReach");
    placeObject(&ahead, 0, 0, -50, 0);
    placeObject(&behind, 0, 0, 50, 0);
    // 30 across from the side plane at 50 deep is about 21 from it.
    placeObject(&edge, 80, 0, -50, 0);
    placeObject(&far, 0, 0, -2000, 0);
    placeObject(&noReach, 0, 0, 50, 0);
    // The behind object's child stands in front of the eye: 100 from its parent.
    behind.addChild(std::make_unique<ReachingObject>("childOfBehind", 5), 0, 0, -100, 0);
    behind.addChild(std::make_unique<ReachingObject>("lostChild", 5), 0, 0, 10, 0);
    std::vector<PlexObject*> list = {&ahead, &behind, &edge, &far, &noReach};

    auto drawnIn = [&](DrawContext& context, bool secondPass) {
        visits.clear();
        if (secondPass)
            drawObjectsAfter(list, context);
        else
            drawObjects(list, context);
        std::string drawn;
        for (const Visit& visit : visits) drawn += visit.object.substr(0, visit.object.find('-')) + " ";
        return drawn;
    };
    // Both passes alike, each remembering its own first draw: the first
    // time everything is drawn, so each object loads what it needs.
    for (bool secondPass : {false, true}) {
        DrawContext context;
        EXPECT_EQ(drawnIn(context, secondPass), "ahead behind childOfBehind lostChild edge far noReach ") << secondPass;
        EXPECT_EQ(drawnIn(context, secondPass), "ahead childOfBehind edge noReach ") << secondPass;
        context.skipOutOfSight = false;
        EXPECT_EQ(drawnIn(context, secondPass), "ahead behind childOfBehind lostChild edge far noReach ") << secondPass;
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace
