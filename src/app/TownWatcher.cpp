#include "app/TownWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

// Everything that can happen to a name in a folder, and to the folder.
const uint32_t watchedEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                               IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The folder a path names its file in, and the file's name there.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::string::size_type slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

double watcherSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TownRead::takeLater(TownRead&& later) {
    if (later.hasTown) {
        hasTown = true;
        town = std::move(later.town);
        text = std::move(later.text);
    }
    if (later.problemsChanged) {
        problemsChanged = true;
        problems = std::move(later.problems);
    }
}

// -- The decisions ------------------------------------------------------------

TownFileWatch::TownFileWatch(const LiveTown& shown, bool useEvents) {
    known.path = shown.path;
    known.text = shown.text;
    known.problems = shown.problems;
    known.lastRead = shown.lastRead;
    known.lastSeen = shown.lastSeen;
    if (!useEvents) return;
    events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (events >= 0 && !watchFolders()) stopEvents();
    // A save between the town's read and the watch is read once quiet.
    if (events >= 0 && stampOf(known.path) != known.lastRead) changedAt = watcherSeconds();
}

TownFileWatch::~TownFileWatch() { stopEvents(); }

void TownFileWatch::stopEvents() {
    if (events >= 0) close(events);
    events = -1;
    watched.clear();
}

// The file's folder, and where the file is a link, its target's folder too
// (a save to the target is a save of the town).
bool TownFileWatch::watchFolders() {
    std::vector<Watched> now;
    auto watch = [&](const std::string& path) {
        std::string folder, name;
        splitPath(path, folder, name);
        const int descriptor = inotify_add_watch(events, folder.c_str(), watchedEvents);
        if (descriptor < 0) return false;
        now.push_back({descriptor, name});
        return true;
    };
    if (!watch(known.path)) return false;
    struct stat link;
    if (lstat(known.path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* target = realpath(known.path.c_str(), nullptr)) {
            const bool watching = watch(target);
            std::free(target);
            if (!watching) return false;
        }
    }
    for (const Watched& old : watched) {
        const bool kept =
            std::any_of(now.begin(), now.end(), [&](const Watched& w) { return w.descriptor == old.descriptor; });
        if (!kept) inotify_rm_watch(events, old.descriptor);
    }
    watched = std::move(now);
    return true;
}

bool TownFileWatch::takeEvents(double now) {
    bool aboutFile = false;
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    for (;;) {
        const ssize_t got = read(events, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break; // none left
        for (ssize_t at = 0; at < got;) {
            const inotify_event& event = *reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            const bool ours = std::any_of(watched.begin(), watched.end(),
                                          [&](const Watched& w) { return w.descriptor == event.wd; });
            // Events were lost, or a watched folder went: the file may have
            // changed in any way.
            if ((event.mask & IN_Q_OVERFLOW) || (ours && (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)))) {
                watchAgain = true;
                changedAt = now;
                aboutFile = true;
                continue;
            }
            if (!ours || event.len == 0) continue;
            const bool named = std::any_of(watched.begin(), watched.end(), [&](const Watched& w) {
                return w.descriptor == event.wd && w.name == event.name;
            });
            if (!named) continue;
            aboutFile = true;
            // A link may point elsewhere now.
            watchAgain = true;
            if (event.mask & IN_MODIFY) writerAtWork = true;
            if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
                writerAtWork = false;
                closed = true;
            }
            if (event.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB)) changedAt = now;
        }
    }
    return aboutFile;
}

double TownFileWatch::nextStepIn(double now) const {
    // While a writer is at work only its close (an event) is waited for.
    if (events >= 0 && writerAtWork) return -1.0;
    double next = -1.0;
    auto soonest = [&](double at) {
        const double in = std::max(0.0, at - now);
        if (next < 0.0 || in < next) next = in;
    };
    if (events < 0) soonest(lookedAt + townLookSeconds);
    if (events >= 0 && closed) soonest(now);
    if (events >= 0 && changedAt >= 0.0) soonest(changedAt + townLookSeconds);
    if (events >= 0) soonest(slowLookedAt + townSlowLookSeconds);
    if (emptiedAt >= 0.0) soonest(emptiedAt + emptyGraceSeconds);
    return next;
}

