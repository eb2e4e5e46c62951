// Where the controls of the side column stand for a column of a given
// height. The column keeps its width; its controls below the lists keep
// their sizes and stay together at its foot; the two lists share whatever
// height is left, so no control is ever covered or cut; the window's
// smallest size is the one at which each list still shows three lines.
#pragma once

struct PanelRect {
    int x, y, w, h;
};

struct ColumnLayout {
    PanelRect viewList, followButton, flyButton, sightsList;
    // Below the "sights" list: the build mode's toggle and what is selected.
    PanelRect buildButton, selectionBox;
    PanelRect timeOfDaySlider, fovSlider, frameRateOutput, speedupSlider;
    PanelRect backfaceCullButton, texturedGroundButton;
};

// The column as the window first shows it.
const int columnX = 770, columnY = 5, columnWidth = 155, columnHeight = 600;
// The main window's size at start; the view takes all but the column.
const int defaultWindowWidth = 931, defaultWindowHeight = 616;

// The column's controls for a column at (x, y) of this height. The lists
// share what the other controls leave, the "view" list taking the odd
// pixel and, while the "sights" list keeps three lines and a half, the
// room the build section took from them.
ColumnLayout columnLayout(int x, int y, int height);
// The least column height that gives each list minimumListHeight.
int minimumColumnHeight(int minimumListHeight);
// The main window's least size: the column's least height, and a view wide
// enough to fly in.
void minimumWindowSize(int minimumListHeight, int& width, int& height);
