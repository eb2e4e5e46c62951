/*
 * Turns the command line into StartOptions and later puts some of them on the panel and the view.
 * readCommandLine hands the words to FLTK's Fl::args, which offers each one to takeOption before
 * trying its own options; takeOption writes good values straight into the caller's options and
 * keeps the first problem as a message. After the parse that message, an unusable word, help and
 * version are looked at in this order. applyStartOptions is a separate step because it needs the
 * panel to exist; the town, samples and full screen are only stored here.
 */
#include "app/CommandLine.h"

#include "app/ControlPanel.h"
#include "app/TownViewWidget.h"
#include "core/ShortText.h"

#include <FL/Fl.H>
#include <FL/Fl_Value_Slider.H>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef PLEXTON_VERSION
// A build that defines this must give a quoted string, since it is joined to other literals in the
// version text.
#define PLEXTON_VERSION "unknown"
#endif

namespace {

const char* helpText =
    "usage: plexton [options]\n"
    "Fly through a small animated town.\n"
    "\n"
    "  --hour H       time of day, a whole hour from 0 to 24 (default 9)\n"
    "  --speedup S    simulation speed-up, from 0 to 3 (default 1)\n"
    "  --fov F        field of view in degrees, from 1 to 180 (default 45)\n"
    "  --fullscreen   start full screen (F11 or Escape leaves it)\n"
    "  --town FILE    show the town described in FILE (default: the shipped\n"
    "                 town.toml); saving FILE shows the change at once\n"
    "  --samples N    samples per pixel for smooth edges, 0 to 32, 0 for none\n"
    "                 (default: up to 4 as the frames afford them; fewer when\n"
    "                 the display offers fewer)\n"
    "  --shadows 0|1  the sun's shadows off or on (default: on where the frames\n"
    "                 afford them; F4 switches them)\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "The toolkit's own options work as well, among them -display HOST:N,\n"
    "-geometry WxH+X+Y, -title TEXT, -iconic and -scheme NAME.\n"
    "\n"
    "Keys: F1 shows the keys over the view, F3 the frame time and figures, F4\n"
    "switches the sun's shadows, Home puts the camera back where it started, the\n"
    "mouse wheel flies or zooms, F11 full screen and back (Escape leaves it), F12\n"
    "saves the view as a PNG in the pictures folder, Ctrl+Q quits.\n";

// Fl::args hands its callback no user data, so the one parse in progress
// keeps its state here.
struct Parse {
    StartOptions* options = nullptr;
    std::string message;
    bool help = false;
    bool version = false;
};
// Set only while Fl::args runs: it points at a local of readCommandLine, so takeOption and
// readNumber must not be called at another time.
Parse* parse = nullptr;

// The range includes both ends; whole also refuses fractions, so 9.5 is no hour.
struct NumberOption {
    const char* name;
    double low, high;
    bool whole;
};

const NumberOption hourOption = {"--hour", 0, 24, true};
const NumberOption speedupOption = {"--speedup", 0, 3, false};
const NumberOption fovOption = {"--fov", 1, 180, false};
const NumberOption samplesOption = {"--samples", 0, 32, true};
const NumberOption shadowsOption = {"--shadows", 0, 1, true};

// Gives, for example, "plexton: --hour takes a whole number from 0 to 24". There is no newline, so
// that readNumber can add the refused text first.
std::string rangeText(const NumberOption& option) {
    char text[160];
    std::snprintf(text, sizeof text, "plexton: %s takes %s from %g to %g", option.name,
                  option.whole ? "a whole number" : "a number", option.low, option.high);
    return text;
}

// False, with the message set, when text is not a number in the range.
bool readNumber(const NumberOption& option, const char* text, double& value) {
    // Null means the option was the last word. "--hour=" arrives as an empty text instead and is
    // refused below, because strtod reads nothing from it.
    if (!text) {
        parse->message = rangeText(option) + "\n";
        return false;
    }
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so an older error would otherwise refuse
    // a good number.
    errno = 0;
    value = std::strtod(text, &end);
    // The whole text must be the number: "9x" stops at the x and fails, "1e999" sets errno, and
    // "inf" and "nan" are not finite. value is written even when the result is false, so callers
    // use it only on true.
    bool good = end != text && *end == '\0' && errno == 0 && std::isfinite(value) && value >= option.low &&
                value <= option.high && (!option.whole || value == std::floor(value));
    if (!good) parse->message = rangeText(option) + ", not \"" + shortened(text, 80) + "\"\n";
    return good;
}

// The toolkit calls this first for every word; it claims the program's own
// options and leaves the rest to the toolkit.
int takeOption(int argc, char** argv, int& i) {
    const char* word = argv[i];
    // Once a message is set no more "--" words are claimed, so a later mistake cannot replace the
    // first. -h has a single dash and is therefore caught in here.
    if (!word || std::strncmp(word, "--", 2) != 0 || !parse->message.empty()) {
        if (word && std::strcmp(word, "-h") == 0) {
            parse->help = true;
            ++i;
            return 1;
        }
        return 0;
    }
    // "--name value" or "--name=value".
    std::string name = word;
    const char* value = nullptr;
    int words = 1;
    // Splits at the first equals sign, so "--town=a=b" names the file "a=b". value points into
    // argv, not into name, and outlives the erase.
    const std::string::size_type equals = name.find('=');
    if (equals != std::string::npos) {
        value = word + equals + 1;
        name.erase(equals);
    }

    const NumberOption* number = nullptr;
    if (name == "--hour") number = &hourOption;
    else if (name == "--speedup") number = &speedupOption;
    else if (name == "--fov") number = &fovOption;
    else if (name == "--samples") number = &samplesOption;
    else if (name == "--shadows") number = &shadowsOption;

    if (number) {
        // The next word is taken whatever it looks like: "--hour --fov" reports "--fov" as a bad
        // hour.
        if (!value && i + 1 < argc) {
            value = argv[i + 1];
            words = 2;
        }
        double read = 0;
        if (readNumber(*number, value, read)) {
            // The option is told by its address, and the last branch takes whatever is left as the
            // field of view. A new number option needs a branch of its own before that one. The
            // casts to int lose nothing, as these options accept only whole numbers.
            if (number == &hourOption) parse->options->hour = static_cast<int>(read);
            else if (number == &speedupOption) parse->options->speedup = read;
            else if (number == &samplesOption) parse->options->samples = static_cast<int>(read);
            else if (number == &shadowsOption) parse->options->shadows = read != 0.0;
            else parse->options->fieldOfView = read;
        }
    } else if (name == "--town") {
        if (!value && i + 1 < argc) {
            value = argv[i + 1];
            words = 2;
        }
        // Refuses both "--town" as the last word and "--town=" with nothing after it.
        if (!value || !*value)
            parse->message = "plexton: --town takes the name of a town file\n";
        else
            parse->options->town = value;
    } else if (value) {
        return 0; // a switch that takes no value, given one
    } else if (name == "--help") {
        parse->help = true;
    } else if (name == "--version") {
        parse->version = true;
    } else if (name == "--fullscreen") {
        parse->options->fullscreen = true;
    } else {
        return 0;
    }
    // Fl::args expects its callback to move i past the words used and return a count above 0;
    // returning 0 with i unmoved passes the word to the toolkit. A refused value is still stepped
    // over.
    i += words;
    return words;
}

} // namespace

