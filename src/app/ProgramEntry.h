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
// Samples per pixel the view asks for unless told otherwise.
const int defaultSamples = 4;

// Everything up to showing the window: search lists, town, cameras, panel
// (its view asking for the given samples per pixel, 0 for none), and the
// fly camera as the view's default camera.
Program startProgram(int samples = defaultSamples);
