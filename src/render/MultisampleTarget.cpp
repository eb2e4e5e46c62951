/*
 * Draws go into an offscreen multisample framebuffer that is then blitted to the window's
 * framebuffer 0. bind builds the renderbuffers when the size or sample request changes and makes
 * them the target; resolve and copyDepthToWindow then move colour and depth across. Both do
 * nothing while boundSamples is 0, which is how a refused bind leaves it, so callers can fall back
 * to drawing straight to the window. Everything but forget needs a current GL context.
 */
#include "render/MultisampleTarget.h"

#include "render/GL.h"

namespace {

bool framebuffersOffered() {
    // epoxy gives the version as ten times major plus minor, so GL 2.1 reads 21 and the extension
    // decides.
    return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
}

// Blits ignore most per-fragment state, but not the scissor box.
class ScissorOff {
public:
    ScissorOff() : was(glIsEnabled(GL_SCISSOR_TEST)) {
        if (was) glDisable(GL_SCISSOR_TEST);
    }
    ~ScissorOff() {
        if (was) glEnable(GL_SCISSOR_TEST);
    }

private:
    GLboolean was;
};

} // namespace

int MultisampleTarget::bind(int newWidth, int newHeight, int samples) {
    boundSamples = 0;
    if (samples <= 0 || newWidth <= 0 || newHeight <= 0) return 0;
    // A failed try is not repeated until the size or the samples change.
    if (!tried || newWidth != width || newHeight != height || samples != asked) make(newWidth, newHeight, samples);
    if (!framebuffer) return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    boundSamples = made;
    return made;
}

void MultisampleTarget::make(int newWidth, int newHeight, int samples) {
    release();
    tried = true;
    width = newWidth;
    height = newHeight;
    // The request is kept, not the clamped count: asking 16 where the limit is 8 stores 8, and the
    // next bind with 16 still matches and rebuilds nothing.
    asked = samples;
    if (!framebuffersOffered()) return;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (most <= 0) return;
    const int storage = samples < most ? samples : most;

    GLint drawnBefore = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawnBefore);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, storage, GL_RGBA8, width, height);
    // Depth and stencil together: the bunker outlines its dish with the stencil.
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, storage, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    GLint got = 0;
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // GL_SAMPLES describes the bound draw framebuffer, so it is read before the old binding
    // returns; the driver may grant more than was requested.
    if (complete) glGetIntegerv(GL_SAMPLES, &got);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawnBefore));
    if (!complete || got <= 0) {
        release();
        // release has just cleared these through forget; without setting them again every bind
        // would retry the failed build.
        tried = true;
        width = newWidth;
        height = newHeight;
        asked = samples;
        return;
    }
    made = got;
}

void MultisampleTarget::resolve() {
    if (boundSamples == 0) return;
    ScissorOff scissorOff;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisample blit needs source and destination rectangles of equal size, so nothing is
    // scaled here.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void MultisampleTarget::copyDepthToWindow() { copyDepthToWindow(0, 0, width, height); }

void MultisampleTarget::copyDepthToWindow(int x, int y, int w, int h) {
    if (boundSamples == 0 || !framebuffer) return;
    ScissorOff scissorOff;
    GLint drawnBefore = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawnBefore);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Unlike resolve, this puts the draw binding back, so drawing can go on where it was.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawnBefore));
}

// Drops the names without any GL call, which suits a context that is already gone; release deletes
// them first.
void MultisampleTarget::forget() {
    framebuffer = colour = depthStencil = 0;
    width = height = asked = made = boundSamples = 0;
    tried = false;
}

void MultisampleTarget::release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (depthStencil) glDeleteRenderbuffers(1, &depthStencil);
    forget();
}
