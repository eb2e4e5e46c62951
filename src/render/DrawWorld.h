// The draw traversal: each object under its own placement, children in their
// parent's frame, the ridden camera left out. Before each draw it sets the
// state its pass promises (render/DrawState.h), the object's program
// included; with the state check on, it names any object that leaves the
// state otherwise than it found it.
#pragma once

#include "core/Matrix.h"

#include <vector>

class PlexObject;
struct DrawContext;
struct DrawState;

// The opaque pass, every object's render; objects with a known reach wholly
// out of sight are skipped (their children are still visited).
void drawObjects(const std::vector<PlexObject*>& list, DrawContext& context);
// The second pass, every object's renderAfter, skipping alike.
void drawObjectsAfter(const std::vector<PlexObject*>& list, DrawContext& context);
// The sun's depth pass, every object's render as the opaque pass calls it,
// under the sun's projection, unlit, without haze or culling (the context it
// hands on says so: backfaceCull 0), with faces pushed a little farther
// away, and without the view's program (defaultProgram 0). Skips alike, by
// the sun's view. casters chooses what is drawn: everything, only what
// holds still, or only what moves (an object with a behaviour, and all it
// carries).
enum class SunCasters { all, still, moving };
void drawSunDepthObjects(const std::vector<PlexObject*>& list, const DrawContext& context,
                         SunCasters casters = SunCasters::all);
// Both passes again, render then renderAfter, over the objects and their
// children alone, under the modelview found (the viewing matrix), nothing
// left out: each draw finds the state given, with its own program. For
// drawing chosen objects once more, to pick or to highlight them; the
// state check names the pass passName.
void drawObjectsAgain(const std::vector<PlexObject*>& list, DrawContext& context, const DrawState& state,
                      const char* passName);
// Every object's placeLights, drawn or not, before any pass of the frame:
// viewing is the frame's viewing matrix. Leaves the modelview matrix as it
// found it.
void placeWorldLights(const std::vector<PlexObject*>& list, const Mat4& viewing);
