// The drawing walk's hold on the GL state, through the real view with the
// state check on: the shipped towns leave nothing behind, an object that
// does is named with what it left and the next object finds the state the
// walk promises all the same, the saucer's light is in this frame's place
// before the first object draws, and each kind draws with its own program
// wherever it stands in the file.
#include "app/TownFile.h"
#include "app/TownViewWidget.h"
#include "cameras/Map.h"
#include "core/DrawContext.h"
#include "objects/HeightMap.h"
#include "objects/Houses.h"
#include "objects/ParkingLot.h"
#include "objects/PowerPlant.h"
#include "objects/Store.h"
#include "objects/Train.h"
#include "objects/Trees.h"
#include "render/DrawState.h"
#include "render/GL.h"
#include "support/PictureCompare.h"
#include "support/SceneTest.h"

#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Outside the anonymous namespace, so the check names them plainly.

// Leaves one thing changed in the opaque pass (and so in the sun's depth
// pass, which draws the same render) or in the see-through pass.
class Offender : public PlexObject {
public:
    std::function<void(DrawContext&)> leave;
    bool inSeeThroughPass = false;
    Offender() : PlexObject("NoName", sharedNameCounter) {}
    void render(DrawContext& context) override {
        if (!inSeeThroughPass) leave(context);
    }
    void renderAfter(DrawContext& context) override {
        if (inSeeThroughPass) leave(context);
    }
};

// Drawn after the offender: reads the state it finds in each pass, and
// leaves it as found.
class Neighbour : public PlexObject {
public:
    DrawStateReading opaque, seeThrough;
    Neighbour() : PlexObject("NoName", sharedNameCounter) {}
    void render(DrawContext&) override {
        // The sun's depth pass draws unlit; the opaque pass is the lit one.
        if (glIsEnabled(GL_LIGHTING)) readDrawState(opaque);
    }
    void renderAfter(DrawContext&) override { readDrawState(seeThrough); }
};

namespace {

class DrawStateTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        checkDrawState(true);
        takeDrawStateFaults();
    }
    void TearDown() override {
        checkDrawState(false);
        takeDrawStateFaults();
        harness->panel->view->defaultCamera = harness->camera;
        SceneTest::TearDown();
    }

    static void drawFrame() {
        captureStdout([] { harness->drawFrame(); });
    }

    static std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    // The modelview stack as the view starts a frame, whatever a test's
    // offender pushed.
    static void emptyMatrixStacks() {
        glMatrixMode(GL_MODELVIEW);
        GLint depth = 1;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        for (; depth > 1; --depth) glPopMatrix();
    }
};

// Notes which passes drew it: the sun's depth pass draws unlit.
class PassCounter : public PlexObject {
public:
    int unlitDraws = 0, litDraws = 0;
    PassCounter() : PlexObject("NoName", sharedNameCounter) {}
    void render(DrawContext&) override { ++(glIsEnabled(GL_LIGHTING) ? litDraws : unlitDraws); }
};

TEST_F(DrawStateTest, TheShippedTownAndTheExamplesLeaveNoStateBehind) {
    Map map;
    const char* const towns[] = {"data/town.toml", "data/towns/village.toml", "data/towns/city.toml"};
    const struct {
        const char* name;
        bool map;
        float eye[3], at[3];
    } views[] = {
        {"over the town", false, {150, 90, 200}, {0, 0, -100}},
        {"in the streets", false, {-30, 8, 60}, {20, 5, -40}},
        {"the map", true, {}, {}},
    };
    for (const char* file : towns) {
        Town town;
        std::string problems;
        ASSERT_TRUE(readTownFile(std::string(PLEXTON_SOURCE_DIR "/") + file, town, problems)) << problems;
        PassCounter counter;
        worldObjects = town.list();
        worldObjects.push_back(&counter);
        worldObjects.push_back(harness->camera);
        worldObjects.push_back(&map);
        // By day with the sun's shadows; at night with the lamps, the lit
        // windows and the headlights.
        for (int hour : {9, 22}) {
            harness->panel->timeOfDaySlider->value(hour);
            for (const auto& view : views) {
                harness->panel->view->defaultCamera = view.map ? static_cast<PlexObject*>(&map) : harness->camera;
                harness->lookFrom(view.eye[0], view.eye[1], view.eye[2], view.at[0], view.at[1], view.at[2]);
                drawFrame();
                EXPECT_EQ(joined(takeDrawStateFaults()), "") << file << " at hour " << hour << ", " << view.name;
            }
        }
        EXPECT_GT(counter.unlitDraws, 0) << file << ": the sun's depth pass was not drawn";
        EXPECT_GT(counter.litDraws, 0) << file;
        harness->panel->view->defaultCamera = harness->camera;
        worldObjects = {harness->camera};
    }
}

