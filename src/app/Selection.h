// What build mode has chosen: tables of the town's document, each named by
// its id (the number of its first object, which no edit changes). A click
// on an object chooses its table (a part chooses its object's, a copy made
// by repeat its table), so the selection is of tables.
#pragma once

#include <vector>

class Selection {
public:
    // A click on the table's object (0: on the sky or bare ground). A plain
    // click chooses it alone and a click on nothing clears; with Shift it
    // is added or taken away, and a click on nothing changes nothing.
    void click(int table, bool shift);
    void choose(const std::vector<int>& tables);
    void clear() { chosen.clear(); }
    // Keeps only the tables still there (after a change of the text).
    void keepOnly(const std::vector<int>& existing);

    bool holds(int table) const;
    bool empty() const { return chosen.empty(); }
    const std::vector<int>& tables() const { return chosen; }

private:
    std::vector<int> chosen; // in the order chosen
};
