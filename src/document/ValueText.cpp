/*
 * Turns values into the text a town file holds. Numbers are narrowed to float first and then
 * written as briefly as still reads back to that float; strings get the escapes of TOML's basic
 * strings.
 */
#include "document/ValueText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string numberText(double value, NumberStyle style) {
    float held = static_cast<float>(value);
    if (held == 0.0f) held = 0.0f; // no "-0"
    char text[64];
    if (std::trunc(held) == held && std::fabs(held) < 1e15f) {
        std::snprintf(text, sizeof text, style == NumberStyle::whole ? "%.0f" : "%.1f", static_cast<double>(held));
        return text;
    }
    // Each try adds a digit until the text reads back: 12.5 gives "1e+01", then "12", then "12.5".
    // Nine digits are enough for any finite float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(held));
        if (std::strtof(text, nullptr) == held) break;
    }
    return text;
}

std::string quotedString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\b': quoted += "\\b"; break;
        case '\t': quoted += "\\t"; break;
        case '\n': quoted += "\\n"; break;
        case '\f': quoted += "\\f"; break;
        case '\r': quoted += "\\r"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", u);
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}
