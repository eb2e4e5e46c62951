#include "core/DataDirectories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

// The build says where the installation puts the data, seen from the
// installed program's folder; without it only share/plexton beside the
// program's folder is known.
#ifndef PLEXTON_INSTALLED_DATA_FROM_PROGRAM
#define PLEXTON_INSTALLED_DATA_FROM_PROGRAM ""
#endif

namespace {

// The parent of a folder written without a trailing separator: "/a/b" gives
// "/a", "/a" gives "/" and "/" stays "/".
std::string parentOf(const std::string& folder) {
    std::string::size_type slash = folder.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return folder.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Applies a relative path of ".." and plain names to a folder.
std::string walked(std::string folder, const std::string& relative) {
    std::string::size_type start = 0;
    while (start <= relative.size()) {
        std::string::size_type end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(start, end - start);
        if (part == "..")
            folder = parentOf(folder);
        else if (!part.empty() && part != ".")
            folder = joined(folder, part);
        start = end + 1;
    }
    return folder;
}

bool sameFolder(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void addUnlessListed(std::vector<std::string>& folders, const std::string& folder) {
    if (folder.empty()) return;
    for (const std::string& listed : folders)
        if (sameFolder(listed, folder)) return;
    folders.push_back(folder);
}

} // namespace

std::string programDirectory() {
    char path[PATH_MAX + 1];
    ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    if (length <= 0) return "";
    path[length] = '\0';
    return parentOf(path);
}

std::vector<std::string> dataDirectoriesFor(const std::string& programFolder) {
    std::vector<std::string> folders = {".", ".."};
    if (programFolder.empty()) return folders;
    addUnlessListed(folders, programFolder);
    addUnlessListed(folders, joined(parentOf(programFolder), "share/plexton"));
    addUnlessListed(folders, walked(programFolder, PLEXTON_INSTALLED_DATA_FROM_PROGRAM));
    return folders;
}

std::vector<std::string> dataDirectories() { return dataDirectoriesFor(programDirectory()); }
