// Shared helpers for the tests: captured standard output, a GL context on the
// display, and the real view drawn from a chosen camera.
#pragma once

#include "app/ControlPanel.h"
#include "app/ProgramEntry.h"
#include "cameras/FlyCamera.h"
#include "core/PlexObject.h"

#include <functional>
#include <string>
#include <vector>

// Runs body and returns what it printed on standard output.
std::string captureStdout(const std::function<void()>& body);
std::string captureStderr(const std::function<void()>& body);

// Connects the toolkit to the display. A busy virtual display now and then
// refuses a connection, which is no fault of the program: this tries again
// for a few seconds before giving up.
void openTestDisplay();

// Makes a GL context current: a small window on the display, kept for the
// whole test process.
void ensureGLContext();

// Lets the toolkit run its own loop, timers and drawing included, until
// `done` holds; after every round the toolkit draws what is due and
// `afterRound`, when given, looks. The minute is only a give-up for a loop
// that never gets there (then false), never a measure: a loaded machine is
// waited for.
bool runEventLoopUntil(const std::function<bool()>& done, const std::function<void()>& afterRound = {});

// Alerts raised through the program's one alert function, captured instead
// of opening a dialog.
std::vector<std::string>& capturedAlerts();
void captureAlerts(); // installs the capturing handler and clears the list
// The first line of an alert: the heading and the reason of the place that
// raised it, before the line naming the file and the dialog's notes.
std::string alertHeading(const std::string& alert);

// A real main window around an empty world. Objects added to worldObjects
// are drawn through the view's own draw, seen from a fly camera the test
// places. The harness clears worldObjects when built and when destroyed.
struct ViewHarness {
    ControlPanel* panel = nullptr;
    FlyCamera* camera = nullptr;

    ViewHarness();
    // With objects added to the world before the panel fills its lists.
    explicit ViewHarness(const std::vector<PlexObject*>& listed);
    ~ViewHarness();

    // Places the eye at a point looking at another (yaw and pitch of the fly camera).
    void lookFrom(float x, float y, float z, float atX, float atY, float atZ);
    // Gives the main window the X input focus, as a click on it would with a
    // window manager, so the view's idle step counts held keys.
    void giveKeyboard();
    // Draws one frame into the back buffer with the view's context current.
    void drawFrame();
    // RGB bytes of the back buffer, bottom row first.
    std::vector<unsigned char> readPixels();
    // The colour at a window position (x from the left, y from the top).
    void pixelAt(const std::vector<unsigned char>& pixels, int x, int y, int rgb[3]) const;
    int width() const;
    int height() const;
};

// The program as it starts with the shipped town (data/town.toml of the
// sources), which the tests' working directory does not hold.
Program startShippedProgram(int samples = defaultSamples);

// Colour of the sky behind everything at the default hour 9.
bool isSkyColour(const int rgb[3]);
