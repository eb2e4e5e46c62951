// Saving the town's text: in one atomic step over the file, keeping its
// permissions, or, where the file's folder cannot be written (the installed
// town), as a copy in the user's own towns folder.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

// How a write failed: the file's folder refused it (a copy elsewhere may
// do), a file was there that was to be kept, or anything else (the file is
// read-only, the disk is full, ...).
enum class SaveFailure { none, folder, fileThere, other };

// Writes the text as the file at path: a temporary file beside it (created
// anew, never through a link), written, flushed to the disk, then renamed
// over it and the folder flushed, so the file is at every moment either all
// old or all new. The new file keeps the old one's mode and, where the
// system allows, its owner; a file that did not exist gets newMode. A path
// that is a symbolic link is written through: the file it leads to is
// replaced and the link kept. With keepOthers, a file that appears at path
// meanwhile is never replaced (failing as fileThere). On failure the file is
// as it was, no temporary file is left, and problem is one line: "PATH:
// cannot save it: reason".
bool writeFileAtomically(const std::string& path, std::string_view text, std::string& problem,
                         SaveFailure* failure = nullptr, mode_t newMode = 0644, bool keepOthers = false);

// The folder for copies of towns the user cannot write where they are:
// $XDG_DATA_HOME/plexton/towns, with ~/.local/share in place of an unset or
// relative XDG_DATA_HOME; empty when there is no home folder either.
std::string userTownsFolder(const char* dataHome, const char* home);
std::string userTownsFolder();
// The path in folder for a copy of the town at townPath: named after it,
// else with -2, -3, ... before its extension, so no other town there is
// overwritten.
std::string freeTownCopyPath(const std::string& folder, const std::string& townPath);

// Where a save went and what to say of it.
struct SaveOutcome {
    // The file holds the text now; wrote says whether this save wrote it.
    bool saved = false;
    bool wrote = false;
    // The file written: the town's own, or the copy the program shows,
    // watches and names from now on.
    std::string path;
    // One line for the view and standard error; empty for a save in place.
    std::string said;
};

// Saves the text for the town at path: over it, or, when its folder cannot
// be written, as a new copy in copiesFolder (made 0700 as needed, the copy
// 0600).
SaveOutcome saveTownText(const std::string& path, std::string_view text, const std::string& copiesFolder);

class EditHistory;

// Saves the history's text when it differs from the file's (writing nothing
// otherwise) and marks it saved.
SaveOutcome saveEdits(EditHistory& edits, const std::string& path, const std::string& copiesFolder);
