/*
 * Looks for a picture by name through a list of folders, decodes it, and keeps the pixels for the
 * next time. findPicture tries the folders in order and hands each file to decodedPicture, which
 * asks first for the path and stamp, then for the bytes' hash, and decodes only when both are
 * unknown. The maps behind this are shared by all callers under keptMutex, and keepWithinBudget
 * trims them after each new picture. lookForPicture reads no file contents: it boils the files'
 * status down to one number that can be compared with an earlier one.
 */
#include "render/PictureFiles.h"

#include "core/ShortText.h"
#include "render/ImageDecode.h"
#include "render/RegularFile.h"
#include "render/Tga.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

// A field added to the stamp must also go into pictureStampOf and FileAsRead's ordering, or a
// changed file would be taken for the one already read.
bool PictureStamp::operator==(const PictureStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size && seconds == other.seconds &&
           nanoseconds == other.nanoseconds;
}

PictureStamp pictureStampOf(const struct stat& status) {
    PictureStamp stamp;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.seconds = status.st_mtim.tv_sec;
    stamp.nanoseconds = status.st_mtim.tv_nsec;
    return stamp;
}

// The order is the order of preference, since findPicture stops at the first picture that decodes.
// An empty town folder is left out: joined with a slash it would mean the root of the file system.
std::vector<std::string> pictureFolders(const std::string& townFolder, const std::vector<std::string>& searchPaths) {
    std::vector<std::string> folders;
    if (!townFolder.empty()) {
        folders.push_back(townFolder);
        folders.push_back(townFolder + "/" + townPicturesFolder);
    }
    folders.insert(folders.end(), searchPaths.begin(), searchPaths.end());
    return folders;
}

