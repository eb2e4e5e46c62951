// The light of an hour: where the sun stands and what colour it shines, the
// sky's light on everything, the sky's colours and whether the town's own
// lights are on. Everything that lights or colours itself by the hour reads
// it from here: the view sets the GL lights from it, the shaders read those
// lights, and the objects that glow at night ask it whether it is night.
#pragma once

#include "core/Matrix.h"

struct DayLight {
    int hour = 9;
    // Unit vector towards the sun, world coordinates; below the horizon
    // (negative y) at night, when the sun lights nothing.
    Vec3 sunDirection;
    float sunElevation = 0.0f; // degrees above the horizon
    // The sun's light on a surface facing it (light 0's diffuse), already
    // dimmed and warmed as the sun gets low; black at night.
    float sunColor[3] = {0, 0, 0};
    // At night the moon takes the sun's place as light 0: high in the south,
    // blue and dim, so that the town at night is a darker copy of the town
    // by day and nothing stands out that did not by day.
    Vec3 moonDirection;
    float moonColor[3] = {0, 0, 0};
    // The sky's light on every surface (light 0's ambient).
    float ambient[3] = {0, 0, 0};
    // The sky straight overhead and at the horizon (and below it, where
    // the far ground fades into it).
    float skyTop[3] = {0, 0, 0};
    float skyHorizon[3] = {0, 0, 0};
    // Around sunrise and sunset the horizon warms towards this colour,
    // most on the sun's side of the sky; glow says how far, 0 to 1.
    float glowColor[3] = {0, 0, 0};
    float glow = 0.0f;
    // 0 by day, 1 from dusk to dawn: lit windows, lamps and headlights.
    float nightLights = 0.0f;
    // How clearly the stars show, 0 by day to 1 in the dark of night.
    float stars = 0.0f;

    // True while the sun gives light enough to cast shadows.
    bool sunCastsShadows() const;
};

// The light of a whole hour of the day, 0 to 24 (24 is midnight again).
DayLight dayLightForHour(int hour);

// Whether the town's own lights are lit at this hour.
bool nightLightsOn(int hour);

// Sets light 0 (the sun, or the moon at night, and the sky's light) and the
// light model from the hour's light. The sun's direction goes through the current modelview
// matrix, so call it with the viewing matrix current: the sun then stays
// put in the world whichever way the camera turns.
void applyDayLight(const DayLight& light);

