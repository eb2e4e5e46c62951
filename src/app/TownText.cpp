#include "app/TownText.h"

#include "core/ShortText.h"

#include <cstdio>

namespace {

bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// One past the string that opens at `start` (a ' or a "): past its closing
// quotes, or at the line's end for one left open (where the parser stops).
size_t pastString(std::string_view text, size_t start) {
    const char quote = text[start];
    const std::string three(3, quote);
    const bool multiLine = text.compare(start, 3, three) == 0;
    size_t i = start + (multiLine ? 3 : 1);
    while (i < text.size()) {
        if (quote == '"' && text[i] == '\\') {
            i += 2;
            continue;
        }
        if (!multiLine && text[i] == quote) return i + 1;
        if (!multiLine && text[i] == '\n') return i;
        if (multiLine && text.compare(i, 3, three) == 0) {
            // One or two quotes may end the text just inside the three that
            // close it: """a"""" holds a".
            i += 3;
            for (int more = 0; more < 2 && i < text.size() && text[i] == quote; ++more) ++i;
            return i;
        }
        ++i;
    }
    return text.size();
}

} // namespace

TownText::TownText(std::string_view whole) : text(whole) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    standIn.reserve(text.size());
    lineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!startsCharacter(text[i])) continue;
        if (standIn.size() % characterStride == 0) strideBytes.push_back(static_cast<uint32_t>(i));
        standIn += c < 0x80 ? static_cast<char>(c) : '?';
        if (c == '\n') lineStarts.push_back(static_cast<uint32_t>(standIn.size()));
    }
}

size_t TownText::characterOf(unsigned line, unsigned column) const {
    if (line < 1 || line > lineStarts.size() || column < 1) return std::string::npos;
    const size_t start = lineStarts[line - 1];
    // The line's end: its newline, or the end of the text.
    const size_t end = line < lineStarts.size() ? lineStarts[line] - 1 : standIn.size();
    return start + column - 1 <= end ? start + column - 1 : std::string::npos;
}

size_t TownText::byteOf(size_t character) const {
    if (character >= standIn.size()) return text.size();
    size_t byte = strideBytes[character / characterStride];
    for (size_t left = character % characterStride; left > 0; --left) {
        ++byte;
        while (byte < text.size() && !startsCharacter(text[byte])) ++byte;
    }
    return byte;
}

std::string_view TownText::original(unsigned line, unsigned column, unsigned endLine, unsigned endColumn) const {
    const size_t from = characterOf(line, column);
    if (from == std::string::npos) return {};
    size_t to = characterOf(endLine, endColumn);
    if (to == std::string::npos || to < from) to = from;
    const size_t start = byteOf(from);
    return text.substr(start, byteOf(to) - start);
}

std::string TownText::written(unsigned line, unsigned column, unsigned endLine, unsigned endColumn) const {
    const size_t from = characterOf(line, column);
    if (from == std::string::npos) return "";
    size_t to = characterOf(endLine, endColumn);
    if (to == std::string::npos || to < from) to = from;
    const size_t start = byteOf(from);
    const std::string_view all = text.substr(start, byteOf(to) - start);
    const std::string cut = shortened(all, townQuoteMostCharacters);
    std::string quoted = oneLine(cut);
    // Cut short, a string keeps its closing quotes.
    if (cut != all && (all[0] == '"' || all[0] == '\''))
        quoted += all.substr(0, all.compare(0, 3, std::string(3, all[0])) == 0 ? 3 : 1);
    return quoted;
}

std::string TownText::characterAt(unsigned line, unsigned column) const {
    const size_t at = characterOf(line, column);
    if (at == std::string::npos || at >= standIn.size()) return "?";
    const size_t start = byteOf(at);
    return std::string(text.substr(start, byteOf(at + 1) - start));
}

bool TownText::nestsDeeperThan(int most, unsigned& line, unsigned& column) const {
    // Each list and inline table not yet closed, with its own level.
    struct Open {
        bool table;
        int level;
    };
    std::vector<Open> open;
    enum { key, header, afterHeader, value } reading = key;
    bool partWanted = true;    // the next letter of a key starts a part
    bool statementStart = true; // nothing but blanks yet on a line of its own
    int tableLevel = 0;         // of the last table header
    int level = 0;              // of the key part, or of the value's items
    line = column = 1;
    size_t i = 0;
    auto moveTo = [&](size_t to) {
        for (; i < to && i < standIn.size(); ++i) {
            if (standIn[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
    };
    // One level deeper, here; true when that is past the limit.
    auto deeper = [&] { return ++level > most; };

    while (i < standIn.size()) {
        const char c = standIn[i];
        if (c == '#') {
            const size_t end = standIn.find('\n', i);
            moveTo(end == std::string::npos ? standIn.size() : end);
            continue;
        }
        if (c == '\n' && open.empty()) {
            reading = key;
            partWanted = statementStart = true;
            level = tableLevel;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // Blanks, and line ends within a list.
        } else if (reading == afterHeader) {
            // The parser refuses anything else after a header.
        } else if (reading == key || reading == header) {
            if (reading == key && statementStart && open.empty() && c == '[') {
                reading = header;
                level = 0;
                if (standIn.compare(i, 2, "[[") == 0) {
                    ++level; // the array, then the table each header adds to it
                    moveTo(i + 1);
                }
            } else if (c == '.') {
                partWanted = true;
            } else if (reading == key && c == '=') {
                reading = value;
            } else if (reading == header && c == ']') {
                tableLevel = level;
                reading = afterHeader;
            } else if (reading == key && c == '}' && !open.empty()) {
                // An empty inline table, or one ended after a comma.
                open.pop_back();
                reading = value;
            } else if (partWanted) {
                if (deeper()) return true;
                partWanted = false;
            }
            statementStart = false;
        } else if (c == '[') {
            open.push_back({false, level});
            if (deeper()) return true;
        } else if (c == '{') {
            // The table is the value itself: its keys' parts go on from its level.
            open.push_back({true, level});
            reading = key;
            partWanted = true;
        } else if (c == ',' && !open.empty()) {
            level = open.back().level;
            if (open.back().table) {
                reading = key;
                partWanted = true;
            } else {
                ++level;
            }
        } else if ((c == ']' || c == '}') && !open.empty()) {
            level = open.back().level;
            open.pop_back();
        }
        moveTo(c == '"' || c == '\'' ? pastString(standIn, i) : i + 1);
    }
    return false;
}

std::string oneLine(std::string_view text) {
    std::string line;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n')
            line += "\\n";
        else if (c == '\t')
            line += "\\t";
        else if (c == '\r')
            line += "\\r";
        else if (u < 0x20 || u == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            line += escape;
        } else {
            line += c;
        }
    }
    return line;
}
