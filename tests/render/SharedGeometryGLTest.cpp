// Identical objects share their geometry: copies of one kind with the same
// settings compile it once per GL context and call it, a different setting
// gets geometry of its own, what moves stays each object's own, and the
// last object to go deletes what it held. Objects are made from town files
// and drawn through the real view; what was compiled is read from GL (the
// display lists and buffers alive).
#include "app/TownFile.h"
#include "app/TownViewWidget.h"
#include "core/DrawContext.h"
#include "objects/BezierPatch.h"
#include "objects/Bunker.h"
#include "objects/Train.h"
#include "render/GL.h"
#include "render/SharedGeometry.h"
#include "support/SceneProbe.h"
#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The display lists and buffers alive in the current context (names are
// handed out upwards; the next one bounds those in use).
struct Alive {
    int lists = 0, buffers = 0;
};

Alive aliveNow() {
    Alive alive;
    const GLuint nextList = glGenLists(1);
    glDeleteLists(nextList, 1);
    for (GLuint list = 1; list < nextList; ++list) alive.lists += glIsList(list) ? 1 : 0;
    GLuint nextBuffer = 0;
    glGenBuffers(1, &nextBuffer);
    glDeleteBuffers(1, &nextBuffer);
    for (GLuint buffer = 1; buffer < nextBuffer; ++buffer) alive.buffers += glIsBuffer(buffer) ? 1 : 0;
    return alive;
}

std::string describe(const Alive& alive) {
    return std::to_string(alive.lists) + " lists, " + std::to_string(alive.buffers) + " buffers";
}

Town townOf(const std::string& text) {
    Town town;
    std::string problems;
    EXPECT_TRUE(readTownText(text, "town.toml", town, problems)) << problems;
    return town;
}

class SharedGeometryTest : public SceneTest {
protected:
    // Shows the town (in sight of the eye) for two frames, and counts.
    Alive drawn(const Town& town) {
        worldObjects = {harness->camera};
        for (PlexObject* object : town.list()) worldObjects.push_back(object);
        harness->lookFrom(0, 80, 220, 0, 10, 0);
        drawQuietly(*harness);
        drawQuietly(*harness);
        worldObjects = {harness->camera};
        harness->panel->view->make_current();
        return aliveNow();
    }
    Alive emptyWorld() {
        drawQuietly(*harness);
        return aliveNow();
    }
};

// One object of each kind with geometry to share, as a town file gives it.
const struct {
    const char* what;
    std::string object;
} kinds[] = {
    {"house lot", "kind = \"house-lot\"\n"},
    {"house", "kind = \"house\"\n"},
    {"billboard tree", "kind = \"billboard-tree\"\n"},
    {"store", "kind = \"store\"\nshop = \"pet-shop\"\n"},
    {"power plant", "kind = \"power-plant\"\n"},
    {"parking lot", "kind = \"parking-lot\"\nwidth = 40\n"},
    {"terrain", "kind = \"terrain\"\n"},
    {"bush", "kind = \"bush\"\n"},
    {"bunker", "kind = \"bunker\"\nsweep = true\n"},
    {"saucer", "kind = \"saucer\"\ntrack = \"hoops\"\nfly = true\n"},
    {"rocket", "kind = \"rocket\"\npoints = [[40, 5, 0], [0, 15, 40], [-40, 5, 0]]\nfly = true\n"},
    {"car", "kind = \"car\"\ndrive = true\n"},
    {"gorilla", "kind = \"gorilla\"\nwidth = 20\nheight = 40\n"},
};

std::string copies(const std::string& object, int count) {
    return "[[object]]\n" + object + "at = [-60, 5, 0]\nrepeat = { count = " + std::to_string(count) +
           ", step = [30, 0, 0] }\n";
}

} // namespace

