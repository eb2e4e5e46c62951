#include "render/ShaderLoader.h"

#include "core/Platform.h"
#include "render/GL.h"
#include "render/SearchPaths.h"

#include <cstdio>
#include <fstream>

bool readShaderLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::ifstream file(path);
    if (!file.is_open()) return false;
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return true;
}

bool findShaderLines(const char* name, std::vector<std::string>& lines) {
    if (readShaderLines(name, lines)) return true;
    for (const std::string& directory : shaderSearchPaths)
        if (readShaderLines(directory + "/" + name, lines)) return true;
    return false;
}

void stripLineComments(std::vector<std::string>& lines) {
    for (std::string& line : lines) {
        std::string::size_type at = line.find("//");
        if (at != std::string::npos) line.erase(at);
    }
}

namespace {

using StatusQuery = void (*)(GLuint, GLenum, GLint*);
using LogQuery = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);

bool reportFailure(GLuint object, GLenum statusName, StatusQuery query, LogQuery fetchLog) {
    GLint status = 0;
    query(object, statusName, &status);
    if (status != 0) return false;
    GLint length = 0;
    query(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 0) length = 0;
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    if (length > 0) fetchLog(object, length, nullptr, log.data());
    log[static_cast<size_t>(length)] = '\0';
    std::printf("Shader Compilation Log:\n%s\n", log.data());
    return true;
}

void glGetShaderivCall(GLuint o, GLenum n, GLint* v) { glGetShaderiv(o, n, v); }
void glGetProgramivCall(GLuint o, GLenum n, GLint* v) { glGetProgramiv(o, n, v); }
void glGetShaderInfoLogCall(GLuint o, GLsizei s, GLsizei* l, GLchar* t) { glGetShaderInfoLog(o, s, l, t); }
void glGetProgramInfoLogCall(GLuint o, GLsizei s, GLsizei* l, GLchar* t) { glGetProgramInfoLog(o, s, l, t); }

bool compileFailed(GLuint shader, const std::vector<std::string>& lines) {
    std::vector<const GLchar*> strings;
    strings.reserve(lines.size());
    for (const std::string& line : lines) strings.push_back(line.c_str());
    glShaderSource(shader, static_cast<GLsizei>(strings.size()), strings.data(), nullptr);
    glCompileShader(shader);
    if (!shaderCompileFailed(shader)) return false;
    for (size_t i = 0; i < lines.size(); ++i) std::printf("%02d: %s\n", static_cast<int>(i), lines[i].c_str());
    return true;
}

} // namespace

bool shaderCompileFailed(unsigned int shader) {
    return reportFailure(shader, GL_COMPILE_STATUS, glGetShaderivCall, glGetShaderInfoLogCall);
}

bool programLinkFailed(unsigned int program) {
    return reportFailure(program, GL_LINK_STATUS, glGetProgramivCall, glGetProgramInfoLogCall);
}

unsigned int loadShaderPair(const char* vertexFile, const char* fragmentFile, const char** errorText) {
    *errorText = nullptr;
    // Both files are read before any GL object exists, so a missing file
    // leaves nothing behind.
    std::vector<std::string> vertexLines, fragmentLines;
    if (!findShaderLines(vertexFile, vertexLines) || vertexLines.empty()) {
        *errorText = "Couldn't open vertex program file!";
        return 0;
    }
    if (!findShaderLines(fragmentFile, fragmentLines) || fragmentLines.empty()) {
        *errorText = "Couldn't open fragment program file!";
        return 0;
    }
    stripLineComments(vertexLines);
    stripLineComments(fragmentLines);

    GLuint program = glCreateProgram();
    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    if (compileFailed(vertexShader, vertexLines)) {
        *errorText = "Could not compile vertex program";
        return 0;
    }
    if (compileFailed(fragmentShader, fragmentLines)) {
        *errorText = "Could not compile fragment program";
        return 0;
    }
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    if (programLinkFailed(program)) {
        *errorText = "Shaders failed to link!";
        return 0;
    }
    std::printf("%s and %s loaded and linked successfully.\n", vertexFile, fragmentFile);
    return program;
}

ShaderPair::ShaderPair(const char* vertexFile, const char* fragmentFile, const char* alertHeading,
                       bool alertGivesReason)
    : vertexFile(vertexFile), fragmentFile(fragmentFile), alertHeading(alertHeading),
      alertGivesReason(alertGivesReason) {}

unsigned int ShaderPair::program() {
    if (attempted) return loaded;
    attempted = true;
    const char* error = nullptr;
    loaded = loadShaderPair(vertexFile, fragmentFile, &error);
    if (loaded == 0) {
        std::string text = alertHeading;
        if (alertGivesReason && error) text += error;
        raiseAlert(text.c_str());
    }
    return loaded;
}

void ShaderPair::forget() {
    loaded = 0;
    attempted = false;
}

namespace {

void setUniform1(int location, float value) {
    if (location >= 0) glUniform1f(location, value);
}

void setUniform3(int location, const float value[3]) {
    if (location >= 0) glUniform3f(location, value[0], value[1], value[2]);
}

} // namespace

TimeShiftUniforms::TimeShiftUniforms(unsigned int program) {
    if (program == 0) return;
    timeOfDay = glGetUniformLocation(program, "timeOfDay");
    lightPosition = glGetUniformLocation(program, "LightPosition");
    surfaceColor = glGetUniformLocation(program, "SurfaceColor");
    warmColor = glGetUniformLocation(program, "WarmColor");
    coolColor = glGetUniformLocation(program, "CoolColor");
    diffuseWarm = glGetUniformLocation(program, "DiffuseWarm");
    diffuseCool = glGetUniformLocation(program, "DiffuseCool");
}

void TimeShiftUniforms::setHour(int hour) const { setUniform1(timeOfDay, static_cast<float>(hour)); }

void TimeShiftUniforms::setShading(const float surface[3], const float cool[3]) const {
    static const float light[3] = {0.0f, 10.0f, 4.0f};
    static const float warm[3] = {0.6f, 0.6f, 0.6f};
    setUniform3(lightPosition, light);
    setUniform3(surfaceColor, surface);
    setUniform3(warmColor, warm);
    setUniform3(coolColor, cool);
    setUniform1(diffuseWarm, 0.45f);
    setUniform1(diffuseCool, 0.45f);
}
