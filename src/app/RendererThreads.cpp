#include "app/RendererThreads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int rendererThreadsWanted(bool samplesFixed, int processors) {
    // A frame that fits the budget (under half a core at 30 frames a second
    // and more) fits its period with one thread rasterising beside the
    // program's own, and every thread more adds its own waking and waiting:
    // the shipped town's frames cost 6.5 ms of CPU with one, 8.5 with two
    // and 11 with fifteen. Samples the person fixed are drawn whatever they
    // cost, with the sun's shadows too: two threads keep those frames at 30
    // a second, where one gives 20.
    const int wanted = samplesFixed ? 2 : 1;
    return std::max(1, std::min(wanted, processors));
}

bool chooseRendererThreads(bool samplesFixed) {
    if (std::getenv("LP_NUM_THREADS")) return false;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    char value[16];
    std::snprintf(value, sizeof value, "%d",
                  rendererThreadsWanted(samplesFixed, processors > 0 ? static_cast<int>(processors) : 1));
    return setenv("LP_NUM_THREADS", value, 0) == 0;
}
