/*
 * Finds a replacement by a linear search in which the first match wins, and compares maps entry by
 * entry, so the same choices in another order differ.
 */
#include "core/PictureMap.h"

const PictureChoice* PictureMap::find(const char* drawn) const {
    for (const PictureChoice& choice : choices)
        if (choice.drawn == drawn) return &choice;
    return nullptr;
}

bool PictureMap::operator==(const PictureMap& other) const {
    if (townFolder != other.townFolder || choices.size() != other.choices.size()) return false;
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].drawn != other.choices[i].drawn || choices[i].file != other.choices[i].file) return false;
    return true;
}