// On a bad result the options keep what was read before the problem. Without arguments they are
// left untouched.
CommandLineResult readCommandLine(int argc, char** argv, StartOptions& options, std::string& text) {
    text.clear();
    if (argc <= 1) return CommandLineResult::run;

    Parse state;
    state.options = &options;
    parse = &state;
    int i = 1;
    const int parsed = Fl::args(argc, argv, i, takeOption);
    parse = nullptr;

    if (!state.message.empty()) {
        text = state.message;
        return CommandLineResult::bad;
    }
    // Fl::args stops with i at the first word neither side took, so i below argc marks that word
    // for the message.
    if (parsed == 0 || i < argc) {
        text = std::string("plexton: cannot use \"") + shortened(i < argc && argv[i] ? argv[i] : "", 80) +
               "\" (plexton --help lists the options)\n";
        return CommandLineResult::bad;
    }
    if (state.help) {
        text = helpText;
        return CommandLineResult::done;
    }
    if (state.version) {
        text = "plexton " PLEXTON_VERSION "\n";
        return CommandLineResult::done;
    }
    return CommandLineResult::run;
}

void applyStartOptions(const StartOptions& options, ControlPanel& panel) {
    // Tests whether the option was given, not its value, so --hour 0 still sets midnight. An
    // option left out keeps the slider where it is. Setting a slider in code neither clamps the
    // number nor runs a callback, so the ranges checked in readNumber matter here.
    if (options.hour) panel.timeOfDaySlider->value(*options.hour);
    if (options.speedup) panel.speedupSlider->value(*options.speedup);
    if (options.fieldOfView) panel.fovSlider->value(*options.fieldOfView);
    // Shadows asked for by name stay as asked; otherwise the view keeps them
    // while its frames can afford them.
    if (options.shadows)
        panel.view->shadows.enabled = *options.shadows;
    else
        panel.view->pacer.chooseShadows();
}