TownCheck TownFileWatch::readNow(double now, Town& fresh, bool emptyIsWhole) {
    closed = false;
    changedAt = -1.0;
    const std::string text = known.text, problems = known.problems;
    known.lastRead = known.lastSeen = stampOf(known.path);
    const TownCheck check = readTownFileAgain(known, fresh, emptyIsWhole);
    // Changed while it was read: what was read may be torn. The change is
    // read once it is whole.
    if (takeEvents(now)) {
        known.text = text;
        known.problems = problems;
        fresh = Town();
        return TownCheck::unchanged;
    }
    return check;
}

// Without inotify: today's look, four times a second.
TownCheck TownFileWatch::look(double now, Town& fresh) {
    const bool graceOver = emptiedAt >= 0.0 && now - emptiedAt >= emptyGraceSeconds;
    if (now - lookedAt < townLookSeconds && !graceOver) return TownCheck::unchanged;
    lookedAt = now;
    const std::string text = known.text, problems = known.problems;
    const FileStamp read = known.lastRead;
    // Read empty and left so since: an empty town.
    const TownCheck check = graceOver && stampOf(known.path) == known.lastRead
                                ? readTownFileAgain(known, fresh, true)
                                : checkTownFile(known, fresh, graceOver);
    if (check != TownCheck::unchanged && stampOf(known.path) != known.lastRead) {
        known.text = text;
        known.problems = problems;
        known.lastRead = read;
        fresh = Town();
        return TownCheck::unchanged;
    }
    return check;
}

bool TownFileWatch::step(double now, TownRead& read) {
    read = TownRead();
    Town fresh;
    TownCheck check = TownCheck::unchanged;
    const bool graceOver = emptiedAt >= 0.0 && now - emptiedAt >= emptyGraceSeconds;
    if (events >= 0) {
        takeEvents(now);
        if (watchAgain) {
            watchAgain = false;
            if (!watchFolders()) {
                // Looked at from now on; the change is read once it stands still.
                stopEvents();
                lookedAt = now;
            }
        }
    }
    if (events >= 0 && !writerAtWork && !closed && changedAt < 0.0 && now - slowLookedAt >= townSlowLookSeconds) {
        slowLookedAt = now;
        const FileStamp stamp = stampOf(known.path);
        // Changed with no event to say so, and standing still since the last
        // look: read it now.
        if (stamp != known.lastRead && stamp == slowLookStamp) changedAt = now - townLookSeconds;
        slowLookStamp = stamp;
    }
    if (events >= 0) {
        const bool quiet = changedAt >= 0.0 && now - changedAt >= townLookSeconds;
        if (!writerAtWork && (closed || quiet || graceOver)) check = readNow(now, fresh, graceOver);
    } else {
        check = look(now, fresh);
    }
    if (check == TownCheck::stillWriting) {
        if (emptiedAt < 0.0) emptiedAt = now;
        return false;
    }
    if (check != TownCheck::unchanged) emptiedAt = -1.0;
    switch (check) {
    case TownCheck::newTown:
        read.hasTown = true;
        read.town = std::move(fresh);
        read.text = known.text;
        read.problemsChanged = true;
        return true;
    case TownCheck::problemsFound:
        read.problemsChanged = true;
        read.problems = known.problems;
        return true;
    case TownCheck::problemsGone:
        read.problemsChanged = true;
        return true;
    default:
        return false;
    }
}

void TownFileWatch::fileNowHolds(std::string text) {
    known.text = std::move(text);
    known.problems.clear();
}

// -- The thread ---------------------------------------------------------------

// All the window's thread and the watch's share. Each holds it; the last
// to let go frees it.
struct TownWatcher::Mailbox {
    std::mutex mutex;
    std::condition_variable endedChanged;
    TownRead pending;
    bool news = false;
    // What the window wrote to the file, for the watch to know.
    std::string written;
    bool hasWritten = false;
    bool stopping = false;
    bool waiting = false;  // in poll, nowhere near the file
    bool ended = false;
    double busySince = 0.0;
    // Written to wake the thread for stopping.
    int wakeRead = -1, wakeWrite = -1;

