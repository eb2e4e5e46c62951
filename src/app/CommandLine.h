// The program's command line: its own long options, read through the
// toolkit's argument handling so the toolkit's options (-display,
// -geometry, -title, ...) keep working beside them.
#pragma once

#include <optional>
#include <string>

struct ControlPanel;

// What the command line asks for at start; what is not given stays as the
// panel starts without options.
struct StartOptions {
    std::optional<int> hour;
    std::optional<double> speedup;
    std::optional<double> fieldOfView;
    std::optional<int> samples;
    std::optional<bool> shadows;
    bool fullscreen = false;
    // The town file to show; empty for the shipped town.
    std::string town;
};

enum class CommandLineResult {
    run,  // start the program
    done, // help or version: print the text to standard output, exit 0
    bad,  // print the one-line message to standard error, exit 2
};

// Reads every word after argv[0]; text is the help, the version or the
// message, ending in a newline, and empty when the program is to run.
CommandLineResult readCommandLine(int argc, char** argv, StartOptions& options, std::string& text);

// Sets the panel's sliders to the values given.
void applyStartOptions(const StartOptions& options, ControlPanel& panel);
