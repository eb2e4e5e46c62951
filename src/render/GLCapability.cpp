/*
 * Tries out OpenGL on the X display and settles once per process whether shaders are used. The
 * trial runs on a throwaway 1x1 window and leaves no context current. The later check needs the
 * caller's context current: where shaders are lacking it clears shadersOn, then redirects epoxy's
 * function pointers, then raises the alert. Until that check has run, shadersOn still reads true.
 */
#include "render/GLCapability.h"

#include "core/Platform.h"
#include "render/GL.h"

#include <FL/x.H>
#include <epoxy/glx.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool checked = false;
bool shadersOn = true;

// Set by the error handler while the trial context is made.
bool trialFailed = false;
int trialError = 0;

// Xlib's default handler ends the process on a protocol error; this one returns, so the trial goes
// on. With several errors the last code is kept.
int recordError(Display*, XErrorEvent* event) {
    trialFailed = true;
    trialError = event->error_code;
    return 0;
}

// Stand-ins for the OpenGL 2.0 calls objects make outside the shader
// loader, with program 0 or the -1 location it gives: without OpenGL 2.0
// there may be no function behind those names at all.
void APIENTRY useNoProgram(GLuint) {}
// GL ignores uniform calls at location -1, so callers need no special case.
GLint APIENTRY noUniformLocation(GLuint, const GLchar*) { return -1; }
void APIENTRY noUniform1f(GLint, GLfloat) {}
void APIENTRY noUniform1i(GLint, GLint) {}
void APIENTRY noUniform3f(GLint, GLfloat, GLfloat, GLfloat) {}

// epoxy's GL names are macros over these pointers, so assigning them redirects callers throughout
// the process.
void withoutShaderCalls() {
    epoxy_glUseProgram = useNoProgram;
    epoxy_glGetUniformLocation = noUniformLocation;
    epoxy_glUniform1f = noUniform1f;
    epoxy_glUniform1i = noUniform1i;
    epoxy_glUniform3f = noUniform3f;
}

} // namespace

bool openGLContextWorks(std::string& why) {
    fl_open_display();
    Display* display = fl_display;
    int errorBase = 0, eventBase = 0;
    if (!display || !glXQueryExtension(display, &errorBase, &eventBase)) {
        why = "the display has no OpenGL (GLX)";
        return false;
    }
    // Depth size 1 means at least one bit; None ends the list.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, None};
    XVisualInfo* visual = glXChooseVisual(display, fl_screen, attributes);
    if (!visual) {
        why = "the display offers no OpenGL visual with a depth buffer";
        return false;
    }
    // Errors from earlier requests are delivered to the old handler first, and don't count against
    // the trial.
    XSync(display, False);
    trialFailed = false;
    XErrorHandler previous = XSetErrorHandler(recordError);
    Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes windowAttributes = {};
    // A window whose visual differs from its parent's needs a colormap of that visual, or the
    // server answers BadMatch.
    windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                                  CWColormap, &windowAttributes);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    bool current = false;
    if (context) {
        current = glXMakeCurrent(display, window, context);
        // X errors arrive late; this waits for them before trialFailed is read.
        XSync(display, False);
        current = current && !trialFailed && glXGetCurrentContext() == context;
        glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, context);
    }
    XDestroyWindow(display, window);
    XFreeColormap(display, windowAttributes.colormap);
    XFree(visual);
    // Teardown errors must also arrive while recordError is installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!context || !current) {
        char text[128] = "";
        if (trialFailed) XGetErrorText(display, trialError, text, sizeof text);
        why = std::string("the display refuses an OpenGL context") + (text[0] ? std::string(" (") + text + ")" : "");
        return false;
    }
    return true;
}

bool openGLContextWorksOrSaysWhy() {
    std::string why;
    if (openGLContextWorks(why)) return true;
    std::fprintf(stderr, "plexton: %s\n", why.c_str());
    return false;
}

// epoxy_gl_version needs a current context; the 0 also keeps currentContextRunsShaders from asking
// for GLSL.
int currentGLVersion() { return glXGetCurrentContext() ? epoxy_gl_version() : 0; }

bool currentContextRunsShaders() { return currentGLVersion() >= 20 && epoxy_glsl_version() > 0; }

// Version 14 prints as 1.4: 14 / 10 and 14 % 10.
std::string noShadersAlert(int version) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "This display's OpenGL (version %d.%d) has no shaders, which need OpenGL 2.0.\n"
                  "Everything is drawn without them, in plainer colours and light.",
                  version / 10, version % 10);
    return text;
}

void checkOpenGLOnce() {
    if (checked) return;
    // Set before the work, so a call arriving during it returns at once.
    checked = true;
    if (!glXGetCurrentContext()) {
        std::fprintf(stderr, "plexton: no OpenGL context could be made on this display\n");
        std::exit(1);
    }
    if (currentContextRunsShaders()) return;
    shadersOn = false;
    withoutShaderCalls();
    raiseAlert(noShadersAlert(currentGLVersion()).c_str());
}

bool shadersAvailable() { return shadersOn; }
