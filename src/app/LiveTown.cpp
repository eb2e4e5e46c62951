#include "app/LiveTown.h"

#include "core/DataDirectories.h"

#include <sys/stat.h>

namespace {

bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::string shippedTownPath() {
    for (const std::string& directory : dataDirectories()) {
        const std::string path = directory + "/town.toml";
        if (isRegularFile(path)) return path;
    }
    return "";
}

std::unique_ptr<LiveTown> openTown(const std::string& path, std::string& problems) {
    auto live = std::make_unique<LiveTown>();
    live->path = path.empty() ? shippedTownPath() : path;
    if (live->path.empty()) {
        problems = "town.toml: cannot find the shipped town in the working directory, beside the program or in "
                   "share/plexton\n";
        return nullptr;
    }
    if (!readTownFile(live->path, live->town, problems)) return nullptr;
    return live;
}
