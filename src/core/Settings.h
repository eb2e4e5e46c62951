// What a kind of object may read of its own settings when it is made from a
// town file. Each call names a key, the value to take when the key is
// absent and the values allowed; a value of the wrong type or out of range
// is reported by the reader (with the file, line and column) and the
// fallback is returned, so a maker simply reads everything it knows and
// never checks. Every key a maker may read must be asked for on every call:
// the keys it did not ask for are the unknown ones.
#pragma once

#include "core/Matrix.h"

#include <initializer_list>
#include <string>
#include <vector>

class Settings {
public:
    virtual ~Settings() = default;

    // A number from low to high.
    virtual float number(const char* key, float fallback, float low, float high) = 0;
    // A whole number from low to high.
    virtual int whole(const char* key, int fallback, int low, int high) = 0;
    virtual bool flag(const char* key, bool fallback) = 0;
    // One of the names, as its place in the list.
    virtual int choice(const char* key, std::initializer_list<const char*> names, int fallback) = 0;
    // [x, y, z], each from low to high.
    virtual Vec3 point(const char* key, const Vec3& fallback, float low, float high) = 0;
    // A list of [x, y, z], from least to most of them, each number from low to high.
    virtual std::vector<Vec3> points(const char* key, const std::vector<Vec3>& fallback, int least, int most,
                                     float low, float high) = 0;
    // A bare file name (no folder), as a picture is found on the search
    // directories.
    virtual std::string fileName(const char* key, const std::string& fallback) = 0;
    // A picture the object draws in place of the one it asks for as drawn,
    // named by a bare file name under the key: the same as that pair in
    // the object's `pictures`, and found like every picture the town names.
    virtual void picture(const char* key, const char* drawn) = 0;
    // The settings of a behaviour the object may carry, given as a table
    // under its name; null when the object does not carry it.
    virtual Settings* behaviour(const char* key) = 0;
    // Counts amount towards a cap for the whole town (particles, say); past
    // the cap the key is reported and false returned.
    virtual bool withinTownCap(const char* key, const char* what, long amount, long cap) = 0;
    // One number for x, y and z alike, or [x, y, z], each from low to high.
    virtual Vec3 numberOrPoint(const char* key, float fallback, float low, float high) = 0;
    // A string as written, for a maker that checks it itself.
    virtual std::string text(const char* key, const std::string& fallback) = 0;
    // The folder of the town file: files it names are looked for there first.
    virtual std::string townFolder() = 0;
    // Reports what the maker found wrong with the value under the key, at
    // its place in the file (at the object's when the key is absent).
    virtual void problem(const char* key, const std::string& text) = 0;
    // Adds amount to the town's running total under the key and returns the
    // total, for a cap whose message the maker words itself.
    virtual long addToTownTotal(const char* key, long amount) = 0;
    // Counts the vertices the object will draw in a frame (its parts' too)
    // towards the town's budget, for every copy again: a copy drawing from
    // shared geometry still draws all of it. Past the budget the key is
    // reported (where it is not in the file, the object's copies or the
    // object) and false returned.
    virtual bool withinFrameBudget(const char* key, long vertices) = 0;
};

// The largest coordinate a town may use, in world units, either way from
// the origin: well inside the ground, which reaches 25000.
const float townBound = 20000.0f;
