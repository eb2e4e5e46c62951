// The town the program shows: read from its file at start, and read again
// whenever the file changes while the program runs.
#pragma once

#include "app/TownFile.h"

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>

// What a file looked like at one look: enough to tell a save, one that
// writes a new file and renames it over the old included.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
FileStamp stampOf(const std::string& path);

struct LiveTown {
    // The file shown.
    std::string path;
    Town town;
    // The text the town shown was read from.
    std::string text;
    // Why the file as last saved is not the town shown; empty when it is.
    std::string problems;
    // The file when it was last read, and at the previous look.
    FileStamp lastRead, lastSeen;
    // While the town file is watched (TownWatcher.h), the watcher keeps its
    // own text, problems and stamps; these stay as they were at the start,
    // but for the text (and the path and stamps of a save to a copy), which
    // the window keeps as the file was last read or saved.
};

// Where the shipped town is: "town.toml" in the first of the data
// directories (core/DataDirectories.h) that holds one. Empty when none does.
std::string shippedTownPath();

// Reads the town file (the shipped one when path is empty). Null, with the
// problems (one line each) in problems, when it cannot be read or is wrong.
std::unique_ptr<LiveTown> openTown(const std::string& path, std::string& problems);

enum class TownCheck {
    unchanged,     // nothing new to show
    newTown,       // fresh holds the town of the file as saved
    problemsFound, // the file as saved is wrong: live.problems says how
    problemsGone,  // saved back as the town shown: the problems are gone
    stillWriting,  // just emptied while the text shown is not: a save still being written
};

// Looks at the file. Once it has changed since it was last read and stayed
// the same for one more look (so a save still being written is not read
// half way), it is read (readTownFileAgain); a save that changes nothing of
// the text changes nothing. Never touches the town shown.
TownCheck checkTownFile(LiveTown& live, Town& fresh, bool emptyIsWhole = true);

// Reads the file as it is now and tells what it changes: a new town, its
// problems, or nothing. A file found empty while the text shown is not is
// taken for a save that has only just begun, and gives stillWriting (and
// changes nothing) unless emptyIsWhole.
TownCheck readTownFileAgain(LiveTown& live, Town& fresh, bool emptyIsWhole);
