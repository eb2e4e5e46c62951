/*
 * Writes a town's text so that a save that fails before the rename leaves the old file as it was,
 * and turns to a copy in another folder when the town's own refuses the write. saveEdits skips
 * unchanged text, saveTownText tries the file itself, and only a SaveFailure::folder result leads
 * on to makeFolders and freeTownCopyPath. Every write goes through writeAtomically, whose order
 * matters: temporary file, mode and owner, data flushed, rename, folder flushed. Error numbers are
 * kept before clean-up calls that could change them.
 */
#include "document/TownSave.h"

#include "document/EditHistory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "town.toml" gives ".", "/town.toml" gives "/" and "/a/town.toml" gives "/a".
std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// These errors count as the folder's refusal, the one kind of failure that makes saveTownText try
// a copy elsewhere.
bool refusedByFolder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// One write may take only part of the text, so the loop drops what was taken and goes on. An
// interrupted call is tried again, and a write of nothing is reported as EIO so that errno holds a
// reason for the caller.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Puts the written temporary file at target: over what is there, or, with
// keepOthers, only where nothing is.
bool putInPlace(const std::string& temporary, const std::string& target, bool keepOthers) {
    if (!keepOthers) return std::rename(temporary.c_str(), target.c_str()) == 0;
    // The check for an existing file and the rename are one step here, so nothing can appear in
    // between. A taken name fails with EEXIST, which the caller turns into fileThere.
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the rename that keeps: a new link does the same.
    if (link(temporary.c_str(), target.c_str()) != 0) return false;
    // After the link both names lead to the same file, so removing the temporary name leaves the
    // target whole.
    unlink(temporary.c_str());
    return true;
}

bool writeAtomically(const std::string& path, std::string_view text, mode_t newMode, bool keepOthers,
                     SaveFailure& failure, std::string& reason) {
    auto fail = [&](SaveFailure kind, std::string why) {
        failure = kind;
        reason = std::move(why);
        return false;
    };
    failure = SaveFailure::none;
    // Written through a link: the file it leads to is replaced, the link kept.
    std::string target = path;
    struct stat status;
    // lstat looks at the link itself; the stat below looks at the file it led to.
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) return fail(SaveFailure::other, std::string("it links to nothing: ") + std::strerror(errno));
        target = resolved;
        std::free(resolved);
    }
    const bool exists = stat(target.c_str(), &status) == 0;
    // Only ENOENT means that there is no file yet. After any other error it is unknown what is
    // there, so nothing is written.
    if (!exists && errno != ENOENT) return fail(SaveFailure::other, std::strerror(errno));
    if (exists && keepOthers) return fail(SaveFailure::fileThere, std::strerror(EEXIST));
    if (exists && !S_ISREG(status.st_mode)) return fail(SaveFailure::other, "not a regular file");
    const std::string folder = folderOf(target);
    // Making and renaming a file changes the folder, so the folder's own permissions count here
    // besides those of the file.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return fail(refusedByFolder(errno) ? SaveFailure::folder : SaveFailure::other,
                    "its folder cannot be written: " + std::string(std::strerror(errno)));
    // A file no one may write is one the person keeps as it is.
    if (exists && (access(target.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0))
        return fail(SaveFailure::other, "the file is read-only");

    // The temporary file sits in the target's folder because a rename works only within one file
    // system. "/a/town.toml" gives "/a/.town.toml." and six characters that mkostemp fills in, in
    // this very string.
    std::string temporary = folder + "/." + nameOf(target) + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return fail(refusedByFolder(errno) ? SaveFailure::folder : SaveFailure::other,
                    "cannot make a file beside it: " + std::string(std::strerror(errno)));
    // The error comes in as a number, read before close and unlink run, since either may change
    // errno.
    auto abandon = [&](int error) {
        close(fd);
        unlink(temporary.c_str());
        return fail(SaveFailure::other, std::strerror(error));
    };
    // mkostemp makes the file 0600, so the mode is set outright, and fchmod is not narrowed by the
    // umask. Only the nine permission bits of the old file are carried over.
    if (fchmod(fd, exists ? (status.st_mode & 0777) : newMode) != 0) return abandon(errno);
    // The owner only where the system allows it; else the group, where the
    // user is in it; else the new file is the user's own.
    if (exists && fchown(fd, status.st_uid, status.st_gid) != 0) {
        // An owner of -1 leaves the owner as it is. The outcome does not stop the save.
        const bool keptGroup = fchown(fd, static_cast<uid_t>(-1), status.st_gid) == 0;
        (void)keptGroup;
    }
    // The data is flushed before the rename; otherwise a crash could leave the new name on a file
    // whose contents never reached the disk.
    if (!writeAll(fd, text) || fsync(fd) != 0) return abandon(errno);
    // close may still report a failed write. The descriptor must not be closed a second time, so
    // abandon is not used from here on.
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return fail(SaveFailure::other, std::strerror(error));
    }
    if (!putInPlace(temporary, target, keepOthers)) {
        const int error = errno;
        unlink(temporary.c_str());
        return fail(error == EEXIST ? SaveFailure::fileThere : SaveFailure::other, std::strerror(error));
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        // The text is already in place, so a failed flush of the folder does not turn the save
        // into a failure.
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

// Makes the folder and those above it that are missing, each 0700.
bool makeFolders(const std::string& folder, std::string& reason) {
    // For "/a/b" the first search starts past the leading slash and makes "/a"; the next finds no
    // slash and makes "/a/b", and the loop ends.
    for (std::string::size_type slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        // EEXIST is also what a plain file of that name gives, so the stat after the loop checks
        // that the end of the path is a folder.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = std::strerror(errno);
            return false;
        }
    }
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        reason = "not a folder";
        return false;
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view text, std::string& problem, SaveFailure* failure,
                         mode_t newMode, bool keepOthers) {
    SaveFailure kind;
    std::string reason;
    const bool written = writeAtomically(path, text, newMode, keepOthers, kind, reason);
    // Filled in after a success too, as SaveFailure::none.
    if (failure) *failure = kind;
    problem = written ? "" : path + ": cannot save it: " + reason;
    return written;
}

