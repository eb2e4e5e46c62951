// A hand-driven real clock and keyboard for camera and view tests.
#pragma once

#include "core/Platform.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <set>

struct FakeInput {
    static uint32_t& now() {
        static uint32_t value = 0;
        return value;
    }
    static std::set<int>& held() {
        static std::set<int> keys;
        return keys;
    }
    static uint32_t clock() { return now(); }
    static bool keyDown(int key) { return held().count(key) != 0; }

    FakeInput() {
        now() = 0;
        held().clear();
        setClockSource(clock);
        setKeySource(keyDown);
        setKeyboardFocused(true);
    }
    ~FakeInput() {
        setClockSource(nullptr);
        setKeySource(nullptr);
        setKeyboardFocused(true);
    }

    // Sets what Fl::event_x(), event_y(), event_key() and the button bits of
    // event_state() report for the next event handed to a camera; button 1
    // left, 2 middle, 3 right, 0 none held.
    static void mouse(int x, int y, int button) {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_keysym = FL_Button + button;
        Fl::e_state = button ? FL_BUTTON(button) : 0;
    }
};
