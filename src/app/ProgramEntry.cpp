#include "app/ProgramEntry.h"

#include "app/BuildMode.h"
#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/TownViewWidget.h"
#include "app/ViewFraming.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "core/DataDirectories.h"
#include "render/DrawState.h"
#include "render/SearchPaths.h"
#include "render/ImageDecode.h"
#include "render/Texture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void fillSearchPaths() { fillSearchPathsFrom(dataDirectories()); }

Program startProgram(std::unique_ptr<LiveTown> town, int samples, bool chooseSamples) {
    // A debugging aid, off unless asked for: the walk reads back the GL
    // state after every draw and names the object that changed it.
    const char* check = std::getenv("PLEXTON_CHECK_DRAW_STATE");
    if (check && std::string(check) == "1") {
        checkDrawState(true);
        std::printf("Checking the GL state every draw leaves\n");
    }
    limitImageSizes();
    fillSearchPaths();
    // The town first, in its file's order; the cameras take the numbers
    // after its own.
    worldObjects = town->town.list();
    sharedNameCounter = town->town.nextNumber;
    setTownPictures(town->town.pictures);
    // A picture the town names that cannot be had stops nothing.
    for (const PictureProblem& problem : town->town.pictureProblems) std::fprintf(stderr, "%s\n", problem.text.c_str());

    Program program;
    program.town = town.release();
    program.flyCamera = new FlyCamera();
    program.map = new Map();
    addToWorld(program.flyCamera, 0, 0, 0, 0);
    addToWorld(program.map, 0, 0, 0, 0);

    // The panel fills its lists from the world, so it comes after the town.
    viewSamples = samples;
    viewChoosesSamples = chooseSamples;
    program.panel = new ControlPanel();
    program.panel->view->defaultCamera = program.flyCamera;
    program.panel->build = new BuildMode(program);
    // The map starts over whatever town it shows.
    mapTakesTheTown(*program.map, *program.panel->view);
    // Build mode can be asked for at start, as the checks of its cameras do.
    const char* build = std::getenv("PLEXTON_BUILD_MODE");
    if (build && std::string(build) == "1") program.panel->build->setActive(true);
    return program;
}

Program startProgram(int samples, bool chooseSamples) {
    std::string problems;
    std::unique_ptr<LiveTown> town = openTown("", problems);
    if (!town) {
        std::fputs(problems.c_str(), stderr);
        town = std::make_unique<LiveTown>();
    }
    return startProgram(std::move(town), samples, chooseSamples);
}
