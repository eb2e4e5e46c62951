// Builds a linked GLSL program from a vertex and a fragment shader file.
#pragma once

#include <string>
#include <vector>

// Returns the program id, or 0 with errorText set to a static reason.
// Needs a current GL context; the new program is not made current.
unsigned int loadShaderPair(const char* vertexFile, const char* fragmentFile, const char** errorText);

// Looks for the file in the working directory, then in each shader search
// directory. The first file that opens is used, even when it is empty.
bool findShaderLines(const char* name, std::vector<std::string>& lines);
bool readShaderLines(const std::string& path, std::vector<std::string>& lines);
// The lines reach the compiler joined with nothing between them, so a line
// comment would swallow everything after it.
void stripLineComments(std::vector<std::string>& lines);
bool shaderCompileFailed(unsigned int shader);
bool programLinkFailed(unsigned int program);
