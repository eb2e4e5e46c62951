// The pictures an object draws in place of the ones it asks for by name, as
// a town file's `pictures` gives them (an object's own, or the town's
// `[pictures]`). Made by the town's reader and never changed after: the
// objects of one table, its copies included, share one map, and so do
// tables that give the same pictures.
#pragma once

#include <string>
#include <vector>

struct PictureChoice {
    std::string drawn; // the name the object asks for: "brick006.png"
    std::string file;  // the file drawn in its place: "stone.png"
};

struct PictureMap {
    // The town file's folder, where every picture the town draws is looked
    // for first; empty for none.
    std::string townFolder;
    std::vector<PictureChoice> choices;

    // The choice for a name the object asks for; null when the map keeps it.
    const PictureChoice* find(const char* drawn) const;
    bool operator==(const PictureMap& other) const;
};
