// Where data is looked for: the working-directory places first, then the
// program's own folder and the data folders beside it.
#include "core/DataDirectories.h"
#include "render/SearchPaths.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Folders = std::vector<std::string>;

TEST(DataDirectories, WorkingDirectoryPlacesThenTheProgramsFolderAndItsShare) {
    ScratchDirectory scratch;
    const std::string program = scratch.path + "/build";
    Folders folders = dataDirectoriesFor(program);
    // Must stop the test here, since the lines below index four entries. More folders may follow
    // them.
    ASSERT_GE(folders.size(), 4u);
    EXPECT_EQ(folders[0], ".");
    EXPECT_EQ(folders[1], "..");
    EXPECT_EQ(folders[2], program);
    EXPECT_EQ(folders[3], scratch.path + "/share/plexton");
}

TEST(DataDirectories, InstalledProgramFindsTheInstalledDataFolder) {
    // The program as installed, under libexec/plexton: its data lies two
    // levels up, in share/plexton.
    ScratchDirectory scratch;
    const std::string program = scratch.path + "/usr/libexec/plexton";
    Folders folders = dataDirectoriesFor(program);
    bool found = false;
    // The position in the list is left open; only the folder's presence counts.
    for (const std::string& folder : folders) found = found || folder == scratch.path + "/usr/share/plexton";
    EXPECT_TRUE(found) << "no " << scratch.path << "/usr/share/plexton among " << folders.size() << " folders";
}

TEST(DataDirectories, AFolderAlreadyListedIsNotListedAgain) {
    // Started in the program's own folder: "." is that folder already.
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    Folders folders = dataDirectoriesFor(here);
    for (size_t i = 0; i < folders.size(); ++i)
        for (size_t j = i + 1; j < folders.size(); ++j) {
            struct stat a, b;
            // Device and inode identify a folder however its path is spelled, so "." and its
            // absolute path count as one. A folder that can't be read by stat equals nothing, and
            // the && keeps a and b from being compared unless both calls filled them.
            bool same = stat(folders[i].c_str(), &a) == 0 && stat(folders[j].c_str(), &b) == 0 &&
                        a.st_dev == b.st_dev && a.st_ino == b.st_ino;
            EXPECT_FALSE(same) << folders[i] << " and " << folders[j];
        }
    // Of the two spellings the earlier one stays, so the working directory keeps its first place.
    EXPECT_EQ(folders[0], ".");
}

TEST(DataDirectories, WithoutAProgramFolderOnlyTheWorkingDirectoryPlaces) {
    // Compares the whole list, so one extra folder fails the test.
    EXPECT_EQ(dataDirectoriesFor(""), (Folders{".", ".."}));
}

TEST(DataDirectories, ProgramFolderIsTheFolderOfThisTestProgram) {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so one byte is kept free for it. It returns -1 on
    // failure, which the next check must catch before length is used as an index.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    std::string path = self;
    // Cuts at the last slash and drops it: /a/b/test gives /a/b.
    EXPECT_EQ(programDirectory(), path.substr(0, path.rfind('/')));
}

TEST(SearchPaths, WorkingDirectoryPlacesComeFirstThenEachDataFolder) {
    // The search paths are global, so they are saved here and put back at the end. The checks
    // between are EXPECT, not ASSERT, because an ASSERT that fails would return before the lists
    // are restored.
    std::vector<std::string> savedTextures = textureSearchPaths, savedShaders = shaderSearchPaths;
    textureSearchPaths.clear();
    shaderSearchPaths.clear();
    // The two working-directory places are paired for each subfolder, "." before "..". Each later
    // folder is added whole before the next: itself, then its Textures folders in one list or its
    // Shaders folder in the other.
    fillSearchPathsFrom({".", "..", "/opt/p/bin", "/opt/p/share/plexton"});
    EXPECT_EQ(textureSearchPaths,
              (Folders{".", "..", "Textures/signs", "../Textures/signs", "Textures/Textures", "../Textures/Textures",
                       "Textures/Objects", "../Textures/Objects", "/opt/p/bin", "/opt/p/bin/Textures",
                       "/opt/p/bin/Textures/signs", "/opt/p/bin/Textures/Textures", "/opt/p/bin/Textures/Objects",
                       "/opt/p/share/plexton", "/opt/p/share/plexton/Textures", "/opt/p/share/plexton/Textures/signs",
                       "/opt/p/share/plexton/Textures/Textures", "/opt/p/share/plexton/Textures/Objects"}));
    EXPECT_EQ(shaderSearchPaths, (Folders{"Shaders", "../Shaders", "/opt/p/bin", "/opt/p/bin/Shaders",
                                          "/opt/p/share/plexton", "/opt/p/share/plexton/Shaders"}));
    textureSearchPaths = savedTextures;
    shaderSearchPaths = savedShaders;
}

} // namespace
