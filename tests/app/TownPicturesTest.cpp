// A person's own pictures in the town file: the pictures keys and the first
// line of the answer to each mistake in them, which names each kind may
// replace (as the documentation lists them), which maps objects share,
// where a picture is found and what is said when it cannot be had. No
// display needed: pictures are found and decoded without GL.
#include "app/TownFile.h"
#include "core/PictureMap.h"
#include "objects/Kinds.h"
#include "render/ImageDecode.h"
#include "render/PictureFiles.h"
#include "render/SearchPaths.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Reads the text as the town file at path; the problems, "" when it reads.
std::string problemsOf(const std::string& text, Town& town, const std::string& path = "town.toml") {
    std::string problems;
    captureStdout([&] { readTownText(text, path, town, problems); });
    return problems;
}

const std::string house = "[[object]]\nkind = \"house\"\nat = [0, 5, 0]\n";

// Every mistake in a pictures key, with the first line of its answer.
TEST(TownPictures, EveryMistakeNamesItsPlace) {
    const struct {
        const char* what;
        std::string text;
        std::string first;
    } rows[] = {
        {"a picture the house does not draw", house + "pictures = { \"brick06.png\" = \"stone.png\" }\n",
         "town.toml:4:14: a house draws no picture \"brick06.png\" (it draws \"brick006.png\", "
         "\"brick6garagedoor.png\" and \"roof1.jpg\")"},
        {"a kind that draws none by name",
         "[[object]]\nkind = \"car\"\nat = [0, 5, 0]\npictures = { \"car.png\" = \"mine.png\" }\n",
         "town.toml:4:14: a car draws no picture \"car.png\" (it draws none by name)"},
        {"the pharmacy's picture on a pet shop",
         "[[object]]\nkind = \"store\"\nat = [0, 0, 0]\nshop = \"pet-shop\"\npictures = { \"storefrontBM.png\" = "
         "\"mine.png\" }\n",
         "town.toml:5:14: a store draws no picture \"storefrontBM.png\" (it draws \"storefrontCV.png\", "
         "\"monkeyFace.jpg\" and \"storeCV.png\")"},
        {"a picture the town does not draw", "[pictures]\n\"asphalt2.png\" = \"tar.png\"\n" + house,
         "town.toml:2:1: the town draws no picture \"asphalt2.png\" (it draws \"ground.png\", \"brick006.png\", "
         "\"brick6garagedoor.png\" and \"roof1.jpg\")"},
        {"not a table", house + "pictures = \"stone.png\"\n",
         "town.toml:4:12: \"pictures\" must be a table of the pictures to replace, { \"brick006.png\" = "
         "\"stone.png\" }, not a string"},
        {"the town's not a table", "pictures = 3\n" + house,
         "town.toml:1:12: \"pictures\" must be a table of the pictures to replace, { \"brick006.png\" = "
         "\"stone.png\" }, not a whole number"},
        {"not a file name", house + "pictures = { \"brick006.png\" = 3 }\n",
         "town.toml:4:31: \"brick006.png\" must be a file name, not a whole number"},
        {"a name without quotes", house + "pictures = { brick006.png = \"stone.png\" }\n",
         "town.toml:4:14: \"brick006\" must be a file name, not a table (a name with a dot goes in quotes: "
         "\"brick006.png\" = ...)"},
        {"a file in a folder", house + "pictures = { \"roof1.jpg\" = \"../tiles.jpg\" }\n",
         "town.toml:4:28: \"roof1.jpg\" must be a bare file name of at most 100 letters, digits, spaces, '.', "
         "'_', '+' and '-', not \"../tiles.jpg\""},
        {"a file that is no picture", house + "pictures = { \"roof1.jpg\" = \"tiles.txt\" }\n",
         "town.toml:4:28: \"roof1.jpg\" must name a picture ending in .png, .jpg, .jpeg, .tga, .bmp or .gif, "
         "not \"tiles.txt\""},
        {"the gorilla's picture given twice",
         "[[object]]\nkind = \"gorilla\"\nat = [0, 0, 0]\npicture = \"ape.png\"\n"
         "pictures = { \"gorillaClean.tga\" = \"big.png\" }\n",
         "town.toml:5:14: \"pictures\" replaces \"gorillaClean.tga\", which \"picture\" replaces already: give one "
         "of them"},
        {"the gorilla's picture no picture", "[[object]]\nkind = \"gorilla\"\nat = [0, 0, 0]\npicture = \"ape\"\n",
         "town.toml:4:11: \"picture\" must name a picture ending in .png, .jpg, .jpeg, .tga, .bmp or .gif, not "
         "\"ape\""},
    };
    for (const auto& row : rows) {
        Town town;
        EXPECT_EQ(firstLine(problemsOf(row.text, town)), row.first) << row.what;
        EXPECT_TRUE(town.objects.empty()) << row.what << ": nothing is made from a bad file";
    }
}

