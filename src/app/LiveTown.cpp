/*
 * Reads the town file at start and finds out later whether it has changed. checkTownFile compares
 * cheap stamps and reads only a settled change; readTownFileAgain then compares the text itself.
 * LiveTown carries the stamps, text and problems from one look to the next, so the looks must
 * share one.
 */
#include "app/LiveTown.h"

#include "core/DataDirectories.h"

#include <sys/stat.h>

namespace {

bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

// Two missing files are equal whatever else the stamps hold. A file renamed over the old one shows
// by its inode, even with the same size.
bool FileStamp::operator==(const FileStamp& other) const {
    if (exists != other.exists) return false;
    return !exists || (device == other.device && inode == other.inode && size == other.size &&
                       sameTime(modified, other.modified) && sameTime(changed, other.changed));
}

FileStamp stampOf(const std::string& path) {
    FileStamp stamp;
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    return stamp;
}

std::string shippedTownPath() {
    // The order of the directories decides; a directory that happens to be called town.toml is
    // passed over.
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
    // Stamped before reading: a save while it is read is seen at the next look.
    live->lastRead = live->lastSeen = stampOf(live->path);
    if (!loadTownFileText(live->path, live->text, problems) ||
        !readTownText(live->text, live->path, live->town, problems))
        return nullptr;
    return live;
}

// A save takes two looks: the first sees a stamp unlike lastSeen and only notes it, the second
// finds it unchanged and reads.
TownCheck checkTownFile(LiveTown& live, Town& fresh, bool emptyIsWhole) {
    const FileStamp now = stampOf(live.path);
    const bool settled = now == live.lastSeen;
    live.lastSeen = now;
    if (now == live.lastRead || !settled) return TownCheck::unchanged;
    // Set whatever the read gives, so a wrong file is not read again at each look, only once its
    // stamp changes.
    live.lastRead = now;
    return readTownFileAgain(live, fresh, emptyIsWhole);
}

TownCheck readTownFileAgain(LiveTown& live, Town& fresh, bool emptyIsWhole) {
    std::string text, problems;
    const bool loaded = loadTownFileText(live.path, text, problems);
    if (loaded && text == live.text) {
        if (live.problems.empty()) return TownCheck::unchanged;
        // The file is back to the text shown, so the problems of the save in between no longer
        // hold.
        live.problems.clear();
        return TownCheck::problemsGone;
    }
    if (loaded && text.empty() && !emptyIsWhole) return TownCheck::stillWriting;
    if (problems.empty() && readTownText(text, live.path, fresh, problems)) {
        // Only the text moves on here: live.town stays the old town, and the caller has to put
        // fresh in its place.
        live.text = std::move(text);
        live.problems.clear();
        return TownCheck::newTown;
    }
    // The same problems saved again are nothing new.
    if (problems == live.problems) return TownCheck::unchanged;
    // live.text is kept, so saving the shown text back is recognised and gives problemsGone.
    live.problems = problems;
    return TownCheck::problemsFound;
}
