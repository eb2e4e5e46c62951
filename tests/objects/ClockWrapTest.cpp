// Every kind that moves, made as a town file makes it, runs the same
// stretch of frames twice: far from the simulated clock's wrap at 2^32 ms,
// and across it. Each moves the same way both times: the placement of
// every object and of a rider's seat (taken relative to where the stretch
// found it, so a heading drawn from the time itself compares too), the
// bunker's sweep and the fountains' particles.
#include "app/TownFile.h"
#include "core/PlexObject.h"
#include "objects/Bunker.h"
#include "objects/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Depth first, each object before its children, as the clock walks them.
void collect(const std::vector<PlexObject*>& list, std::vector<PlexObject*>& all) {
    for (PlexObject* object : list) {
        all.push_back(object);
        collect(object->children, all);
    }
}

struct Placements {
    std::vector<Mat4> own, seat;
};

Placements placementsOf(const std::vector<PlexObject*>& objects) {
    Placements placements;
    for (PlexObject* object : objects) {
        placements.own.push_back(object->transform);
        Mat4 seat;
        object->ridePlacement(seat);
        placements.seat.push_back(seat);
    }
    return placements;
}

// How a placement moved: what takes the one before to the one after.
void addMotion(Mat4 before, const Mat4& after, std::vector<float>& motion) {
    invertMatrix(before, false);
    Mat4 moved;
    multiplyMatrix(before, after, moved);
    motion.insert(motion.end(), moved.m, moved.m + 16);
}

// The town from text, its behaviours running from just before start and
// stepped from there through the frame gaps; what moved, in numbers.
std::vector<float> motionOf(const std::string& text, uint32_t start, const std::vector<uint32_t>& gaps) {
    std::srand(7);
    Town town;
    std::string problems;
    EXPECT_TRUE(readTownText(text, "wrap.toml", town, problems)) << problems;
    const std::vector<PlexObject*> list = town.list();
    std::vector<PlexObject*> objects;
    collect(list, objects);
    // One frame first, which puts a heading drawn from the time where the
    // time says.
    startBehavioursAt(list, start - 16);
    simulateTree(list, start);
    const Placements before = placementsOf(objects);
    uint32_t t = start;
    for (uint32_t gap : gaps) {
        t += gap;
        simulateTree(list, t);
    }
    const Placements after = placementsOf(objects);
    std::vector<float> motion;
    for (size_t i = 0; i < objects.size(); ++i) {
        addMotion(before.own[i], after.own[i], motion);
        addMotion(before.seat[i], after.seat[i], motion);
        for (const std::unique_ptr<Behavior>& behavior : objects[i]->behaviors)
            motion.push_back(static_cast<float>(static_cast<int32_t>(behavior->lastTime - t)));
        if (const Bunker* bunker = dynamic_cast<const Bunker*>(objects[i]))
            motion.push_back(static_cast<float>(bunker->scanAngle));
        if (const ParticleSystem* fountain = dynamic_cast<const ParticleSystem*>(objects[i]))
            for (int p = 0; p < fountain->particleCount; ++p) {
                const Particle& particle = fountain->particles[p];
                motion.insert(motion.end(), {particle.position.x, particle.position.y, particle.position.z,
                                             particle.life, static_cast<float>(particle.alive)});
            }
    }
    return motion;
}

TEST(ClockWrap, EveryBehaviourMovesTheSameAcrossTheWrap) {
    const struct {
        const char* what;
        const char* keys; // after kind and place
    } kinds[] = {
        {"bunker", "sweep = true"},
        {"saucer", "fly = { speed = 2 }"},
        {"rocket", "fly = { speed = -3 }"},
        {"car", "spin = { rate = 0.005 }"},
        {"car", "drive = { speed = 10 }"},
        {"car", "spin = { rate = -0.002 }"},
        {"fountain", "particles = 50"},
    };
    // Frames as a loaded machine draws them, and one long stall: 6,000 ms.
    std::vector<uint32_t> gaps;
    for (int i = 0; i < 100; ++i) gaps.push_back(i % 7 == 0 ? 33 : 16);
    gaps.push_back(1);
    gaps.push_back(250);
    gaps.push_back(3000);
    uint32_t total = 0;
    for (uint32_t gap : gaps) total += gap;
    gaps.push_back(6000 - total);
    const uint32_t farFromTheWrap = 100000;
    // The wrap in the middle of a gap, at the end of one (a frame at time
    // 0), and in the long stall.
    const uint32_t acrossTheWrap[] = {0u - 1001, 0u - (33 + 16 * 6), 0u - 3000};
    for (const auto& kind : kinds) {
        const std::string text =
            std::string("[[object]]\nkind = \"") + kind.what + "\"\nat = [10, 0, -30]\n" + kind.keys + "\n";
        const std::vector<float> far = motionOf(text, farFromTheWrap, gaps);
        for (uint32_t start : acrossTheWrap) {
            const std::vector<float> across = motionOf(text, start, gaps);
            ASSERT_EQ(across.size(), far.size()) << kind.what << " " << kind.keys;
            for (size_t i = 0; i < far.size(); ++i)
                ASSERT_NEAR(across[i], far[i], 1e-3f)
                    << kind.what << " " << kind.keys << ", starting " << (0u - start) << " ms before the wrap, number " << i;
        }
    }
}

} // namespace
