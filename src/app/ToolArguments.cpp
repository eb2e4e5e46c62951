/*
 * Walks a tool's command line one word at a time and turns option values into checked numbers,
 * texts and choices. Two positions drive it: one stays on the option being read, the other moves
 * past its value, so the next step starts after both. The readers share one way of fetching a
 * value and report through one failure path, which keeps the first message and ends the walk.
 */
#include "app/ToolArguments.h"
#include "core/ShortText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef PLEXTON_VERSION
#define PLEXTON_VERSION "unknown"
#endif

const char* programVersion() { return PLEXTON_VERSION; }

namespace {

// Whole numbers as they were written ("4294967295", not "4.29497e+09").
std::string numberText(double value) {
    char text[64];
    // Below 1e15 a double holds whole numbers exactly and the digits fit the buffer; anything
    // else, such as 0.5, gets the short form with six significant digits.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool readNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success, so an old error would reject
    // a good number.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be used up: "9x" stops at the x and fails. "inf" and "nan" do parse, so
    // they are refused separately.
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

} // namespace

bool listHolds(const std::vector<std::string>& list, const std::string& text) {
    for (const std::string& entry : list)
        if (entry == text) return true;
    return false;
}

std::string joinedList(const std::vector<std::string>& list) {
    std::string joined;
    for (const std::string& entry : list) joined += (joined.empty() ? "" : ", ") + entry;
    return joined;
}

ToolArguments::ToolArguments(const char* program, int argc, char** argv) : program(program) {
    for (int i = 0; i < argc; ++i) words.push_back(argv[i] ? argv[i] : "");
    // Keeps word 0 in place even when argc is 0, since the walk starts at word 1.
    if (words.empty()) words.push_back(program);
}

bool ToolArguments::next() {
    if (failed()) return false;
    if (!started) {
        started = true;
        current = 1;
    } else if (current < words.size()) {
        ++current;
    }
    // At the end this equals words.size(), so the current word may be read only after next() has
    // returned true.
    option = current;
    return current < words.size();
}

bool ToolArguments::is(const char* name) const {
    const std::string& word = words[option];
    const size_t length = std::strlen(name);
    // The character after the name decides: "--hour" matches "--hour=9" but not "--hours".
    return word.compare(0, length, name) == 0 && (word.size() == length || word[length] == '=');
}

bool ToolArguments::plain() const { return words[option].empty() || words[option][0] != '-'; }

std::string ToolArguments::optionName() const {
    const std::string& word = words[option];
    return word.substr(0, word.find('='));
}

// Only current moves on to a separate value, so messages still name the option. The following word
// is taken even if it starts with a dash, which lets "-5" be a value; "--name=" gives an empty
// text and counts as given.
bool ToolArguments::takeValue(std::string& value) {
    const std::string& word = words[option];
    const size_t equals = word.find('=');
    if (equals != std::string::npos) {
        value = word.substr(equals + 1);
        return true;
    }
    if (current + 1 >= words.size()) return false;
    value = words[++current];
    return true;
}

void ToolArguments::failValue(const std::string& takes, const std::string* given) {
    std::string line = optionName() + " takes " + takes;
    if (given) line += ", not \"" + shortened(*given, 80) + "\"";
    fail(line);
}

bool ToolArguments::number(double low, double high, double& value) {
    const std::string takes = "a number from " + numberText(low) + " to " + numberText(high);
    std::string text;
    if (!takeValue(text)) {
        failValue(takes, nullptr);
        return false;
    }
    double read = 0;
    if (!readNumber(text, read) || read < low || read > high) {
        failValue(takes, &text);
        return false;
    }
    // Written only on success, so a caller's default survives a bad value.
    value = read;
    return true;
}

bool ToolArguments::wholeNumber(double low, double high, long long& value) {
    const std::string takes = "a whole number from " + numberText(low) + " to " + numberText(high);
    std::string text;
    if (!takeValue(text)) {
        failValue(takes, nullptr);
        return false;
    }
    double read = 0;
    // The value is tested, not its spelling: "1e3" and "9.0" pass as 1000 and 9, while "9.5"
    // fails.
    if (!readNumber(text, read) || read < low || read > high || read != std::floor(read)) {
        failValue(takes, &text);
        return false;
    }
    value = static_cast<long long>(read);
    return true;
}

bool ToolArguments::plainWholeNumber(const char* what, double low, double high, long long& value) {
    const std::string& text = words[option];
    double read = 0;
    if (!readNumber(text, read) || read < low || read > high || read != std::floor(read)) {
        fail(std::string(what) + " is a whole number from " + numberText(low) + " to " + numberText(high) +
             ", not \"" + shortened(text, 80) + "\"");
        return false;
    }
    value = static_cast<long long>(read);
    return true;
}

bool ToolArguments::numbers(int count, const char* shape, float* values) {
    const std::string takes = std::to_string(count) + " numbers " + shape;
    std::string text;
    if (!takeValue(text)) {
        failValue(takes, nullptr);
        return false;
    }
    std::vector<float> read;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        double number = 0;
        // Without a further comma the length runs to the end of the text. An empty piece fails, so
        // "1,2," is refused at its third piece.
        if (!readNumber(text.substr(start, comma - start), number)) break;
        read.push_back(static_cast<float>(number));
        if (comma == std::string::npos) {
            if (static_cast<int>(read.size()) != count) break;
            // Copied only once the count is right, so values is never left half filled.
            for (int i = 0; i < count; ++i) values[i] = read[i];
            return true;
        }
        start = comma + 1;
    }
    failValue(takes, &text);
    return false;
}

bool ToolArguments::text(const char* what, std::string& value) {
    std::string read;
    if (!takeValue(read) || read.empty()) {
        failValue(what, nullptr);
        return false;
    }
    value = read;
    return true;
}

bool ToolArguments::choice(const std::vector<std::string>& choices, std::string& value) {
    const std::string takes = "one of " + joinedList(choices);
    std::string read;
    if (!takeValue(read)) {
        failValue(takes, nullptr);
        return false;
    }
    if (!listHolds(choices, read)) {
        failValue(takes, &read);
        return false;
    }
    value = read;
    return true;
}

bool ToolArguments::flag(bool& value) {
    if (words[option].find('=') != std::string::npos) {
        fail(optionName() + " takes no value");
        return false;
    }
    // Only ever sets true; the caller supplies the false that stands when the switch is absent.
    value = true;
    return true;
}

void ToolArguments::unknown() {
    fail("cannot use \"" + shortened(words[option], 80) + "\" (" + program + " --help lists the options)");
}

void ToolArguments::fail(const std::string& line) {
    // The first problem wins; later ones are dropped.
    if (failed()) return;
    problem = program + ": " + line + "\n";
}
