// A town file's text as the person wrote it, beside the stand-in of it that
// the TOML parser reads: where the parser's lines and columns are in the
// person's text, what is written there, and how deep its keys nest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Values are quoted in messages with at most this many characters of the
// file's text.
const size_t townQuoteMostCharacters = 80;

class TownText {
public:
    // The text must be UTF-8 (findNonText in TownFile.cpp says when it is
    // not). The view is kept: the text must outlive this.
    explicit TownText(std::string_view text);

    // What the parser reads. Outside strings and comments any character
    // past ASCII is a syntax error anyway; inside them none is of use to a
    // town (kinds, choices and picture names are ASCII), and some of them
    // lead the parser's whitespace test down a path it holds to be
    // impossible. So each character past ASCII becomes one '?', which keeps
    // every line and column, and a byte order mark at the start is dropped.
    const std::string& ascii() const { return standIn; }

    // What the person wrote from one line and column (counted in
    // characters, from 1) up to another, not included: at most
    // townQuoteMostCharacters characters, then "…" (and the quotes that
    // close a string, when one was cut), control characters escaped. Empty
    // when the place is not in the text.
    std::string written(unsigned line, unsigned column, unsigned endLine, unsigned endColumn) const;
    // The same, whole and as it is: every byte the person wrote there.
    std::string_view original(unsigned line, unsigned column, unsigned endLine, unsigned endColumn) const;
    // The character (as UTF-8) at a line and column; "?" when there is none.
    std::string characterAt(unsigned line, unsigned column) const;

    // Whether keys, table headers, lists and inline tables nest deeper than
    // `most`; if so, where the first level past it opens. Each part of a
    // key or of a header is a level, a header of an array of tables
    // ([[...]]) one more, and each list one more for its items; an inline
    // table is the level of its key. Strings and comments are skipped; the
    // text is not parsed, only counted. (A header that names an array of
    // tables again nests one level deeper in the tree for each such part,
    // so the tree is at most twice as deep as counted.)
    bool nestsDeeperThan(int most, unsigned& line, unsigned& column) const;

private:
    std::string_view text; // without a byte order mark
    std::string standIn;
    // Where each line starts in the stand-in: the stand-in holds one byte a
    // character, so these are counts of characters too.
    std::vector<uint32_t> lineStarts;
    // The byte in the text where every characterStride-th character starts.
    static const size_t characterStride = 64;
    std::vector<uint32_t> strideBytes;

    // The character at a line and column, counted from the text's start;
    // the line's end is one past its last character. npos when outside.
    size_t characterOf(unsigned line, unsigned column) const;
    // The byte in the text where a character starts (the text's size for
    // one past the last).
    size_t byteOf(size_t character) const;
};

// One problem is one line: a control character quoted from the file (a
// newline in a key, say) is shown as an escape.
std::string oneLine(std::string_view text);
