// An offscreen picture with several samples per pixel. The view draws a
// frame into it and then resolves it into the window's back buffer. A
// window's visual is fixed when the window is made, so drawing the samples
// here lets the view change them while the program runs; the window itself
// stays single-sampled.
#pragma once

class MultisampleTarget {
public:
    // Makes the target current for drawing, width x height pixels with the
    // samples per pixel asked for (the driver may give more), made or remade
    // when the size or the samples change. Returns the samples per pixel the
    // frame is drawn with. 0 when asked for none, or when the driver has no
    // such framebuffers: then the window's own buffer stays current.
    int bind(int width, int height, int samples);
    // Averages the samples into the window's back buffer and makes the
    // window's buffer current again. Does nothing unless bind gave samples.
    void resolve();
    // The nearest sample's depth of the last frame into the window's depth
    // buffer, for reading back; only what reads the window's depth needs it.
    void copyDepthToWindow();
    // The same for a rectangle of pixels (x, y from the bottom left).
    void copyDepthToWindow(int x, int y, int width, int height);
    // The samples per pixel of the last bind.
    int samples() const { return boundSamples; }
    // The GL objects belonged to a context that is gone: start afresh
    // without deleting them.
    void forget();
    // Deletes the GL objects; needs their context current.
    void release();

private:
    unsigned int framebuffer = 0, colour = 0, depthStencil = 0;
    // The last size and samples tried, and the samples the driver gave.
    int width = 0, height = 0, asked = 0, made = 0;
    bool tried = false;
    int boundSamples = 0;

    void make(int width, int height, int samples);
};
