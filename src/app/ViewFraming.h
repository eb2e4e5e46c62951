// F and the map's home: the view's camera frames the town, or what build
// mode has selected, and the map starts over whatever town it shows.
#pragma once

#include "cameras/PointerRay.h"

#include <vector>

class Map;
class PlexObject;
class TownViewWidget;

// The view's projection, as its frames set it: the field-of-view slider
// (short of 180 degrees) and the view's proportions.
ViewShape viewShape(const TownViewWidget& view);

// The town's things: the objects the town file made (the cameras are not
// among them), less the terrain, the ground they stand on.
std::vector<PlexObject*> townThings(const std::vector<PlexObject*>& world);

// The view's camera frames the objects (the whole town when none are given):
// the fly camera moves back along its line of sight until they fill the
// picture, the map pans and zooms over them. Any other camera stays where
// it is, and the view says why in a short note; so does a town with
// nothing in it. True when the camera moved.
bool frameObjects(TownViewWidget& view, const std::vector<PlexObject*>& objects);
// F: the selection (TownViewWidget::selection), or the whole town.
bool frameSelection(TownViewWidget& view);

// The map takes the town now in the world as its own: its home (Home) is
// worked out for that town's extent (mapHomeFor), and it goes there, when
// the extent is not the one it had (at the start, and after a reload that
// moves the town's edges). True when it moved.
bool mapTakesTheTown(Map& map, const TownViewWidget& view);
// Home on the map: its home for its town, for the view's shape now.
void fitMapHome(Map& map, const TownViewWidget& view);
