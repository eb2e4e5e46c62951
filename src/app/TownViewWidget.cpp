#include "app/TownViewWidget.h"

#include "app/BuildMode.h"
#include "app/ControlPanel.h"
#include "app/KeyboardFocus.h"
#include "app/Screenshot.h"
#include "app/StatsOverlay.h"
#include "app/ViewFraming.h"
#include "app/ViewNotes.h"
#include "core/Platform.h"
#include "render/DayLight.h"
#include "core/StartupTimes.h"
#include "objects/HeightMap.h"
#include "render/DrawWorld.h"
#include "render/Highlight.h"
#include "render/Sky.h"
#include "render/GLCapability.h"
#include "render/GL.h"
#include "render/ShaderLoader.h"
#include "render/SnapGrid.h"
#include "render/SwapInterval.h"
#include "render/Texture.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

int viewSamples = 4;
bool viewChoosesSamples = false;

namespace {

// Frames come at the pace the view's pacer chooses, at most once per display
// refresh, and where the driver offers it the swap waits for the refresh as
// well. A timer, not the idle callback, so the program sleeps between frames.
void frameCallback(void* data) {
    TownViewWidget* view = static_cast<TownViewWidget*>(data);
    Fl::repeat_timeout(view->stepPeriod(), frameCallback, data);
    view->advanceClock();
}

// Input for a view resting between slow steps: the next step comes at once.
void wakeView(void* data) {
    TownViewWidget* view = static_cast<TownViewWidget*>(data);
    if (view->stillSteps < TownViewWidget::stepsBeforeResting) return;
    view->stillSteps = 0;
    Fl::remove_timeout(frameCallback, data);
    Fl::add_timeout(0.0, frameCallback, data);
}

void showAlertsCallback(void*) { showPendingAlerts(); }

// Notes are windows of their own, so they are shown after the frame, not
// from inside the drawing.
void showScreenshotNote(void* data) {
    TownViewWidget* view = static_cast<TownViewWidget*>(data);
    if (view->panel) view->panel->notes->showNotice(view->screenshotMessage, 4.0);
}

// The damage bit the view uses for its own redraw requests.
const uchar redrawDamage = 1;

// At 180 degrees the projection squeezes the whole world onto one point
// and the picture is one flat colour; the slider's widest setting draws
// one degree short of that, so it still shows the town.
const float widestFieldOfView = 179.0f;

void setLight(GLenum light, GLenum name, float a, float b, float c, float d) {
    const float value[4] = {a, b, c, d};
    glLightfv(light, name, value);
}

// The ground plane under everything, out to the horizon. Drawn after the
// opaque objects, so that where they cover it (the terrain hides most of it)
// its pixels fail the depth test before they are shaded. It wears the
// terrain's picture, once every 50 units on the same grid as the terrain's
// cells and in the terrain's grey, so the ground runs on past the terrain's
// edge with no seam. With "textured ground" off, or without the picture, it
// is plain: the picture's mean colour under the terrain's grey, as the
// terrain looks from afar. It is drawn without a program, whatever the
// objects before it left bound; their program, texture, texturing and
// polygon offset are put back for the see-through objects drawn after it,
// which send their own colours.
void drawGround(const Vec3& eye, bool textured) {
    GLint programBefore = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glUseProgram(0);
    const TextureRecord* picture = textured ? useTexture("ground.png", true, true) : nullptr;
    if (picture) {
        glEnable(GL_TEXTURE_2D);
        glColor3f(0.6f, 0.6f, 0.6f);
    } else {
        glDisable(GL_TEXTURE_2D);
        const Color4 plain(46.0f, 70.0f, 28.0f, 1.0f);
        glColor4fv(plain.data());
    }
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 10.0f);
    drawGroundPlane(eye, -1.0f, heightMapCellSize);
    glPopAttrib();
    glUseProgram(static_cast<GLuint>(programBefore));
}

} // namespace

TownViewWidget::TownViewWidget(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label), clock(realClock()), pacer(viewSamples, !viewChoosesSamples) {
    // Single-sampled: samples are drawn offscreen, so they can change while
    // the program runs. The stencil buffer lets the bunker outline its dish.
    mode(FL_DOUBLE | FL_ALPHA | FL_DEPTH | FL_STENCIL);
    countInputEvents();
    onInputEvent(wakeView, this);
    Fl::add_timeout(pacer.framePeriodSeconds(), frameCallback, this);
}

