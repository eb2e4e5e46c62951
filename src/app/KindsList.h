// The list of kinds Shift+A opens over the view: the registry's names as a
// town file writes them, narrowed as the person types; Return places the
// kind at the top of the list (or the one chosen with the arrows or the
// mouse), Escape closes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Fl_Window;
class Fl_Widget;
class Fl_Hold_Browser;
class KindsInput;
class KindsWindow;

// The names that hold the typed text, whatever its case and the spaces
// round it: those that start with it first, then the rest, each in the
// list's order. Every name for no text.
std::vector<std::string> kindsMatching(const std::vector<std::string>& names, const std::string& typed);

class KindsList {
public:
    // Called with the kind chosen, or with an empty kind and the text typed
    // when it names none.
    using Chosen = std::function<void(const std::string& kind, const std::string& typed)>;

    KindsList(Fl_Window* window, Fl_Widget* view);

    // Shows every kind, the keyboard in its box, over the view's middle.
    void open(Chosen chosen);
    // Closes it without choosing, and hands the keyboard back to the view.
    void close();
    bool isOpen() const;

    // The text typed so far.
    std::string typed() const;
    // Return: places the kind chosen, or says that the text names none.
    void choose();
    // Up and Down: the line chosen.
    void moveChoice(int by);

private:
    Fl_Window* window;
    Fl_Widget* view;
    KindsWindow* popup = nullptr;
    KindsInput* input = nullptr;
    Fl_Hold_Browser* list = nullptr;
    std::vector<std::string> names;
    Chosen whenChosen;

    void narrow();
    static void typedCallback(Fl_Widget*, void* data);
    static void listCallback(Fl_Widget*, void* data);
};
