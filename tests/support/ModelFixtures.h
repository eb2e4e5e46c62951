// Models for the model tests: the public sample models' folder when it is
// present, and small models written on the spot through tinygltf's writer.
#pragma once

#include <string>
#include <vector>

// The folder of the public sample models (PLEXTON_SHARED_MODELS in the
// environment, else the build's); empty when it is not there, and the
// tests that need it skip.
std::string sharedModelsFolder();
// The sample models' files: folder/name.gltf and folder/name.glb where present.
std::vector<std::string> sharedModelFiles();

// A box from -0.5 to 0.5 along each axis, one material of the base colour
// (r, g, b, a) in the alpha mode given ("OPAQUE", "MASK", "BLEND"), written
// as a .glb at path.
void writeBoxModel(const std::string& path, const std::vector<double>& colour, const char* alphaMode = "OPAQUE");

// A square from (-0.5, -0.5) to (0.5, 0.5) facing +z, its picture's top row
// at its top: the top half of the picture red, the bottom half blue, and
// each corner's vertex colour as given (white for none). Written as a .glb.
void writePictureSquare(const std::string& path, const std::vector<double>& vertexColour = {});

// Writes the text into a file.
void writeText(const std::string& path, const std::string& text);
