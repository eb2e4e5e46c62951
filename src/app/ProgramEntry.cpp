#include "app/ProgramEntry.h"

#include "app/ControlPanel.h"
#include "app/Town.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "core/DataDirectories.h"
#include "render/SearchPaths.h"
#include "render/ImageDecode.h"

void fillSearchPaths() { fillSearchPathsFrom(dataDirectories()); }

Program startProgram(int samples) {
    limitImageSizes();
    fillSearchPaths();
    buildTown();

    Program program;
    program.flyCamera = new FlyCamera();
    program.map = new Map();
    addToWorld(program.flyCamera, 0, 0, 0, 0);
    addToWorld(program.map, 0, 0, 0, 0);

    // The panel fills its lists from the world, so it comes after the town.
    viewSamples = samples;
    program.panel = new ControlPanel();
    program.panel->view->defaultCamera = program.flyCamera;
    return program;
}