TEST_F(DrawStateTest, AnObjectLeavingStateBehindIsNamedAndTheNextFindsTheStateAsPromised) {
    const struct {
        const char* left;
        std::function<void(DrawContext&)> leave;
        const char* named;
        // The walk sets it again before the next draw; what it cannot is
        // the matrix stack's depth and the lights, placed once a frame.
        bool putBack;
    } offences[] = {
        {"blending on", [](DrawContext&) { glEnable(GL_BLEND); }, "GL_BLEND on, found off", true},
        // Lighting is on in the opaque pass and off in the sun's depth pass.
        {"lighting switched",
         [](DrawContext&) {
             if (glIsEnabled(GL_LIGHTING))
                 glDisable(GL_LIGHTING);
             else
                 glEnable(GL_LIGHTING);
         },
         "GL_LIGHTING ", true},
        {"texturing off", [](DrawContext&) { glDisable(GL_TEXTURE_2D); }, "GL_TEXTURE_2D off, found on", true},
        {"the view's program current", [](DrawContext&) { glUseProgram(harness->panel->view->shader.program()); },
         "program ", true},
        {"a matrix pushed", [](DrawContext&) { glPushMatrix(); }, "modelview stack depth ", false},
        {"the modelview moved", [](DrawContext&) { glTranslatef(0, 1, 0); }, "modelview matrix changed", true},
        {"the vertex array on", [](DrawContext&) { glEnableClientState(GL_VERTEX_ARRAY); },
         "GL_VERTEX_ARRAY on, found off", true},
        {"texture unit 1 active", [](DrawContext&) { glActiveTexture(GL_TEXTURE1); },
         "active texture unit 1, found 0", true},
        {"back faces as lines", [](DrawContext&) { glPolygonMode(GL_BACK, GL_LINE); }, "back polygon mode GL_LINE, found GL_FILL", true},
        {"depth writes off", [](DrawContext&) { glDepthMask(GL_FALSE); }, "depth mask 0, found 1", true},
        {"light 2 moved",
         [](DrawContext&) {
             const float somewhere[4] = {5, 6, 7, 1};
             glLightfv(GL_LIGHT2, GL_POSITION, somewhere);
         },
         "light 2 position changed", false},
    };
    harness->lookFrom(0, 20, 60, 0, 0, 0);
    for (const auto& offence : offences) {
        for (bool seeThrough : {false, true}) {
            Offender offender;
            Neighbour neighbour, reference;
            offender.inSeeThroughPass = seeThrough;
            // What the neighbour finds after an offender that leaves nothing.
            offender.leave = [](DrawContext&) {};
            worldObjects = {&offender, &reference, harness->camera};
            drawFrame();
            ASSERT_EQ(joined(takeDrawStateFaults()), "") << "an object that changes nothing";

            offender.leave = offence.leave;
            worldObjects = {&offender, &neighbour, harness->camera};
            // What the check prints on standard error is what it keeps.
            captureStderr([] { drawFrame(); });
            emptyMatrixStacks();
            const std::vector<std::string> faults = takeDrawStateFaults();
            const std::string who = "Draw state: Offender " + offender.name + " in ";
            std::vector<std::string> passes;
            if (seeThrough)
                passes = {"the see-through pass"};
            else
                passes = {"the sun's depth pass", "the opaque pass"};
            ASSERT_EQ(faults.size(), passes.size()) << offence.left << ":\n" << joined(faults);
            for (size_t i = 0; i < passes.size(); ++i) {
                const std::string start = who + passes[i] + " left ";
                EXPECT_EQ(faults[i].substr(0, start.size()), start) << offence.left;
                EXPECT_NE(faults[i].find(offence.named), std::string::npos) << offence.left << ": " << faults[i];
            }
            if (!offence.putBack) continue;
            std::string change;
            const DrawStateReading& found = seeThrough ? neighbour.seeThrough : neighbour.opaque;
            const DrawStateReading& promised = seeThrough ? reference.seeThrough : reference.opaque;
            EXPECT_FALSE(describeStateChange(promised, found, change))
                << "after " << offence.left << " the next object found " << change;
        }
    }
    worldObjects = {harness->camera};
}

