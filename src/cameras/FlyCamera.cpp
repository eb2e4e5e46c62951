/*
 * Flies a free eye from the mouse, the wheel and held keys. Press and drag events turn the view
 * and record the held button; idleStep then turns held keys, and a held left button, into motion
 * scaled by real time. Moves read the eye's axes from cameraMatrix, so they follow the current yaw
 * and pitch. resumeIdle has to run before stepping starts or resumes, or the time in between is
 * flown in one leap.
 */
#include "cameras/FlyCamera.h"

#include "core/Platform.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// The fly camera names itself from a counter of its own, starting at 0.
int flyCameraCounter = 0;

// The lowest mouse button held in an event state: 1 left, 2 middle, 3 right.
int heldButton(int state) {
    for (int button = 1; button <= 3; ++button)
        if (state & FL_BUTTON(button)) return button;
    return 0;
}
} // namespace

FlyCamera::FlyCamera() : PlexObject("FlyCamera", flyCameraCounter) { headlampOn = false; }

// Brings the eye to the origin first, then undoes yaw, then pitch; turning first would swing the
// view round the world's origin. The columns of the turning part are the eye's right, up and
// backward axes in the world.
void FlyCamera::cameraMatrix(Mat4& out) {
    Mat4 move, turn, tilt, moved;
    translationMatrix(move, -position.x, -position.y, -position.z);
    rotMatrix(turn, 'Y', -yaw);
    rotMatrix(tilt, 'X', -pitch);
    multiplyMatrix(move, turn, moved);
    multiplyMatrix(moved, tilt, out);
}

void FlyCamera::moveForward(float d) {
    Mat4 m;
    cameraMatrix(m);
    // The third column points backward, so going forward subtracts it: with yaw and pitch 0, a d
    // of 3 lowers position.z by 3.
    position.x -= d * m.m[2];
    position.y -= d * m.m[6];
    position.z -= d * m.m[10];
}

// Must agree with cameraMatrix, or frameSphere would back away along a line that misses the
// picture's middle.
Vec3 FlyCamera::lineOfSight() const {
    return Vec3(-std::sin(yaw) * std::cos(pitch), -std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
}

void FlyCamera::moveRelative(float a, float b, float c) {
    Mat4 m;
    cameraMatrix(m);
    position.x -= a * m.m[0] + b * m.m[1] + c * m.m[2];
    position.y -= a * m.m[4] + b * m.m[5] + c * m.m[6];
    position.z -= a * m.m[8] + b * m.m[9] + c * m.m[10];
}

bool FlyCamera::idleStep() {
    int now = static_cast<int>(realClock());
    // Unsigned subtraction keeps the elapsed time right when the clock wraps past 32 bits.
    uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(lastClock);
    lastClock = now;
    // Motion is measured in units of 30 ms of real time, whatever the speed-up.
    float t = static_cast<float>(elapsed / 30.0);
    // After 60 ms t is 2: a turn of 0.2 radians and a flight of 6.
    const float turn = 0.1f * t;
    const float fly = 3.0f * t;
    bool moved = false;

    // The tests are independent, so held inputs add up: w with the space bar flies twice as far,
    // while w with s cancels out but still reports movement.
    if (dragButton == 1) { moveForward(fly); moved = true; }
    if (isKeyDown(FL_Left)) { yaw += turn; moved = true; }
    if (isKeyDown(FL_Right)) { yaw -= turn; moved = true; }
    if (isKeyDown(FL_Up)) { pitch -= turn; moved = true; }
    if (isKeyDown(FL_Down)) { pitch += turn; moved = true; }
    if (isKeyDown(' ')) { moveForward(fly); moved = true; }
    if (isKeyDown('x')) { moveForward(-fly); moved = true; }
    if (isKeyDown(FL_KP + '8')) { moveRelative(0, -t, 0); moved = true; }
    if (isKeyDown(FL_KP + '2')) { moveRelative(0, t, 0); moved = true; }
    if (isKeyDown(FL_KP + '4')) { moveRelative(t, 0, 0); moved = true; }
    if (isKeyDown(FL_KP + '6')) { moveRelative(-t, 0, 0); moved = true; }
    if (isKeyDown(FL_KP + '5')) { moveRelative(0, 0, t); moved = true; }
    if (isKeyDown(FL_KP + '0')) { moveRelative(0, 0, -t); moved = true; }
    if (isKeyDown('d')) { moveRelative(-t, 0, 0); moved = true; }
    if (isKeyDown('a')) { moveRelative(t, 0, 0); moved = true; }
    if (isKeyDown('s')) { moveForward(-fly); moved = true; }
    if (isKeyDown('w')) { moveForward(fly); moved = true; }
    if (isKeyDown('e')) { moveRelative(0, -t, 0); moved = true; }
    if (isKeyDown('q')) { moveRelative(0, t, 0); moved = true; }
    if (isKeyDown('c')) {
        headlampOn = !headlampOn;
        return true;
    }
    return moved;
}

void FlyCamera::resumeIdle() { lastClock = static_cast<int>(realClock()); }

void FlyCamera::returnToStart() {
    position = Vec3(0.0f, 10.0f, 0.0f);
    yaw = 0.0f;
    pitch = 0.0f;
}

int FlyCamera::handleEvent(int event) {
    switch (event) {
    case FL_PUSH:
        lastMouseX = Fl::event_x();
        lastMouseY = Fl::event_y();
        // FLTK reports a pressed mouse button as the key FL_Button plus its number.
        dragButton = Fl::event_key() - FL_Button;
        return 1;
    case FL_RELEASE:
        dragButton = 0;
        return 1;
    case FL_DRAG: {
        // The button comes from the press: a key tapped during the drag
        // becomes the toolkit's last key, and the flight must go on.
        int button = dragButton ? dragButton : heldButton(Fl::event_state());
        // Without a recorded press there is no starting position to measure from, so the first
        // drag event only stores the mouse and button.
        if (dragButton != 0) {
            if (button == 1 || button == 3) {
                int dx = Fl::event_x() - lastMouseX;
                int dy = Fl::event_y() - lastMouseY;
                // Only the larger movement counts, a tie going to pitch: 10 pixels down and 4
                // across tilt by 0.1 radians and leave yaw alone.
                if (std::abs(dy) >= std::abs(dx))
                    pitch += 0.01f * dy;
                else
                    yaw -= 0.01f * dx;
            } else if (button == 2) {
                std::printf("pos of camera: {%f,%f,%f}\n", position.x, position.y, position.z);
            }
        }
        lastMouseX = Fl::event_x();
        lastMouseY = Fl::event_y();
        dragButton = button;
        return 1;
    }
    case FL_MOUSEWHEEL:
        // A turn of the wheel away from the user flies forward, towards
        // the user back, along the line of sight.
        if (Fl::event_dy() == 0) return 0;
        moveForward(-wheelStep * static_cast<float>(Fl::event_dy()));
        return 1;
    default:
        return 0;
    }
}