double TownViewWidget::stepPeriod() const {
    return stillSteps >= stepsBeforeResting ? restingPeriod : pacer.framePeriodSeconds();
}

TownViewWidget::~TownViewWidget() {
    forgetInputEvent(this);
    Fl::remove_timeout(frameCallback, this);
    Fl::remove_timeout(showAlertsCallback);
    Fl::remove_timeout(showScreenshotNote, this);
}

void TownViewWidget::resize(int x, int y, int w, int h) {
    Fl_Gl_Window::resize(x, y, w, h);
    if (panel) panel->notes->place();
    if (panel && panel->stats) panel->stats->place();
    placeBuildCameraNotes(*this);
}

PlexObject* TownViewWidget::chooseCamera() {
    if (!panel) return defaultCamera;
    int line = panel->viewList->value();
    if (line > 0) {
        PlexObject* chosen = static_cast<PlexObject*>(panel->viewList->data(line));
        if (panel->followButton->value()) {
            followCamera.target = chosen;
            return &followCamera;
        }
        return chosen;
    }
    line = panel->sightsList->value();
    if (line > 0) {
        sightCamera.target = static_cast<PlexObject*>(panel->sightsList->data(line));
        return &sightCamera;
    }
    return defaultCamera;
}

void TownViewWidget::fillDrawContext(DrawContext& context) {
    context.camera = chooseCamera();
    context.skipOutOfSight = skipOutOfSight;
    context.simplerFarAway = simplerFarAway;
    // The first frame shows sooner for loading only what it shows; the next
    // one loads the rest.
    context.loadUnseen = firstFrameDrawn;
    if (!panel) return;
    context.timeOfDay = static_cast<int>(panel->timeOfDaySlider->value());
    context.backfaceCull = panel->backfaceCullButton->value();
    context.texturedGround = panel->texturedGroundButton->value();
}

bool TownViewWidget::holdsKeyboard() {
    // A control the user tabbed to keeps the keys it uses.
    Fl_Widget* focus = Fl::focus();
    if (focus && focus != this && focus != window()) return false;
    return top_window() && windowHoldsKeyboard(top_window());
}

void TownViewWidget::advanceClock() {
    BuildMode* build = panel ? panel->build : nullptr;
    keyboardStepBegins();
    // In build mode Ctrl or Shift and a letter make a command, not a flight.
    const bool commandHeld = build && build->active() &&
                             (isKeyDown(FL_Control_L) || isKeyDown(FL_Control_R) || isKeyDown(FL_Shift_L) ||
                              isKeyDown(FL_Shift_R));
    setKeyboardFocused(holdsKeyboard());
    keepBuildCameraNotes(*this);
    if (commandHeld) setKeyboardFocused(false);
    if (build) build->step();
    PlexObject* camera = chooseCamera();
    if (camera != idleCamera) {
        // Time spent away from this camera is not its motion.
        if (camera) camera->resumeIdle();
        idleCamera = camera;
    }
    if (camera) camera->idleStep();
    keyboardStepEnded();

    double speedup = panel ? panel->speedupSlider->value() : 1.0;
    if (firstFrameDrawn) clock.advance(realClock(), speedup, worldObjects);
    // Every frame is drawn here, only where someone can see it and only when
    // it would show something new (or load what the first frame left out);
    // the clock runs on while the window is hidden or iconified.
    if (visible_r() && (!unseenLoaded || !sameFrame(frameKey(), shownFrame))) {
        damage(redrawDamage);
        stillSteps = 0;
    } else {
        // No frame asked for: until the next, the pacer measures nothing.
        pacer.paused();
        if (stillSteps < stepsBeforeResting) ++stillSteps;
    }
}

FrameKey TownViewWidget::frameKey() {
    FrameKey key;
    PlexObject* camera = chooseCamera();
    key.camera = camera;
    identityMatrix(key.viewing);
    if (camera) {
        camera->cameraMatrix(key.viewing);
        key.headlamp = camera->headlampOn;
    }
    key.simulatedTime = clock.simulatedTime;
    key.events = inputEventCount();
    key.build = panel && panel->build ? panel->build->version() : 0;
    key.width = pixel_w();
    key.height = pixel_h();
    return key;
}

