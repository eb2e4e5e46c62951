// A key a person cannot find does not exist: each of the program's own keys
// (and the mouse wheel) is in the F1 table, the README, the manual page and
// the desktop entry.
#include "app/ViewNotes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Keys, EveryProgramKeyIsWrittenWhereAPersonLooks) {
    std::string table;
    for (int i = 0; i < keyRowCount; ++i) table += std::string(keyRows[i].keys) + "\n";
    const struct {
        const char* name;
        std::string text;
    } places[] = {
        {"the F1 table", table},
        {"README.md", fileText(PLEXTON_SOURCE_DIR "/README.md")},
        {"the manual page", fileText(PLEXTON_SOURCE_DIR "/data/plexton.1")},
        {"the desktop entry", fileText(PLEXTON_SOURCE_DIR "/data/plexton.desktop")},
    };
    for (const char* key : {"wheel", "Home", "F1", "F3", "F4", "F11", "Escape", "F12", "Ctrl+Q", "Tab", "Shift+A",
                            "Shift+R", "Ctrl+D", "Delete", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+S", "F2"}) {
        for (const auto& place : places) {
            ASSERT_FALSE(place.text.empty()) << place.name << " could not be read";
            EXPECT_NE(place.text.find(key), std::string::npos) << key << " is missing from " << place.name;
        }
    }
}

} // namespace
