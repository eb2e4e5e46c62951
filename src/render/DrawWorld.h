// The draw traversal: each object under its own placement, children in their
// parent's frame, the ridden camera left out.
#pragma once

#include <vector>

class PlexObject;
struct DrawContext;

// The opaque pass, every object's render; objects with a known reach wholly
// out of sight are skipped (their children are still visited).
void drawObjects(const std::vector<PlexObject*>& list, DrawContext& context);
// The second pass, every object's renderAfter, skipping alike.
void drawObjectsAfter(const std::vector<PlexObject*>& list, DrawContext& context);