ViewSetup TownViewWidget::viewSetup(bool pixels) {
    ViewSetup shape;
    identityMatrix(shape.viewing);
    if (PlexObject* camera = chooseCamera()) camera->cameraMatrix(shape.viewing);
    shape.fieldOfView = std::min(panel ? static_cast<float>(panel->fovSlider->value()) : 45.0f, widestFieldOfView);
    shape.width = pixels ? pixel_w() : w();
    shape.height = pixels ? pixel_h() : h();
    return shape;
}

int TownViewWidget::handle(int event) {
    if (event == FL_KEYDOWN || event == FL_SHORTCUT) {
        // Ctrl and a key, and in build mode Shift and a key, make a command:
        // the key flies nothing until it is let go, whenever Ctrl goes up.
        const bool building = panel && panel->build && panel->build->active();
        if (Fl::event_state(FL_CTRL) || (building && Fl::event_state(FL_SHIFT))) keyTakenByCommand(Fl::event_key());
    }
    // The program's own keys work wherever the keyboard is in the window:
    // a control that has no use for them passes them on as shortcuts.
    if ((event == FL_KEYDOWN || event == FL_SHORTCUT) && panel && handleProgramKey(*panel, Fl::event_key())) return 1;
    switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
        return 1;
    case FL_KEYDOWN:
    case FL_KEYUP:
        // Cameras poll the held keys in their idle step instead; taking the
        // keys here keeps them from the controls. Tab moves on to them.
        return Fl::event_key() == FL_Tab ? 0 : 1;
    case FL_SHOW:
        Fl_Gl_Window::handle(event);
        return 1;
    default: {
        // A click in the view gives it the keyboard.
        if (event == FL_PUSH && Fl::focus() != this) take_focus();
        // In build mode the middle button, Alt and the left one, and the
        // wheel move the camera round what is built; the left button picks
        // and drags; both follow the pointer.
        const bool motion = event == FL_ENTER || event == FL_MOVE || event == FL_LEAVE;
        if (buildMode && !motion && handleBuildCameraEvent(*this, event)) return 1;
        const int used = panel && panel->build ? panel->build->handleViewEvent(event) : 0;
        if (buildMode && motion) handleBuildCameraEvent(*this, event);
        if (used) return used;
        if (buildMode && motion) return 1;
        // What the camera changes shows in the next paced frame.
        PlexObject* camera = chooseCamera();
        return camera ? camera->handleEvent(event) : 0;
    }
    }
}

