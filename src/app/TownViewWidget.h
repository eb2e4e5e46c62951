// The OpenGL view: owns the simulated clock, picks the camera and draws the
// world each frame.
#pragma once

#include "app/DrawContext.h"
#include "app/ViewCameras.h"
#include "core/Color.h"

#include <FL/Fl_Gl_Window.H>

#include <cstdint>

struct ControlPanel;

class TownViewWidget : public Fl_Gl_Window {
public:
    ControlPanel* panel = nullptr;
    PlexObject* defaultCamera = nullptr;
    FollowCam followCamera;
    InterestingCam sightCamera;
    uint32_t lastIdleClock;
    uint32_t simulatedTime = 0;

    TownViewWidget(int x, int y, int w, int h, const char* label = nullptr);
    ~TownViewWidget() override;

    void draw() override;
    int handle(int event) override;

    // A selected "view" line (ridden, or followed when "Follow" is on), else
    // a selected sight, else the default camera.
    PlexObject* chooseCamera();
    void fillDrawContext(DrawContext& context);
    // The idle callback's work: camera input, then the simulated clock.
    void advanceClock();
};

// Real time at the end of the previous draw; 0 before the first.
extern uint32_t lastDrawClock;
// The time-shift program every frame hands to the objects; 0 when it failed.
extern unsigned int viewProgram;
extern bool viewProgramTried;

// How far the simulated clock moves for elapsed real milliseconds at a
// speed-up; the fraction is dropped at every step, never carried.
uint32_t simulationDelta(double speedup, uint32_t elapsed);

// Sky colour, light 0 ambient level and sun direction (eye coordinates) for
// an hour of the day.
Color4 skyColorForHour(int hour);
float ambientForHour(int hour);
void sunPositionForHour(int hour, float position[4]);
