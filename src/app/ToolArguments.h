// The command lines of plexton-snapshot and plexton-bench: long options that
// take a value ("--hour 9" or "--hour=9"), switches ("--sweep") and plain
// words (a frame count). A tool walks the words with next() and reads each
// option's value with the reader that fits; the first problem stops the walk
// and becomes one line that names the option and what it takes, the way the
// program's own command line reports it.
#pragma once

#include <string>
#include <vector>

// The version every program of the project reports for --version.
const char* programVersion();

class ToolArguments {
public:
    // program is the tool's name, the first word of every message.
    ToolArguments(const char* program, int argc, char** argv);

    // Moves to the next word; false at the end or once a problem is recorded.
    bool next();
    // The current word is this option, alone or as "--name=value".
    bool is(const char* name) const;
    // The current word is no option: it does not start with a dash.
    bool plain() const;
    const char* word() const { return words[option].c_str(); }

    // The current option's value, read and checked. Each reader returns
    // false and records the problem when the value is missing or wrong.
    bool number(double low, double high, double& value);
    bool wholeNumber(double low, double high, long long& value);
    template <typename Whole> bool whole(double low, double high, Whole& value) {
        long long read = 0;
        if (!wholeNumber(low, high, read)) return false;
        value = static_cast<Whole>(read);
        return true;
    }
    // count numbers separated by commas; shape names them, as in "X,Y,Z".
    bool numbers(int count, const char* shape, float* values);
    // Any text but an empty one; what names it, as in "a file name".
    bool text(const char* what, std::string& value);
    bool choice(const std::vector<std::string>& choices, std::string& value);
    // A switch takes no value: "--sweep=1" is a problem.
    bool flag(bool& value);
    // A plain word read as a whole number (what names it, as in "the frame count").
    bool plainWholeNumber(const char* what, double low, double high, long long& value);

    // The current word is none of the tool's.
    void unknown();
    // A problem found after the walk, such as two options that do not go together.
    void fail(const std::string& line);

    bool failed() const { return !problem.empty(); }
    // The problem as one line, the tool's name first, ending in a newline.
    const std::string& message() const { return problem; }

private:
    std::string program;
    std::vector<std::string> words;
    size_t current = 0; // the last word read, a value included
    size_t option = 0;  // the option or plain word being read
    bool started = false;
    std::string problem;

    std::string optionName() const;
    // The value given after "=" or as the following word; false when there is none.
    bool takeValue(std::string& value);
    void failValue(const std::string& takes, const std::string* given);
};

// Whether a list of texts holds this one; the list joined with ", " for a message.
bool listHolds(const std::vector<std::string>& list, const std::string& text);
std::string joinedList(const std::vector<std::string>& list);