namespace {

// Decoded pictures by the bytes they came from: the same bytes decode to
// the same pixels, whatever the file is called and wherever it stands.
struct Content {
    // The type code belongs to the key because the decoder is told which type to expect, so the
    // same bytes under another ending may come out differently.
    std::uint64_t hash, size;
    int typeCode;
    bool operator<(const Content& other) const {
        return std::tie(hash, size, typeCode) < std::tie(other.hash, other.size, other.typeCode);
    }
};

struct Kept {
    std::shared_ptr<const DecodedPicture> picture;
    // The value of useClock when the picture was last handed out: a count of uses, not a time.
    std::uint64_t lastUse;
};

// A file as it was read: which content it held.
struct FileAsRead {
    std::string path;
    PictureStamp stamp;
    bool operator<(const FileAsRead& other) const {
        return std::tie(path, stamp.device, stamp.inode, stamp.size, stamp.seconds, stamp.nanoseconds) <
               std::tie(other.path, other.stamp.device, other.stamp.inode, other.stamp.size, other.stamp.seconds,
                        other.stamp.nanoseconds);
    }
};

// Held for looking things up and storing them, but not while a file is read or decoded.
std::mutex keptMutex;
std::map<Content, Kept> kept;
// Several files may lead to one content. An entry goes when its content is dropped from kept.
std::map<FileAsRead, Content> filesRead;
// Files that did not decode, as they were, and why.
std::map<FileAsRead, std::string> filesFailed;
std::uint64_t useClock = 0;

// FNV-1a over the file's bytes.
std::uint64_t hashOf(const std::vector<unsigned char>& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    return hash;
}

const char* typeName(int typeCode) {
    // Indexed by type code, so the order must follow the codes.
    static const char* const names[] = {"TGA", "BMP", "GIF", "PNG", "JPEG", "JPEG"};
    return typeCode >= 0 && typeCode <= IMAGE_JPG ? names[typeCode] : "picture";
}

// With keptMutex held: beyond the budget, the pictures no one else holds go,
// the longest unused first.
void keepWithinBudget() {
    std::size_t bytes = 0;
    for (const auto& [content, entry] : kept) bytes += entry.picture->rgba.size();
    // With a budget of 100 bytes and unshared pictures of 60, 32 and 40 bytes last used at 5, 2
    // and 9, the sum is 132: the one of 32 goes, and 100 is no longer over.
    while (bytes > decodedPicturesKeptBytes) {
        auto oldest = kept.end();
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            // A count of 1 is the map's own. It cannot rise meanwhile, as new holders get their
            // copy from the map under the mutex.
            const bool heldElsewhere = it->second.picture.use_count() > 1;
            if (!heldElsewhere && (oldest == kept.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
        }
        // Everything left is in use elsewhere. Dropping it would free no memory, so the budget is
        // overrun for now.
        if (oldest == kept.end()) return;
        bytes -= oldest->second.picture->rgba.size();
        // Copied, because the erase destroys the key that the loop below still compares with.
        const Content gone = oldest->first;
        kept.erase(oldest);
        for (auto it = filesRead.begin(); it != filesRead.end();) {
            // Neither is less than the other, which means equal: Content has no other comparison.
            if (!(it->second < gone) && !(gone < it->second))
                it = filesRead.erase(it);
            else
                ++it;
        }
    }
}

// With keptMutex held: the picture kept for the content, or null.
std::shared_ptr<const DecodedPicture> keptPicture(const Content& content) {
    auto it = kept.find(content);
    if (it == kept.end()) return nullptr;
    it->second.lastUse = ++useClock;
    return it->second.picture;
}

std::string readProblem(FileRead why, std::size_t limit) {
    switch (why) {
    case FileRead::tooLarge: return "it holds more than " + std::to_string(limit) + " bytes";
    case FileRead::notRegular: return "it is not a regular file";
    case FileRead::missing: return "it is gone";
    default: return "it cannot be opened or read";
    }
}

} // namespace

// The stamp goes in as the caller saw the file and comes out as that of the file opened, if its
// status could be read. On null, problem says why.
std::shared_ptr<const DecodedPicture> decodedPicture(const std::string& path, int typeCode, PictureStamp& stamp,
                                                     std::string& problem) {
    problem.clear();
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        auto read = filesRead.find({path, stamp});
        if (read != filesRead.end())
            if (std::shared_ptr<const DecodedPicture> picture = keptPicture(read->second)) return picture;
        // A file that failed to decode is not tried again until its stamp changes. Failures to
        // open or read are not remembered, so those are tried each time.
        auto failed = filesFailed.find({path, stamp});
        if (failed != filesFailed.end()) {
            problem = failed->second;
            return nullptr;
        }
    }

    const std::size_t limit = typeCode == IMAGE_TGA ? tgaMaxFileBytes : maxImageFileBytes;
    FileRead why;
    const int descriptor = openRegularFile(path.c_str(), why);
    if (descriptor < 0) {
        problem = readProblem(why, limit);
        return nullptr;
    }
    // The stamp of what is read, whatever the name showed a moment before.
    struct stat status;
    if (fstat(descriptor, &status) == 0) stamp = pictureStampOf(status);
    std::vector<unsigned char> bytes;
    why = readOpenFile(descriptor, bytes, limit);
    close(descriptor);
    if (why != FileRead::ok) {
        problem = readProblem(why, limit);
        return nullptr;
    }
    const Content content{hashOf(bytes), bytes.size(), typeCode};
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        // Another path, or the same file with a new stamp, may hold bytes already decoded. Noting
        // it in filesRead spares the reading next time.
        if (std::shared_ptr<const DecodedPicture> picture = keptPicture(content)) {
            filesRead[{path, stamp}] = content;
            return picture;
        }
        // Asked again because the stamp may be a newer one than at the first look, or another
        // thread may have failed on the file since.
        auto failed = filesFailed.find({path, stamp});
        if (failed != filesFailed.end()) {
            problem = failed->second;
            return nullptr;
        }
    }

    // Decoding runs without the lock, so two threads may decode the same content at once. The
    // later one replaces the kept entry, and both return a whole picture.
    auto picture = std::make_shared<DecodedPicture>();
    unsigned char* pixels = decodeImageFile(path.c_str(), bytes, typeCode, picture->width, picture->height,
                                            ImageAlpha::kept);
    std::lock_guard<std::mutex> lock(keptMutex);
    if (!pixels) {
        problem = std::string("it does not decode as a ") + typeName(typeCode) + " picture";
        filesFailed[{path, stamp}] = problem;
        return nullptr;
    }
    // The cast comes first so that the product is worked out in size_t: 30000 x 30000 x 4 is
    // 3,600,000,000, too much for a 32-bit int.
    picture->rgba.assign(pixels, pixels + static_cast<std::size_t>(picture->width) * picture->height * 4);
    delete[] pixels;
    kept[content] = Kept{picture, ++useClock};
    filesRead[{path, stamp}] = content;
    // The local pointer still holds the new picture, so it is not dropped here even if it alone
    // exceeds the budget.
    keepWithinBudget();
    return picture;
}

