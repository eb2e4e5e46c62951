// The OpenGL view: drives the simulated clock from a frame timer, picks
// the camera and draws the world each frame.
#pragma once

#include "core/DrawContext.h"
#include "app/BuildCameras.h"
#include "app/FrameChange.h"
#include "app/FramePacer.h"
#include "app/FrameStats.h"
#include "app/ViewCameras.h"
#include "core/Color.h"
#include "core/SimulationClock.h"
#include "render/MultisampleTarget.h"
#include "render/ViewGeometry.h"
#include "render/ShaderLoader.h"
#include "render/SunShadows.h"

#include <FL/Fl_Gl_Window.H>

#include <cstdint>
#include <string>
#include <vector>

struct ControlPanel;

// Samples per pixel every new view draws with, for smooth edges; 0 turns
// multisampling off. Program start-up sets both before the view is made.
extern int viewSamples;
// True: the view draws with at most viewSamples, fewer while its frames
// cost too much; false: always with viewSamples.
extern bool viewChoosesSamples;

class TownViewWidget : public Fl_Gl_Window {
public:
    ControlPanel* panel = nullptr;
    PlexObject* defaultCamera = nullptr;
    FollowCam followCamera;
    InterestingCam sightCamera;
    SimulationClock clock;
    // The camera the previous idle step went to.
    PlexObject* idleCamera = nullptr;
    // Until the first frame is drawn, start-up time is not simulated.
    bool firstFrameDrawn = false;
    // Whether the frame after the first, which loads what the first did not
    // show, has been drawn.
    bool unseenLoaded = false;
    // Real time at the end of the previous draw; 0 before the first.
    uint32_t lastDrawClock = 0;
    // Frame figures over half a second, and the last frame's object counts.
    FrameStats frameStats;
    int objectsDrawn = 0, objectsSkipped = 0;
    // The time-shift program every frame hands to the objects; 0 when it failed.
    ShaderPair shader{"TimeShifted.vert", "TimeShifted.frag", "Can't travel in time: "};
    // The sun's shadows, drawn while it is up.
    SunShadows shadows;
    // Off, every object is drawn, in sight or not: the same picture, dearer.
    bool skipOutOfSight = true;
    // Far small objects in their simpler forms (DrawContext::simplerFarAway).
    bool simplerFarAway = true;
    // Set by F12: the next frame is saved as a picture.
    bool screenshotRequested = false;
    // What the last screenshot said, shown over the view after the frame.
    std::string screenshotMessage;
    // The pace of the frames and their samples per pixel.
    FramePacer pacer;
    // Where frames with samples are drawn before they reach the window.
    MultisampleTarget multisample;
    // What the last frame drawn showed; the next is drawn only when it
    // differs.
    FrameKey shownFrame;
    // Paced steps in a row that drew nothing; past a few the steps slow
    // down until the next event, so a town standing still costs next to
    // nothing.
    int stillSteps = 0;
    static constexpr int stepsBeforeResting = 30;
    static constexpr double restingPeriod = 0.1;
    // Seconds to the next paced step.
    double stepPeriod() const;
    unsigned long framesDrawn = 0;
    // Build mode: the snap grid on the ground, the pointer's ground place,
    // the middle drag orbiting and the wheel zooming toward the pointer
    // (BuildCameras.h). Off until something turns it on.
    bool buildMode = false;
    // What build mode has selected: F frames it and the orbit turns round
    // it; empty, F frames the whole town.
    std::vector<PlexObject*> selection;
    BuildCameraState buildCameras;
    // What build mode highlights over the frame besides the selection:
    // the objects under the pointer.
    std::vector<PlexObject*> hoveredObjects;

    TownViewWidget(int x, int y, int w, int h, const char* label = nullptr);
    ~TownViewWidget() override;

    void draw() override;
    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;


    // A selected "view" line (ridden, or followed when "Follow" is on), else
    // a selected sight, else the default camera.
    PlexObject* chooseCamera();
    void fillDrawContext(DrawContext& context);
    // Whether held keys are meant for the cameras: the main window has the
    // keyboard and no control the user tabbed to holds it.
    bool holdsKeyboard();
    // Each paced frame's work: camera input, the simulated clock, and a
    // redraw when the view can be seen and the picture would change.
    void advanceClock();
    // What a frame drawn now would show.
    FrameKey frameKey();
    // The frame's view: the camera's viewing matrix, the field of view and
    // the view's size, in pixels or in the units of the pointer's places.
    ViewSetup viewSetup(bool pixels);
};
