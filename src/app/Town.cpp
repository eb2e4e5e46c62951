#include "app/Town.h"

// The town's objects are added here as their classes arrive.
void buildTown() {}