std::string userTownsFolder(const char* dataHome, const char* home) {
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/plexton/towns";
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/plexton/towns";
    return "";
}

std::string userTownsFolder() {
    const char* home = std::getenv("HOME");
    // With HOME unset or empty, the home folder comes from the user's entry in the password
    // database.
    if (!home || !home[0]) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return userTownsFolder(std::getenv("XDG_DATA_HOME"), home);
}

std::string freeTownCopyPath(const std::string& folder, const std::string& townPath) {
    std::string name = nameOf(townPath);
    // A path that ends in a slash has no name left, and "." and ".." name folders, so the copy
    // gets a plain name.
    if (name.empty() || name == "." || name == "..") name = "town.toml";
    // "park.toml" leads to "park-2.toml". A dot in front is part of the name, so ".park" leads to
    // ".park-2".
    const std::string::size_type dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    const std::string base = folder + (folder.empty() || folder.back() == '/' ? "" : "/");
    std::string path = base + name;
    struct stat status;
    // lstat counts a link that leads nowhere as a taken name.
    for (int n = 2; lstat(path.c_str(), &status) == 0; ++n) path = base + stem + "-" + std::to_string(n) + extension;
    return path;
}

SaveOutcome saveTownText(const std::string& path, std::string_view text, const std::string& copiesFolder) {
    SaveOutcome outcome;
    outcome.path = path;
    SaveFailure failure;
    std::string reason;
    if (writeAtomically(path, text, 0644, false, failure, reason)) {
        outcome.saved = outcome.wrote = true;
        return outcome;
    }
    // Put together now, because the later steps write their own reasons over this one.
    const std::string problem = path + ": cannot save it: " + reason;
    if (failure != SaveFailure::folder || copiesFolder.empty()) {
        outcome.said = problem;
        return outcome;
    }
    if (!makeFolders(copiesFolder, reason)) {
        outcome.said = problem + "; nor in " + copiesFolder + ": " + reason;
        return outcome;
    }
    // Another copy may take the free name meanwhile; the next one is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The free name is only a guess until the write, which keeps any file there; fileThere
        // sends the loop back to look again.
        const std::string copy = freeTownCopyPath(copiesFolder, path);
        if (writeAtomically(copy, text, 0600, true, failure, reason)) {
            outcome.saved = outcome.wrote = true;
            outcome.path = copy;
            outcome.said = path + " cannot be written where it is; saved as " + copy;
            return outcome;
        }
        if (failure != SaveFailure::fileThere) {
            outcome.said = problem + "; nor as " + copy + ": " + reason;
            return outcome;
        }
    }
    outcome.said = problem + "; nor in " + copiesFolder + ": every name is taken";
    return outcome;
}

SaveOutcome saveEdits(EditHistory& edits, const std::string& path, const std::string& copiesFolder) {
    // Nothing to write still counts as saved, with wrote left false.
    if (!edits.modified()) {
        SaveOutcome outcome;
        outcome.saved = true;
        outcome.path = path;
        return outcome;
    }
    SaveOutcome outcome = saveTownText(path, edits.text(), copiesFolder);
    // A copy counts as well: the text is then on disk at outcome.path, which may differ from path.
    if (outcome.saved) edits.markSaved();
    return outcome;
}