// Reads light 2's position wherever it is drawn, in every pass.
class SpotReader : public PlexObject {
public:
    std::vector<std::array<float, 4>> seen;
    SpotReader() : PlexObject("NoName", sharedNameCounter) {}
    void render(DrawContext&) override { read(); }
    void renderAfter(DrawContext&) override { read(); }

private:
    void read() {
        std::array<float, 4> position;
        glGetLightfv(GL_LIGHT2, GL_POSITION, position.data());
        seen.push_back(position);
    }
};

TEST_F(DrawStateTest, TheSaucersLightIsInThisFramesPlaceBeforeTheFirstObjectDraws) {
    // First in the world, before the saucer; by day, so the sun's depth pass
    // draws it too.
    SpotReader reader;
    Train saucer(hiddenTrack, 1);
    placeObject(&saucer, 20, 75, -20, 0);
    worldObjects = {&reader, &saucer, harness->camera};
    const struct {
        float eye[3], at[3];
    } eyes[] = {{{0, 40, 200}, {20, 80, 55}}, {{-150, 30, 0}, {0, 80, 0}}, {{100, 200, 100}, {0, 0, -50}}};
    for (const auto& eye : eyes) {
        // Between frames the saucer moves on and the eye turns: last
        // frame's place would be wrong on both counts.
        for (int i = 0; i < 40; ++i) saucer.advance();
        harness->lookFrom(eye.eye[0], eye.eye[1], eye.eye[2], eye.at[0], eye.at[1], eye.at[2]);
        reader.seen.clear();
        drawFrame();

        Vec3 p;
        float yaw, pitch;
        saucer.vehiclePlacement(p, yaw, pitch);
        Mat4 viewing;
        identityMatrix(viewing);
        harness->camera->cameraMatrix(viewing);
        float wx, wy, wz, ex, ey, ez;
        transformPoint(saucer.transform, p.x, p.y, p.z, wx, wy, wz);
        transformPoint(viewing, wx, wy, wz, ex, ey, ez);
        // The depth pass, the opaque pass and the see-through pass.
        ASSERT_EQ(reader.seen.size(), 3u);
        for (const auto& position : reader.seen) {
            EXPECT_NEAR(position[0], ex, 1e-3f);
            EXPECT_NEAR(position[1], ey, 1e-3f);
            EXPECT_NEAR(position[2], ez, 1e-3f);
            EXPECT_EQ(position[3], 1.0f);
        }
    }
    EXPECT_EQ(joined(takeDrawStateFaults()), "");
    worldObjects = {harness->camera};
}

// A kind that notes the program current as its draw begins, in the opaque
// pass and in the sun's depth pass (the unlit one).
template <class Kind>
class ProgramSeen : public Kind {
public:
    using Kind::Kind;
    GLint seen[2] = {-1, -1}; // opaque, depth
    void render(DrawContext& context) override {
        glGetIntegerv(GL_CURRENT_PROGRAM, &seen[glIsEnabled(GL_LIGHTING) ? 0 : 1]);
        Kind::render(context);
    }
};