// What a good file's pictures make: an object's map for it and its parts,
// the gorilla's picture among them, the town's with the file's folder, and
// one map for every table that gives the same pictures.
TEST(TownPictures, ObjectsAndTheTownCarryTheirMaps) {
    Town town;
    ASSERT_EQ(problemsOf(R"([pictures]
"ground.png" = "meadow.jpg"
[[object]]
kind = "house-lot"
at = [0, 0, 0]
pictures = { "brick006.png" = "timber.png", "tree4.tga" = "pine.png" }
repeat = { count = 3, step = [60, 0, 0] }
[[object]]
kind = "house-lot"
at = [0, 0, 100]
pictures = { "brick006.png" = "timber.png", "tree4.tga" = "pine.png" }
[[object]]
kind = "house-lot"
at = [0, 0, 200]
pictures = { "brick006.png" = "stone.png" }
[[object]]
kind = "house"
at = [0, 5, 300]
[[object]]
kind = "gorilla"
at = [0, 0, -100]
picture = "ape.png"
)",
                         town, "/far/away/town.toml"),
              "");
    ASSERT_EQ(town.objects.size(), 7u);
    ASSERT_NE(town.pictures, nullptr);
    EXPECT_EQ(town.pictures->townFolder, "/far/away");
    ASSERT_EQ(town.pictures->choices.size(), 1u);
    EXPECT_EQ(town.pictures->find("ground.png")->file, "meadow.jpg");

    const PictureMap* lot = town.objects[0]->pictures.get();
    ASSERT_NE(lot, nullptr);
    EXPECT_EQ(lot->townFolder, "/far/away");
    EXPECT_EQ(lot->find("brick006.png")->file, "timber.png");
    EXPECT_EQ(lot->find("tree4.tga")->file, "pine.png");
    EXPECT_EQ(lot->find("roof1.jpg"), nullptr) << "the roof stays the program's";
    for (const PlexObject* part : town.objects[0]->children)
        EXPECT_EQ(part->pictures, nullptr) << "its parts draw with the lot's";
    // Copies, and another table of the same pictures, share the map: objects
    // that draw alike may share what they draw.
    EXPECT_EQ(town.objects[1]->pictures.get(), lot);
    EXPECT_EQ(town.objects[2]->pictures.get(), lot);
    EXPECT_EQ(town.objects[3]->pictures.get(), lot);
    ASSERT_NE(town.objects[4]->pictures, nullptr);
    EXPECT_NE(town.objects[4]->pictures.get(), lot) << "other bricks, another map";
    EXPECT_EQ(town.objects[5]->pictures, nullptr);
    ASSERT_NE(town.objects[6]->pictures, nullptr);
    EXPECT_EQ(town.objects[6]->pictures->find("gorillaClean.tga")->file, "ape.png");
}

