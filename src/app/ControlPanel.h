// The main window: the view on the left, the column of controls on the right.
#pragma once

class Fl_Double_Window;
class Fl_Browser;
class Fl_Button;
class Fl_Value_Slider;
class Fl_Value_Output;
class TownViewWidget;
class ViewNotes;
class StatsOverlay;
class SelectionBox;
class BuildMode;

struct ControlPanel {
    Fl_Double_Window* window;
    TownViewWidget* view;
    Fl_Browser* viewList;
    Fl_Button* backfaceCullButton;
    Fl_Value_Slider* timeOfDaySlider;
    Fl_Value_Slider* fovSlider;
    Fl_Button* texturedGroundButton;
    Fl_Button* followButton;
    Fl_Value_Output* frameRateOutput;
    Fl_Value_Slider* speedupSlider;
    Fl_Browser* sightsList;
    // Build mode on and off, and what it has selected.
    Fl_Button* buildButton;
    SelectionBox* selectionBox;
    // Building the town in the window; made with the program (startProgram),
    // null in a panel made alone.
    BuildMode* build = nullptr;
    // Notes over the view (the keys table, hints, notices).
    ViewNotes* notes;
    // F3: the running program's figures over the view.
    StatsOverlay* stats;
    // Full screen without a window manager to ask: the window simply covers
    // its screen, and goes back to where it was.
    bool coversScreen = false;
    int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;

    // Fills the lists from the world as it stands, so build the town first.
    ControlPanel();
};

// The "view" and "sights" lists filled afresh from the world as it stands,
// nothing selected.
void fillLists(ControlPanel& panel);

// Full screen and back; the panel stays beside the view and usable.
void toggleFullScreen(ControlPanel& panel);
bool isFullScreen(const ControlPanel& panel);
// Closes every window, which ends the event loop and the program; with
// edits unsaved, once the person has said to save them or let them go.
void quitProgram(ControlPanel& panel);
// The program's own keys: F1 the keys table, F11 full screen, Escape back
// from full screen and the keys table, F12 a screenshot, Ctrl+Q quit, F
// frames the selection or the whole town, and build mode's (BuildMode.h).
// True when the key was one of them.
bool handleProgramKey(ControlPanel& panel, int key);
