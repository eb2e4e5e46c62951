// Saving the town: atomic, keeping the file's mode, owner and links; a save
// that fails leaves the file and the edits as they were and says why; a
// town that cannot be written where it is goes to the user's own folder.
// The read-only folders and the full disk are small file systems in a
// mount namespace of this test program's own.
#include "document/EditHistory.h"
#include "document/TownSave.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks saving by its effects on disk: the tests put a town text in a scratch folder, save an
// edited one, then compare the bytes, the lstat results and the sorted folder listing with what
// was there before. An edit reaches the disk through an EditHistory handed to saveEdits, or as
// plain text through writeFileAtomically and saveTownText. A changed inode number is the sign that
// a file was replaced, an unchanged one that nothing was written. Tests that need a full or
// read-only disk must enter the private mount namespace before they create a SmallDisk.
const std::string town = "# A car.\n[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0]\n";

// Binary mode keeps line ends as given, which the CRLF test relies on. A failed ASSERT_TRUE
// returns from this helper only; the calling test goes on.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    ASSERT_TRUE(file.good()) << path;
}

std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Sorted, because a directory is walked in no fixed order and the lists are compared whole. Hidden
// names are listed too, so a leftover temporary file shows whatever it is called.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Uses lstat, so a symbolic link is reported as the link and not as the file it leads to. If the
// call fails, the test is marked failed and gets an all-zero status back.
struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Mounts made here are this program's alone: a mount namespace of its own
// (within a user namespace of its own where it is not root).
bool ownMounts() {
    // A static initialised once: the namespace is entered on the first call and later calls return
    // the same answer. The ids are read before unshare, because inside a new user namespace they
    // are unmapped until the map files are written. Each temporary stream closes at the end of its
    // statement, so "deny" is in place before gid_map, which the kernel demands of an unprivileged
    // process. The maps make the caller's own id appear as 0, for a range of one id.
    static const bool own = [] {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWNS) != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        // Private propagation, set on the whole tree, keeps the mounts made later from spreading
        // back to the namespace this process came from.
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return own;
}

// A small file system at the folder, gone at the end.
struct SmallDisk {
    // Tests declare the disk after their ScratchDirectory, so it is destroyed, and unmounted,
    // before the folder it sits in is given up.
    std::string folder;
    explicit SmallDisk(std::string path, const char* size = "256k") : folder(std::move(path)) {
        std::filesystem::create_directories(folder);
        mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size + ",mode=0755").c_str()) == 0;
        EXPECT_TRUE(mounted) << folder << ": " << std::strerror(errno);
    }
    // A read-only mount refuses writes even from root, whom permission bits on the folder would
    // not stop. The remount fails while a file there is open for writing, so whatever the test
    // puts on the disk must be written and closed first.
    void makeReadOnly() {
        EXPECT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    }
    // Flushing each 4 KiB block makes the lack of space show at once, and the failed stream then
    // ends the loop. The 1000 blocks, about 4 MB, are only an upper bound: a 256k disk is full
    // after 64 at the latest. The filler file stays, so listings include it.
    void fill() {
        std::ofstream filler(folder + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 1000 && filler.write(block.data(), block.size()); ++i) filler.flush();
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount out of the tree even if something on it is still in use.
        if (mounted) umount2(folder.c_str(), MNT_DETACH);
    }
    // Stays false if the mount fails, so the destructor does not unmount something this object
    // never mounted.
    bool mounted = false;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test body itself.
#define NEED_OWN_MOUNTS() \
    if (!ownMounts()) GTEST_SKIP() << "needs a mount namespace of its own (unshare) to make small file systems"

// The move is a shift, not a new position: 10 added to x turns at = [0, 5, 0] into [10, 5, 0],
// which is movedTown when the text is the town above. The checks are EXPECT because ASSERT cannot
// be used in a function that returns a value.
EditHistory editedTown(const std::string& text) {
    EditHistory history;
    std::string problem;
    EXPECT_TRUE(history.open(text, problem)) << problem;
    EXPECT_TRUE(history.move({1}, {10, 0, 0}, problem)) << problem;
    return history;
}

