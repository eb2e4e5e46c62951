/*
 * Shows a popup in which typing narrows the registry's kinds and a key or double click picks one.
 * The popup is built at the first opening and only hidden afterwards. Each edit runs narrow, which
 * refills names and the browser together, so browser line n is names[n - 1]; moveChoice and choose
 * rely on that. The widgets exist only after open, which must come before either of them.
 */
#include "app/KindsList.h"

#include "objects/Kinds.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>

namespace {

std::string lowered(std::string text) {
    // Through unsigned char, as tolower is undefined for the negative values a plain char can
    // hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const int listWidth = 220, inputHeight = 25, rowsShown = 9, rowHeight = 18, margin = 6;

} // namespace

// Typing "ho" against School and House gives House, School: the first holds it at 2, the second at
// 0. Blank text is found at 0 in every name, so all of them stay in their order.
std::vector<std::string> kindsMatching(const std::vector<std::string>& names, const std::string& typed) {
    const std::string wanted = lowered(trimmed(typed));
    std::vector<std::string> starting, holding;
    for (const std::string& name : names) {
        const size_t at = lowered(name).find(wanted);
        if (at == 0)
            starting.push_back(name);
        else if (at != std::string::npos)
            holding.push_back(name);
    }
    starting.insert(starting.end(), holding.begin(), holding.end());
    return starting;
}

// The box the person types in: Return chooses, Escape closes, the arrows
// move the choice; everything else is typing.
class KindsInput : public Fl_Input {
public:
    KindsList* kinds = nullptr;
    KindsInput(int x, int y, int w, int h) : Fl_Input(x, y, w, h) {}
    int handle(int event) override {
        // The keys handled here return 1 and never reach Fl_Input, so the arrows move the list's
        // choice and not the cursor.
        if (event == FL_KEYDOWN || event == FL_SHORTCUT) {
            switch (Fl::event_key()) {
            case FL_Enter:
            case FL_KP_Enter:
                kinds->choose();
                return 1;
            case FL_Escape:
                kinds->close();
                return 1;
            case FL_Up:
                kinds->moveChoice(-1);
                return 1;
            case FL_Down:
                kinds->moveChoice(1);
                return 1;
            default:
                break;
            }
        }
        return Fl_Input::handle(event);
    }
};

class KindsWindow : public Fl_Window {
public:
    KindsWindow(int w, int h) : Fl_Window(0, 0, w, h) { box(FL_UP_BOX); }
};

KindsList::KindsList(Fl_Window* window, Fl_Widget* view) : window(window), view(view) {}

void KindsList::open(Chosen chosen) {
    whenChosen = std::move(chosen);
    if (!popup) {
        // A window of its own over the view, as the notes are.
        Fl_Group* current = Fl_Group::current();
        // With no current group the popup is not added to whatever group is being built. Its own
        // constructor then makes it current, so the title, input and list become its children
        // until end().
        Fl_Group::current(nullptr);
        const int height = margin + 18 + inputHeight + margin + rowsShown * rowHeight + margin;
        // As wide as the title's whole line, which the kinds' names are not.
        const char* titleText = "Add a kind (Return places it, Escape closes)";
        // fl_measure uses the current font, so it is set to the title's size first.
        fl_font(FL_HELVETICA, 11);
        int titleWidth = 0, titleHeight = 0;
        fl_measure(titleText, titleWidth, titleHeight, 0);
        const int width = std::max(listWidth, titleWidth + 4);
        popup = new KindsWindow(width + 2 * margin, height);
        Fl_Box* title = new Fl_Box(margin, margin, width, 18, titleText);
        title->labelsize(11);
        title->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
        input = new KindsInput(margin, margin + 18, width, inputHeight);
        input->kinds = this;
        // Calls back at each edit, not only when the input loses the keyboard.
        input->when(FL_WHEN_CHANGED);
        input->callback(typedCallback, this);
        list = new Fl_Hold_Browser(margin, margin + 18 + inputHeight + margin, width, rowsShown * rowHeight);
        list->callback(listCallback, this);
        popup->end();
        window->add(popup);
        Fl_Group::current(current);
    }
    // Setting the value from code runs no callback, so narrow is called by hand to bring back the
    // full list.
    input->value("");
    narrow();
    // Worked out at each opening, as the view may have moved or changed size since the last.
    popup->position(view->x() + (view->w() - popup->w()) / 2, view->y() + (view->h() - popup->h()) / 2);
    popup->show();
    input->take_focus();
}

void KindsList::close() {
    // A second close must not take the keyboard from whatever holds it by then.
    if (!isOpen()) return;
    popup->hide();
    view->take_focus();
}

bool KindsList::isOpen() const { return popup && popup->visible(); }

std::string KindsList::typed() const { return input ? input->value() : ""; }

void KindsList::narrow() {
    std::vector<std::string> all;
    for (const Kind& kind : allKinds()) all.push_back(kind.name);
    names = kindsMatching(all, input->value());
    list->clear();
    for (const std::string& name : names) list->add(name.c_str());
    // The top match is chosen at once, so Return works without the arrows. With no match nothing
    // is selected and the browser's value is 0.
    if (!names.empty()) list->select(1);
}

void KindsList::moveChoice(int by) {
    if (names.empty()) return;
    const int line = std::max(1, std::min(static_cast<int>(names.size()), list->value() + by));
    list->select(line);
}

void KindsList::choose() {
    const std::string text = typed();
    const int line = list->value();
    const std::string kind = line > 0 && line <= static_cast<int>(names.size()) ? names[line - 1] : "";
    close();
    if (whenChosen) whenChosen(kind, text);
}

void KindsList::typedCallback(Fl_Widget*, void* data) { static_cast<KindsList*>(data)->narrow(); }

// A double click on a line places it; a single one chooses it.
void KindsList::listCallback(Fl_Widget*, void* data) {
    KindsList* kinds = static_cast<KindsList*>(data);
    if (Fl::event_clicks() > 0) kinds->choose();
    kinds->input->take_focus();
}
