/*
 * Judges the paths a model may be named by, lists the folders to look in, and reads files under a
 * size limit together with a stamp of their state. The path check works on the text alone and
 * touches no disk. Stamps taken at a read and those taken later by path are filled by the same
 * function, so comparing them tells whether a file has changed.
 */
#include "models/ModelFiles.h"

#include "render/RegularFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

std::string relativePathProblem(const std::string& path) {
    if (path.empty()) return "is empty";
    if (path.size() > 1000) return "is longer than 1000 characters";
    for (char c : path) {
        // Plain char may be signed: without the cast, a byte of a UTF-8 letter such as 0xC3 would
        // be negative and refused as a control character.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return "holds a control character";
        if (c == '\\') return "holds a backslash: folders are separated by '/'";
    }
    if (path[0] == '/') return "is an absolute path: only files in the model's folders are read";
    // A scheme ("http:", "file:", "data:") comes before any '/'; a plain
    // file name never holds a colon there.
    const std::string::size_type colon = path.find(':');
    // With no '/' the second find gives npos, the largest value, so "a:b" is refused; in "a/b:c"
    // the colon at 3 comes after the '/' at 1 and passes.
    if (colon != std::string::npos && colon < path.find('/'))
        return "is a URI: only files in the model's folders are read";
    std::string::size_type start = 0;
    // The bound includes path.size() so that a closing '/' is caught: "a/" gives "a", then an
    // empty part at 2.
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") return "leads out of its folder with \"..\"";
        if (part.empty() || part == ".") return "has an empty or \".\" part";
        start = end + 1;
    }
    return "";
}

std::vector<std::string> modelFolders(const std::string& townFolder, const std::vector<std::string>& dataFolders) {
    std::vector<std::string> folders{townFolder, townFolder + "/models"};
    for (const std::string& folder : dataFolders) {
        folders.push_back(folder);
        folders.push_back(folder + "/models");
    }
    return folders;
}

bool ModelFileStamp::operator==(const ModelFileStamp& other) const {
    // Device and inode can tell a file replaced by another of the same size and time.
    return path == other.path && device == other.device && inode == other.inode && size == other.size &&
           seconds == other.seconds && nanoseconds == other.nanoseconds;
}

namespace {

void fillStamp(const std::string& path, const struct stat& status, ModelFileStamp& stamp) {
    stamp.path = path;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.seconds = status.st_mtim.tv_sec;
    stamp.nanoseconds = status.st_mtim.tv_nsec;
}

} // namespace

bool modelFileStamp(const std::string& path, ModelFileStamp& stamp) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    fillStamp(path, status, stamp);
    return true;
}

std::string readModelFile(const std::string& path, std::size_t limit, std::vector<unsigned char>& bytes,
                          ModelFileStamp& stamp) {
    bytes.clear();
    FileRead why;
    // Opened without blocking, and looked at through the descriptor: the
    // very file read is the regular file that was checked.
    const int descriptor = openRegularFile(path.c_str(), why);
    if (descriptor >= 0) {
        struct stat status;
        if (fstat(descriptor, &status) == 0) {
            // Stamped before the bytes are read: if the file is written meanwhile, its later stamp
            // can differ and the change is noticed.
            fillStamp(path, status, stamp);
            why = readOpenFile(descriptor, bytes, limit);
        } else {
            why = FileRead::unreadable;
        }
        close(descriptor);
    }
    switch (why) {
    case FileRead::ok: return "";
    case FileRead::missing: return "not found";
    case FileRead::notRegular: return "is not a regular file";
    case FileRead::tooLarge: return "is larger than " + std::to_string(limit) + " bytes";
    default: return "cannot be read";
    }
}