// A file that fails does not end the search; a later folder may still supply the picture. If none
// does, problem tells of the first failure, and stays empty when no folder had such a file.
FoundPicture findPicture(const std::string& name, const std::vector<std::string>& folders) {
    FoundPicture found;
    const int typeCode = imageTypeOfName(name.c_str());
    if (typeCode < 0) {
        found.problem = "its name ends in no picture type (.png, .jpg, .jpeg, .tga, .bmp or .gif)";
        return found;
    }
    std::string firstProblem;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        // PATH_MAX counts the closing null, so a path of exactly that length is already too long.
        if (path.size() >= PATH_MAX) continue;
        struct stat status;
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        PictureStamp stamp = pictureStampOf(status);
        std::string problem;
        std::shared_ptr<const DecodedPicture> picture = decodedPicture(path, typeCode, stamp, problem);
        if (picture) {
            found.path = path;
            found.stamp = stamp;
            found.picture = std::move(picture);
            return found;
        }
        if (firstProblem.empty()) firstProblem = path + ": " + problem;
    }
    found.problem = firstProblem;
    return found;
}

// Stops after upTo, as folders behind the picture in use cannot change the choice. If upTo is not
// found, every folder is looked at.
std::uint64_t lookForPicture(const std::string& name, const std::vector<std::string>& folders,
                             const std::string& upTo) {
    std::uint64_t seen = 14695981039346656037ULL;
    auto mix = [&](std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            seen ^= (value >> (8 * i)) & 0xFF;
            seen *= 1099511628211ULL;
        }
    };
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string path = folders[i] + "/" + name;
        struct stat status;
        if (path.size() >= PATH_MAX || stat(path.c_str(), &status) != 0) continue;
        const PictureStamp stamp = pictureStampOf(status);
        // The folder's index is mixed in so that a file moved from one folder to another changes
        // the result. The status change time shows what the stamp misses, such as new permissions.
        for (std::uint64_t value : {static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(status.st_mode & S_IFMT),
                                    stamp.device, stamp.inode, stamp.size, static_cast<std::uint64_t>(stamp.seconds),
                                    static_cast<std::uint64_t>(stamp.nanoseconds),
                                    static_cast<std::uint64_t>(status.st_ctim.tv_nsec)})
            mix(value);
        if (path == upTo) break;
    }
    return seen;
}

// The first folder is listed even if longer than most, and the closing count comes on top of it.
// With most at 20, shown names of 11, 7 and 2 characters give 11 + 2 + 7 = 20, which fits; the
// third is only counted.
std::string foldersText(const std::vector<std::string>& folders, std::size_t most) {
    std::string text;
    std::size_t listed = 0;
    for (const std::string& folder : folders) {
        const std::string shown = shortened(folder, 60);
        if (listed > 0 && text.size() + 2 + shown.size() > most) break;
        text += (listed > 0 ? ", " : "") + shown;
        ++listed;
    }
    if (listed < folders.size()) text += " and " + std::to_string(folders.size() - listed) + " more folders";
    return text;
}

// Pictures already handed out live on with their holders. Failed files are forgotten too, so they
// get another try.
void forgetDecodedPictures() {
    std::lock_guard<std::mutex> lock(keptMutex);
    kept.clear();
    filesRead.clear();
    filesFailed.clear();
}
