// A closed pipe on standard output or error: the program lives on, and once
// a write has failed the stream is pointed at /dev/null.
#include "app/ClosedOutput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

bool isDevNull(int descriptor) {
    struct stat target, null;
    return fstat(descriptor, &target) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(target.st_mode) &&
           target.st_rdev == null.st_rdev;
}

// Runs body in a child whose stream (1 or 2) is a pipe nobody reads any
// more; returns the child's wait status.
template <typename Body>
int inChildWithClosedPipe(int stream, Body body) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    // The reader is gone before the child starts: no process holds it.
    close(ends[0]);
    // Nothing of the test's own output is left buffered for the child.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], stream);
        close(ends[1]);
        _exit(body());
    }
    close(ends[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(ClosedOutput, WithoutItAClosedPipeEndsTheProgram) {
    // The fault mended: the default for SIGPIPE ends the process.
    int status = inChildWithClosedPipe(1, [] {
        std::signal(SIGPIPE, SIG_DFL);
        std::printf("a line\n");
        std::fflush(stdout);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

TEST(ClosedOutput, TheProgramGoesOnAndStopsWritingThere) {
    for (int stream : {1, 2}) {
        int status = inChildWithClosedPipe(stream, [stream] {
            std::FILE* file = stream == 1 ? stdout : stderr;
            std::signal(SIGPIPE, SIG_IGN); // as keepRunningWhenOutputCloses leaves it
            if (stopWritingToClosedOutput() != 0) return 10; // nothing failed yet
            std::fprintf(file, "a line\n");
            std::fflush(file);
            if (!std::ferror(file)) return 11; // the write should have failed
            if (stopWritingToClosedOutput() != 1) return 12;
            if (!isDevNull(stream)) return 13;
            for (int i = 0; i < 1000; ++i) std::fprintf(file, "line %d\n", i);
            std::fflush(file);
            if (std::ferror(file)) return 14; // writing nowhere succeeds
            return 0;
        });
        ASSERT_TRUE(WIFEXITED(status)) << "stream " << stream << " ended the child";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "stream " << stream;
    }
}

} // namespace
