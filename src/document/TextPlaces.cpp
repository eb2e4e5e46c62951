#include "document/TextPlaces.h"

#include <algorithm>

namespace {

const std::string_view markBytes = "\xEF\xBB\xBF";

bool continuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view withoutLineEnding(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

} // namespace

std::string asciiStandIn(std::string_view text) {
    if (text.substr(0, markBytes.size()) == markBytes) text.remove_prefix(markBytes.size());
    std::string ascii;
    ascii.reserve(text.size());
    for (const char c : text) {
        // "é" is the two bytes C3 A9: the first gives '?', the second nothing.
        if (static_cast<unsigned char>(c) < 0x80)
            ascii += c;
        else if (!continuesCharacter(c))
            ascii += '?';
    }
    return ascii;
}

TextPlaces::TextPlaces(std::string_view text) : size(text.size()) {
    // The mark is no part of the first line: no edit moves or removes it.
    if (text.substr(0, markBytes.size()) == markBytes) starts[0] = markBytes.size();
    // A text ending in a newline gets one more, empty line: "a\n" gives the starts 0 and 2.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
}

size_t TextPlaces::lineStart(unsigned line) const {
    if (line == 0) return 0;
    return line <= starts.size() ? starts[line - 1] : size;
}

size_t TextPlaces::lineEnd(unsigned line) const { return line < starts.size() ? starts[line] : size; }

unsigned TextPlaces::lineOf(size_t offset) const {
    return std::max(1u, static_cast<unsigned>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()));
}

size_t TextPlaces::offsetOf(std::string_view text, unsigned line, unsigned column) const {
    size_t at = lineStart(line);
    const size_t end = std::min(lineEnd(line), text.size());
    for (unsigned c = 1; c < column && at < end; ++c) {
        ++at;
        while (at < end && continuesCharacter(text[at])) ++at;
    }
    return at;
}

std::string lineEndingOf(std::string_view text) {
    const size_t newline = text.find('\n');
    return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool isBlankLine(std::string_view line) {
    line = withoutLineEnding(line);
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool isCommentLine(std::string_view line) {
    line = withoutLineEnding(line);
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}
