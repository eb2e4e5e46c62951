// The picture files in use, watched off the window's thread, so that a
// picture edited on disk shows in the running window, one that appears is
// used, and one that goes is noticed.
//
// PictureWatch makes the decisions: it follows the searches the texture
// cache has made (picturesInUse) and looks at the files each would come
// across; once they have changed and then stood still for a look (a save
// still being written is not read half way), it looks for the picture
// anew, and tells when that finds something other than what the window
// shows. Looking for it reads and decodes the new file here, so the window
// only uploads it (takeFoundPicture).
//
// PictureWatcher runs a PictureWatch on a thread of its own, looking four
// times a second.
#pragma once

#include "render/PictureFiles.h"
#include "render/Texture.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

// What a search found anew.
struct PictureNewlyFound {
    std::string file;
    std::string townFolder;
    FoundPicture found;
};

class PictureWatch {
public:
    // The searches to follow from now on (what the window shows by each),
    // looking in the search directories after each town's own folders. A
    // search followed before keeps what the watch knows of its files.
    void follow(const std::vector<PictureInUse>& searches, const std::vector<std::string>& searchPaths);
    // One look at every search; true, with found filled, when any found
    // something new.
    bool look(std::vector<PictureNewlyFound>& found);

private:
    struct Followed {
        PictureInUse search;
        std::vector<std::string> folders;
        std::uint64_t seen = 0;
        bool looked = false;
        bool settling = true; // changed since the last look, or never looked at
    };
    std::vector<Followed> followed;
};

// Seconds between looks.
const double pictureLookSeconds = 0.25;

class PictureWatcher {
public:
    PictureWatcher();
    // Stops the thread if stop has not.
    ~PictureWatcher();

    // Hands the watch the searches to follow (see PictureWatch::follow).
    void follow(const std::vector<PictureInUse>& searches, const std::vector<std::string>& searchPaths);
    // Takes everything found since the last call; false when nothing was.
    bool take(std::vector<PictureNewlyFound>& found);
    // Stops the thread: true once it has ended. A thread at the files is
    // given up to waitSeconds to come back; false when it has not (a look
    // at a dead mount): it is left to finish on its own.
    bool stop(double waitSeconds = 0.0);

    PictureWatcher(const PictureWatcher&) = delete;
    PictureWatcher& operator=(const PictureWatcher&) = delete;

private:
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox;
    std::thread worker;

    static void watchOnItsOwn(std::shared_ptr<Mailbox> mailbox);
};
