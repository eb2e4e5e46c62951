// The main window: the view on the left, the column of controls on the right.
#pragma once

class Fl_Double_Window;
class Fl_Browser;
class Fl_Button;
class Fl_Value_Slider;
class Fl_Value_Output;
class TownViewWidget;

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

    // Fills the lists from the world as it stands, so build the town first.
    ControlPanel();
};
