// Models already read, so that a model's geometry is built once and shared:
// by every copy of it in a town, by a town read again while none of its
// files has changed, and by files of the same bytes under other names.
// Towns may be read off the window's thread: the cache takes a lock.
#pragma once

#include "models/GltfReader.h"

#include <string>

// The model at path, read now or shared from an earlier read. A model that
// fails is read again each time it is asked for.
ModelRead loadModel(const std::string& path);

// How many models the cache holds geometry for now (for tests and the bench).
int cachedModelCount();