    Mailbox() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead = ends[0];
            wakeWrite = ends[1];
        }
    }
    ~Mailbox() {
        if (wakeRead >= 0) close(wakeRead);
        if (wakeWrite >= 0) close(wakeWrite);
    }
};

TownWatcher::TownWatcher(const LiveTown& shown, bool useEvents) : mailbox(std::make_shared<Mailbox>()) {
    auto copy = std::make_unique<LiveTown>();
    copy->path = shown.path;
    copy->text = shown.text;
    copy->problems = shown.problems;
    copy->lastRead = shown.lastRead;
    copy->lastSeen = shown.lastSeen;
    mailbox->busySince = watcherSeconds();
    worker = std::thread(watchOnItsOwn, mailbox, std::move(copy), useEvents);
}

TownWatcher::~TownWatcher() { stop(); }

// The thread: the watch is made here, so even the first look at the file
// (a folder on a dead mount) never holds up the window.
void TownWatcher::watchOnItsOwn(std::shared_ptr<Mailbox> mailbox, std::unique_ptr<LiveTown> shown, bool useEvents) {
    struct Ending {
        Mailbox& mailbox;
        ~Ending() {
            std::lock_guard<std::mutex> lock(mailbox.mutex);
            mailbox.ended = true;
            mailbox.endedChanged.notify_all();
        }
    } ending{*mailbox};
    // The towns made here leave std::rand to the window's thread.
    randomNumbersWhenMade = false;
    TownFileWatch watch(*shown, useEvents);
    shown.reset();
    for (;;) {
        double in = watch.nextStepIn(watcherSeconds());
        // Without a pipe to wake it, a stop is seen at the next look.
        if (mailbox->wakeRead < 0 && (in < 0.0 || in > townLookSeconds)) in = townLookSeconds;
        {
            std::lock_guard<std::mutex> lock(mailbox->mutex);
            if (mailbox->stopping) return;
            mailbox->waiting = true;
        }
        pollfd waits[2] = {{mailbox->wakeRead, POLLIN, 0}, {watch.eventsDescriptor(), POLLIN, 0}};
        poll(waits, watch.eventsDescriptor() >= 0 ? 2 : 1, in < 0.0 ? -1 : static_cast<int>(std::ceil(in * 1000.0)) + 1);
        {
            std::lock_guard<std::mutex> lock(mailbox->mutex);
            mailbox->waiting = false;
            if (mailbox->stopping) return;
            mailbox->busySince = watcherSeconds();
            if (mailbox->hasWritten) {
                watch.fileNowHolds(std::move(mailbox->written));
                mailbox->hasWritten = false;
            }
        }
        TownRead read;
        if (!watch.step(watcherSeconds(), read)) continue;
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        mailbox->pending.takeLater(std::move(read));
        mailbox->news = true;
    }
}

bool TownWatcher::take(TownRead& read) {
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    if (!mailbox->news) return false;
    read = std::move(mailbox->pending);
    mailbox->pending = TownRead();
    mailbox->news = false;
    return true;
}

void TownWatcher::fileNowHolds(std::string text) {
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    mailbox->written = std::move(text);
    mailbox->hasWritten = true;
}

double TownWatcher::busyFor() const {
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    if (mailbox->waiting || mailbox->ended) return 0.0;
    return watcherSeconds() - mailbox->busySince;
}

bool TownWatcher::stop(double waitSeconds) {
    if (!worker.joinable()) return true;
    std::unique_lock<std::mutex> lock(mailbox->mutex);
    mailbox->stopping = true;
    if (mailbox->wakeWrite >= 0) {
        const char wake = 1;
        if (write(mailbox->wakeWrite, &wake, 1) < 0) {
            // Full already: it wakes all the same.
        }
    }
    auto ended = [&] { return mailbox->ended; };
    // Waiting in poll, it ends as soon as it wakes; at the file, it may
    // never come back.
    if (mailbox->waiting)
        mailbox->endedChanged.wait(lock, ended);
    else
        mailbox->endedChanged.wait_for(lock, std::chrono::duration<double>(waitSeconds), ended);
    const bool hasEnded = mailbox->ended;
    lock.unlock();
    if (hasEnded)
        worker.join();
    else
        worker.detach();
    return hasEnded;
}
