#include "breakdown.h"

#include "core/PlexObject.h"
#include "objects/Bunker.h"
#include "objects/ClownCar.h"
#include "objects/HeightMap.h"
#include "objects/Houses.h"
#include "objects/MrGorilla.h"
#include "objects/ParkingLot.h"
#include "objects/ParticleSystem.h"
#include "objects/PowerPlant.h"
#include "objects/Store.h"
#include "objects/Train.h"
#include "objects/Trees.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

template <class T>
bool isA(PlexObject* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

struct Kind {
    const char* name;
    bool (*is)(PlexObject*);
};

const Kind kinds[] = {
    {"houses", isA<ComHouse1>},      {"shops", isA<Store>},
    {"plant", isA<PowerPlant>},      {"lots", isA<ParkingLot>},
    {"terrain", isA<HeightMapTest>}, {"bushes", isA<PrettyTrees>},
    {"billboard trees", isA<BillTree>}, {"bunker", isA<Bunker>},
    {"saucer", isA<Train>},          {"cars", isA<ClownCar>},
    {"fountains", isA<ParticleSystem>}, {"gorilla", isA<MrGorilla>},
};
const int kindCount = static_cast<int>(sizeof kinds / sizeof kinds[0]);

// Takes every object of one kind out of the world and out of its parents'
// children while alive, and puts them back in their places afterwards.
class Hidden {
public:
    int count = 0;

    Hidden(bool (*is)(PlexObject*)) : is(is) { hide(worldObjects); }
    ~Hidden() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) it->first->swap(it->second);
    }

    Hidden(const Hidden&) = delete;
    Hidden& operator=(const Hidden&) = delete;

private:
    bool (*is)(PlexObject*);
    std::vector<std::pair<std::vector<PlexObject*>*, std::vector<PlexObject*>>> saved;

    void hide(std::vector<PlexObject*>& list) {
        std::vector<PlexObject*> kept;
        for (PlexObject* object : list)
            if (!is(object)) kept.push_back(object);
        if (kept.size() != list.size()) {
            count += static_cast<int>(list.size() - kept.size());
            saved.emplace_back(&list, std::move(kept));
            list.swap(saved.back().second);
        }
        for (PlexObject* object : list) hide(object->children);
    }
};

int countOf(const std::vector<PlexObject*>& list, bool (*is)(PlexObject*)) {
    int count = 0;
    for (PlexObject* object : list) count += (is(object) ? 1 : 0) + countOf(object->children, is);
    return count;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Rounds of at least 50 frames, up to three.
int roundsFor(int framesEach) { return std::max(1, std::min(3, framesEach / 50)); }

// Swaps every fountain for one like it with a different number of particles,
// and back again when destroyed.
class ResizedFountains {
public:
    explicit ResizedFountains(int particles) : particles(particles) { resize(worldObjects); }
    ~ResizedFountains() {
        for (auto& swapped : replaced) {
            *swapped.place = swapped.original;
            delete swapped.copy;
        }
    }

    ResizedFountains(const ResizedFountains&) = delete;
    ResizedFountains& operator=(const ResizedFountains&) = delete;

private:
    struct Swapped {
        PlexObject** place;
        PlexObject* original;
        ParticleSystem* copy;
    };
    int particles;
    std::vector<Swapped> replaced;

    void resize(std::vector<PlexObject*>& list) {
        for (PlexObject*& object : list) {
            if (auto* fountain = dynamic_cast<ParticleSystem*>(object)) {
                auto* copy = new ParticleSystem(fountain->colours, fountain->lastColourIndex, fountain->spareX,
                                                fountain->spareY, fountain->spareZ, fountain->upwardDrift,
                                                fountain->tilt, particles);
                copy->transform = fountain->transform;
                copy->slowdown = fountain->slowdown;
                replaced.push_back({&object, object, copy});
                object = copy;
            }
            resize(object->children);
        }
    }
};

} // namespace

void printBreakdown(const MeasureFrames& measure, int framesEach) {
    const int rounds = roundsFor(framesEach);
    const int framesPerRound = std::max(1, framesEach / rounds);
    // Row 0 is the whole town, row k + 1 the town without kind k.
    std::vector<std::vector<double>> times(kindCount + 1);
    int hiddenCounts[kindCount] = {};
    for (int round = 0; round < rounds; ++round) {
        times[0].push_back(measure(framesPerRound));
        for (int k = 0; k < kindCount; ++k) {
            Hidden hidden(kinds[k].is);
            hiddenCounts[k] = hidden.count;
            times[k + 1].push_back(measure(framesPerRound));
        }
    }
    const double town = median(times[0]);
    std::printf("breakdown: median of %d round%s of %d frames per row\n", rounds, rounds > 1 ? "s" : "",
                framesPerRound);
    std::printf("  %-16s %7s %11s %7s\n", "without", "objects", "frame_ms", "share");
    std::printf("  %-16s %7s %11.3f %7s\n", "(nothing)", "-", town, "-");
    for (int k = 0; k < kindCount; ++k) {
        const double without = median(times[k + 1]);
        const double share = town > 0.0 ? 100.0 * (town - without) / town : 0.0;
        std::printf("  %-16s %7d %11.3f %6.1f%%\n", kinds[k].name, hiddenCounts[k], without, share);
    }
}

void printParticleSweep(const MeasureFrames& measure, int framesEach) {
    const int counts[] = {100, 300, 1000, 3000};
    const int rows = static_cast<int>(sizeof counts / sizeof counts[0]);
    const int fountains = countOf(worldObjects, isA<ParticleSystem>);
    const int rounds = roundsFor(framesEach);
    const int framesPerRound = std::max(1, framesEach / rounds);
    // A newly built fountain starts with every particle at its origin; this
    // many frames let their ages spread as in a running town (fewer in a
    // short run, which only shows that the sweep works).
    const int settleFrames = std::min(60, 5 * framesPerRound);
    std::vector<std::vector<double>> times(rows + 1);
    for (int round = 0; round < rounds; ++round) {
        {
            Hidden hidden(isA<ParticleSystem>);
            times[0].push_back(measure(framesPerRound));
        }
        for (int i = 0; i < rows; ++i) {
            ResizedFountains resized(counts[i]);
            measure(settleFrames);
            times[i + 1].push_back(measure(framesPerRound));
        }
    }
    const double withoutFountains = median(times[0]);
    std::printf("sweep: %d fountains; median of %d round%s of %d frames per row; the town without fountains "
                "%.3f ms/frame\n",
                fountains, rounds, rounds > 1 ? "s" : "", framesPerRound, withoutFountains);
    std::printf("  %9s %9s %12s %17s\n", "particles", "town_ms", "fountains_ms", "ms_per_1000_particles");
    for (int i = 0; i < rows; ++i) {
        const double town = median(times[i + 1]);
        const double part = town - withoutFountains;
        const double thousands = static_cast<double>(counts[i]) * fountains / 1000.0;
        std::printf("  %9d %9.3f %12.3f %17.3f\n", counts[i], town, part, thousands > 0.0 ? part / thousands : 0.0);
    }
}
