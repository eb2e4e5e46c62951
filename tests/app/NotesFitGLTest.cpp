// The keys table (F1) and the figures' box (F3) on the real main window,
// resized through the display from its least size to 3840x2160: every text
// lies whole inside its box, the box inside the view, and the box is no
// larger than its text needs. Where the box lies on the display's screen
// its letters are read back: every row drawn, none running into the border.
// gtest first: Xlib's None macro would clash with a gtest name.
#include <gtest/gtest.h>

#include "app/ControlPanel.h"
#include "app/FrameStats.h"
#include "app/StatsOverlay.h"
#include "app/TownViewWidget.h"
#include "app/ViewNotes.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

struct Box {
    int x, y, w, h;
    bool inside(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

Box boxOf(const Fl_Widget* widget) { return Box{widget->x(), widget->y(), widget->w(), widget->h()}; }

// Places and sizes the top-level window through the X server and waits
// until the toolkit has taken both in.
void placeThroughDisplay(Fl_Double_Window* window, int x, int y, int width, int height) {
    XMoveResizeWindow(fl_display, fl_xid(window), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(fl_display, False);
    for (int i = 0; i < 300 && (window->w() != width || window->h() != height || window->x() != x || window->y() != y);
         ++i)
        Fl::wait(0.01);
    for (int i = 0; i < 10; ++i) Fl::wait(0.01);
    Fl::flush();
    XSync(fl_display, False);
}

// The room a text takes at a font size, wrapped at wrapWidth unless 0.
void measuredAt(int size, const char* text, int wrapWidth, int& w, int& h) {
    fl_font(FL_HELVETICA, size);
    w = wrapWidth;
    h = 0;
    fl_measure(text, w, h, 0);
}

// A note's subwindow as the display shows it, and its letters: the pixels
// much brighter than the box's dark blue.
class ShownNote {
public:
    // beforeLook puts back what the note must show: the view's own frames
    // change the figures while the loop waits.
    ShownNote(Fl_Window* note, const std::function<void()>& beforeLook) {
        for (int look = 0; look < 300 && !image; ++look) {
            Fl::wait(0.01);
            beforeLook();
            Fl::flush();
            XSync(fl_display, False);
            XWindowAttributes attributes;
            if (XGetWindowAttributes(fl_display, fl_xid(note), &attributes) && attributes.map_state == IsViewable)
                image = XGetImage(fl_display, fl_xid(note), 0, 0, static_cast<unsigned>(note->w()),
                                  static_cast<unsigned>(note->h()), AllPlanes, ZPixmap);
        }
    }
    ~ShownNote() {
        if (image) XDestroyImage(image);
    }
    bool read() const { return image != nullptr; }
    // Letter pixels in a rectangle of the note (x, y from its top left).
    int letters(int x, int y, int w, int h) const {
        int count = 0;
        for (int row = std::max(y, 0); row < std::min(y + h, image->height); ++row)
            for (int column = std::max(x, 0); column < std::min(x + w, image->width); ++column) {
                const unsigned long pixel = XGetPixel(image, column, row);
                const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
                if (r + g + b > 400) ++count;
            }
        return count;
    }
    // Letter pixels in the band just inside the border, where a text cut by
    // the box's edge would run.
    int lettersAtTheEdge(int band) const {
        const int w = image->width, h = image->height;
        return letters(1, 1, w - 2, band) + letters(1, h - 1 - band, w - 2, band) + letters(1, 1, band, h - 2) +
               letters(w - 1 - band, 1, band, h - 2);
    }

private:
    XImage* image = nullptr;
};

// Figures with every line, the longest numbers the box shows.
void showLongFigures(StatsOverlay& stats) {
    FrameStats frames;
    frames.frameDrawn(0);
    for (uint32_t t = 1; t <= 600; ++t) frames.frameDrawn(t);
    const ViewFigures figures{&frames, 24, 359999999u, 2000, 2000, 144.0, 32, true, true, true};
    stats.update(figures);
}

class NotesFit : public ShippedShadersTest {};

TEST_F(NotesFit, TheKeysTableAndTheFiguresFitTheirTextAtEverySize) {
    ViewHarness harness;
    ControlPanel* panel = harness.panel;
    Fl_Double_Window* window = panel->window;
    XSizeHints hints;
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(fl_display, fl_xid(window), &hints, &supplied));
    ASSERT_TRUE(hints.flags & PMinSize);
    int screenX, screenY, screenW, screenH;
    Fl::screen_xywh(screenX, screenY, screenW, screenH);

    panel->notes->toggleKeys();
    panel->stats->toggle();
    ASSERT_TRUE(panel->notes->keysShown());
    ASSERT_TRUE(panel->stats->shown());
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {
        {"the least size", hints.min_width, hints.min_height},
        {"640x480", 640, 480},
        {"the first size", 931, 616},
        {"1920x1080", 1920, 1080},
        {"3840x2160", 3840, 2160},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        placeThroughDisplay(window, 0, 0, size.width, size.height);
        showLongFigures(*panel->stats);
        const Box view = boxOf(panel->view);

        // The keys table: each text fits its place, each place lies in the
        // box, the box in the view, and the box ends where its text does.
        Fl_Window* keys = panel->notes->keysWindow();
        ASSERT_NE(keys, nullptr);
        const Box keysBox = boxOf(keys);
        EXPECT_TRUE(keysBox.inside(view)) << "the keys table runs off the view";
        const KeysTableLayout& table = panel->notes->keysTable();
        ASSERT_EQ(static_cast<int>(table.keys.size()), keyRowCount);
        int textRight = 0, textBottom = 0;
        for (int i = 0; i < keyRowCount; ++i) {
            const struct {
                const char* text;
                const NoteCell& cell;
            } texts[] = {{keyRows[i].keys, table.keys[i]}, {keyRows[i].action, table.actions[i]}};
            for (const auto& t : texts) {
                int w, h;
                measuredAt(table.fontSize, t.text, t.cell.w, w, h);
                EXPECT_LE(w, t.cell.w) << "\"" << t.text << "\" is wider than its place";
                EXPECT_LE(h, t.cell.h) << "\"" << t.text << "\" is taller than its place";
                EXPECT_TRUE((Box{t.cell.x, t.cell.y, t.cell.w, t.cell.h}.inside(Box{0, 0, keysBox.w, keysBox.h})))
                    << "\"" << t.text << "\" lies outside the box";
                textRight = std::max(textRight, t.cell.x + w);
                textBottom = std::max(textBottom, t.cell.y + h);
            }
        }
        EXPECT_LE(keysBox.w - textRight, 3 * table.fontSize) << "the table is far wider than its text";
        EXPECT_LE(keysBox.h - textBottom, 3 * table.fontSize) << "the table is far taller than its text";
        EXPECT_GE(table.fontSize, 8);

        // The figures: every line fits the box, which holds nothing else.
        Fl_Window* figures = panel->stats->boxWindow();
        ASSERT_NE(figures, nullptr);
        const Box figuresBox = boxOf(figures);
        EXPECT_TRUE(figuresBox.inside(view)) << "the figures run off the view";
        const int inner = figuresBox.w - 12;
        int w, h;
        measuredAt(panel->stats->fontSize(), panel->stats->text(), panel->stats->wrapped() ? inner : 0, w, h);
        EXPECT_LE(w, inner) << "a line of the figures is cut";
        EXPECT_LE(h, figuresBox.h - 12) << "the last line of the figures is cut";
        EXPECT_LE(figuresBox.w - 12 - w, 3 * panel->stats->fontSize()) << "the figures' box is far wider than its text";
        EXPECT_LE(figuresBox.h - 12 - h, panel->stats->fontSize()) << "the figures' box is far taller than its text";

        // Read back where the display shows it, alone, the window moved so
        // that the box is on the screen.
        for (Fl_Window* note : {keys, figures}) {
            const bool isTable = note == keys;
            (isTable ? figures : keys)->hide();
            note->show();
            const int fromX = std::min(0, screenW - (note->x() + note->w()));
            const int fromY = std::min(0, screenH - (note->y() + note->h()));
            placeThroughDisplay(window, fromX, fromY, size.width, size.height);
            ShownNote shown(note, [&] { showLongFigures(*panel->stats); });
            const char* what = isTable ? "the keys table" : "the figures";
            ASSERT_TRUE(shown.read()) << what << " could not be read";
            EXPECT_EQ(shown.lettersAtTheEdge(3), 0) << what << " is cut";
            if (isTable) {
                for (int i = 0; i < keyRowCount; ++i) {
                    const NoteCell& key = table.keys[i];
                    const NoteCell& action = table.actions[i];
                    EXPECT_GT(shown.letters(key.x, key.y, key.w, key.h), 5) << keyRows[i].keys << " is not drawn";
                    EXPECT_GT(shown.letters(action.x, action.y, action.w, action.h), 5)
                        << keyRows[i].action << " is not drawn";
                }
            } else {
                // The last line, in the box's lowest font height.
                fl_font(FL_HELVETICA, panel->stats->fontSize());
                EXPECT_GT(shown.letters(6, figures->h() - 6 - fl_height(), figures->w() - 12, fl_height()), 5)
                    << "the last line of the figures is not drawn";
            }
        }
        keys->show();
        figures->show();
    }
}

} // namespace
