// Picture files found and decoded, without GL and on any thread (the town's
// reader decodes the pictures its town names, the window the rest): where
// a picture is looked for, what its file was when it was read, and its
// pixels, kept by content, so the same bytes are decoded once wherever and
// however often they are found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stat;

// A file as it was when it was looked at.
struct PictureStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const PictureStamp& other) const;
    bool operator!=(const PictureStamp& other) const { return !(*this == other); }
};
PictureStamp pictureStampOf(const struct stat& status);

// A picture's pixels: width x height RGBA, bottom row first, alpha as the
// file has it (a TGA's colours come premultiplied, as its reader gives them).
struct DecodedPicture {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
};

// The folder beside a town file that holds its pictures.
const char* const townPicturesFolder = "pictures";

// Where a picture of a town in townFolder is looked for, in order: the
// town's folder, the pictures folder beside it, then the search paths. A
// town of "" has no folders of its own.
std::vector<std::string> pictureFolders(const std::string& townFolder, const std::vector<std::string>& searchPaths);

// The picture in the regular file at path, stamp as a stat of it just gave.
// Null when it will not decode, with why in problem ("it does not decode as
// a PNG picture"); a file that failed is not decoded again, nor its
// reader's message printed again, until its stamp changes. stamp becomes
// that of the bytes read.
std::shared_ptr<const DecodedPicture> decodedPicture(const std::string& path, int typeCode, PictureStamp& stamp,
                                                     std::string& problem);

// What looking for a picture found.
struct FoundPicture {
    std::string path; // the file read; empty when none would do
    PictureStamp stamp;
    std::shared_ptr<const DecodedPicture> picture;
    // With no path: why the first file of that name would not do, or ""
    // when there was none.
    std::string problem;
};

// Looks for name in the folders in order and takes the first regular file
// that decodes (only regular files are read).
FoundPicture findPicture(const std::string& name, const std::vector<std::string>& folders);
// A fingerprint of every file of that name in the folders, where and as
// it is, reading and decoding nothing: it changes whenever what
// findPicture would find may have changed, so a look is cheap while
// nothing does. Folders after the one holding upTo (a path findPicture
// gave) are left out: a file there would not be found before it.
std::uint64_t lookForPicture(const std::string& name, const std::vector<std::string>& folders,
                             const std::string& upTo = "");

// "/a/town, /a/town/pictures, . and 20 more folders": the folders, each
// cut to 60 characters, as many as fit in about most characters.
std::string foldersText(const std::vector<std::string>& folders, std::size_t most);

// Bytes of decoded pictures kept; beyond it, those no one else holds go,
// the longest unused first.
const std::size_t decodedPicturesKeptBytes = 64u << 20;
// Forgets every decoded picture and failed file (for tests).
void forgetDecodedPictures();
