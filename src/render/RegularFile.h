// Data files are read whole, and only when they are regular files: a FIFO,
// a device (a link to /dev/zero), a directory or a socket where an image or
// a shader should be is refused at once, never waited on or read for ever.
#pragma once

#include <cstddef>
#include <vector>

enum class FileRead {
    ok,
    missing, // nothing of that name, or a folder on the way is missing
    notRegular, // a FIFO, device, directory or socket
    tooLarge, // longer than the caller's limit
    unreadable, // no permission, or a read error
};

// Opens path for reading when it is a regular file: a descriptor, or -1
// with the reason in why. Never blocks, whatever the path names.
int openRegularFile(const char* path, FileRead& why);

// Reads the whole regular file at path into bytes, refusing one longer than
// limit bytes (bytes is then empty).
FileRead readRegularFile(const char* path, std::vector<unsigned char>& bytes, std::size_t limit);

// The same from a descriptor openRegularFile gave; the descriptor is left
// open and read from its current position.
FileRead readOpenFile(int descriptor, std::vector<unsigned char>& bytes, std::size_t limit);
