#include "app/FirstFrameClock.h"

#include "app/TownViewWidget.h"
#include "render/GL.h"

#include <FL/Fl.H>

#include <chrono>
#include <cstdio>
#include <cstdlib>

bool quitAfterFirstFrameAsked() { return std::getenv("PLEXTON_QUIT_AFTER_FIRST_FRAME") != nullptr; }

int showFirstFrameAndQuit(TownViewWidget& view) {
    // Each event (the window's first expose among them) is drawn at once:
    // the toolkit swaps the buffers right after draw.
    while (!view.firstFrameDrawn) {
        if (!view.top_window() || !view.top_window()->shown()) return 1;
        Fl::wait();
        Fl::flush();
    }
    view.make_current();
    glFinish();
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::printf("first frame shown at %.3f ms of the monotonic clock\n", now);
    return 0;
}
