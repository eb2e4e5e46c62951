// Values as an edit writes them into a town file: numbers in the style of
// the value they replace, strings quoted as TOML reads them back.
#pragma once

#include <string>
#include <string_view>

// How the value being replaced was written: as a whole number (5, -30) or
// with a point or an exponent (5.0, -0.5e1).
enum class NumberStyle { whole, decimal };

// The number as the town's objects hold it (single precision), in the
// shortest text that reads back to it: a whole value as "5" in the whole
// style and "5.0" in the decimal one, any other as "12.5" or "0.1"; never
// "-0".
std::string numberText(double value, NumberStyle style);

// A TOML basic string: in double quotes, with quotes, backslashes and
// control characters escaped; the rest of UTF-8 as it is.
std::string quotedString(std::string_view text);
