// F12's screenshots: where they go, what they are called, and saving the
// view's picture.
#pragma once

#include <ctime>
#include <string>

// The user's pictures folder: $XDG_PICTURES_DIR, else the one named in
// user-dirs.dirs when it exists, else the home folder.
std::string picturesFolder();
// "plexton-YYYYMMDD-HHMMSS.png" in local time.
std::string screenshotName(std::time_t when);
// The path in folder for a picture taken at when that names no file yet:
// the plain name, else with -2, -3 ... before ".png", so two pictures taken
// within one second both survive.
std::string freeScreenshotPath(const std::string& folder, std::time_t when);

// Reads width x height pixels of the current GL back buffer and saves them
// in the pictures folder. True with the path in said, or false with a
// sentence saying what failed.
bool saveScreenshot(int width, int height, std::string& said);
