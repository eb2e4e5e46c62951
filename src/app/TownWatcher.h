// The town file watched off the window's thread: a save is read once it is
// whole, and reading and building the new town never hold up the window.
//
// TownFileWatch makes the decisions: it follows the file's folder through
// inotify where the system has it (a save is whole once the writer closed
// the file, or when a new file is renamed over it; a change meanwhile only
// says a writer is at work), and otherwise looks at the file four times a
// second and reads it once it has stood still for a look. A file that has
// just become empty while a town was shown is held back as a save only
// begun, until it has stayed so for emptyGraceSeconds. A read during which
// the file changed is dropped: the change is read when it is whole.
//
// TownWatcher runs a TownFileWatch on a thread of its own and hands what it
// reads to the window's thread whole (take). That thread owns the watch and
// shares only a mailbox with the window, so a read that never returns (a
// dead network mount) holds nothing the window needs.
#pragma once

#include "app/LiveTown.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

// What a read of the town file brings the window.
struct TownRead {
    // A whole new town to show: made off the window's thread, so its first
    // random numbers are still to be drawn (takeFirstRandomNumbers).
    bool hasTown = false;
    Town town;
    // The text it was read from.
    std::string text;
    // The problems to show from now on, "" for none.
    bool problemsChanged = false;
    std::string problems;

    // Adds what a later read brought: its town replaces this one's, its
    // problems these.
    void takeLater(TownRead&& later);
};

// The seconds a file found just emptied is held back before it is taken for
// an empty town.
const double emptyGraceSeconds = 2.0;
// The seconds between looks at the file without inotify, and the quiet a
// change with no close to follow (a file removed, a link made) is given.
const double townLookSeconds = 0.25;
// With inotify the file is still looked at this often while no writer is at
// work: a change made by another machine on a network file system, or
// through a link from another folder, raises no event here. Such a change is
// read once it has stood still for one of these looks.
const double townSlowLookSeconds = 2.0;

class TownFileWatch {
public:
    // Watches the file of the town as shown: its path, text, problems and
    // the stamp it was read with. With useEvents false, or where inotify
    // cannot be had, the file is looked at instead.
    explicit TownFileWatch(const LiveTown& shown, bool useEvents = true);
    ~TownFileWatch();

    // The inotify descriptor to wait on, or -1 while the file is looked at.
    int eventsDescriptor() const { return events; }
    // Seconds from now until step has something to do even without an
    // event (a look, the end of a quiet or of the grace); negative for none.
    double nextStepIn(double now) const;
    // Takes in what happened to the file and reads it when a save is whole.
    // True, with read filled, when the window has something new to show.
    // now is in seconds on any steady clock.
    bool step(double now, TownRead& read);
    // The window wrote this text to the file itself: reading it back is no
    // news.
    void fileNowHolds(std::string text);

    TownFileWatch(const TownFileWatch&) = delete;
    TownFileWatch& operator=(const TownFileWatch&) = delete;

private:
    struct Watched {
        int descriptor;
        std::string name; // in that folder
    };
    LiveTown known; // what the window shows; its town stays empty
    int events = -1;
    std::vector<Watched> watched;
    bool watchAgain = false;   // a watched folder went, or events were lost
    bool closed = false;       // closed after writing, or renamed over: whole
    bool writerAtWork = false; // changed since the last close
    double changedAt = -1.0;   // a change with no close to follow: read once quiet
    double emptiedAt = -1.0;   // found just emptied at; held back since
    double lookedAt = -1.0e9;  // the last look, without inotify
    double slowLookedAt = -1.0e9; // the last look with inotify, and what it saw
    FileStamp slowLookStamp;

    bool watchFolders();
    void stopEvents();
    // Takes the queued events in; true when any was about the file.
    bool takeEvents(double now);
    TownCheck readNow(double now, Town& fresh, bool emptyIsWhole);
    TownCheck look(double now, Town& fresh);
};

// The watch on a thread of its own, from construction until stop.
class TownWatcher {
public:
    explicit TownWatcher(const LiveTown& shown, bool useEvents = true);
    // Stops the thread if stop has not.
    ~TownWatcher();

    // Takes everything read since the last call; false when nothing was.
    bool take(TownRead& read);
    // The window has just written this text to the file (a save): from the
    // next look on the watch knows it, so the save is not read back as a
    // new town.
    void fileNowHolds(std::string text);
    // Seconds the thread has been at the file (stat, open, read, build)
    // without a break; 0 while it waits.
    double busyFor() const;
    // Stops the thread: true once it has ended. A thread at the file is
    // given up to waitSeconds to come back; false when it has not, inside a
    // read that may never return: it is left to finish on its own, and the
    // program must end without tearing down what a read uses (std::_Exit).
    bool stop(double waitSeconds = 0.0);

    TownWatcher(const TownWatcher&) = delete;
    TownWatcher& operator=(const TownWatcher&) = delete;

private:
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox;
    std::thread worker;

    static void watchOnItsOwn(std::shared_ptr<Mailbox> mailbox, std::unique_ptr<LiveTown> shown, bool useEvents);
};

// Seconds on the steady clock the watcher counts by.
double watcherSeconds();
