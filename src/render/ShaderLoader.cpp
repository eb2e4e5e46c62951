/*
 * Turns a vertex and a fragment shader file into a linked GL program and tells both standard
 * output and the caller why it could not. Text is found through the search folders, split into
 * lines, freed of line comments, compiled as one string per line and then linked. ShaderPair puts
 * a load-once memory and an alert around that path. TimeShiftUniforms looks its locations up in
 * one program, but its setters write to whichever program is current, so that same program must be
 * made current first.
 */
#include "render/ShaderLoader.h"

#include "core/Platform.h"
#include "core/StartupTimes.h"
#include "render/GL.h"
#include "render/GLCapability.h"
#include "render/RegularFile.h"
#include "render/SearchPaths.h"

#include <cstdio>

// An empty file is a success with no lines; a refused or unreadable one gives false, also with no
// lines. Callers need the return value to tell the two apart.
bool readShaderLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::vector<unsigned char> bytes;
    FileRead read = readRegularFile(path.c_str(), bytes, maxShaderFileBytes);
    // Only an oversized file is reported here. A missing one is ordinary while findShaderLines
    // goes from folder to folder.
    if (read == FileRead::tooLarge)
        std::printf("!! Shader file `%s' is larger than %zu kB: not read\n", path.c_str(), maxShaderFileBytes >> 10);
    if (read != FileRead::ok) return false;
    // Lines as getline gives them: split at line feeds, a last line without
    // one kept, nothing for the end of the file itself.
    std::string::size_type start = 0;
    const std::string text(bytes.begin(), bytes.end());
    // For "a\n\nb\n" start goes 0, 2, 3, 5 and the lines are "a", "" and "b"; at 5, the size of
    // the text, the loop ends. Without the last line feed, end becomes the size and "b" is still
    // kept.
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// Any failure, an oversized file included, moves the search on to the next folder. When nothing is
// found, lines is empty and foundAt is left as it was.
bool findShaderLines(const char* name, std::vector<std::string>& lines, std::string* foundAt) {
    if (readShaderLines(name, lines)) {
        if (foundAt) *foundAt = name;
        return true;
    }
    for (const std::string& directory : shaderSearchPaths) {
        const std::string path = directory + "/" + name;
        if (readShaderLines(path, lines)) {
            if (foundAt) *foundAt = path;
            return true;
        }
    }
    return false;
}

std::string shaderFoldersNote() {
    // Folder names can be long: a few to a line keeps the dialog narrower
    // than the screen.
    const std::string::size_type lineLength = 90;
    std::string note = "Shader files are looked for in the working directory, then in:";
    std::string line = "   ";
    for (size_t i = 0; i < shaderSearchPaths.size(); ++i) {
        const std::string item = " " + shaderSearchPaths[i] + (i + 1 < shaderSearchPaths.size() ? "," : ".");
        // A size above 3 means the line already holds a folder besides its indent. Without that
        // test a name longer than the limit would put a blank line before itself.
        if (line.size() > 3 && line.size() + item.size() > lineLength) {
            note += "\n" + line;
            line = "   ";
        }
        line += item;
    }
    return note + "\n" + line;
}

// A line that is all comment stays in the list as an empty one, so the listing compileFailed
// prints keeps the file's line positions.
void stripLineComments(std::vector<std::string>& lines) {
    for (std::string& line : lines) {
        std::string::size_type at = line.find("//");
        if (at != std::string::npos) line.erase(at);
    }
}

namespace {

using StatusQuery = void (*)(GLuint, GLenum, GLint*);
using LogQuery = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);

