// Builds every object of the town and places it in the world.
#pragma once

void buildTown();
