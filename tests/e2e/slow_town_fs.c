/* A file system of one file whose reads hang, for the end-to-end checks:
   town.toml holds the bytes of SOURCE, and every read of it takes ten
   seconds, and as long after as the file HOLD exists, unless the reader is
   interrupted (killed, say), as a network file system's reads are. It marks
   each read in MARKS: read-started as it begins, read-ended as it ends with
   the bytes, read-interrupted when it ends without them.
   Usage: slow_town_fs SOURCE HOLD MARKS MOUNTPOINT (runs until unmounted) */
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char* content;
static size_t contentSize;
static const char* hold;
static const char* marks;

static void mark(const char* name) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", marks, name);
    FILE* file = fopen(path, "w");
    if (file) fclose(file);
}

static int getattrOf(const char* path, struct stat* status, struct fuse_file_info* info) {
    (void)info;
    memset(status, 0, sizeof *status);
    if (strcmp(path, "/") == 0) {
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    if (strcmp(path, "/town.toml") == 0) {
        status->st_mode = S_IFREG | 0444;
        status->st_nlink = 1;
        status->st_size = (off_t)contentSize;
        return 0;
    }
    return -ENOENT;
}

static int openFile(const char* path, struct fuse_file_info* info) {
    if (strcmp(path, "/town.toml") != 0) return -ENOENT;
    if ((info->flags & O_ACCMODE) != O_RDONLY) return -EACCES;
    /* Every read comes here, none is served from the page cache. */
    info->direct_io = 1;
    return 0;
}

static int readFile(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* info) {
    (void)path;
    (void)info;
    mark("read-started");
    for (int tenths = 0; tenths < 100 || access(hold, F_OK) == 0; ++tenths) {
        if (fuse_interrupted()) {
            mark("read-interrupted");
            return -EINTR;
        }
        usleep(100000);
    }
    mark("read-ended");
    if ((size_t)offset >= contentSize) return 0;
    const size_t left = contentSize - (size_t)offset;
    const size_t count = left < size ? left : size;
    memcpy(buffer, content + offset, count);
    return (int)count;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: %s SOURCE HOLD MARKS MOUNTPOINT\n", argv[0]);
        return 2;
    }
    FILE* source = fopen(argv[1], "rb");
    if (!source) {
        perror(argv[1]);
        return 1;
    }
    static char bytes[1 << 20];
    contentSize = fread(bytes, 1, sizeof bytes, source);
    fclose(source);
    content = bytes;
    hold = argv[2];
    marks = argv[3];

    static const struct fuse_operations operations = {
        .getattr = getattrOf,
        .open = openFile,
        .read = readFile,
    };
    /* In the foreground, each request on a thread of its own, so a stuck
       read leaves the rest answering (an interruption among them). */
    char* arguments[] = {argv[0], "-f", "-o", "ro,auto_unmount", argv[4], NULL};
    return fuse_main(5, arguments, &operations, NULL);
}
