/*
 * Polls both standard streams from an FLTK timer and swaps the descriptor under a failed one for
 * /dev/null, so code holding the FILE pointer needs no change.
 */
#include "app/ClosedOutput.h"

#include <FL/Fl.H>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

const double checkEverySeconds = 0.5;

bool sendToNowhere(std::FILE* stream) {
    if (!std::ferror(stream)) return false;
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return false;
    // What is still buffered for the closed stream goes nowhere too.
    dup2(nowhere, fileno(stream));
    close(nowhere);
    // With the error flag cleared, the next check does not redirect and count this stream again.
    std::clearerr(stream);
    return true;
}

void checkStreams(void*) {
    stopWritingToClosedOutput();
    Fl::repeat_timeout(checkEverySeconds, checkStreams);
}

} // namespace

int stopWritingToClosedOutput() {
    int stopped = 0;
    if (sendToNowhere(stdout)) ++stopped;
    if (sendToNowhere(stderr)) ++stopped;
    return stopped;
}

void keepRunningWhenOutputCloses() {
    std::signal(SIGPIPE, SIG_IGN);
    Fl::add_timeout(checkEverySeconds, checkStreams);
}
