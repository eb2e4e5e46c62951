// Shift+A's list narrows as the person types: the registry's names that
// start with the text first, then those that hold it, whatever the case and
// the spaces round it; a text that names no kind leaves none.
#include "app/KindsList.h"
#include "objects/Kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KindsList, TypingNarrowsTheKinds) {
    std::vector<std::string> names;
    for (const Kind& kind : allKinds()) names.push_back(kind.name);
    const struct {
        const char* typed;
        std::vector<std::string> listed;
    } rows[] = {
        {"hou", {"house-lot", "house"}},
        {"  House ", {"house-lot", "house"}},
        {"lot", {"house-lot", "parking-lot"}},
        {"car", {"car"}},
        {"t", {"terrain", "house-lot", "billboard-tree", "store", "power-plant", "parking-lot", "rocket",
               "fountain"}},
        {"xyz", {}},
    };
    for (const auto& row : rows) EXPECT_EQ(kindsMatching(names, row.typed), row.listed) << row.typed;
    EXPECT_EQ(kindsMatching(names, ""), names);
}

} // namespace
