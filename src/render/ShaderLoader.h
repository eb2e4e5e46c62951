// Builds a linked GLSL program from a vertex and a fragment shader file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Returns the program id, or 0 with errorText set to a static reason and,
// when given, detail to a line naming the file and what went wrong with it.
// Needs a current GL context; the new program is not made current.
unsigned int loadShaderPair(const char* vertexFile, const char* fragmentFile, const char** errorText,
                            std::string* detail = nullptr);

// Shader files longer than this are not read: the town's are a few
// kilobytes, and a file of hundreds of megabytes (or a link to a device
// that never ends) must not be read into memory.
const std::size_t maxShaderFileBytes = 1u << 20;

// Looks for the file in the working directory, then in each shader search
// directory. The first file that opens is used, even when it is empty; only
// regular files open, none longer than maxShaderFileBytes. foundAt, when
// given, receives the path used.
bool findShaderLines(const char* name, std::vector<std::string>& lines, std::string* foundAt = nullptr);
// False when the path is not a regular file, cannot be read or is too long
// (which is said on standard output).
bool readShaderLines(const std::string& path, std::vector<std::string>& lines);
// The folders shader files are looked for in, as a sentence for an alert.
std::string shaderFoldersNote();
// The lines reach the compiler joined with nothing between them, so a line
// comment would swallow everything after it.
void stripLineComments(std::vector<std::string>& lines);
bool shaderCompileFailed(unsigned int shader);
bool programLinkFailed(unsigned int program);

// A shader pair loaded at its first use and kept. A failed load raises one
// alert: the heading followed by the loader's reason unless told otherwise,
// then a line naming the file and what went wrong, with the folders
// searched as the alert's note. It is never tried again. Each place that
// draws with a pair keeps its own heading; the alerts raised in one frame
// are shown together in one dialog. On a display without shaders the pair
// gives up without an alert of its own.
class ShaderPair {
public:
    ShaderPair(const char* vertexFile, const char* fragmentFile, const char* alertHeading, bool alertGivesReason = true);

    // The program id, loading on the first call; 0 once a load has failed.
    // Needs a current GL context; the program is not made current.
    unsigned int program();
    // The program as loaded so far, without loading: 0 before the first use.
    unsigned int loadedProgram() const { return loaded; }
    bool tried() const { return attempted; }
    // Back to untried, as in a fresh process; the old program is not deleted.
    void forget();
    // Tried and failed, as after a missing file, without loading or alerting.
    void giveUp() {
        loaded = 0;
        attempted = true;
    }

private:
    const char* vertexFile;
    const char* fragmentFile;
    const char* alertHeading;
    bool alertGivesReason;
    unsigned int loaded = 0;
    bool attempted = false;
};

// The time-shift pair's uniforms, looked up in a program on every draw. With
// program 0 nothing is looked up and nothing is set, leaving GL free of errors.
class TimeShiftUniforms {
public:
    explicit TimeShiftUniforms(unsigned int program);

    void setHour(int hour) const;
    // Surface and cool colours for the next things drawn; the light position,
    // the warm colour and the diffuse weights are the same for everyone.
    void setShading(const float surface[3], const float cool[3]) const;

private:
    int timeOfDay = -1, lightPosition = -1, surfaceColor = -1, warmColor = -1, coolColor = -1, diffuseWarm = -1,
        diffuseCool = -1;
};
