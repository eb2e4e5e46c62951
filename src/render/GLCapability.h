// What the display's OpenGL offers, asked before the first shader call.
// Shaders need OpenGL 2.0; without it everything is drawn through the fixed
// pipeline, as objects whose shader files are missing always are.
#pragma once

#include <string>

// Whether a context can be made on the display at all. Called before the
// main window shows, with the toolkit's display open: it makes a small
// context of its own and throws it away. False with the reason in why (no
// GLX, no visual, a context the server refuses).
bool openGLContextWorks(std::string& why);
// The same, saying why in one line on standard error when it does not.
bool openGLContextWorksOrSaysWhy();

// The version of the current context as major * 10 + minor (20 for 2.0),
// and whether it runs shaders: OpenGL 2.0 and a GLSL version.
int currentGLVersion();
bool currentContextRunsShaders();

// Called by the view with its context current, before anything is drawn;
// does its work once per process:
//   - no current context: one line on standard error and exit status 1;
//   - no shaders: one alert saying so, every shader pair gives up without
//     its own alert, and the shader calls the objects still make with
//     program 0 (glUseProgram(0), uniform lookups) do nothing.
void checkOpenGLOnce();

// False once checkOpenGLOnce found the context without shaders.
bool shadersAvailable();

// The alert shown for a context without shaders, for the given version.
std::string noShadersAlert(int version);
