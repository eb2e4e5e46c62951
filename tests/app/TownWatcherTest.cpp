// The town file watched off the window's thread, on real files: a save is
// read when it is whole (closed, or renamed over the file), a file just
// emptied is held back, a FIFO put in its place is refused without
// blocking, and the watcher's thread hands over whole towns that take
// nothing from the window's random numbers or name counter.
#include "app/TownWatcher.h"
#include "objects/Kinds.h"
#include "objects/ParticleSystem.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace {

const std::string oneCar = "[[object]]\nkind = \"car\"\nat = [0, 5, 0]\n";
const std::string twoCars = oneCar + "[[object]]\nkind = \"car\"\nat = [9, 5, 0]\n";

void writeAll(int file, const std::string& text) {
    ASSERT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class TownFileWatchTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    std::string path = scratch.path + "/town.toml";
    std::unique_ptr<LiveTown> live;
    int writer = -1; // a writer's open file

    void SetUp() override {
        writeFile(path, oneCar);
        std::string problems;
        live = openTown(path, problems);
        ASSERT_NE(live, nullptr) << problems;
    }
    void TearDown() override {
        if (writer >= 0) close(writer);
    }

    enum Action { nothing, openTruncating, write1, write2, closeIt, renameOver2, emptyInPlace, save2InPlace, removeIt };
    // Each row: what happens to the file, the seconds of the watch's clock
    // that pass before its step, and what the step hands the window: no
    // news (-1), a town of that many objects, or problems (-2) naming why.
    struct Row {
        const char* what;
        Action action;
        double after;
        int objects;
        const char* problem;
    };

    void act(Action action) {
        switch (action) {
        case nothing: break;
        case openTruncating: writer = open(path.c_str(), O_WRONLY | O_TRUNC); ASSERT_GE(writer, 0); break;
        case write1: writeAll(writer, oneCar); break;
        case write2: writeAll(writer, twoCars.substr(oneCar.size())); break;
        case closeIt: close(writer); writer = -1; break;
        case renameOver2:
            writeFile(path + ".new", twoCars);
            ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
            break;
        case emptyInPlace: writeFile(path, ""); break;
        case save2InPlace: writeFile(path, twoCars); break;
        case removeIt: ASSERT_EQ(std::remove(path.c_str()), 0); break;
        }
    }

    void run(TownFileWatch& watch, const std::vector<Row>& rows) {
        double now = 1000.0;
        for (const Row& row : rows) {
            act(row.action);
            now += row.after;
            TownRead read;
            const bool news = watch.step(now, read);
            if (row.objects == -1) {
                EXPECT_FALSE(news) << row.what;
                continue;
            }
            ASSERT_TRUE(news) << row.what;
            if (row.objects == -2) {
                EXPECT_FALSE(read.hasTown) << row.what;
                EXPECT_NE(read.problems.find(row.problem), std::string::npos) << row.what << ": " << read.problems;
                continue;
            }
            ASSERT_TRUE(read.hasTown) << row.what;
            EXPECT_EQ(read.town.objects.size(), static_cast<size_t>(row.objects)) << row.what;
            EXPECT_EQ(read.problems, "") << row.what;
        }
    }
};

TEST_F(TownFileWatchTest, WithInotifyASaveIsReadWhenItIsWhole) {
    TownFileWatch watch(*live);
    ASSERT_GE(watch.eventsDescriptor(), 0) << "this system has inotify";
    run(watch, {
        {"nothing happened", nothing, 0.0, -1, ""},
        // Truncated, stalled, half written, stalled, the rest, closed: one open.
        {"truncated by a writer", openTruncating, 0.0, -1, ""},
        {"and left empty long", nothing, 5.0, -1, ""},
        {"half written", write1, 0.0, -1, ""},
        {"and stalled long", nothing, 5.0, -1, ""},
        {"the rest written", write2, 0.0, -1, ""},
        {"closed: whole", closeIt, 0.0, 2, ""},
        {"nothing more", nothing, 5.0, -1, ""},
        // Emptied and closed: taken as a save only begun, for a while.
        {"emptied in place", emptyInPlace, 0.0, -1, ""},
        {"still empty", nothing, 1.9, -1, ""},
        {"written whole within the while", save2InPlace, 0.0, -1, ""},
        {"emptied again", emptyInPlace, 0.0, -1, ""},
        {"and left so for a while", nothing, 2.1, 0, ""},
        {"renamed over it", renameOver2, 0.0, 2, ""},
        {"removed", removeIt, 0.0, -1, ""},
        {"and gone a look later", nothing, townLookSeconds, -2, "cannot read it: No such file or directory"},
    });
}

