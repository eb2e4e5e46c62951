// Text from outside the program (a town file, a path, the environment) cut
// to what one line can show: a message stays readable, and a note drawn
// over the view stays far inside what the display takes in one request.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text's first `most` characters, then "…" when anything was cut. The
// cut falls between UTF-8 characters; a byte that starts none counts as one.
std::string shortened(std::string_view text, size_t most);
