// The town file: a TOML file of [[object]] tables, each naming its kind
// (objects/Kinds.h), where it stands and its own settings, read into a
// world of objects. docs/town-file.md describes every key.
#pragma once

#include "core/PictureMap.h"
#include "core/PlexObject.h"
#include "render/PictureFiles.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A picture the town file names that could not be had when it was read. It
// stops nothing: the town is drawn, its object without the picture until
// the picture can be had.
struct PictureProblem {
    std::string file; // the file looked for
    // "FILE:LINE:COLUMN: picture "x.png" not found (looked in: …)", or
    // "… cannot be read: …"
    std::string text;
};

// The objects a town file describes, made and placed, in the file's order:
// the order of stepping and drawing. The town owns them.
struct Town {
    std::vector<std::unique_ptr<PlexObject>> objects;
    // One past the highest number the objects' names end with: the numbers
    // the free cameras take when they are made after the town.
    int nextNumber = 1;
    // The vertices its objects draw in a frame at their most, copies counted.
    long verticesPerFrame = 0;
    // The town's own pictures (its [pictures]) and its folder, where every
    // picture the town draws is looked for first.
    std::shared_ptr<const PictureMap> pictures;
    // The pictures it names that could not be found or read, in the file's order.
    std::vector<PictureProblem> pictureProblems;
    // The pictures it names, decoded as the town was read, so that the
    // window only uploads them.
    std::vector<std::shared_ptr<const DecodedPicture>> decodedPictures;

    // The objects as the world list holds them.
    std::vector<PlexObject*> list() const;
};

// What a town may hold: the file is read whole, and everything it makes is
// drawn every frame.
const long townFileMostBytes = 1024 * 1024;
const int townMostObjects = 2000;
// The vertices a town may draw in a frame, every copy counted: far above
// the shipped town (0.16 million) and the city (2.4 million), above 2000
// driving cars (3 million) and 2000 bunkers (5.1 million), and low enough
// that the heaviest towns within it, all in view, draw a frame in under a
// second on a software renderer (docs/town-file.md, Limits).
const long townMostVerticesPerFrame = 6000000;
// Object numbers run from 1 to this.
const int townHighestNumber = 100000;
// A name the file gives an object ("Main street car") holds at most this
// many characters.
const size_t townNameMostCharacters = 80;
// At most this many problems are listed; the rest are counted.
const int townProblemsListed = 20;
// How deep keys, table headers, lists and inline tables may nest (each part
// of a key a level; the town file's own keys go 5 deep): far below what
// the parser's recursion through the levels needs of a 1 MiB stack.
const int townMostNesting = 100;

// Reads the file and makes its town. On any problem nothing is made (the
// town is left empty) and problems holds one line for each, the earliest in
// the file first: "FILE:LINE:COLUMN: what is wrong". A file that cannot be
// opened gives "FILE: cannot read it: reason". The pictures it names are
// looked for (town.pictureProblems says which could not be had) and
// decoded.
bool readTownFile(const std::string& path, Town& town, std::string& problems);
// The same for text already read; fileName names it in the messages.
bool readTownText(std::string_view text, const std::string& fileName, Town& town, std::string& problems);
// Reads the whole file, a regular file of at most townFileMostBytes; false
// with the problem when it cannot.
bool loadTownFileText(const std::string& path, std::string& text, std::string& problems);
