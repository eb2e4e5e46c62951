// The watch on the picture files in use, look by look on real files: what
// it finds anew when a picture is replaced, goes, appears or is found
// first elsewhere, that a file still changing is read only once it stands
// still, and that while nothing changes nothing is read or decoded. No
// display needed: the watch only finds and decodes.
#include "render/ImageDecode.h"
#include "render/PictureFiles.h"
#include "render/PictureWatch.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A search as the window has it: what it shows now.
PictureInUse shown(const std::string& file, const std::string& townFolder, const std::vector<std::string>& paths) {
    const FoundPicture found = findPicture(file, pictureFolders(townFolder, paths));
    return {file, townFolder, found.path, found.stamp};
}

// Looks `looks` times; everything found anew.
std::vector<PictureNewlyFound> lookTimes(PictureWatch& watch, int looks) {
    std::vector<PictureNewlyFound> all, found;
    for (int i = 0; i < looks; ++i)
        if (watch.look(found)) all.insert(all.end(), found.begin(), found.end());
    return all;
}

struct Folders {
    ScratchDirectory town, program;
    std::vector<std::string> paths{program.path};
};

TEST(PictureWatch, FindsWhatChangedOnceItStandsStill) {
    const struct {
        const char* what;
        bool startInTown;   // the picture shown is beside the town, else the program's
        int change;         // 0 replaced, 1 removed, 2 one appears beside the town
        const char* foundIn; // where it is found anew: "town", "program" or "" for nowhere
        std::uint8_t red;   // its colour's red
    } rows[] = {
        {"replaced beside the town", true, 0, "town", 90},
        {"removed, the program's found after it", true, 1, "program", 30},
        {"one beside the town comes first", false, 2, "town", 90},
    };
    for (const auto& row : rows) {
        Folders folders;
        writePlainPng(folders.program.path + "/bricks.png", 30, 0, 0);
        if (row.startInTown) writePlainPng(folders.town.path + "/bricks.png", 60, 0, 0);
        PictureWatch watch;
        watch.follow({shown("bricks.png", folders.town.path, folders.paths)}, folders.paths);
        EXPECT_TRUE(lookTimes(watch, 3).empty()) << row.what << ": nothing changed";

        if (row.change == 1)
            ASSERT_EQ(std::remove((folders.town.path + "/bricks.png").c_str()), 0);
        else
            writePlainPng(folders.town.path + "/bricks.png", 90, 0, 0);
        std::vector<PictureNewlyFound> found;
        EXPECT_FALSE(watch.look(found)) << row.what << ": read only once it has stood still for a look";
        ASSERT_TRUE(watch.look(found)) << row.what;
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].file, "bricks.png");
        EXPECT_EQ(found[0].townFolder, folders.town.path);
        const std::string folder = std::string(row.foundIn) == "town" ? folders.town.path : folders.program.path;
        EXPECT_EQ(found[0].found.path, folder + "/bricks.png") << row.what;
        ASSERT_NE(found[0].found.picture, nullptr) << row.what;
        EXPECT_EQ(found[0].found.picture->rgba[0], row.red) << row.what;
        EXPECT_TRUE(lookTimes(watch, 3).empty()) << row.what << ": found once";
    }
}

// A picture gone with none after it: found as nothing, once; then it
// comes back, and a name that found nothing finds its picture once there.
TEST(PictureWatch, APictureGoneAndOneThatAppears) {
    Folders folders;
    writePlainPng(folders.town.path + "/wall.png", 10, 20, 30);
    PictureWatch watch;
    watch.follow({shown("wall.png", folders.town.path, folders.paths),
                  shown("later.png", folders.town.path, folders.paths)},
                 folders.paths);
    lookTimes(watch, 2);
    ASSERT_EQ(std::remove((folders.town.path + "/wall.png").c_str()), 0);
    std::vector<PictureNewlyFound> found = lookTimes(watch, 4);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "wall.png");
    EXPECT_EQ(found[0].found.path, "");
    EXPECT_EQ(found[0].found.picture, nullptr);
    EXPECT_EQ(found[0].found.problem, "") << "there was no file to read";

    writePlainPng(folders.town.path + "/wall.png", 10, 20, 30);
    writePlainPng(folders.town.path + "/later.png", 1, 2, 3);
    found = lookTimes(watch, 4);
    ASSERT_EQ(found.size(), 2u);
    for (const PictureNewlyFound& one : found) {
        EXPECT_EQ(one.found.path, folders.town.path + "/" + one.file);
        EXPECT_NE(one.found.picture, nullptr) << one.file;
    }
}

// A file written again and again between looks is read once it has stood
// still, and only its last bytes are decoded; while nothing changes,
// nothing is decoded however many looks there are.
TEST(PictureWatch, AFileStillChangingIsReadOnceWhole) {
    Folders folders;
    writePlainPng(folders.town.path + "/roof.png", 1, 1, 1);
    PictureWatch watch;
    watch.follow({shown("roof.png", folders.town.path, folders.paths)}, folders.paths);
    const unsigned long start = imageDecodeCount();
    EXPECT_TRUE(lookTimes(watch, 20).empty());
    EXPECT_EQ(imageDecodeCount(), start) << "nothing changed, nothing decoded";

    std::vector<PictureNewlyFound> found;
    for (std::uint8_t red : {100, 110, 120}) {
        writePlainPng(folders.town.path + "/roof.png", red, 0, 0);
        EXPECT_FALSE(watch.look(found)) << "changed since the look before";
    }
    ASSERT_TRUE(watch.look(found));
    ASSERT_NE(found.at(0).found.picture, nullptr);
    EXPECT_EQ(found[0].found.picture->rgba[0], 120);
    EXPECT_EQ(imageDecodeCount(), start + 1);
}

// What the window shows by a search comes with each follow: a search it
// has caught up with is not found again, and one followed no more is not
// looked at.
TEST(PictureWatch, FollowsWhatTheWindowShows) {
    Folders folders;
    writePlainPng(folders.town.path + "/a.png", 1, 0, 0);
    writePlainPng(folders.town.path + "/b.png", 2, 0, 0);
    PictureWatch watch;
    watch.follow({shown("a.png", folders.town.path, folders.paths), shown("b.png", folders.town.path, folders.paths)},
                 folders.paths);
    lookTimes(watch, 2);
    writePlainPng(folders.town.path + "/a.png", 3, 0, 0);
    writePlainPng(folders.town.path + "/b.png", 4, 0, 0);
    // The window read a.png anew meanwhile, and no longer uses b.png.
    watch.follow({shown("a.png", folders.town.path, folders.paths)}, folders.paths);
    EXPECT_TRUE(lookTimes(watch, 4).empty());
}

} // namespace
