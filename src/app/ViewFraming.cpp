#include "app/ViewFraming.h"

#include "app/ControlPanel.h"
#include "app/TownViewWidget.h"
#include "app/ViewNotes.h"
#include "cameras/Framing.h"
#include "cameras/Map.h"
#include "objects/HeightMap.h"

#include <FL/Fl_Value_Slider.H>

#include <algorithm>

namespace {

// Moves of the town's edges smaller than this leave the map where it is.
const float extentTolerance = 1.0f;

void say(TownViewWidget& view, const char* text) {
    if (view.panel) view.panel->notes->showNotice(text, 3.0);
}

} // namespace

ViewShape viewShape(const TownViewWidget& view) {
    // At 180 degrees the projection squeezes the whole world onto one point
    // and the picture is one flat colour; the slider's widest setting draws
    // one degree short of that, so it still shows the town.
    const float widestFieldOfView = 179.0f;
    ViewShape shape;
    shape.fieldOfView =
        std::min(view.panel ? static_cast<float>(view.panel->fovSlider->value()) : 45.0f, widestFieldOfView);
    shape.aspect = view.h() > 0 ? static_cast<float>(view.w()) / static_cast<float>(view.h()) : 1.0f;
    return shape;
}

std::vector<PlexObject*> townThings(const std::vector<PlexObject*>& world) {
    std::vector<PlexObject*> things;
    for (PlexObject* object : world)
        if (object->kind && !dynamic_cast<HeightMapTest*>(object)) things.push_back(object);
    return things;
}

bool frameObjects(TownViewWidget& view, const std::vector<PlexObject*>& objects) {
    const Extent extent = extentOf(objects.empty() ? townThings(worldObjects) : objects);
    if (extent.empty) {
        say(view, "Nothing to frame: the town is empty");
        return false;
    }
    if (!frameExtent(view.chooseCamera(), extent, viewShape(view))) {
        say(view, "F frames from the fly camera or the map");
        return false;
    }
    view.redraw();
    return true;
}

bool frameSelection(TownViewWidget& view) { return frameObjects(view, view.selection); }

bool mapTakesTheTown(Map& map, const TownViewWidget& view) {
    const Extent extent = extentOf(townThings(worldObjects));
    if (sameExtent(extent, map.homeTown, extentTolerance)) return false;
    map.homeTown = extent;
    fitMapHome(map, view);
    map.returnToStart();
    return true;
}

void fitMapHome(Map& map, const TownViewWidget& view) { map.home = mapHomeFor(map.homeTown, viewShape(view)); }
