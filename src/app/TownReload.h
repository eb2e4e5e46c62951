// A new town in the running program: the town file watched while the
// toolkit runs, and a fresh town put in place of the one shown with the
// camera, hour, speed-up, field of view and window as they were.
#pragma once

struct Mat4;
struct Program;
struct Town;
class FlyCamera;

// Watches the town file from now on, on a thread of its own (TownWatcher.h),
// and the pictures in use on another (PictureWatch.h), and four times a
// second takes what they found (lookAtTownFile). The pictures the town
// names that cannot be had are shown over the view.
void watchTownFile(Program& program);
// Stops watching. False when a watcher was left inside a read that may
// never return (after waiting up to waitSeconds for it): the program must
// then end without tearing down what the read uses.
bool stopWatchingTownFile(Program& program, double waitSeconds = 0.0);

// Takes what the watcher read: a good save is shown, a wrong one is printed
// on standard error and shown over the view while the town shown goes on,
// until a good save (or the text shown, saved back) clears it. "reading …"
// stands over the view while a read has taken more than a second. True when
// the town or its problems changed. Then takes what the picture watcher
// found (lookAtPictures).
bool lookAtTownFile(Program& program);

// Takes what the picture watcher found: a picture changed on disk is
// uploaded into its textures, one that appears is used at its next draw,
// and one gone keeps its texture and says so once, on standard error and
// over the view while it is gone. Hands the watcher the pictures in use.
void lookAtPictures(Program& program);

// Puts the fresh town in place of the one shown, which is destroyed, its
// display lists with it; the pictures it names that cannot be had are said
// on standard error and over the view. It draws the random numbers it put off (a town
// made off the window's thread), its behaviours start from the clock's time, the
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
// After the town changed under the view: points the follow or ride camera
// at the view list's line viewLine, else the sight camera at the sights
// list's line sightLine (each -1 when nothing was looked for, 0 when what
// was looked for is gone). Where it is gone, the fly camera takes over where
// the eye was (viewing). True then.
bool keepViewOnLines(Program& program, int viewLine, int sightLine, const Mat4& viewing);