// The saucer's spot without a saucer: light 2 above the origin, where the
// fixed pipeline and the time-shift program light a surface differently.
class SpotAbove : public PlexObject {
public:
    SpotAbove() : PlexObject("NoName", sharedNameCounter) {}
    void placeLights(const Mat4& modelview) override {
        const float above[4] = {0, 40, 0, 1};
        glLoadMatrixf(modelview.m);
        glLightfv(GL_LIGHT2, GL_POSITION, above);
    }
};

TEST_F(DrawStateTest, EachKindDrawsWithItsOwnProgramWhereverItStandsInTheFile) {
    const struct {
        const char* kind;
        std::function<PlexObject*(GLint*&)> make; // and where it notes its programs
        bool viewProgram;
    } kinds[] = {
        {"house",
         [](GLint*& seen) {
             auto* house = new ProgramSeen<ComHouse1>();
             seen = house->seen;
             return house;
         },
         false},
        {"parking lot",
         [](GLint*& seen) {
             auto* lot = new ProgramSeen<ParkingLot>(60, 30);
             seen = lot->seen;
             return lot;
         },
         true},
        {"power plant",
         [](GLint*& seen) {
             auto* plant = new ProgramSeen<PowerPlant>();
             seen = plant->seen;
             return plant;
         },
         true},
        {"bush",
         [](GLint*& seen) {
             auto* bush = new ProgramSeen<PrettyTrees>();
             seen = bush->seen;
             return bush;
         },
         true},
        {"store",
         [](GLint*& seen) {
             auto* store = new ProgramSeen<Store>(false);
             seen = store->seen;
             return store;
         },
         true},
    };
    // At night under the spot, where the two programs light a surface
    // apart. The terrain, which used to leave the view's program current
    // for what came after it, lies far off, out of sight.
    harness->panel->timeOfDaySlider->value(22);
    harness->lookFrom(0, 45, 70, 0, 5, 0);
    HeightMapTest terrain;
    placeObject(&terrain, 3000, 0, 3000, 0);
    SpotAbove spot;
    worldObjects = {&spot, &terrain, harness->camera};
    drawFrame();
    const std::vector<unsigned char> empty = harness->readPixels();
    const GLint viewProgram = static_cast<GLint>(harness->panel->view->shader.program());
    ASSERT_NE(viewProgram, 0);
    for (const auto& kind : kinds) {
        std::vector<unsigned char> pictures[2];
        GLint programs[2] = {-1, -1};
        for (bool beforeTerrain : {true, false}) {
            GLint* seen = nullptr;
            std::unique_ptr<PlexObject> object(kind.make(seen));
            if (beforeTerrain)
                worldObjects = {&spot, object.get(), &terrain, harness->camera};
            else
                worldObjects = {&spot, &terrain, object.get(), harness->camera};
            drawFrame();
            pictures[beforeTerrain] = harness->readPixels();
            programs[beforeTerrain] = seen[0];
            // By day the sun's depth pass draws it with the fixed pipeline,
            // whatever it asks for: only its depth counts there.
            harness->panel->timeOfDaySlider->value(9);
            drawFrame();
            harness->panel->timeOfDaySlider->value(22);
            EXPECT_EQ(seen[1], 0) << kind.kind << " in the sun's depth pass";
        }
        EXPECT_EQ(programs[0], kind.viewProgram ? viewProgram : 0) << kind.kind << " after the terrain";
        EXPECT_EQ(programs[1], kind.viewProgram ? viewProgram : 0) << kind.kind << " before the terrain";
        const PictureComparison c = comparePictures(*harness, empty, pictures[0], pictures[1]);
        EXPECT_GT(c.coveredPixels, 2000) << kind.kind << " is not in sight";
        EXPECT_EQ(c.differingPixels, 0) << kind.kind << ": " << c.differingPixels << " of " << c.coveredPixels;
    }
    EXPECT_EQ(joined(takeDrawStateFaults()), "");
    worldObjects = {harness->camera};
}

} // namespace
