// Start-up shared by the program and its snapshot and benchmark tools: the
// search lists, the town, the two free cameras and the main window.
#pragma once

#include <memory>

struct ControlPanel;
struct LiveTown;
class FlyCamera;
class Map;
class PictureWatcher;
class TownWatcher;

struct Program {
    FlyCamera* flyCamera;
    Map* map;
    ControlPanel* panel;
    LiveTown* town;
    // While the town file and the pictures are watched (watchTownFile,
    // TownReload.h).
    TownWatcher* watcher = nullptr;
    PictureWatcher* pictureWatcher = nullptr;
};

void fillSearchPaths();
// Samples per pixel the view draws with unless told otherwise.
const int defaultSamples = 4;

// Everything up to showing the window: search lists, the town read by
// openTown (LiveTown.h), cameras, panel (its view drawing with the given
// samples per pixel, 0 for none, or with at most that many, fewer while
// frames cost too much, when chooseSamples), and the fly camera as the
// view's default camera.
Program startProgram(std::unique_ptr<LiveTown> town, int samples = defaultSamples, bool chooseSamples = false);
// The same with the shipped town; a shipped town that cannot be read is
// reported on standard error and leaves the world without a town.
Program startProgram(int samples = defaultSamples, bool chooseSamples = false);