void TownViewWidget::draw() {
    StartupTimer firstFrame(firstFrameDrawn ? nullptr : "first frame", "drawn");
    DrawContext context;
    fillDrawContext(context);

    if (!context_valid()) {
        // Shaders sample texture 0 when nothing else is bound. One white
        // texel in this context's empty texture object keeps untextured
        // things their own colour, with a program current or without.
        // Some drivers share the empty texture object between contexts;
        // then it is filled once, and filling it again while another
        // context still uses it can stall.
        static const unsigned char white[4] = {255, 255, 255, 255};
        glBindTexture(GL_TEXTURE_2D, 0);
        GLint filledWidth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &filledWidth);
        if (filledWidth != 1) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        }
        syncSwapsToRefresh(true);
        // A new context has none of the old one's framebuffers.
        multisample.forget();
        if (!firstFrameDrawn && softwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
            pacer.startWithoutSamples(softwareSamplesCost);
            pacer.startWithoutShadows(softwareShadowsCost);
        }
        context_valid(1);
    }
    // What the display's OpenGL offers is known before the first shader call.
    checkOpenGLOnce();
    multisample.bind(pixel_w(), pixel_h(), pacer.samples());

    context.defaultProgram = shader.program();

    glEnable(GL_TEXTURE_2D);
    if (context.backfaceCull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);

    glMatrixMode(GL_PROJECTION);
    glViewport(0, 0, pixel_w(), pixel_h());
    glLoadIdentity();

    setLight(GL_LIGHT2, GL_AMBIENT, 0.2f, 0.2f, 0.2f, 0.2f);
    setLight(GL_LIGHT2, GL_DIFFUSE, 1, 1, 1, 1);
    setLight(GL_LIGHT2, GL_SPECULAR, 1, 1, 1, 1);
    glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 25.0f);

    const ViewShape shape = viewShape(*this);
    gluPerspective(shape.fieldOfView, static_cast<double>(w()) / static_cast<double>(h()), shape.nearPlane,
                   shape.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // Light 1, the headlamp, in eye coordinates: it sits at the eye.
    glPushMatrix();
    glLoadIdentity();
    setLight(GL_LIGHT1, GL_AMBIENT, 0.2f, 0.2f, 0.2f, 0.2f);
    setLight(GL_LIGHT1, GL_DIFFUSE, 1, 1, 1, 1);
    setLight(GL_LIGHT1, GL_SPECULAR, 1, 1, 1, 1);
    setLight(GL_LIGHT1, GL_POSITION, 0, 0, 0, 1);
    // Light 2 stays where it starts in a new context until the saucer
    // places it, so a town without one looks the same whatever came before.
    setLight(GL_LIGHT2, GL_POSITION, 0, 0, 1, 0);
    glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 10.0f);
    const float ahead[3] = {0.0f, 0.0f, -1.0f};
    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, ahead);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    if (context.camera && context.camera->headlampOn)
        glEnable(GL_LIGHT1);
    else
        glDisable(GL_LIGHT1);
    glEnable(GL_LIGHT2);
    glEnable(GL_COLOR_MATERIAL);
    glPopMatrix();

    Mat4 viewing;
    identityMatrix(viewing);
    if (context.camera) context.camera->cameraMatrix(viewing);
    glMultMatrixf(viewing.m);
    // The frame's lights are placed once, before any pass, so every draw of
    // the frame sees them where they are now: the hour's light, the saucer's
    // spot and whatever else the objects carry, in the world through this
    // frame's viewing matrix (turning the camera does not move them).
    const DayLight light = dayLightForHour(context.timeOfDay);
    applyDayLight(light);
    const float downwards[3] = {0.0f, -1.0f, 0.0f};
    glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, downwards);
    placeWorldLights(worldObjects, viewing);
    const bool sunShadows = light.sunCastsShadows() && pacer.shadows();
    shadows.drawSunDepth(worldObjects, context, sunShadows ? light.sunDirection : Vec3());
    applyHaze(light, viewing);
    float hazeStart = 0.0f;
    hazeDistances(eyeOfViewing(viewing).y, hazeStart, context.hazeEnd);
    glEnable(GL_NORMALIZE);

    glClearColor(light.skyHorizon[0], light.skyHorizon[1], light.skyHorizon[2], 1.0f);
    // The stencil too, which the bunkers mark their dishes in.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawSky(light, viewing);

    drawObjects(worldObjects, context);
    drawGround(eyeOfViewing(viewing), context.texturedGround != 0);
    shadows.darkenShade();
    if (buildMode) drawSnapGrid(eyeOfViewing(viewing));
    drawObjectsAfter(worldObjects, context);
    if (!selection.empty() || !hoveredObjects.empty()) {
        const ViewSetup shape = viewSetup(true);
        drawHighlight(hoveredObjects, hoveredTint, context, shape);
        drawHighlight(selection, selectedTint, context, shape);
    }
    multisample.resolve();
    shownFrame = frameKey();
    ++framesDrawn;
    if (firstFrameDrawn) pacer.frameDrawn(processCpuMilliseconds(), steadyMilliseconds());

    lastDrawClock = realClock();
    frameFinished(*this, context, lastDrawClock);

    // The picture as drawn, before any note covers it.
    if (screenshotRequested) {
        screenshotRequested = false;
        if (saveScreenshot(pixel_w(), pixel_h(), screenshotMessage)) {
            std::printf("Saved screenshot %s\n", screenshotMessage.c_str());
            screenshotMessage = "Saved " + screenshotMessage;
        } else {
            std::fprintf(stderr, "%s\n", screenshotMessage.c_str());
        }
        Fl::add_timeout(0.0, showScreenshotNote, this);
    }

    if (!firstFrameDrawn) {
        // The first frame loads the textures and shaders of what it shows,
        // the second those of everything else; the simulation and the
        // cameras start once the first is on the screen, and go on from
        // where the second left them, or the world would lurch forward by
        // the loading time.
        firstFrameDrawn = true;
        clock.restartAt(lastDrawClock);
        idleCamera = nullptr;
    } else if (!unseenLoaded) {
        unseenLoaded = true;
        clock.restartAt(lastDrawClock);
    }

    if (alertsPending() && !Fl::has_timeout(showAlertsCallback)) Fl::add_timeout(0.0, showAlertsCallback);
}
