// The panel's box of what build mode has selected: a few short lines, each
// drawn as written (a name's '@' is no symbol) and cut at the box's edge.
#pragma once

#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

class SelectionBox : public Fl_Widget {
public:
    SelectionBox(int x, int y, int w, int h);
    // Redraws only when they changed.
    void show(const std::vector<std::string>& lines);
    const std::vector<std::string>& lines() const { return shown; }
    void draw() override;

private:
    std::vector<std::string> shown;
};
