/*
 * Notices when the files behind the pictures in use change, and decodes the replacement away from
 * the window's thread. PictureWatch keeps one entry per search; each look compares a cheap
 * fingerprint of the files with the last one, and runs the full search only once the fingerprint
 * has held still for a look. PictureWatcher's thread owns its own PictureWatch, and the two
 * threads meet only in the Mailbox, under its mutex: searches go in through follow, finds come out
 * through take.
 */
#include "render/PictureWatch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

// Rebuilds the list from searches: one no longer listed is dropped, one matched by file and town
// brings its fingerprint and settling state along.
void PictureWatch::follow(const std::vector<PictureInUse>& searches, const std::vector<std::string>& searchPaths) {
    std::vector<Followed> now;
    for (const PictureInUse& search : searches) {
        Followed next;
        for (Followed& before : followed)
            if (before.search.file == search.file && before.search.townFolder == search.townFolder)
                next = std::move(before);
        // Once look has recorded a find and the window reports showing that same path and stamp,
        // the two match here and no new search is started.
        const bool shownChanged = next.search.path != search.path || next.search.stamp != search.stamp;
        next.search = search;
        next.folders = pictureFolders(search.townFolder, searchPaths);
        // What the window shows now is compared with what is there now.
        if (shownChanged) next.settling = true;
        now.push_back(std::move(next));
    }
    followed = std::move(now);
}

bool PictureWatch::look(std::vector<PictureNewlyFound>& found) {
    found.clear();
    for (Followed& entry : followed) {
        // Only the folders up to the one the picture shown was read from: a
        // file after it would not be found first.
        const std::uint64_t seen = lookForPicture(entry.search.file, entry.folders, entry.search.path);
        // A change only restarts the wait. If the fingerprint goes A, B, B over three looks, the
        // second stores B and the third, seeing B again, searches.
        if (!entry.looked || seen != entry.seen) {
            entry.looked = true;
            entry.seen = seen;
            entry.settling = true;
            continue;
        }
        if (!entry.settling) continue;
        entry.settling = false;
        FoundPicture now = findPicture(entry.search.file, entry.folders);
        // Nothing found before and nothing now is no news, whatever the stamps hold.
        if (now.path == entry.search.path && (now.path.empty() || now.stamp == entry.search.stamp)) continue;
        entry.search.path = now.path;
        entry.search.stamp = now.stamp;
        // The folders to look at may end elsewhere now.
        entry.seen = lookForPicture(entry.search.file, entry.folders, entry.search.path);
        found.push_back({entry.search.file, entry.search.townFolder, std::move(now)});
    }
    return !found.empty();
}

// -- The thread ---------------------------------------------------------------

// All the window's thread and the watch's share. Each holds it; the last
// to let go frees it.
struct PictureWatcher::Mailbox {
    std::mutex mutex;
    std::condition_variable changed;
    bool hasSearches = false;
    std::vector<PictureInUse> searches;
    std::vector<std::string> searchPaths;
    std::vector<PictureNewlyFound> found;
    bool stopping = false;
    bool looking = false; // at the files, not waiting
    bool ended = false;
};

PictureWatcher::PictureWatcher() : mailbox(std::make_shared<Mailbox>()) {
    // The thread gets its own reference to the mailbox and no pointer to this object, so once
    // detached it can outlive the watcher.
    worker = std::thread(watchOnItsOwn, mailbox);
}

PictureWatcher::~PictureWatcher() { stop(); }

void PictureWatcher::watchOnItsOwn(std::shared_ptr<Mailbox> mailbox) {
    PictureWatch watch;
    for (;;) {
        std::vector<PictureInUse> searches;
        std::vector<std::string> searchPaths;
        bool follow = false;
        {
            std::unique_lock<std::mutex> lock(mailbox->mutex);
            mailbox->looking = false;
            // Only stopping ends this wait early; new searches are picked up when the time runs
            // out.
            mailbox->changed.wait_for(lock, std::chrono::duration<double>(pictureLookSeconds),
                                      [&] { return mailbox->stopping; });
            if (mailbox->stopping) break;
            mailbox->looking = true;
            if (mailbox->hasSearches) {
                searches = std::move(mailbox->searches);
                searchPaths = std::move(mailbox->searchPaths);
                mailbox->hasSearches = false;
                follow = true;
            }
        }
        // From here to the end of look the mutex is free, so the window's thread is not held up
        // while files are read.
        if (follow) watch.follow(searches, searchPaths);
        std::vector<PictureNewlyFound> found;
        if (!watch.look(found)) continue;
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        // Appended, since earlier finds may not have been taken yet.
        for (PictureNewlyFound& one : found) mailbox->found.push_back(std::move(one));
    }
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    mailbox->ended = true;
    mailbox->changed.notify_all();
}

void PictureWatcher::follow(const std::vector<PictureInUse>& searches, const std::vector<std::string>& searchPaths) {
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    mailbox->searches = searches;
    mailbox->searchPaths = searchPaths;
    mailbox->hasSearches = true;
}

bool PictureWatcher::take(std::vector<PictureNewlyFound>& found) {
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    found = std::move(mailbox->found);
    mailbox->found.clear();
    return !found.empty();
}

bool PictureWatcher::stop(double waitSeconds) {
    if (!worker.joinable()) return true;
    std::unique_lock<std::mutex> lock(mailbox->mutex);
    mailbox->stopping = true;
    mailbox->changed.notify_all();
    // Waiting between looks, it ends as soon as it wakes; at the files, it
    // may not come back.
    auto ended = [&] { return mailbox->ended; };
    // A waiting thread leaves its loop without touching a file, so this wait needs no limit. With
    // waitSeconds 0 the other branch just tests ended once.
    if (!mailbox->looking)
        mailbox->changed.wait(lock, ended);
    else
        mailbox->changed.wait_for(lock, std::chrono::duration<double>(waitSeconds), ended);
    const bool hasEnded = mailbox->ended;
    lock.unlock();
    if (hasEnded)
        worker.join();
    else
        worker.detach();
    return hasEnded;
}
