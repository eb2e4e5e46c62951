// Whether the windowing system sends a window the keyboard.
#pragma once

class Fl_Window;

// True while key presses go to this top-level window: it (or one of its
// subwindows) has the input focus, or the focus follows the pointer, as on
// a display without a window manager, and the pointer is over it.
bool windowHoldsKeyboard(Fl_Window* window);
