// The sixteen pictures of the town, each painted from code.
#pragma once

#include "Canvas.h"

Canvas paintBrickWall(); // brick006.png
Canvas paintGarageDoor(); // brick6garagedoor.png
Canvas paintRoofTiles(); // roof1.jpg
Canvas paintPharmacyFront(); // storefrontBM.png
Canvas paintPetShopFront(); // storefrontCV.png
Canvas paintPharmacySide(); // storeBM.png
Canvas paintPetShopSide(); // storeCV.png
Canvas paintCrossSign(); // crossnrm.jpg
Canvas paintMonkeyFace(); // monkeyFace.jpg
Canvas paintPowerPlantWall(); // powerplant.png
Canvas paintAsphalt(); // asphalt2.png
Canvas paintBrushedMetal(); // metal003.png
Canvas paintGrassAndEarth(); // ground.png
Canvas paintTree(); // tree4.tga
Canvas paintGorilla(); // gorillaClean.tga
Canvas paintParticle(); // Particle.bmp
