/*
 * Draws a stored list of text lines in an FLTK box, one every 13 pixels from the top; new text is
 * stored first and drawn at the next redraw.
 */
#include "app/SelectionBox.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace {

const int textSize = 11;
const int lineHeight = 13;

} // namespace

SelectionBox::SelectionBox(int x, int y, int w, int h) : Fl_Widget(x, y, w, h, "") {
    box(FL_THIN_DOWN_BOX);
    align(FL_ALIGN_INSIDE);
    color(FL_BACKGROUND_COLOR);
}

void SelectionBox::show(const std::vector<std::string>& lines) {
    if (lines == shown) return;
    shown = lines;
    redraw();
}

void SelectionBox::draw() {
    draw_box();
    const int left = x() + Fl::box_dx(box()) + 3, top = y() + Fl::box_dy(box()) + 1;
    const int width = w() - Fl::box_dw(box()) - 6, height = h() - Fl::box_dh(box()) - 2;
    // With a one-pixel border, a box 56 high leaves 52 here, four lines of 13; the clip cuts off a
    // fifth.
    fl_push_clip(left, top, width, height);
    fl_font(FL_HELVETICA, textSize);
    fl_color(FL_FOREGROUND_COLOR);
    for (size_t i = 0; i < shown.size(); ++i)
        fl_draw(shown[i].c_str(), left, top + static_cast<int>(i) * lineHeight, width, lineHeight,
                FL_ALIGN_LEFT | FL_ALIGN_CLIP, static_cast<Fl_Image*>(nullptr), 0);
    fl_pop_clip();
}
