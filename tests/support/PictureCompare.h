// Two pictures of the same scene, one drawn the new way and one the way it
// replaces, compared where either shows something over an empty scene.
#pragma once

#include "support/TestSupport.h"

#include <vector>

struct PictureComparison {
    int coveredPixels = 0;   // differing from the empty scene in either picture
    int differingPixels = 0; // of those, some channel apart by more than a rounding step
};

PictureComparison comparePictures(ViewHarness& harness, const std::vector<unsigned char>& empty,
                                  const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

// The world holds the harness's camera and, when given, one object; one
// frame is drawn and read back.
std::vector<unsigned char> drawOnly(ViewHarness& harness, PlexObject* object);
