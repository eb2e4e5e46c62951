#include "app/PanelLayout.h"

#include <algorithm>

namespace {

// Heights down the column, from the top: the "view" list, its label, the
// Follow and Fly buttons, a gap, the "sights" list, its label, the Build
// button and the box of what is selected, a gap, then the foot, the
// controls below the lists.
const int listLabelRoom = 20;
const int buttonHeight = 25;
const int buttonsToSights = 10;
const int sightsLabelRoom = 18;
const int buildButtonHeight = 22;
const int selectionBoxHeight = 56;
const int buildToFoot = 8;
const int buildHeight = sightsLabelRoom + buildButtonHeight + 2 + selectionBoxHeight + buildToFoot;
// The room the build section takes beyond the gap the foot always had
// below the "sights" label: the "sights" list gives it up, down to three
// lines and a half, so the "view" list keeps the height it always had.
const int buildRoom = buildHeight - 40;
const int sightsFloor = 70;
const int footHeight = 175;
const int fixedHeight = listLabelRoom + buttonHeight + buttonsToSights + buildHeight + footHeight;

// The narrowest view worth flying in.
const int minimumViewWidth = 320;
// The window's margins: 5 round the view and the column, 6 right of it.
const int marginsAcross = 5 + 5 + 6;
const int marginsDown = 5 + 11;

PanelRect at(int x, int y, int w, int h) { return PanelRect{x, y, w, h}; }

} // namespace

int minimumColumnHeight(int minimumListHeight) { return fixedHeight + 2 * minimumListHeight; }

void minimumWindowSize(int minimumListHeight, int& width, int& height) {
    width = minimumViewWidth + columnWidth + marginsAcross;
    height = minimumColumnHeight(minimumListHeight) + marginsDown;
}

ColumnLayout columnLayout(int x, int y, int height) {
    // The foot stands at the column's bottom; below the least height the
    // lists give up their lines before any control is covered.
    const int footTop = y + height - footHeight;
    const int listsRoom = std::max(0, footTop - y - (fixedHeight - footHeight));
    const int viewHeight =
        std::max((listsRoom + 1) / 2, std::min((listsRoom + buildRoom + 1) / 2, listsRoom - sightsFloor));
    const int sightsHeight = listsRoom - viewHeight;

    ColumnLayout layout;
    layout.viewList = at(x, y, columnWidth, viewHeight);
    const int buttonsY = y + viewHeight + listLabelRoom;
    layout.followButton = at(x, buttonsY, 70, buttonHeight);
    layout.flyButton = at(x + 80, buttonsY, 70, buttonHeight);
    layout.sightsList = at(x, buttonsY + buttonHeight + buttonsToSights, columnWidth, sightsHeight);
    const int buildY = layout.sightsList.y + sightsHeight + sightsLabelRoom;
    layout.buildButton = at(x, buildY, 70, buildButtonHeight);
    layout.selectionBox = at(x, buildY + buildButtonHeight + 2, columnWidth, selectionBoxHeight);

    // The field-of-view slider is wide enough for its largest value, "180",
    // in its box above the slot.
    layout.fovSlider = at(x + 130, footTop, 25, 75);
    layout.timeOfDaySlider = at(x + 10, footTop + 40, 115, 20);
    layout.frameRateOutput = at(x + 105, footTop + 90, 50, 25);
    layout.speedupSlider = at(x + 70, footTop + 120, 85, 25);
    layout.backfaceCullButton = at(x, footTop + 150, 75, 25);
    layout.texturedGroundButton = at(x + 80, footTop + 150, 75, 25);
    return layout;
}