const std::string movedTown = "# A car.\n[[object]]\nkind = \"car\"\nnumber = 1\nat = [10, 5, 0]\n";

TEST(TownSave, SavesOverTheFileInOneStepKeepingItsModeAndOwner) {
    // Under a umask of 022 a newly created file asked for as 0660 would come out as 0640, so these
    // modes survive only if the save sets them on the new file explicitly.
    for (const mode_t mode : {0644, 0640, 0604, 0600, 0660}) {
        SCOPED_TRACE(mode);
        ScratchDirectory scratch;
        const std::string path = scratch.path + "/town.toml";
        writeText(path, town);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        // Only root may give a file away; others keep their own.
        const bool root = geteuid() == 0;
        if (root) {
            ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
        }
        const struct stat before = statusOf(path);
        std::string problem;
        ASSERT_TRUE(writeFileAtomically(path, movedTown, problem)) << problem;
        EXPECT_EQ(problem, "");
        EXPECT_EQ(readText(path), movedTown);
        const struct stat after = statusOf(path);
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old one";
        if (root) {
            EXPECT_EQ(after.st_uid, 1234u);
            EXPECT_EQ(after.st_gid, 5678u);
        }
        EXPECT_EQ(namesIn(scratch.path), std::vector<std::string>{"town.toml"});
    }
}