// The names each kind's pictures key may replace, from the kinds'
// registry, are what the documentation lists under each kind.
TEST(TownPictures, EachKindsPicturesAreTheDocumented) {
    std::ifstream file(PLEXTON_SOURCE_DIR "/docs/town-file.md");
    ASSERT_TRUE(file) << "docs/town-file.md";
    std::map<std::string, std::set<std::string>> documented;
    std::string line, kind;
    bool inPictures = false;
    while (std::getline(file, line)) {
        if (line.rfind("### `", 0) == 0) {
            kind = line.substr(5, line.find('`', 5) - 5);
            inPictures = false;
            continue;
        }
        if (line.rfind("Pictures:", 0) == 0) {
            inPictures = true;
            documented[kind];
        }
        if (line.empty()) inPictures = false;
        if (!inPictures) continue;
        for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
            const size_t close = line.find('`', open + 1);
            const std::string name = line.substr(open + 1, close - open - 1);
            open = close;
            if (imageTypeOfName(name.c_str()) >= 0) documented[kind].insert(name);
        }
    }
    for (const Kind& each : allKinds()) {
        // Every look of the kind: the store's two shops.
        std::set<std::string> drawn;
        for (const char* settings : {"", "shop = \"pet-shop\"\n"}) {
            if (*settings && std::string(each.name) != "store") continue;
            Town town;
            ASSERT_EQ(problemsOf(std::string("[[object]]\nkind = \"") + each.name + "\"\nat = [0, 0, 0]\n" + settings,
                                 town),
                      "");
            if (each.pictures)
                for (const std::string& name : each.pictures(*town.objects.at(0))) drawn.insert(name);
        }
        ASSERT_TRUE(documented.count(each.name)) << each.name << " has no \"Pictures:\" line";
        EXPECT_EQ(documented[each.name], drawn) << each.name;
    }
}

// A town's folder, the pictures folder beside it and the program's own:
// the first that holds a picture that decodes wins.
TEST(TownPictures, APictureIsFoundBesideTheTownFirst) {
    const std::vector<std::string> savedPaths = textureSearchPaths;
    const struct {
        const char* what;
        bool inTown, inPictures, inProgram;
        bool brokenInTown;
        const char* foundIn; // "town", "pictures", "program" or null for none
    } rows[] = {
        {"beside the town", true, false, false, false, "town"},
        {"in the pictures folder", false, true, false, false, "pictures"},
        {"among the program's", false, false, true, false, "program"},
        {"beside the town and in pictures", true, true, true, false, "town"},
        {"in pictures and the program's", false, true, true, false, "pictures"},
        {"broken beside the town", false, true, false, true, "pictures"},
        {"nowhere", false, false, false, false, nullptr},
    };
    for (const auto& row : rows) {
        ScratchDirectory townFolder, program;
        ASSERT_EQ(mkdir((townFolder.path + "/pictures").c_str(), 0700), 0);
        // Each place holds its own colour: the one decoded says where it was found.
        if (row.inTown) writePlainPng(townFolder.path + "/stone.png", 200, 0, 0);
        if (row.brokenInTown) writeBytes(townFolder.path + "/stone.png", {'n', 'o', 'p', 'e'});
        if (row.inPictures) writePlainPng(townFolder.path + "/pictures/stone.png", 0, 200, 0);
        if (row.inProgram) writePlainPng(program.path + "/stone.png", 0, 0, 200);
        textureSearchPaths = {program.path};
        Town town;
        ASSERT_EQ(problemsOf(house + "pictures = { \"brick006.png\" = \"stone.png\" }\n", town,
                             townFolder.path + "/town.toml"),
                  "")
            << row.what;
        if (!row.foundIn) {
            ASSERT_EQ(town.pictureProblems.size(), 1u) << row.what;
            EXPECT_EQ(town.pictureProblems[0].file, "stone.png");
            EXPECT_EQ(town.pictureProblems[0].text, townFolder.path + "/town.toml:4:31: picture \"stone.png\" not found "
                                                                       "(looked in: " + townFolder.path + ", " +
                                                        townFolder.path + "/pictures, " + program.path + ")");
            EXPECT_TRUE(town.decodedPictures.empty());
            continue;
        }
        EXPECT_TRUE(town.pictureProblems.empty()) << row.what << ": " << town.pictureProblems[0].text;
        ASSERT_EQ(town.decodedPictures.size(), 1u) << row.what;
        const std::string where = town.decodedPictures[0]->rgba[0] == 200   ? "town"
                                  : town.decodedPictures[0]->rgba[1] == 200 ? "pictures"
                                                                            : "program";
        EXPECT_EQ(where, row.foundIn) << row.what;
    }
    textureSearchPaths = savedPaths;
}

