/*
 * Edits one list of table ids in which 0 and repeats have no place: an id is appended only after a
 * search has not found it, and the rest replaces, erases or filters.
 */
#include "app/Selection.h"

#include <algorithm>

void Selection::click(int table, bool shift) {
    if (table == 0) {
        if (!shift) chosen.clear();
        return;
    }
    if (!shift) {
        chosen.assign(1, table);
        return;
    }
    const auto at = std::find(chosen.begin(), chosen.end(), table);
    if (at == chosen.end())
        chosen.push_back(table);
    else
        chosen.erase(at);
}

void Selection::choose(const std::vector<int>& tables) {
    chosen.clear();
    for (const int table : tables)
        if (table != 0 && !holds(table)) chosen.push_back(table);
}

// Survivors keep their order: 7, 3, 9 with 3 gone becomes 7, 9, and an empty list of existing
// tables clears the selection.
void Selection::keepOnly(const std::vector<int>& existing) {
    chosen.erase(std::remove_if(chosen.begin(), chosen.end(),
                                [&](int table) {
                                    return std::find(existing.begin(), existing.end(), table) == existing.end();
                                }),
                 chosen.end());
}

bool Selection::holds(int table) const { return std::find(chosen.begin(), chosen.end(), table) != chosen.end(); }
