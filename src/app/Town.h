// Builds every object of the town and places it in the world.
#pragma once

#include <string>

class PlexObject;

void buildTown();

// The panel's line for an object: what it is, with the number its name got
// from the counter ("saucer-28", "car-32"); other objects by their name.
std::string listLabel(const PlexObject& object);
