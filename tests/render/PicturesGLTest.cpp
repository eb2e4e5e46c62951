// A person's own pictures drawn through the real view: a picture replaced
// by an object's or the town's pictures is the one on its walls, its parts
// draw with it, a picture changed on disk shows in the texture it had (a
// display list's too), two towns with the same picture's name beside them
// each draw their own, and every kind draws exactly the pictures the kinds'
// registry names for it.
#include "app/ControlPanel.h"
#include "app/TownFile.h"
#include "app/TownViewWidget.h"
#include "core/PictureMap.h"
#include "objects/Kinds.h"
#include "render/GL.h"
#include "render/PictureFiles.h"
#include "render/Texture.h"
#include "support/ImageFixtures.h"
#include "support/SceneTest.h"

#include <FL/Fl_Button.H>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The colour is clearly this one of red, green and blue.
bool mostly(int which, const int rgb[3]) {
    for (int other = 0; other < 3; ++other)
        if (other != which && rgb[which] < rgb[other] + 40) return false;
    return true;
}
const int red = 0, green = 1, blue = 2;

std::string text(const int rgb[3]) {
    return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
}

class Pictures : public SceneTest {
protected:
    ScratchDirectory folder;
    Town town;

    void SetUp() override {
        SceneTest::SetUp();
        // The ground draws its picture, which a town may replace.
        harness->panel->texturedGroundButton->value(1);
        forgetTextureFailures();
    }
    void TearDown() override {
        setTownPictures(nullptr);
        SceneTest::TearDown();
    }

    // Reads the town as the file town.toml in the folder, shows its objects
    // and makes its pictures the town's.
    void show(const std::string& text, const std::string& in = "") {
        std::string problems;
        const std::string where = in.empty() ? folder.path : in;
        ASSERT_TRUE(readTownText(text, where + "/town.toml", town, problems)) << problems;
        setTownPictures(town.pictures);
        worldObjects = {harness->camera};
        for (PlexObject* object : town.list()) worldObjects.push_back(object);
    }

    void colourAt(float x, float y, float z, int rgb[3]) {
        auto pixels = harness->readPixels();
        colourAtWorld(*harness, pixels, x, y, z, rgb);
    }
};

TEST_F(Pictures, AnObjectsPicturesAreDrawnAndItsPartsDrawWithThem) {
    writePlainPng(folder.path + "/green.png", 0, 200, 0);
    writePlainPng(folder.path + "/blue.png", 0, 0, 200);
    show(R"([[object]]
kind = "house-lot"
at = [0, 0, 0]
pictures = { "brick006.png" = "green.png", "tree4.tga" = "blue.png" }
[[object]]
kind = "house-lot"
at = [100, 0, 0]
)");
    // Each lot from its front: its main block's wall between two windows,
    // and its left tree.
    for (float lotX : {0.0f, 100.0f}) {
        harness->lookFrom(lotX, 2, 60, lotX, 2, -30);
        drawQuietly(*harness);
        int wall[3], tree[3];
        colourAt(lotX + 8, 2, -30, wall);
        colourAt(lotX - 5, 5, -10, tree);
        const bool own = lotX == 0.0f;
        EXPECT_EQ(mostly(green, wall), own) << "the wall of the lot at " << lotX << ": " << text(wall);
        EXPECT_EQ(mostly(blue, tree), own) << "the tree of the lot at " << lotX << ": " << text(tree);
    }
}

TEST_F(Pictures, TheTownsPicturesAreEveryObjectsAndAnObjectsOwnComeFirst) {
    writePlainPng(folder.path + "/green.png", 0, 200, 0);
    writePlainPng(folder.path + "/blue.png", 0, 0, 200);
    writePlainPng(folder.path + "/red.png", 200, 0, 0);
    show(R"([pictures]
"brick006.png" = "green.png"
"ground.png" = "red.png"
[[object]]
kind = "house"
at = [0, 5, 0]
pictures = { "brick006.png" = "blue.png" }
[[object]]
kind = "house"
at = [60, 5, 0]
)");
    harness->lookFrom(30, 8, 120, 30, 5, 0);
    drawQuietly(*harness);
    int own[3], town[3], ground[3];
    colourAt(5, 5, 0, own);
    colourAt(65, 5, 0, town);
    colourAt(30, -1, 60, ground);
    EXPECT_TRUE(mostly(blue, own)) << text(own);
    EXPECT_TRUE(mostly(green, town)) << text(town);
    EXPECT_TRUE(mostly(red, ground)) << text(ground);
}

