// Directories searched, in order, for texture images and shader files.
// Program entry fills both once; the loaders only read them.
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> textureSearchPaths;
extern std::vector<std::string> shaderSearchPaths;

// Fills both lists afresh from the data folders (dataDirectories()). The places
// relative to the working directory come first, as they always were:
// images in ".", "..", "Textures/signs", "../Textures/signs",
// "Textures/Textures", "../Textures/Textures", "Textures/Objects",
// "../Textures/Objects"; shaders in "Shaders" and "../Shaders" (after the
// working directory itself, which the shader loader tries first). Then, for
// each further folder D: images in D, D/Textures (where an installation
// keeps them all), D/Textures/signs, D/Textures/Textures and
// D/Textures/Objects (as the build paints them); shaders in D and D/Shaders.
void fillSearchPathsFrom(const std::vector<std::string>& dataFolders);
