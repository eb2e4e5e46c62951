// How the program's windows present themselves to the desktop: the X class
// that ties them to the desktop entry, and the program's icon.
#pragma once

#include <string>
#include <vector>

// The X class of every window the program opens (WM_CLASS), the same as the
// desktop entry's StartupWMClass.
extern const char* const programWindowClass;

// The icon sizes the windows carry, in pixels.
extern const std::vector<int> windowIconSizes;

// Where the icon of one size may lie below one data folder, in search
// order: the copy beside the program in the build tree, then the icon
// theme's file of an installation (the data folder is share/plexton, the
// theme's icons share/icons).
std::vector<std::string> windowIconFilesFor(const std::string& dataFolder, int size);

// Sets the class and the icons for every window shown from now on. Sizes
// whose file is found nowhere are left out; with none found the windows
// show without an icon. Returns how many sizes were found.
int identifyProgramWindows();
