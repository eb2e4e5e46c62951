/* Takes pictures of a window, quickly, for as long as asked: each a binary
   PPM named by the milliseconds since the start, so a check can tell when
   the window first showed a change without the cost of a picture tool in
   between. Usage: grab_window WINDOW-ID FOLDER MILLISECONDS [GAP-MS] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static int save(Display* display, Window window, const char* folder, long long elapsed) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 0;
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                              AllPlanes, ZPixmap);
    if (!image) return 0;
    char name[4096];
    snprintf(name, sizeof name, "%s/%06lld.ppm", folder, elapsed);
    FILE* out = fopen(name, "wb");
    if (!out) {
        XDestroyImage(image);
        return 0;
    }
    fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char rgb[3] = {(unsigned char)((pixel & image->red_mask) >> 16),
                                    (unsigned char)((pixel & image->green_mask) >> 8),
                                    (unsigned char)(pixel & image->blue_mask)};
            fwrite(rgb, 1, 3, out);
        }
    fclose(out);
    XDestroyImage(image);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        fprintf(stderr, "usage: %s WINDOW-ID FOLDER MILLISECONDS [GAP-MS]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[1], NULL, 0);
    const long long span = atoll(argv[3]), gap = argc == 5 ? atoll(argv[4]) : 100;
    const long long start = nowMs();
    int pictures = 0;
    for (long long elapsed = 0; elapsed <= span; elapsed = nowMs() - start) {
        pictures += save(display, window, argv[2], elapsed);
        struct timespec pause = {0, (long)(gap * 1000000)};
        nanosleep(&pause, NULL);
    }
    XCloseDisplay(display);
    return pictures > 0 ? 0 : 1;
}