// True means failure, the reverse of GL's own status. The same query function fetches the status
// and then the log's length, so one body serves shaders and programs.
bool reportFailure(GLuint object, GLenum statusName, StatusQuery query, LogQuery fetchLog) {
    GLint status = 0;
    query(object, statusName, &status);
    if (status != 0) return false;
    GLint length = 0;
    query(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 0) length = 0;
    // One byte more than GL asks for, with the last set to zero below, so printf finds an end even
    // when the log is empty.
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

// On failure the source is listed after the log, numbered from 00, so the file's first line is 00.
bool compileFailed(GLuint shader, const std::vector<std::string>& lines) {
    std::vector<const GLchar*> strings;
    strings.reserve(lines.size());
    for (const std::string& line : lines) strings.push_back(line.c_str());
    // The null lengths make GL read each string up to its terminating zero. GL copies the text
    // during the call, so the pointers into lines need to hold only until it returns.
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

namespace {

// Why a file of the pair could not be used, in a line of its own.
std::string missingOrEmpty(const char* name, bool found, const std::string& foundAt) {
    if (!found) return std::string(name) + " was not found.";
    // A file found in the working directory has the bare name as its path, while one from a search
    // folder has the folder and a slash before it.
    if (foundAt == name) return std::string(name) + " is empty (in the working directory).";
    return std::string(name) + " is empty (" + foundAt + ").";
}

} // namespace

unsigned int loadShaderPair(const char* vertexFile, const char* fragmentFile, const char** errorText,
                            std::string* detail) {
    *errorText = nullptr;
    std::string unused;
    // With no detail wanted the text goes to a local string, so the failure branches below can
    // write to why without testing for null.
    std::string& why = detail ? *detail : unused;
    why.clear();
    // Both files are read before any GL object exists, so a missing file
    // leaves nothing behind.
    std::vector<std::string> vertexLines, fragmentLines;
    std::string vertexPath, fragmentPath;
    bool found = findShaderLines(vertexFile, vertexLines, &vertexPath);
    // An empty file ends the load just as a missing one does. The vertex file is checked first, so
    // when both are missing only that one is named.
    if (!found || vertexLines.empty()) {
        *errorText = "Couldn't open vertex program file!";
        why = missingOrEmpty(vertexFile, found, vertexPath);
        return 0;
    }
    found = findShaderLines(fragmentFile, fragmentLines, &fragmentPath);
    if (!found || fragmentLines.empty()) {
        *errorText = "Couldn't open fragment program file!";
        why = missingOrEmpty(fragmentFile, found, fragmentPath);
        return 0;
    }
    stripLineComments(vertexLines);
    stripLineComments(fragmentLines);

    GLuint program = glCreateProgram();
    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    if (compileFailed(vertexShader, vertexLines)) {
        *errorText = "Could not compile vertex program";
        why = vertexPath + " does not compile; the compiler's log is on standard output.";
        return 0;
    }
    if (compileFailed(fragmentShader, fragmentLines)) {
        *errorText = "Could not compile fragment program";
        why = fragmentPath + " does not compile; the compiler's log is on standard output.";
        return 0;
    }
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    if (programLinkFailed(program)) {
        *errorText = "Shaders failed to link!";
        why = vertexPath + " and " + fragmentPath + " do not link; the log is on standard output.";
        return 0;
    }
    std::printf("%s and %s loaded and linked successfully.\n", vertexFile, fragmentFile);
    return program;
}

// The pointers are kept, not the text, and are read at the first program() call. The strings must
// therefore outlive the pair, as literals do.
ShaderPair::ShaderPair(const char* vertexFile, const char* fragmentFile, const char* alertHeading,
                       bool alertGivesReason)
    : vertexFile(vertexFile), fragmentFile(fragmentFile), alertHeading(alertHeading),
      alertGivesReason(alertGivesReason) {}

unsigned int ShaderPair::program() {
    if (attempted) return loaded;
    // Set before anything can fail, so a display without shaders or a failed load is remembered
    // too, and later calls return 0 without reading files or alerting again.
    attempted = true;
    // Without shaders on this display one alert has said so for all.
    if (!shadersAvailable()) return 0;
    const char* error = nullptr;
    std::string detail;
    {
        // The block ends the timer's life with the load, before the alert is put together.
        StartupTimer timer("shader pair", std::string(vertexFile) + " + " + fragmentFile);
        loaded = loadShaderPair(vertexFile, fragmentFile, &error, &detail);
    }
    if (loaded == 0) {
        std::string text = alertHeading;
        // alertGivesReason governs only the short reason; the line naming the file is added either
        // way.
        if (alertGivesReason && error) text += error;
        if (!detail.empty()) text += "\n    " + detail;
        raiseAlert(text.c_str(), shaderFoldersNote().c_str());
    }
    return loaded;
}

// The next program() call reads the files again and, if that fails, raises the alert again.
void ShaderPair::forget() {
    loaded = 0;
    attempted = false;
}

namespace {

// A location of -1 means the uniform was not found or the program was 0. In the second case no
// program may be current, and glUniform1f would then raise a GL error.
void setUniform1(int location, float value) {
    if (location >= 0) glUniform1f(location, value);
}

void setUniform3(int location, const float value[3]) {
    if (location >= 0) glUniform3f(location, value[0], value[1], value[2]);
}

} // namespace

// The names must match the GLSL source letter for letter. GL gives -1 for a uniform the linked
// program does not use, and the setters then skip it.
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

// The hour is sent as a float because GL refuses glUniform1f for an int uniform.
void TimeShiftUniforms::setHour(int hour) const { setUniform1(timeOfDay, static_cast<float>(hour)); }

// Uniform values stay in the program until set again, so whatever is drawn next with it keeps
// these colours until another call.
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
