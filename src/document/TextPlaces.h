// Places in a town file's text. The TOML reader sees a stand-in of the
// text, ASCII only, and gives places as lines and columns counted in
// characters; edits need the bytes of the person's own text, which may hold
// UTF-8, a byte order mark and CRLF line endings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A run of bytes of the text: [begin, end).
struct TextSpan {
    size_t begin = 0, end = 0;
    size_t size() const { return end - begin; }
};

// The text the reader parses: each character past ASCII becomes one '?',
// which keeps every line and column, and a byte order mark at the start is
// dropped (the parser would count it as a character of the first line).
std::string asciiStandIn(std::string_view text);

// Turns the reader's lines and columns into byte offsets of the text it
// was made from.
class TextPlaces {
public:
    TextPlaces() = default;
    explicit TextPlaces(std::string_view text);

    // The byte at a line and column (both from 1, columns in characters, as
    // the reader counts them) of the same text; the end of the line for a
    // column past it, the end of the text for a line past it.
    size_t offsetOf(std::string_view text, unsigned line, unsigned column) const;
    // Where the line starts (the first line after a byte order mark, which
    // the reader never saw), and where it ends: past its line ending, or at
    // the end of the text for a last line without one.
    size_t lineStart(unsigned line) const;
    size_t lineEnd(unsigned line) const;
    // The line (from 1) holding the byte.
    unsigned lineOf(size_t offset) const;
    unsigned lineCount() const { return static_cast<unsigned>(starts.size()); }

private:
    std::vector<size_t> starts{0}; // of each line
    size_t size = 0;
};

// The file's own line ending: that of its first line, "\n" for a file of
// one line.
std::string lineEndingOf(std::string_view text);

// Whether the line, without its line ending, holds only spaces and tabs, or
// starts (after them) with '#'.
bool isBlankLine(std::string_view line);
bool isCommentLine(std::string_view line);
