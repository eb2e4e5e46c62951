// Start-up shared by the program and its snapshot and benchmark tools: the
// search lists, the town, the two free cameras and the main window.
#pragma once

struct ControlPanel;
class FlyCamera;
class Map;

struct Program {
    FlyCamera* flyCamera;
    Map* map;
    ControlPanel* panel;
};

void fillSearchPaths();
// Everything up to showing the window: search lists, town, cameras, panel,
// and the fly camera as the view's default camera.
Program startProgram();
