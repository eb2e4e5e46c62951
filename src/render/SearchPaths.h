// Directories searched, in order, for texture images and shader files.
// Program entry fills both once; the loaders only read them.
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> textureSearchPaths;
extern std::vector<std::string> shaderSearchPaths;