// Three copies keep alive exactly what one does, and what they compiled is
// gone with them.
TEST_F(SharedGeometryTest, CopiesOfAKindCompileOnceForAll) {
    for (const auto& kind : kinds) {
        const Alive before = emptyWorld();
        Alive one, three;
        {
            Town town = townOf(copies(kind.object, 1));
            one = drawn(town);
        }
        EXPECT_EQ(describe(aliveNow()), describe(before)) << kind.what << ": what one copy compiled stays after it";
        EXPECT_GT(one.lists + one.buffers, before.lists + before.buffers) << kind.what << " compiles nothing";
        {
            Town town = townOf(copies(kind.object, 3));
            three = drawn(town);
        }
        EXPECT_EQ(describe(three), describe(one)) << kind.what << ": three copies against one";
        EXPECT_EQ(describe(aliveNow()), describe(before)) << kind.what << ": what the copies compiled stays after them";
        EXPECT_EQ(sharedGeometryHere(), 0) << kind.what;
    }
}

// Two objects whose geometry differs each compile their own; two whose
// settings differ only in what is drawn around the geometry (a shop's
// pictures) share it.
TEST_F(SharedGeometryTest, ADifferentGeometryGetsItsOwn) {
    const struct {
        const char* what;
        std::string first, second;
        Alive more; // what the second adds to the first alone
    } rows[] = {
        {"parking lots of two sizes", "kind = \"parking-lot\"\n", "kind = \"parking-lot\"\nwidth = 61\n", {0, 1}},
        {"trees of two sizes", "kind = \"billboard-tree\"\n", "kind = \"billboard-tree\"\nheight = 12\n", {0, 1}},
        {"tracks through other points", "kind = \"rocket\"\n",
         "kind = \"rocket\"\npoints = [[75, 5, 0], [0, 5, 75], [-75, 5, 0], [0, 5, -74]]\n", {1, 0}},
        {"tracks of two styles", "kind = \"saucer\"\ntrack = \"tube\"\n", "kind = \"saucer\"\ntrack = \"hoops\"\n",
         {1, 0}},
        {"the two shops", "kind = \"store\"\n", "kind = \"store\"\nshop = \"pet-shop\"\n", {0, 0}},
    };
    for (const auto& row : rows) {
        Alive alone, both;
        {
            Town town = townOf("[[object]]\n" + row.first + "at = [-40, 0, 0]\n");
            alone = drawn(town);
        }
        {
            Town town = townOf("[[object]]\n" + row.first + "at = [-40, 0, 0]\n[[object]]\n" + row.second +
                               "at = [40, 0, 0]\n");
            both = drawn(town);
        }
        EXPECT_EQ(both.lists - alone.lists, row.more.lists) << row.what;
        EXPECT_EQ(both.buffers - alone.buffers, row.more.buffers) << row.what;
    }
}