// A picture that cannot be had is said with its place, and stops nothing:
// the town is made all the same. However many folders were looked in, the
// line stays short.
TEST(TownPictures, APictureThatCannotBeHadIsSaidAndTheTownMade) {
    const std::vector<std::string> savedPaths = textureSearchPaths;
    ScratchDirectory townFolder;
    writeBytes(townFolder.path + "/broken.png", {'n', 'o', 'p', 'e'});
    textureSearchPaths.clear();
    for (int i = 0; i < 30; ++i) textureSearchPaths.push_back("/a/folder/of/the/program/number/" + std::to_string(i));
    Town town;
    ASSERT_EQ(problemsOf(house + "pictures = { \"brick006.png\" = \"broken.png\", \"roof1.jpg\" = \"mysing.jpg\" }\n",
                         town, townFolder.path + "/town.toml"),
              "");
    EXPECT_EQ(town.objects.size(), 1u);
    ASSERT_EQ(town.pictureProblems.size(), 2u);
    EXPECT_EQ(town.pictureProblems[0].text, townFolder.path + "/town.toml:4:31: picture \"broken.png\" cannot be read: " +
                                                townFolder.path + "/broken.png: it does not decode as a PNG picture");
    const std::string& missing = town.pictureProblems[1].text;
    EXPECT_EQ(missing.rfind(townFolder.path + "/town.toml:4:59: picture \"mysing.jpg\" not found (looked in: " +
                                townFolder.path + ", " + townFolder.path + "/pictures, /a/folder/of/the/program/number/0",
                            0),
              0u)
        << missing;
    EXPECT_NE(missing.find(" more folders)"), std::string::npos) << missing;
    EXPECT_LT(missing.size(), 300u) << missing;

    // A town far down a long path leaves the folders less room.
    Town far;
    const std::string deep = "/" + std::string(150, 'd') + "/town.toml";
    ASSERT_EQ(problemsOf(house + "pictures = { \"roof1.jpg\" = \"mysing.jpg\" }\n", far, deep), "");
    ASSERT_EQ(far.pictureProblems.size(), 1u);
    EXPECT_EQ(far.pictureProblems[0].text.rfind(deep + ":4:28: picture \"mysing.jpg\" not found (looked in: /ddd", 0), 0u)
        << far.pictureProblems[0].text;
    EXPECT_LT(far.pictureProblems[0].text.size(), 300u) << far.pictureProblems[0].text;
    textureSearchPaths = savedPaths;
}

// The same bytes are decoded once, whatever the file is called and
// wherever it stands, and a file read again unchanged is not decoded; new
// bytes are, and bytes seen before are not, even when a file holds them
// again after other bytes.
TEST(TownPictures, APictureIsDecodedOncePerContent) {
    ScratchDirectory a, b;
    forgetDecodedPictures();
    writePlainPng(a.path + "/one.png", 10, 20, 30);
    writeBytes(b.path + "/two.png", readBytes(a.path + "/one.png"));
    const unsigned long start = imageDecodeCount();
    const FoundPicture one = findPicture("one.png", {a.path});
    const FoundPicture two = findPicture("two.png", {b.path});
    ASSERT_NE(one.picture, nullptr);
    ASSERT_NE(two.picture, nullptr);
    EXPECT_EQ(imageDecodeCount(), start + 1);
    EXPECT_EQ(one.picture, two.picture);
    EXPECT_EQ(two.path, b.path + "/two.png");

    // The town read twice, naming it.
    for (int read = 0; read < 2; ++read) {
        Town town;
        ASSERT_EQ(problemsOf(house + "pictures = { \"brick006.png\" = \"one.png\" }\n", town, a.path + "/town.toml"), "");
        ASSERT_EQ(town.decodedPictures.size(), 1u);
        EXPECT_EQ(town.decodedPictures[0], one.picture);
    }
    EXPECT_EQ(imageDecodeCount(), start + 1);

    writePlainPng(a.path + "/one.png", 40, 50, 60);
    const FoundPicture changed = findPicture("one.png", {a.path});
    ASSERT_NE(changed.picture, nullptr);
    EXPECT_EQ(changed.picture->rgba[0], 40);
    EXPECT_EQ(imageDecodeCount(), start + 2);
    writeBytes(a.path + "/one.png.new.png", readBytes(b.path + "/two.png"));
    ASSERT_EQ(std::rename((a.path + "/one.png.new.png").c_str(), (a.path + "/one.png").c_str()), 0);
    const FoundPicture back = findPicture("one.png", {a.path});
    EXPECT_EQ(back.picture, one.picture);
    EXPECT_EQ(imageDecodeCount(), start + 2);
}

} // namespace
