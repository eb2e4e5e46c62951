// A new town in the running program, through the real panel and view: the
// lines selected stay selected when their things are still there, the fly
// camera takes over where the eye was when they are gone, the old town's
// objects and display lists go, behaviours start from the clock's time,
// and a wrong save is shown over the view while the town shown goes on.
// Every save is read by the real watcher, on its own thread.
#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/ProgramEntry.h"
#include "app/TownReload.h"
#include "app/TownViewWidget.h"
#include "app/TownWatcher.h"
#include "app/ViewNotes.h"
#include "cameras/FlyCamera.h"
#include "render/GL.h"
#include "render/SharedGeometry.h"
#include "render/PictureWatch.h"
#include "render/Texture.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A parked car to ride, follow and look at, and a bush: each draws from
// display lists of its own. Made anew, the car stands where it stood.
const std::string withCar = R"([[object]]
kind = "car"
number = 5
at = [0, 5, -40]
ride = { height = 6 }
sight = { from = [0, 20, 40], to = [0, 0, 0] }
[[object]]
kind = "bush"
number = 6
at = [20, 0, -60]
)";
// The same car and bush with a saucer before them: the car's line stays.
const std::string withCarAndSaucer = R"([[object]]
kind = "saucer"
number = 9
at = [0, 70, 0]
fly = true
[[object]]
kind = "terrain"
number = 10
at = [-500, 0.1, -500]
)" + withCar;
// No car at all.
const std::string withoutCar = "[[object]]\nkind = \"bush\"\nnumber = 6\nat = [20, 0, -60]\n";
// A car driving at 10 units a second, and a bush.
const std::string withDrivingCar = "[[object]]\nkind = \"car\"\nat = [0, 5, -40]\ndrive = { speed = 10 }\n" + withoutCar;

class TownReload : public ShippedShadersTest {
protected:
    ScratchDirectory scratch;
    std::string path = scratch.path + "/town.toml";
    Program program{};

    void SetUp() override {
        ShippedShadersTest::SetUp();
        openTestDisplay();
    }

    void TearDown() override {
        EXPECT_TRUE(stopWatchingTownFile(program, 10.0)) << "the watcher ended";
        ShippedShadersTest::TearDown();
    }

    void start(const std::string& text) {
        save(text);
        std::string problems;
        std::unique_ptr<LiveTown> town = openTown(path, problems);
        ASSERT_NE(town, nullptr) << problems;
        captureStdout([&] { program = startProgram(std::move(town)); });
        program.panel->window->show();
        for (int i = 0; i < 200 && !program.panel->view->visible(); ++i) Fl::wait(0.01);
        drawFrame();
        // The watcher alone, without the program's timer: each check takes
        // what it read by hand.
        program.watcher = new TownWatcher(*program.town);
    }

    // Written beside it and renamed into place, as editors save.
    void save(const std::string& text) {
        {
            std::ofstream out(path + ".new", std::ios::binary);
            out << text;
        }
        ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    }

