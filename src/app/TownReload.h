// A new town in the running program: the town file watched while the
// toolkit runs, and a fresh town put in place of the one shown with the
// camera, hour, speed-up, field of view and window as they were.
#pragma once

struct Mat4;
struct Program;
struct Town;
class FlyCamera;

// Looks at the town file four times a second from now on (lookAtTownFile).
void watchTownFile(Program& program);

// One look: a good save is shown, a wrong one is printed on standard error
// and shown over the view while the town shown goes on, until a good save
// (or the text shown, saved back) clears it.
void lookAtTownFile(Program& program);

// Puts the fresh town in place of the one shown, which is destroyed, its
// display lists with it. Its behaviours start from the clock's time, the
// lists are filled again and keep the lines that were selected; when the
// thing ridden, followed or looked at is gone, the fly camera takes over
// where the eye was.
void showTown(Program& program, Town fresh);

// Once a frame has shown the town put in place by showTown, the textures
// that frame did not use (the old town's own) are released. Each look does
// this; a program that draws its frames by hand calls it after them.
void releaseTheOldTownsTextures(Program& program);

// Places and turns the fly camera to see what the viewing matrix sees
// (its roll, which the fly camera has not, is lost).
void flyCameraTakesOver(FlyCamera& camera, const Mat4& viewing);
