/*
 * Checks how a screenshot gets its name, its folder and a path that is not yet taken. The answers
 * depend on process-wide environment variables, so a scoped guard sets them and its destructor
 * restores them, while scratch directories stand in for the home and target folders. Guards on the
 * same variable nest, and the inner one must go first, which reverse destruction order provides.
 * After a change of TZ the tests call tzset before asking for a name.
 */
#include "app/Screenshot.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Sets or clears an environment variable for one test and puts it back.
struct Environment {
    std::string name;
    // Kept apart from the old text because a variable set to nothing differs from one that is not
    // set, and the destructor must restore the right one.
    bool had;
    std::string old;
    Environment(const char* name, const char* value) : name(name), had(std::getenv(name) != nullptr) {
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (had) old = std::getenv(name);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Environment() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

TEST(Screenshot, NameIsTheLocalDateAndTime) {
    Environment zone("TZ", "UTC");
    tzset();
    EXPECT_EQ(screenshotName(0), "plexton-19700101-000000.png");
    EXPECT_EQ(screenshotName(1797330605), "plexton-20261215-103005.png");
    // POSIX counts the offset westward, so UTC-2 is two hours ahead of UTC and 10:30:05 becomes
    // 12:30:05.
    Environment east("TZ", "UTC-2");
    tzset();
    EXPECT_EQ(screenshotName(1797330605), "plexton-20261215-123005.png");
}

TEST(Screenshot, PicturesFolderFromTheEnvironmentThenUserDirsThenHome) {
    ScratchDirectory home;
    std::filesystem::create_directories(home.path + "/.config");
    std::filesystem::create_directories(home.path + "/Bilder");
    std::filesystem::create_directories(home.path + "/elsewhere");
    Environment homeVariable("HOME", home.path.c_str());
    Environment config("XDG_CONFIG_HOME", nullptr);
    const struct {
        const char* variable;   // XDG_PICTURES_DIR, or none
        const char* userDirs;   // the user-dirs.dirs file, or none
        std::string expected;
    } cases[] = {
        {nullptr, nullptr, home.path},
        {nullptr, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home.path + "/Bilder"},
        {nullptr, "# written by hand\nXDG_PICTURES_DIR=\"" "ABSOLUTE\"\n", home.path + "/elsewhere"},
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/Missing\"\n", home.path},
        {nullptr, "XDG_PICTURES_DIR=\"relative/path\"\n", home.path},
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\n", home.path},
        {"/srv/pictures", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/srv/pictures"},
    };
    for (const auto& c : cases) {
        // Without this, a case with no file would read the one left by the case before.
        std::filesystem::remove(home.path + "/.config/user-dirs.dirs");
        if (c.userDirs) {
            std::string text = c.userDirs;
            const std::string::size_type mark = text.find("ABSOLUTE");
            // The scratch path is known only at run time, so the table holds a mark of 8 letters
            // that is replaced here.
            if (mark != std::string::npos) text.replace(mark, 8, home.path + "/elsewhere");
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before picturesFolder reads it.
            std::ofstream(home.path + "/.config/user-dirs.dirs") << text;
        }
        Environment variable("XDG_PICTURES_DIR", c.variable);
        EXPECT_EQ(picturesFolder(), c.expected) << (c.userDirs ? c.userDirs : "(no user-dirs.dirs)");
    }

    // XDG_CONFIG_HOME moves the file.
    std::filesystem::create_directories(home.path + "/conf");
    std::ofstream(home.path + "/conf/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/elsewhere\"\n";
    // The last case left $HOME/Bilder in .config, so getting elsewhere shows that the moved file
    // was read.
    Environment moved("XDG_CONFIG_HOME", (home.path + "/conf").c_str());
    EXPECT_EQ(picturesFolder(), home.path + "/elsewhere");
}

TEST(Screenshot, TwoPicturesInOneSecondBothKeepTheirFile) {
    Environment zone("TZ", "UTC");
    tzset();
    ScratchDirectory folder;
    const std::string plain = folder.path + "/plexton-19700101-000100.png";
    EXPECT_EQ(freeScreenshotPath(folder.path, 60), plain);
    // A trailing slash must not double, and the same answer as before shows that asking for a path
    // does not create the file.
    EXPECT_EQ(freeScreenshotPath(folder.path + "/", 60), plain);
    std::ofstream(plain) << "taken";
    EXPECT_EQ(freeScreenshotPath(folder.path, 60), folder.path + "/plexton-19700101-000100-2.png");
    std::ofstream(folder.path + "/plexton-19700101-000100-2.png") << "taken";
    EXPECT_EQ(freeScreenshotPath(folder.path, 60), folder.path + "/plexton-19700101-000100-3.png");
    EXPECT_EQ(freeScreenshotPath(folder.path, 61), folder.path + "/plexton-19700101-000101.png");
}

} // namespace
