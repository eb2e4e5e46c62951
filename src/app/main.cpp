// Plexton: an animated 3-D town in one window.
#include "app/ControlPanel.h"
#include "app/Town.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "render/SearchPaths.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>

int main() {
    // Diagnostics should reach a pipe line by line, as they do a terminal.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    for (const char* directory : {".", "..", "Textures/signs", "../Textures/signs", "Textures/Textures",
                                  "../Textures/Textures", "Textures/Objects", "../Textures/Objects"})
        textureSearchPaths.push_back(directory);
    for (const char* directory : {"Shaders", "../Shaders"}) shaderSearchPaths.push_back(directory);

    buildTown();

    FlyCamera* flyCamera = new FlyCamera();
    Map* map = new Map();
    addToWorld(flyCamera, 0, 0, 0, 0);
    addToWorld(map, 0, 0, 0, 0);

    ControlPanel* panel = new ControlPanel();
    panel->view->defaultCamera = flyCamera;

    panel->window->show();
    Fl::run();
    return 1;
}