    // Looks until the watcher has read the save (it is read as soon as it is
    // renamed into place); what was said on standard error.
    std::string readTheSave() {
        return captureStderr([&] {
            captureStdout([&] {
                bool read = false;
                for (int i = 0; i < 1000 && !read; ++i) {
                    read = lookAtTownFile(program);
                    if (!read) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                EXPECT_TRUE(read) << "the save was read within ten seconds";
            });
        });
    }

    // Looks until done says so (the picture watcher looks four times a
    // second, on its own thread), for ten seconds at most; what was said on
    // standard error.
    std::string lookUntil(const std::function<bool()>& done) {
        return captureStderr([&] {
            captureStdout([&] {
                bool happened = false;
                for (int i = 0; i < 1000 && !happened; ++i) {
                    lookAtTownFile(program);
                    happened = done();
                    if (!happened) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                EXPECT_TRUE(happened) << "within ten seconds";
            });
        });
    }

    // One look with no save to read.
    std::string lookOnce() {
        return captureStderr([&] { captureStdout([&] { lookAtTownFile(program); }); });
    }

    void drawFrame() {
        TownViewWidget* view = program.panel->view;
        view->make_current();
        captureStdout([&] { view->draw(); });
        glFinish();
    }

    int lineOf(Fl_Browser* list, const char* text) {
        for (int line = 1; line <= list->size(); ++line)
            if (list->text(line) == std::string(text)) return line;
        return 0;
    }

    Mat4 viewing() {
        Mat4 m;
        identityMatrix(m);
        program.panel->view->chooseCamera()->cameraMatrix(m);
        return m;
    }
};

void expectSameView(const Mat4& a, const Mat4& b, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 2e-3f) << what << ", element " << i;
}

// Riding, following or looking at a thing that is still in the new town:
// its line stays selected, on the new object, and the eye does not move.
TEST_F(TownReload, SelectedLinesStayWithTheThingsStillThere) {
    start(withCar);
    ControlPanel& panel = *program.panel;
    const struct {
        const char* what;
        Fl_Browser* list;
        const char* line;
        bool follow;
    } rows[] = {
        {"riding", panel.viewList, "car-5", false},
        {"following", panel.viewList, "car-5", true},
        {"looking at", panel.sightsList, "car-5", false},
    };
    const std::string* texts[] = {&withCarAndSaucer, &withCar};
    int next = 0;
    for (const auto& row : rows) {
        panel.viewList->deselect();
        panel.sightsList->deselect();
        row.list->select(lineOf(row.list, row.line));
        panel.followButton->value(row.follow ? 1 : 0);
        // The follow camera settles behind its target in a few steps.
        for (int step = 0; step < 5; ++step) program.panel->view->advanceClock();
        const Mat4 before = viewing();

        EXPECT_EQ(lookOnce(), "") << row.what;
        save(*texts[next]);
        EXPECT_EQ(readTheSave(), "") << row.what;
        next = 1 - next;

        const int line = row.list->value();
        ASSERT_GT(line, 0) << row.what << ": the line is still selected";
        EXPECT_STREQ(row.list->text(line), row.line) << row.what;
        PlexObject* car = static_cast<PlexObject*>(row.list->data(line));
        EXPECT_EQ(std::find(worldObjects.begin(), worldObjects.end(), car) != worldObjects.end(), true) << row.what;
        EXPECT_EQ(panel.followButton->value(), row.follow ? 1 : 0) << row.what;
        // The cameras point at the thing made anew, not into the old town.
        if (row.follow) {
            EXPECT_EQ(program.panel->view->followCamera.target, car);
        }
        if (row.list == panel.sightsList) {
            EXPECT_EQ(program.panel->view->sightCamera.target, car);
        }
        program.panel->view->advanceClock();
        expectSameView(viewing(), before, row.what);
    }
}

// When the thing ridden, followed or looked at is gone, the fly camera sees
// what the eye saw, and nothing is selected.
TEST_F(TownReload, TheFlyCameraTakesOverWhereTheEyeWasWhenTheThingIsGone) {
    start(withCar);
    ControlPanel& panel = *program.panel;
    const struct {
        const char* what;
        Fl_Browser* list;
        bool follow;
    } rows[] = {{"riding", panel.viewList, false}, {"following", panel.viewList, true}, {"looking at", panel.sightsList, false}};
    for (const auto& row : rows) {
        panel.viewList->deselect();
        panel.sightsList->deselect();
        row.list->select(lineOf(row.list, "car-5"));
        panel.followButton->value(row.follow ? 1 : 0);
        program.panel->view->advanceClock();
        program.panel->view->advanceClock();
        const Mat4 before = viewing();

        save(withoutCar);
        readTheSave();
        EXPECT_EQ(panel.viewList->value(), 0) << row.what;
        EXPECT_EQ(panel.sightsList->value(), 0) << row.what;
        EXPECT_EQ(panel.followButton->value(), 0) << row.what;
        EXPECT_EQ(program.panel->view->chooseCamera(), program.flyCamera) << row.what;
        expectSameView(viewing(), before, row.what);
        // The car back for the next row.
        save(withCar);
        readTheSave();
    }
}

// The old town goes whole: its display lists are deleted, its objects leave
// the world, and the lists hold the new town's lines alone.
TEST_F(TownReload, TheOldTownAndItsDisplayListsGo) {
    start(withCarAndSaucer);
    drawFrame();
    std::vector<GLuint> lists;
    for (GLuint id = 1; id < 200; ++id)
        if (glIsList(id)) lists.push_back(id);
    ASSERT_GE(lists.size(), 3u) << "the car's rollers, the bush and the terrain draw from display lists";
    const std::vector<PlexObject*> old = program.town->town.list();

    save(withoutCar);
    readTheSave();
    program.panel->view->make_current();
    for (GLuint id : lists) EXPECT_FALSE(glIsList(id)) << "display list " << id;
    for (PlexObject* object : old)
        EXPECT_EQ(std::find(worldObjects.begin(), worldObjects.end(), object), worldObjects.end());
    ASSERT_EQ(program.town->town.objects.size(), 1u);
    EXPECT_EQ(worldObjects.size(), 3u) << "the bush and the two free cameras";
    EXPECT_EQ(worldObjects[0], program.town->town.objects[0].get());
    EXPECT_EQ(program.panel->viewList->size(), 1) << "the map alone";
    EXPECT_EQ(program.panel->sightsList->size(), 0);
    drawFrame();
}

// Read again and again, a town of copies keeps as many display lists and
// buffers alive as after its first frame: its copies share what they
// compile, and what each town compiled goes with it.
TEST_F(TownReload, ReloadsKeepTheSharedGeometryFlat) {
    const std::string copies = "[[object]]\nkind = \"bunker\"\nat = [-60, 0, -80]\n"
                               "repeat = { count = 4, step = [40, 0, 0] }\n"
                               "[[object]]\nkind = \"house-lot\"\nat = [-60, 0, -140]\n"
                               "repeat = { count = 3, step = [60, 0, 0] }\n"
                               "[[object]]\nkind = \"car\"\nat = [-30, 5, -40]\nrepeat = { count = 3, step = [30, 0, 0] }\n";
    auto alive = [] {
        const GLuint nextList = glGenLists(1);
        glDeleteLists(nextList, 1);
        GLuint nextBuffer = 0;
        glGenBuffers(1, &nextBuffer);
        glDeleteBuffers(1, &nextBuffer);
        int lists = 0, buffers = 0;
        for (GLuint name = 1; name < nextList; ++name) lists += glIsList(name) ? 1 : 0;
        for (GLuint name = 1; name < nextBuffer; ++name) buffers += glIsBuffer(name) ? 1 : 0;
        return std::to_string(lists) + " lists, " + std::to_string(buffers) + " buffers";
    };
    start(copies);
    drawFrame();
    const std::string first = alive();
    const int shared = sharedGeometryHere();
    EXPECT_GE(shared, 10) << "bunkers, houses, trees and cars each share theirs";
    for (int reload = 1; reload <= 3; ++reload) {
        save(copies + "# saved again, " + std::to_string(reload) + "\n");
        lookOnce();
        drawFrame();
        drawFrame();
        program.panel->view->make_current();
        EXPECT_EQ(alive(), first) << "reload " << reload;
        EXPECT_EQ(sharedGeometryHere(), shared) << "reload " << reload;
    }
}

// Textures only the old town used go once the new town has been drawn;
// those it uses too stay, the very same textures.
TEST_F(TownReload, TexturesOnlyTheOldTownUsedGo) {
    const std::string lot = "[[object]]\nkind = \"house-lot\"\nat = [0, 0, -20]\n";
    start(lot + "[[object]]\nkind = \"gorilla\"\nat = [0, 0, -80]\n");
    auto find = [](const char* name) -> TextureRecord* {
        for (TextureRecord* record : textureCache)
            if (record->name == name) return record;
        return nullptr;
    };
    TextureRecord* gorilla = find("gorillaClean.tga");
    TextureRecord* brick = find("brick006.png");
    ASSERT_NE(gorilla, nullptr);
    ASSERT_NE(brick, nullptr);
    const GLuint gorillaTexture = gorilla->textureId, brickTexture = brick->textureId;

    save(lot);
    readTheSave();
    EXPECT_NE(find("gorillaClean.tga"), nullptr) << "kept until the new town is drawn";
    drawFrame();
    lookOnce();
    program.panel->view->make_current();
    EXPECT_EQ(find("gorillaClean.tga"), nullptr);
    EXPECT_FALSE(glIsTexture(gorillaTexture));
    EXPECT_EQ(find("brick006.png"), brick);
    EXPECT_TRUE(glIsTexture(brickTexture));
}

// A town read while the clock runs starts from the clock's time: nothing
// catches up from zero, and the car moves a step's worth.
TEST_F(TownReload, BehavioursStartFromTheClocksTime) {
    start(withoutCar);
    TownViewWidget* view = program.panel->view;
    view->clock.simulatedTime = 600000;
    save(withDrivingCar);
    readTheSave();
    PlexObject* car = program.town->town.objects.at(0).get();
    const float x = car->transform.m[12];
    std::string printed = captureStdout([&] { view->clock.advance(view->clock.lastRealTime + 100, 1.0, worldObjects); });
    EXPECT_NEAR(car->transform.m[12] - x, 1.0f, 1e-4f) << "100 ms at 10 units a second";
    EXPECT_EQ(printed, "");
}

// A wrong save: its problems on standard error and the first over the view;
// the town shown stays and goes on moving; a good save clears the note.
TEST_F(TownReload, AWrongSaveIsShownWhileTheTownGoesOn) {
    start(withDrivingCar);
    const std::vector<PlexObject*> shown = program.town->town.list();
    save(withDrivingCar + "[[object]]\nkind = \"car\"\nat = [0, 0, 0]\nsped = 1\n");
    const std::string said = readTheSave();
    const std::string line = std::to_string(std::count(withDrivingCar.begin(), withDrivingCar.end(), '\n') + 4);
    const std::string expected = path + ":" + line + ":1: unknown key \"sped\" in a car (did you mean \"spin\"?)";
    EXPECT_EQ(said, expected + "\n");
    EXPECT_TRUE(program.panel->notes->problemShown());
    EXPECT_EQ(program.panel->notes->problemText(), expected);
    EXPECT_EQ(program.town->town.list(), shown);
    EXPECT_EQ(std::vector<PlexObject*>(worldObjects.begin(), worldObjects.begin() + 2), shown);

    PlexObject* car = shown[0];
    const float x = car->transform.m[12];
    TownViewWidget* view = program.panel->view;
    view->clock.advance(view->clock.lastRealTime + 500, 1.0, worldObjects);
    EXPECT_GT(std::fabs(car->transform.m[12] - x), 4.0f) << "the old town still moves";

    save(withoutCar);
    EXPECT_EQ(readTheSave(), "");
    EXPECT_FALSE(program.panel->notes->problemShown());
    EXPECT_EQ(program.town->town.objects.size(), 1u);
}

// A picture the town names that cannot be had: said with its place on
// standard error and over the view, the town shown all the same; once the
// picture is there, it is drawn and the note goes. A picture gone from
// under its texture is said once, and the texture keeps it.
TEST_F(TownReload, APictureThatCannotBeHadIsSaidUntilItIsThere) {
    start(withoutCar);
    program.pictureWatcher = new PictureWatcher();
    save("[[object]]\nkind = \"house\"\nat = [0, 5, -40]\npictures = { \"brick006.png\" = \"mine.png\" }\n");
    const std::string said = readTheSave();
    const std::string placed = path + ":4:31: picture \"mine.png\" not found (looked in: " + scratch.path + ", " +
                               scratch.path + "/pictures, ";
    EXPECT_EQ(said.rfind(placed, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(program.panel->notes->problemShown());
    EXPECT_EQ(program.panel->notes->problemText(), said.substr(0, said.size() - 1));
    ASSERT_EQ(program.town->town.objects.size(), 1u) << "the town is shown all the same";
    drawFrame();

    writePlainPng(scratch.path + "/mine.png", 0, 0, 200);
    EXPECT_EQ(lookUntil([&] { return !program.panel->notes->problemShown(); }), "");
    drawFrame();
    const TextureRecord* mine = nullptr;
    for (const TextureRecord* record : textureCache)
        if (record->name == "mine.png" && record->townFolder == scratch.path) mine = record;
    ASSERT_NE(mine, nullptr) << "drawn once it is there";
    EXPECT_EQ(mine->path, scratch.path + "/mine.png");

    ASSERT_EQ(std::remove((scratch.path + "/mine.png").c_str()), 0);
    const std::string gone = lookUntil([&] { return program.panel->notes->problemShown(); });
    const std::string lost = "picture \"mine.png\" is gone (looked in: " + scratch.path + ", " + scratch.path + "/pictures, ";
    EXPECT_EQ(gone.rfind(lost, 0), 0u) << gone;
    EXPECT_NE(gone.find("): the last one read stays\n"), std::string::npos) << gone;
    EXPECT_EQ(program.panel->notes->problemText(), gone.substr(0, gone.size() - 1));
    EXPECT_TRUE(glIsTexture(mine->textureId)) << "the texture keeps the picture";
    // Looked at again and again, it is not said again.
    int looks = 0;
    EXPECT_EQ(lookUntil([&] { return ++looks == 100; }), "");
}

} // namespace
