// The town the program shows: read from its file at start, and read again
// whenever the file changes while the program runs.
#pragma once

#include "app/TownFile.h"

#include <memory>
#include <string>

struct LiveTown {
    // The file shown.
    std::string path;
    Town town;
};

// Where the shipped town is: "town.toml" in the first of the data
// directories (core/DataDirectories.h) that holds one. Empty when none does.
std::string shippedTownPath();

// Reads the town file (the shipped one when path is empty). Null, with the
// problems (one line each) in problems, when it cannot be read or is wrong.
std::unique_ptr<LiveTown> openTown(const std::string& path, std::string& problems);
