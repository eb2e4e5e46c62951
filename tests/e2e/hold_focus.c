/* Another X client that takes the keyboard: maps a small window away from
   the program's, gives it the input focus, prints its id and keeps it until
   killed. Usage: hold_focus */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    Window window = XCreateSimpleWindow(display, root, 1100, 850, 100, 100, 0, 0, 0xffffff);
    XStoreName(display, window, "focus holder");
    XSelectInput(display, window, StructureNotifyMask | KeyPressMask);
    XMapWindow(display, window);
    XEvent event;
    do XNextEvent(display, &event);
    while (event.type != MapNotify);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    printf("0x%lx\n", (unsigned long)window);
    fflush(stdout);
    for (;;) XNextEvent(display, &event);
}
