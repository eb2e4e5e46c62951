// Plexton: an animated 3-D town in one window.
#include "app/ClosedOutput.h"
#include "app/CommandLine.h"
#include "app/ControlPanel.h"
#include "app/FirstFrameClock.h"
#include "app/LiveTown.h"
#include "app/ProgramEntry.h"
#include "app/RendererThreads.h"
#include "app/TownReload.h"
#include "app/ViewNotes.h"
#include "app/WindowIdentity.h"
#include "render/GLCapability.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Diagnostics should reach a pipe line by line, as they do a terminal.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    keepRunningWhenOutputCloses();

    StartOptions options;
    std::string text;
    switch (readCommandLine(argc, argv, options, text)) {
    case CommandLineResult::done:
        std::fputs(text.c_str(), stdout);
        return 0;
    case CommandLineResult::bad:
        std::fputs(text.c_str(), stderr);
        return 2;
    case CommandLineResult::run:
        break;
    }

    // A town file that cannot be read stops the program before any window.
    // The pictures the town names are looked for as it is read.
    fillSearchPaths();
    std::string problems;
    std::unique_ptr<LiveTown> town = openTown(options.town, problems);
    if (!town) {
        std::fputs(problems.c_str(), stderr);
        return 2;
    }
    // Before the display's OpenGL starts: the software renderer's threads.
    chooseRendererThreads(options.samples.value_or(0) > 0);
    if (!openGLContextWorksOrSaysWhy()) return 1;
    // Without --samples the view chooses them from what its frames cost.
    Program program = startProgram(std::move(town), options.samples.value_or(defaultSamples), !options.samples);
    applyStartOptions(options, *program.panel);
    identifyProgramWindows();
    // show(argc, argv) applies what the toolkit's own options asked for;
    // without any options the window comes up exactly as it always has.
    if (argc > 1)
        program.panel->window->show(argc, argv);
    else
        program.panel->window->show();
    if (options.fullscreen) toggleFullScreen(*program.panel);
    // Saving the town file shows the new town.
    watchTownFile(program);
    // A first-time user learns where the keys are listed.
    program.panel->notes->showHint("F1: keys", 6.0);
    if (quitAfterFirstFrameAsked()) return showFirstFrameAndQuit(*program.panel->view);
    Fl::run();
    // The window was closed, or Ctrl+Q closed it: a normal end. A read of
    // the town file that hangs (a dead network mount) is not waited for, and
    // nothing it may be using is torn down under it.
    if (!stopWatchingTownFile(program)) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
