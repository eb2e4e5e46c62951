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
    // Where the haze hides everything: the depth from the eye past which
    // a face takes the haze's colour whole. With skipOutOfSight, an object
    // whose reach lies wholly beyond it is not drawn by the view's passes.
    // 0 for no haze.
    float hazeEnd = 0.0f;
    // Objects never drawn are drawn even out of sight, so that their
    // pictures, programs and lists are made before they come into sight.
    // Off for the view's first frame, which then loads only what it shows.
    bool loadUnseen = true;
    // Set while the pick and the highlight draw objects again: they want an
    // object's own surfaces, not the light it throws (a car's pool of light
    // on the ground ahead is no part of the car).
    bool ownSurfacesOnly = false;
    // Far small objects may draw a simpler form of themselves where the
    // picture does not change to the eye; off, everything is drawn in full
    // (the drawing each simpler form stands for, which tests compare it with).
    bool simplerFarAway = true;
    // Set by the walk before each draw: the pixels (in the sun's depth
    // pass, texels of its map) one unit of length covers at the middle of
    // the object's reach. 0 where it is not known (no reach, at the eye, or
    // a pass that draws again in full, as the pick and the highlight do).
    float pixelsPerUnit = 0.0f;
    // Counted by the opaque pass: objects drawn, and objects left out while
    // out of sight.
    int objectsDrawn = 0;
    int objectsSkipped = 0;
};
