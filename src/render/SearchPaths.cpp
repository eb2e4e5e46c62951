/*
 * Rebuilds the global texture and shader search lists in order of preference: fixed places
 * relative to the working directory first, then subfolders of the data folders.
 */
#include "render/SearchPaths.h"

#include "core/DataDirectories.h"

std::vector<std::string> textureSearchPaths;
std::vector<std::string> shaderSearchPaths;

void fillSearchPathsFrom(const std::vector<std::string>& dataFolders) {
    textureSearchPaths.clear();
    shaderSearchPaths.clear();
    for (const char* directory : {".", "..", "Textures/signs", "../Textures/signs", "Textures/Textures",
                                  "../Textures/Textures", "Textures/Objects", "../Textures/Objects"})
        textureSearchPaths.push_back(directory);
    for (const char* directory : {"Shaders", "../Shaders"}) shaderSearchPaths.push_back(directory);

    // The first workingDirectoryPlaces entries are skipped, as the relative places above already
    // lead both lists. With no folders beyond them, nothing more is added.
    for (size_t i = workingDirectoryPlaces; i < dataFolders.size(); ++i) {
        const std::string& folder = dataFolders[i];
        for (const char* sub : {"", "/Textures", "/Textures/signs", "/Textures/Textures", "/Textures/Objects"})
            textureSearchPaths.push_back(folder + sub);
        for (const char* sub : {"", "/Shaders"}) shaderSearchPaths.push_back(folder + sub);
    }
}
