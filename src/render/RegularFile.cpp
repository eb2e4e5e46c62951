#include "render/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int openRegularFile(const char* path, FileRead& why) {
    struct stat status;
    if (!path || stat(path, &status) != 0) {
        why = !path || errno == ENOENT || errno == ENOTDIR ? FileRead::missing : FileRead::unreadable;
        return -1;
    }
    // Looked at before opening: opening some devices does something.
    if (!S_ISREG(status.st_mode)) {
        why = FileRead::notRegular;
        return -1;
    }
    // Not blocking, in case a FIFO took the file's place since: then the
    // open returns at once and the check below refuses it.
    int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        why = errno == ENOENT || errno == ENOTDIR ? FileRead::missing : FileRead::unreadable;
        return -1;
    }
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        why = FileRead::notRegular;
        return -1;
    }
    why = FileRead::ok;
    return descriptor;
}

FileRead readOpenFile(int descriptor, std::vector<unsigned char>& bytes, std::size_t limit) {
    bytes.clear();
    struct stat status;
    if (fstat(descriptor, &status) != 0) return FileRead::unreadable;
    if (status.st_size > 0 && static_cast<unsigned long long>(status.st_size) > limit) return FileRead::tooLarge;
    // Read to the end, not to the size seen: the file may be growing.
    std::size_t have = 0;
    bytes.resize(status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 4096);
    for (;;) {
        if (have == bytes.size()) {
            if (have > limit) break;
            bytes.resize(have + (have < limit - have ? have : limit - have) + 1);
        }
        ssize_t got = read(descriptor, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            bytes.clear();
            return FileRead::unreadable;
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    if (have > limit) {
        bytes.clear();
        return FileRead::tooLarge;
    }
    bytes.resize(have);
    return FileRead::ok;
}

FileRead readRegularFile(const char* path, std::vector<unsigned char>& bytes, std::size_t limit) {
    bytes.clear();
    FileRead why;
    int descriptor = openRegularFile(path, why);
    if (descriptor < 0) return why;
    why = readOpenFile(descriptor, bytes, limit);
    close(descriptor);
    return why;
}
