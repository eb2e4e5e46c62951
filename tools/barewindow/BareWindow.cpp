// plexton-bare-window: the least an FLTK program shows with OpenGL, to time
// Plexton's start against. One Fl_Gl_Window of the view's size with the
// view's visual mode, one triangle, and out once that first frame is on the
// screen, printing when that was on the monotonic clock, as Plexton does
// with PLEXTON_QUIT_AFTER_FIRST_FRAME set; plexton-bench --first-frame
// starts both and compares. It links only FLTK and OpenGL.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/gl.h>

#include <chrono>
#include <cstdio>

namespace {

class BareWindow : public Fl_Gl_Window {
public:
    bool drawn = false;

    BareWindow(int w, int h, const char* title) : Fl_Gl_Window(w, h, title) {
        // As the town's view asks for its window.
        mode(FL_DOUBLE | FL_ALPHA | FL_DEPTH | FL_STENCIL);
    }

    void draw() override {
        glViewport(0, 0, pixel_w(), pixel_h());
        glClearColor(0.7f, 0.7f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        glColor3f(0.8f, 0.3f, 0.2f);
        glVertex2f(-0.6f, -0.5f);
        glVertex2f(0.6f, -0.5f);
        glVertex2f(0.0f, 0.6f);
        glEnd();
        drawn = true;
    }
};

} // namespace

int main() {
    // The size of the town's view in Plexton's window.
    BareWindow window(760, 605, "Plexton bare window");
    window.show();
    // Each event (the window's first expose among them) is drawn at once:
    // the toolkit swaps the buffers right after draw.
    while (!window.drawn) {
        if (!window.shown()) return 1;
        Fl::wait();
        Fl::flush();
    }
    window.make_current();
    glFinish();
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::printf("first frame shown at %.3f ms of the monotonic clock\n", now);
    return 0;
}
