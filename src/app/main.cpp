// Plexton: an animated 3-D town in one window.
#include "app/ControlPanel.h"
#include "app/ProgramEntry.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>

int main() {
    // Diagnostics should reach a pipe line by line, as they do a terminal.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    Program program = startProgram();
    program.panel->window->show();
    Fl::run();
    // The window was closed.
    return 1;
}