// Without inotify the file stands still for a look before it is read, and
// an emptied file is held back as with it.
TEST_F(TownFileWatchTest, LookingAtTheFileAsaveIsReadOnceItStandsStill) {
    TownFileWatch watch(*live, false);
    EXPECT_EQ(watch.eventsDescriptor(), -1);
    run(watch, {
        {"nothing happened", nothing, 0.0, -1, ""},
        {"renamed over it", renameOver2, townLookSeconds, -1, ""},
        {"and standing", nothing, townLookSeconds, 2, ""},
        {"emptied in place", emptyInPlace, townLookSeconds, -1, ""},
        {"read empty", nothing, townLookSeconds, -1, ""},
        {"still empty", nothing, 1.9, -1, ""},
        {"and left so for a while", nothing, 0.2, 0, ""},
    });
}

// The town file a link to a file in another folder: a save to the target is
// read, and once the link points elsewhere, saves to the new target are and
// saves to the old one are not.
TEST_F(TownFileWatchTest, ALinksTargetIsWatchedWhereverItPoints) {
    const std::string first = scratch.path + "/first", second = scratch.path + "/second";
    ASSERT_EQ(mkdir(first.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
    writeFile(first + "/town.toml", oneCar);
    writeFile(second + "/other.toml", oneCar);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(symlink((first + "/town.toml").c_str(), path.c_str()), 0);
    std::string problems;
    live = openTown(path, problems);
    ASSERT_NE(live, nullptr) << problems;
    TownFileWatch watch(*live);
    ASSERT_GE(watch.eventsDescriptor(), 0);

    const struct {
        const char* what;
        std::string saved; // the file written whole and closed, or the link made anew
        const std::string* text;
        int objects; // -1: no news
    } rows[] = {
        {"the target saved", first + "/town.toml", &twoCars, 2},
        {"the link pointed at the other file", "", nullptr, 1},
        {"the old target saved", first + "/town.toml", &oneCar, -1},
        {"the new target saved", second + "/other.toml", &twoCars, 2},
    };
    double now = 1000.0;
    for (const auto& row : rows) {
        if (row.text) {
            writeFile(row.saved, *row.text);
        } else {
            ASSERT_EQ(symlink((second + "/other.toml").c_str(), (path + ".new").c_str()), 0);
            ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
        }
        TownRead read;
        const bool news = watch.step(now, read);
        now += 5.0;
        EXPECT_EQ(news, row.objects >= 0) << row.what;
        if (news) {
            EXPECT_EQ(read.town.objects.size(), static_cast<size_t>(row.objects)) << row.what;
        }
    }
}

// A change that raises no event in the watched folder (made by another
// machine on a network file system; here, written through a hard link in
// another folder) is still read, once it has stood still for a slow look.
TEST_F(TownFileWatchTest, AChangeWithNoEventIsReadOnceItStandsStill) {
    TownFileWatch watch(*live);
    ASSERT_GE(watch.eventsDescriptor(), 0);
    const std::string elsewhere = scratch.path + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(link(path.c_str(), (elsewhere + "/town.toml").c_str()), 0);
    double now = 1000.0;
    TownRead read;
    watch.step(now, read);
    // Rewritten in place through the other name: the same file, no event here.
    {
        std::fstream out(elsewhere + "/town.toml", std::ios::in | std::ios::out | std::ios::binary);
        out << twoCars;
    }
    EXPECT_FALSE(watch.step(now += 0.5, read)) << "read before any look";
    EXPECT_FALSE(watch.step(now += townSlowLookSeconds, read)) << "read at the look that found it changed";
    ASSERT_TRUE(watch.step(now += townSlowLookSeconds, read)) << "not read once it stood still";
    ASSERT_TRUE(read.hasTown);
    EXPECT_EQ(read.town.objects.size(), 2u);
    EXPECT_FALSE(watch.step(now += 2 * townSlowLookSeconds, read)) << "read again with nothing changed";
}

// A FIFO (or any other non-regular file) renamed into the file's place is
// refused, and reading it never waits for a writer.
TEST_F(TownFileWatchTest, AFifoSwappedInIsRefusedWithoutBlocking) {
    const std::string fifo = scratch.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (bool events : {true, false}) {
        TownFileWatch watch(*live, events);
        ASSERT_EQ(std::rename(fifo.c_str(), path.c_str()), 0);
        // With inotify the rename is read at once; looking, a look later.
        std::future<TownRead> looked = std::async(std::launch::async, [&] {
            TownRead read;
            for (int look = 0; look < 3 && !watch.step(2000.0 + look * townLookSeconds, read); ++look) {
            }
            return read;
        });
        if (looked.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits for a writer of the FIFO";
            // A writer lets it go.
            close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        const TownRead read = looked.get();
        EXPECT_EQ(read.problems, path + ": cannot read it: not a regular file\n") << (events ? "inotify" : "looking");
        EXPECT_FALSE(read.hasTown);
        ASSERT_EQ(std::rename(path.c_str(), fifo.c_str()), 0);
        writeFile(path, oneCar);
    }
}

// Waits (up to ten seconds) for what the watcher's thread read.
TownRead readByTheThread(TownWatcher& watcher) {
    TownRead read;
    for (int i = 0; i < 1000 && !watcher.take(read); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return read;
}

// A town of every kind and a second fountain, built on the watcher's
// thread: the window's thread keeps its name counter and its random
// numbers, and once it has the town, its fountains are born from them just
// as the same town made on the window's thread.
TEST_F(TownFileWatchTest, ATownMadeOnTheThreadArrivesWholeAndGivesTheSamePictures) {
    std::string text;
    int number = 1;
    for (const Kind& kind : allKinds()) {
        text += "[[object]]\nkind = \"" + std::string(kind.name) + "\"\nat = [0, 5, 0]\nnumber = " +
                std::to_string(number) + "\n";
        number += 10;
    }
    text += "[[object]]\nkind = \"fountain\"\nat = [9, 0, 0]\nparticles = 50\nrepeat = { count = 300, step = [1, 0, 0] }\n";
    const size_t objects = allKinds().size() + 300;

    TownWatcher watcher(*live);
    sharedNameCounter = 500;
    std::srand(7);
    const int first = std::rand();
    std::srand(7);
    writeFile(path + ".new", text);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    TownRead read = readByTheThread(watcher);
    ASSERT_TRUE(read.hasTown) << read.problems;
    EXPECT_EQ(read.town.objects.size(), objects) << "the whole town";
    EXPECT_EQ(std::rand(), first) << "the thread drew from the window's random numbers";
    EXPECT_EQ(sharedNameCounter, 500) << "the thread counted names with the window's counter";
    EXPECT_EQ(read.town.objects[1]->name, "NoName-11");
    EXPECT_TRUE(watcher.stop());

    std::srand(11);
    Town here;
    std::string problems;
    ASSERT_TRUE(readTownText(text, path, here, problems)) << problems;
    const int after = std::rand();
    std::srand(11);
    takeFirstRandomNumbers(read.town.list());
    EXPECT_EQ(std::rand(), after) << "as many random numbers as the town made here";
    ASSERT_EQ(here.objects.size(), objects);
    int fountains = 0;
    for (size_t i = 0; i < objects; ++i) {
        const auto* made = dynamic_cast<const ParticleSystem*>(read.town.objects[i].get());
        const auto* madeHere = dynamic_cast<const ParticleSystem*>(here.objects[i].get());
        ASSERT_EQ(made == nullptr, madeHere == nullptr);
        if (!made) continue;
        ++fountains;
        ASSERT_EQ(made->particleCount, madeHere->particleCount);
        for (int p = 0; p < made->particleCount; ++p) {
            const Particle& a = made->particles[p];
            const Particle& b = madeHere->particles[p];
            ASSERT_TRUE(a.alive && a.fade == b.fade && a.velocity.x == b.velocity.x && a.velocity.y == b.velocity.y &&
                        a.velocity.z == b.velocity.z && a.drift.x == b.drift.x && a.color.r == b.color.r)
                << "fountain " << i << ", particle " << p;
        }
    }
    EXPECT_EQ(fountains, 301);
}

} // namespace
