#include "app/KeyboardFocus.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#if defined(_WIN32) || defined(__APPLE__)

// These systems tell the toolkit when the application loses the keyboard.
bool windowHoldsKeyboard(Fl_Window* window) {
    Fl_Widget* focus = Fl::focus();
    return window && window->shown() && focus && focus->top_window() == window;
}

#else

bool windowHoldsKeyboard(Fl_Window* window) {
    if (!window || !window->shown() || !fl_display) return false;
    Window top = fl_xid(window);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(fl_display, &focus, &revert);
    if (focus == None) return false;

    Window root = RootWindow(fl_display, fl_screen);
    if (focus == PointerRoot || focus == root) {
        // Keys go to whichever window is under the pointer.
        Window pointerRoot = None, child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(fl_display, top, &pointerRoot, &child, &rootX, &rootY, &x, &y, &buttons)) return false;
        return x >= 0 && y >= 0 && x < window->w() && y < window->h();
    }

    // The focus is on one of the toolkit's windows (the view is a subwindow
    // with its own X window) or on someone else's.
    Fl_Window* focused = fl_find(focus);
    return focused && focused->top_window() == window;
}

#endif
