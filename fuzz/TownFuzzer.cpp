// libFuzzer target for the town file: every input is read as a town file
// and, when it reads, the world it makes is stepped on the simulated clock
// and measured (what it draws within the town's budget), all without a
// window. A file is either read whole or refused
// whole with every problem placed at a line and column; never both, never
// half a town. Every line of problems is short whatever the file holds.
#include "app/TownFile.h"
#include "core/PlexObject.h"
#include "objects/Train.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

// A message quotes at most 80 characters of the file in each of its few
// places (each at most four bytes, as a letter or an escape), around words
// of the program's own and the parser's (at most 511 bytes).
const size_t mostLineBytes = 1024;

// "town.toml:LINE:COLUMN: what" with a line and column from 1, or the
// count of problems not listed.
bool placed(const std::string& line) {
    const std::string file = "town.toml:";
    if (line.compare(0, file.size(), file) != 0) return false;
    if (line.compare(file.size(), 5, " and ") == 0) return true;
    char* end = nullptr;
    const long row = std::strtol(line.c_str() + file.size(), &end, 10);
    if (row < 1 || *end != ':') return false;
    const long column = std::strtol(end + 1, &end, 10);
    return column >= 1 && end[0] == ':' && end[1] == ' ' && end[2] != '\0';
}

// Every object and its parts are counted towards the budget.
long drawnPerFrame(const std::vector<PlexObject*>& list) {
    long vertices = 0;
    for (const PlexObject* object : list) {
        if (object->verticesPerFrame() < 0) std::abort();
        vertices += object->verticesPerFrame() + drawnPerFrame(object->children);
    }
    return vertices;
}

void checkWorld(const std::vector<PlexObject*>& list, std::set<std::string>& names) {
    for (PlexObject* object : list) {
        if (!names.insert(object->name).second) std::abort(); // two objects of one name
        Vec3 centre;
        float radius = 0.0f;
        if (object->reach(centre, radius) && !(std::isfinite(radius) && radius >= 0.0f)) std::abort();
        if (auto* train = dynamic_cast<Train*>(object)) {
            train->rebuildTrack();
            if (train->pathReach(centre, radius) && !std::isfinite(radius)) std::abort();
        }
        checkWorld(object->children, names);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Town town;
    std::string problems;
    const bool read =
        readTownText(std::string_view(reinterpret_cast<const char*>(data), size), "town.toml", town, problems);
    if (read != problems.empty()) std::abort();
    if (!read) {
        if (!town.objects.empty()) std::abort();
        size_t start = 0;
        while (start < problems.size()) {
            const size_t end = problems.find('\n', start);
            if (end == std::string::npos || end - start > mostLineBytes) std::abort();
            if (!placed(problems.substr(start, end - start))) std::abort();
            start = end + 1;
        }
        return 0;
    }
    if (town.objects.size() > static_cast<size_t>(townMostObjects)) std::abort();
    // A town read draws what it said, and never more than it may.
    if (town.verticesPerFrame > townMostVerticesPerFrame || drawnPerFrame(town.list()) != town.verticesPerFrame)
        std::abort();
    std::set<std::string> names;
    const std::vector<PlexObject*> world = town.list();
    checkWorld(world, names);
    // A few steps of the clock, as the program takes them.
    for (std::uint32_t t = 16; t <= 16 * 20; t += 16) simulateTree(world, t);
    simulateTree(world, 100000);
    return 0;
}
