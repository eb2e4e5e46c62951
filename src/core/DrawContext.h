// What every object's render and renderAfter are told about the frame.
#pragma once

class PlexObject;

struct DrawContext {
    int timeOfDay = 9;
    // The object the view rides; the traversal leaves it and its children out.
    PlexObject* camera = nullptr;
    int backfaceCull = 0;
    // The "textured ground" button: 0 draws the terrain and the ground plain.
    int texturedGround = 1;
    // The view's time-shift program, for objects drawn through it; 0 for none.
    unsigned int defaultProgram = 0;
    // Objects with a known reach wholly out of sight are not drawn.
    bool skipOutOfSight = true;
    // Objects never drawn are drawn even out of sight, so that their
    // pictures, programs and lists are made before they come into sight.
    // Off for the view's first frame, which then loads only what it shows.
    bool loadUnseen = true;
    // Set while the pick and the highlight draw objects again: they want an
    // object's own surfaces, not the light it throws (a car's pool of light
    // on the ground ahead is no part of the car).
    bool ownSurfacesOnly = false;
    // Counted by the opaque pass: objects drawn, and objects left out while
    // out of sight.
    int objectsDrawn = 0;
    int objectsSkipped = 0;
};