// Under the geometry they share, copies keep what is their own: two bunkers
// with their dishes turned apart, and two saucers flashing in colours of
// their own, each draw as it draws alone, and as it would not with the
// other's state.
TEST_F(SharedGeometryTest, CopiesDrawTheirOwnStateOverSharedGeometry) {
    const struct {
        const char* what;
        std::string object;
        float height;
        void (*give)(PlexObject& object, int state); // state 0 or 1
    } rows[] = {
        {"bunkers", "kind = \"bunker\"\n", 0,
         [](PlexObject& object, int state) { static_cast<Bunker&>(object).scanAngle = state * 120; }},
        {"saucers", "kind = \"saucer\"\npoints = [[10, 0, 0], [0, 0, 10], [-10, 0, 0]]\n", 40,
         [](PlexObject& object, int state) {
             Train& saucer = static_cast<Train&>(object);
             for (int cone = 0; cone < 2; ++cone)
                 for (int channel = 0; channel < 3; ++channel)
                     saucer.wireColours[cone][channel] = channel == (state ? 2 - cone : cone) ? 0.9f : 0.1f;
         }},
    };
    for (const auto& row : rows) {
        const std::string at = "at = [-45, " + std::to_string(row.height) + ", 0]\n";
        Town town = townOf("[[object]]\n" + row.object + at + "repeat = { count = 2, step = [90, 0, 0] }\n");
        ASSERT_EQ(town.objects.size(), 2u);
        PlexObject& first = *town.objects[0];
        PlexObject& second = *town.objects[1];
        row.give(first, 0);
        row.give(second, 1);
        harness->lookFrom(0, 70 + row.height, 110, 0, row.height, 0);
        auto picture = [&](std::vector<PlexObject*> objects) {
            worldObjects = {harness->camera};
            for (PlexObject* object : objects) worldObjects.push_back(object);
            drawQuietly(*harness);
            drawQuietly(*harness);
            return harness->readPixels();
        };
        const auto empty = picture({});
        const auto onlyFirst = picture({&first});
        const auto onlySecond = picture({&second});
        const auto together = picture({&first, &second});
        row.give(second, 0);
        const auto secondLikeFirst = picture({&second});
        worldObjects = {harness->camera};

        auto same = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, size_t i) {
            return a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2];
        };
        // Where only one of them shows, the two together show it exactly so.
        int compared[2] = {0, 0}, differing[2] = {0, 0}, ownState = 0;
        for (size_t i = 0; i + 2 < together.size(); i += 3) {
            ownState += same(onlySecond, secondLikeFirst, i) ? 0 : 1;
            const bool firstShows = !same(onlyFirst, empty, i), secondShows = !same(onlySecond, empty, i);
            if (firstShows == secondShows) continue;
            const int which = firstShows ? 0 : 1;
            ++compared[which];
            differing[which] += same(together, firstShows ? onlyFirst : onlySecond, i) ? 0 : 1;
        }
        EXPECT_GT(compared[0], 200) << row.what;
        EXPECT_GT(compared[1], 200) << row.what;
        EXPECT_EQ(differing[0], 0) << row.what << ": the first, of " << compared[0];
        EXPECT_EQ(differing[1], 0) << row.what << ": the second, of " << compared[1];
        // Its own state shows: given the first one's, the second looks otherwise.
        EXPECT_GT(ownState, 100) << row.what;
    }
}

// The copies call the very same lists; what they compiled belongs to the
// context it was made in, and a copy drawn in another compiles its own there.
TEST_F(SharedGeometryTest, CopiesCallTheSameListsInOneContextAndOwnInAnother) {
    Town town = townOf(copies("kind = \"bunker\"\n", 3));
    drawn(town);
    const Bunker& first = static_cast<const Bunker&>(*town.objects[0]);
    const Bunker& third = static_cast<const Bunker&>(*town.objects[2]);
    ASSERT_NE(first.bodyList.list(), 0u);
    EXPECT_EQ(third.bodyList.list(), first.bodyList.list());
    EXPECT_EQ(third.mastList.list(), first.mastList.list());
    EXPECT_EQ(third.domePatch->patchList.list(), first.domePatch->patchList.list());
    EXPECT_EQ(third.dishPatch->patchList.list(), first.dishPatch->patchList.list());
    EXPECT_NE(first.dishPatch->patchList.list(), first.dishShellPatch->patchList.list());
    const int inTheView = sharedGeometryHere();
    EXPECT_EQ(sharedGeometryHoldsHere(), 3 * inTheView);

    // Another context: the test programs' own hidden window.
    ensureGLContext();
    EXPECT_EQ(sharedGeometryHere(), 0);
    {
        Bunker elsewhere;
        DrawContext context;
        captureStdout([&] { elsewhere.render(context); });
        EXPECT_EQ(sharedGeometryHere(), inTheView);
        EXPECT_EQ(sharedGeometryHoldsHere(), inTheView);
        EXPECT_NE(elsewhere.bodyList.list(), first.bodyList.list());
    }
    EXPECT_EQ(sharedGeometryHere(), 0) << "gone with the one bunker there";
    harness->panel->view->make_current();
    EXPECT_EQ(sharedGeometryHoldsHere(), 3 * inTheView) << "the view's lists keep their holders";
}
