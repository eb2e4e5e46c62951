// The town's windmill: an eight-sided plastered tower under a pointed cap,
// a door, and four lattice sails on a hub, facing +z. Its origin is the
// middle of the tower's foot; it stands about 30 units high.
#pragma once

#include "Shapes.h"

enum WindmillMaterial { plaster, roofing, wood, sailCloth };

Shape windmillTower();
Shape windmillCap();
Shape windmillDoorAndHub();
// One sail along +y from the hub: its wooden spar and its lattice.
Shape windmillSpar();
Shape windmillSail();

// Whitewashed plaster with a few stones showing, tileable.
Picture paintPlaster();
// A sail's wooden lattice: opaque slats, see-through between them.
Picture paintLattice();