// The texture keeps its name in GL: whatever binds it, the terrain's
// display list too, shows the picture as it is now; a picture gone leaves
// the last one read.
TEST_F(Pictures, APictureReadAgainShowsInTheTextureItHad) {
    writePlainPng(folder.path + "/wall.png", 0, 0, 200);
    show(R"([[object]]
kind = "house"
at = [0, 5, -30]
pictures = { "brick006.png" = "wall.png" }
[[object]]
kind = "terrain"
at = [-400, 0.1, -400]
pictures = { "ground.png" = "wall.png" }
)");
    harness->lookFrom(0, 20, 40, 0, 5, -30);
    auto look = [&](int which, const char* when) {
        drawQuietly(*harness);
        int wall[3], terrain[3];
        colourAt(5, 5, -30, wall);
        colourAt(0, 0.1f, 10, terrain);
        EXPECT_TRUE(mostly(which, wall)) << when << ": the wall " << text(wall);
        EXPECT_TRUE(mostly(which, terrain)) << when << ": the terrain " << text(terrain);
    };
    look(blue, "first");
    const TextureRecord* record = nullptr;
    for (const TextureRecord* each : textureCache)
        if (each->name == "wall.png" && each->townFolder == folder.path) record = each;
    ASSERT_NE(record, nullptr);
    const unsigned int texture = record->textureId;
    const std::vector<std::string> folders = pictureFolders(folder.path, textureSearchPaths);

    writePlainPng(folder.path + "/wall.png", 0, 200, 0);
    PictureNews news = PictureNews::nothing;
    std::string printed = captureStdout([&] { news = takeFoundPicture("wall.png", folder.path, findPicture("wall.png", folders)); });
    EXPECT_EQ(news, PictureNews::readAgain);
    EXPECT_NE(printed.find("Read the picture again for texture " + std::to_string(texture) + " from " + folder.path +
                           "/wall.png\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(record->textureId, texture);
    look(green, "read again");

    ASSERT_EQ(std::remove((folder.path + "/wall.png").c_str()), 0);
    EXPECT_EQ(takeFoundPicture("wall.png", folder.path, findPicture("wall.png", folders)), PictureNews::lost);
    EXPECT_EQ(takeFoundPicture("wall.png", folder.path, findPicture("wall.png", folders)), PictureNews::nothing)
        << "said once";
    look(green, "gone");

    writePlainPng(folder.path + "/wall.png", 200, 0, 0);
    captureStdout([&] { news = takeFoundPicture("wall.png", folder.path, findPicture("wall.png", folders)); });
    EXPECT_EQ(news, PictureNews::readAgain);
    look(red, "back");
}

// A picture of the program's own name beside a town file is that town's:
// two towns, each with its own bricks beside it, each draw theirs.
TEST_F(Pictures, TwoTownsWithTheSameNameBesideThemDrawTheirOwn) {
    ScratchDirectory other;
    writePlainPng(folder.path + "/brick006.png", 0, 0, 200);
    writePlainPng(other.path + "/brick006.png", 0, 200, 0);
    const std::string houses = "[[object]]\nkind = \"house\"\nat = [0, 5, 0]\n";
    harness->lookFrom(5, 8, 60, 5, 5, 0);
    for (const auto& [where, which] : {std::pair<std::string, int>{folder.path, blue}, {other.path, green}}) {
        show(houses, where);
        drawQuietly(*harness);
        int wall[3];
        colourAt(5, 5, 0, wall);
        EXPECT_TRUE(mostly(which, wall)) << where << ": " << text(wall);
    }
}

// A name that found nothing is watched while it is asked for: once a new
// town has been drawn without asking for it, it goes with the textures only
// the old town used.
TEST_F(Pictures, ANameOnlyTheOldTownAskedForIsWatchedNoMore) {
    auto watched = [&](const char* file) {
        for (const PictureInUse& search : picturesInUse())
            if (search.file == file && search.townFolder == folder.path) return true;
        return false;
    };
    show("[[object]]\nkind = \"house\"\nat = [0, 5, 0]\npictures = { \"brick006.png\" = \"old.png\" }\n");
    harness->lookFrom(5, 8, 60, 5, 5, 0);
    drawQuietly(*harness);
    EXPECT_TRUE(watched("old.png"));
    show("[[object]]\nkind = \"house\"\nat = [0, 5, 0]\npictures = { \"brick006.png\" = \"new.png\" }\n");
    markTexturesUnused();
    drawQuietly(*harness);
    releaseUnusedTextures();
    EXPECT_FALSE(watched("old.png"));
    EXPECT_TRUE(watched("new.png"));
}

// Each kind, drawn alone with the shipped pictures at hand and nothing
// loaded before, makes textures of exactly the pictures the registry says
// it draws (the store as either shop). The view's own ground is left
// plain, so that it asks for nothing.
TEST_F(Pictures, EveryKindDrawsThePicturesItsRegistryNames) {
    harness->panel->texturedGroundButton->value(0);
    harness->lookFrom(0, 10, 60, 0, 5, 0);
    struct Row {
        std::string kind, settings;
    };
    std::vector<Row> rows{{"", ""}};
    for (const Kind& kind : allKinds()) rows.push_back({kind.name, ""});
    rows.push_back({"store", "shop = \"pet-shop\"\n"});
    for (const Row& row : rows) {
        std::vector<TextureRecord*> saved;
        saved.swap(textureCache);
        forgetTextureFailures();
        show(row.kind.empty() ? "" : "[[object]]\nkind = \"" + row.kind + "\"\nat = [0, 0, -20]\n" + row.settings);
        drawQuietly(*harness);
        std::set<std::string> made, named;
        for (const TextureRecord* record : textureCache) made.insert(record->name);
        if (!row.kind.empty() && town.objects.at(0)->kind->pictures)
            for (const std::string& name : town.objects[0]->kind->pictures(*town.objects[0])) named.insert(name);
        EXPECT_EQ(made, named) << (row.kind.empty() ? "an empty town" : row.kind + " " + row.settings);
        worldObjects = {harness->camera};
        town = Town();
        markTexturesUnused();
        releaseUnusedTextures();
        textureCache.swap(saved);
    }
    harness->panel->texturedGroundButton->value(1);
}

} // namespace