// Written through: the file the link leads to is replaced, beside itself,
// and the link stays a link.
TEST(TownSave, SavesThroughALinkKeepingTheLink) {
    ScratchDirectory scratch;
    std::filesystem::create_directories(scratch.path + "/real");
    std::filesystem::create_directories(scratch.path + "/links");
    const std::string target = scratch.path + "/real/town.toml", link = scratch.path + "/links/mine.toml";
    writeText(target, town);
    // The link is relative, so it resolves from the links folder and not from the working
    // directory. The temporary file belongs in the real folder, next to the target, and both
    // listings below check that neither folder keeps one.
    std::filesystem::create_symlink("../real/town.toml", link);
    std::string problem;
    ASSERT_TRUE(writeFileAtomically(link, movedTown, problem)) << problem;
    EXPECT_TRUE(S_ISLNK(statusOf(link).st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../real/town.toml");
    EXPECT_EQ(readText(target), movedTown);
    EXPECT_EQ(namesIn(scratch.path + "/real"), std::vector<std::string>{"town.toml"});
    EXPECT_EQ(namesIn(scratch.path + "/links"), std::vector<std::string>{"mine.toml"});
}

TEST(TownSave, AFailedSaveLeavesTheFileAndTheEditsAsTheyWereAndSaysWhy) {
    NEED_OWN_MOUNTS();
    enum Setup { readOnlyFile, readOnlyFolder, fullDisk, folderInItsPlace };
    // In the first row the folder stays writable, so a bare rename over the file would succeed;
    // the save is expected to refuse all the same.
    const struct {
        const char* what;
        Setup setup;
        std::string reason;
    } rows[] = {
        {"a read-only file", readOnlyFile, "the file is read-only"},
        {"a read-only folder", readOnlyFolder, "its folder cannot be written: Read-only file system"},
        {"a full disk", fullDisk, "No space left on device"},
        {"a folder where the file was", folderInItsPlace, "not a regular file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchDirectory scratch;
        SmallDisk disk(scratch.path + "/disk");
        const std::string path = disk.folder + "/town.toml";
        writeText(path, town);
        EditHistory history = editedTown(town);
        // The edit made large, so it cannot fit where the disk is full.
        std::string problem;
        if (row.setup == fullDisk) {
            ASSERT_TRUE(history.rename(1, std::string(100000, 'n'), problem)) << problem;
        }
        // Taken after the long rename, so the comparison at the end covers every edit made.
        const std::string edited = history.text();
        if (row.setup == readOnlyFile) {
            ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        }
        if (row.setup == fullDisk) disk.fill();
        if (row.setup == folderInItsPlace) {
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
        }
        // Comes last of the setups, since the others still have to change the disk. The listing is
        // taken after them all, so the filler and the folder standing in for the file count as
        // already there.
        if (row.setup == readOnlyFolder) disk.makeReadOnly();
        const std::vector<std::string> names = namesIn(disk.folder);

        // With an empty copies folder there is nowhere to fall back to, so the read-only folder
        // gives a plain failure here and not a copy.
        const SaveOutcome outcome = saveEdits(history, path, "");
        EXPECT_FALSE(outcome.saved);
        EXPECT_FALSE(outcome.wrote);
        EXPECT_EQ(outcome.said, path + ": cannot save it: " + row.reason);
        if (row.setup != folderInItsPlace) {
            EXPECT_EQ(readText(path), town);
        }
        EXPECT_EQ(namesIn(disk.folder), names) << "no temporary file is left";
        EXPECT_TRUE(history.modified());
        EXPECT_EQ(history.text(), edited);
    }
}

TEST(TownSave, ATownWhoseFolderCannotBeWrittenIsSavedAsACopyInTheUsersFolder) {
    NEED_OWN_MOUNTS();
    ScratchDirectory scratch;
    SmallDisk installed(scratch.path + "/share");
    const std::string path = installed.folder + "/town.toml";
    writeText(path, town);
    // Made while the disk can still be written, so that the last case fails on writing into an
    // existing folder.
    std::filesystem::create_directory(installed.folder + "/towns");
    installed.makeReadOnly();
    // None of these three folders exists yet; the save has to create them, and their modes are
    // checked below.
    const std::string copies = scratch.path + "/data/plexton/towns";

    EditHistory history = editedTown(town);
    const SaveOutcome first = saveEdits(history, path, copies);
    EXPECT_TRUE(first.saved);
    EXPECT_TRUE(first.wrote);
    EXPECT_EQ(first.path, copies + "/town.toml");
    EXPECT_EQ(first.said, path + " cannot be written where it is; saved as " + copies + "/town.toml");
    EXPECT_EQ(readText(first.path), movedTown);
    EXPECT_EQ(readText(path), town);
    EXPECT_FALSE(history.modified());
    EXPECT_EQ(statusOf(first.path).st_mode & 07777, 0600u);
    for (const std::string folder : {"/data", "/data/plexton", "/data/plexton/towns"})
        EXPECT_EQ(statusOf(scratch.path + folder).st_mode & 07777, 0700u) << folder;

    // Another save of the same town never overwrites the first copy.
    const SaveOutcome second = saveTownText(path, town, copies);
    EXPECT_TRUE(second.saved);
    EXPECT_EQ(second.path, copies + "/town-2.toml");
    EXPECT_EQ(readText(first.path), movedTown);
    EXPECT_EQ(readText(second.path), town);

    // Where the copy cannot be written either, both reasons are said.
    const SaveOutcome neither = saveTownText(path, movedTown, installed.folder + "/towns");
    EXPECT_FALSE(neither.saved);
    EXPECT_EQ(neither.said, path + ": cannot save it: its folder cannot be written: Read-only file system; nor as " +
                                installed.folder + "/towns/town.toml: its folder cannot be written: Read-only file system");
}

TEST(TownSave, CopiesGoUnderTheUsersDataFolderNamedAfterTheirTown) {
    const struct {
        // An unset, empty or relative data folder falls back to the home folder; with neither, the
        // result is empty, the same value that means no fallback to saveEdits.
        const char *dataHome, *home, *folder;
    } folders[] = {
        {"/x/data", "/home/u", "/x/data/plexton/towns"},
        {nullptr, "/home/u", "/home/u/.local/share/plexton/towns"},
        {"", "/home/u", "/home/u/.local/share/plexton/towns"},
        {"relative/data", "/home/u", "/home/u/.local/share/plexton/towns"},
        {nullptr, nullptr, ""},
    };
    for (const auto& row : folders) EXPECT_EQ(userTownsFolder(row.dataHome, row.home), row.folder) << row.folder;

    ScratchDirectory scratch;
    const std::string f = scratch.path;
    const struct {
        // Numbering starts at 2 and goes before the extension: with town.toml and town-2.toml
        // taken, the next is town-3.toml. A name without an extension gets the number at its end,
        // and a path with no file name becomes town.toml.
        std::vector<std::string> there;
        const char* town;
        std::string copy;
    } names[] = {
        {{}, "/usr/share/plexton/town.toml", f + "/town.toml"},
        {{"town.toml"}, "/usr/share/plexton/town.toml", f + "/town-2.toml"},
        {{"town.toml", "town-2.toml"}, "town.toml", f + "/town-3.toml"},
        {{"town.toml"}, "/usr/share/plexton/towns/city.toml", f + "/city.toml"},
        {{"mytown"}, "/srv/mytown", f + "/mytown-2"},
        {{}, "/", f + "/town.toml"},
    };
    for (const auto& row : names) {
        // The rows share one folder, so names left from the row before would count as taken.
        for (const auto& entry : std::filesystem::directory_iterator(f)) std::filesystem::remove(entry);
        for (const std::string& name : row.there) writeText(f + "/" + name, "");
        EXPECT_EQ(freeTownCopyPath(f, row.town), row.copy) << row.town;
    }
    // A link that leads nowhere holds its name too.
    for (const auto& entry : std::filesystem::directory_iterator(f)) std::filesystem::remove(entry);
    // A check that follows links would call this name free, since its target does not exist.
    std::filesystem::create_symlink(f + "/nowhere", f + "/town.toml");
    EXPECT_EQ(freeTownCopyPath(f, "town.toml"), f + "/town-2.toml");
}

// Nothing changed, nothing written; undoing back to the text read and
// saving gives the file back byte for byte.
TEST(TownSave, SavingWritesOnlyWhatChangedAndUndoingGivesTheFileBack) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/town.toml";
    // CRLF line ends, the decimal in 5.0 and the missing final newline are details that writing
    // the town out afresh could lose.
    const std::string crlfTown = "# A car.\r\n[[object]]\r\nkind = \"car\"\r\nnumber = 1\r\nat = [0, 5.0, 0]";
    writeText(path, crlfTown);
    EditHistory history;
    std::string problem;
    ASSERT_TRUE(history.open(readText(path), problem)) << problem;
    const struct stat read = statusOf(path);
    SaveOutcome outcome = saveEdits(history, path, "");
    EXPECT_TRUE(outcome.saved);
    EXPECT_FALSE(outcome.wrote);
    EXPECT_EQ(statusOf(path).st_ino, read.st_ino);

    // The shift gives 0+1, 5.0+2 and 0+3, and only y keeps its decimal: [1, 7.0, 3]. The turn adds
    // a line of its own, joined with CRLF and again without a final newline.
    ASSERT_TRUE(history.move({1}, {1, 2, 3}, problem)) << problem;
    ASSERT_TRUE(history.turn({1}, 90, problem)) << problem;
    outcome = saveEdits(history, path, "");
    EXPECT_TRUE(outcome.wrote);
    EXPECT_EQ(outcome.said, "");
    EXPECT_EQ(readText(path), "# A car.\r\n[[object]]\r\nkind = \"car\"\r\nnumber = 1\r\nat = [1, 7.0, 3]\r\nturn = 90");
    const struct stat saved = statusOf(path);
    EXPECT_FALSE(saveEdits(history, path, "").wrote);
    EXPECT_EQ(statusOf(path).st_ino, saved.st_ino);

    // One undo for the turn and one for the move. The history then counts as modified although it
    // holds the text first opened, because the file on disk now has the later one.
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(history.modified());
    EXPECT_TRUE(saveEdits(history, path, "").wrote);
    EXPECT_EQ(readText(path), crlfTown);
    EXPECT_EQ(namesIn(scratch.path), std::vector<std::string>{"town.toml"});
}

} // namespace
