// Where the program looks for its data (shaders, images, town files), so
// that the program in the build tree and the installed one find it from any
// working directory.
#pragma once

#include <string>
#include <vector>

// The folder of the running program, links resolved, without a trailing
// separator; empty when the system does not say.
std::string programDirectory();

// The data folders, in search order, each without a trailing separator:
//   "." and "..", the working-directory places searched first;
//   the program's own folder;
//   share/plexton beside it (the folder's parent + "/share/plexton");
//   the installed data folder, when the program sits where the installation
//   puts it (for a program under libexec/plexton, ../../share/plexton).
// A folder that is the same as one before it is left out. Folders that do
// not exist now are kept: their files may appear while the program runs.
// A caller looks for its file as folder + "/" + relative name in each.
std::vector<std::string> dataDirectories();

// How many leading entries of dataDirectories() are the working-directory
// places ("." and "..").
const int workingDirectoryPlaces = 2;

// The same list built from a given program folder, for tests.
std::vector<std::string> dataDirectoriesFor(const std::string& programFolder);
