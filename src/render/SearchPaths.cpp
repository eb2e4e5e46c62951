#include "render/SearchPaths.h"

std::vector<std::string> textureSearchPaths;
std::vector<std::string> shaderSearchPaths;
