// The TOML parser as the town's code uses it, included only from .cpp files.
// It reports syntax errors as results, never by throwing: the program's own
// code throws nothing. Header-only, so this mode is ours whatever the shared
// library was built with. The parser checks some of its own preconditions
// with assertions that a malformed table header ("[&", "[[[1]]]") breaks; it
// then goes on to report the header as a syntax error. Kept as checks that
// do nothing, they neither abort nor, in an optimised build, let the
// compiler assume they hold (which it does where NDEBUG is set, so it is
// unset around the parser). The town file's reader and the document both
// include it.
#pragma once

#define TOML_EXCEPTIONS 0
#define TOML_HEADER_ONLY 1
#ifdef NDEBUG
#define PLEXTON_NDEBUG_WAS_SET
#undef NDEBUG
#endif
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>
#ifdef PLEXTON_NDEBUG_WAS_SET
#define NDEBUG
#undef PLEXTON_NDEBUG_WAS_SET
#endif
