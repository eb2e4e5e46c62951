/*
 * Starts two programs by turns as child processes and compares how long each takes to show its
 * first frame. compareFirstFrames builds the command lines, timeFirstFrame repeats a run that was
 * refused a display, and timeFirstFrameOnce spawns the child, drains its output through a pipe and
 * subtracts its own clock reading from the time the child printed. That subtraction needs both
 * processes to read the same monotonic clock. A negative time stands for failure all the way up
 * and ends the comparison with 1.
 */
#include "firstframe.h"

#include "core/DataDirectories.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

double monotonicMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A run that has not shown its frame by then is stuck.
const int runTimeoutMilliseconds = 60000;

// Starts the program with its arguments, reads what it prints until it
// exits, and returns the milliseconds from just before it started to the
// time it printed for its first frame; negative when it failed, with what
// it said last in said.
double timeFirstFrameOnce(const std::vector<std::string>& words, std::string& said) {
    // These pointers borrow the strings in words, which must stay unchanged until the spawn; the
    // list ends in a null pointer, as exec expects.
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> environment;
    static char quitAfterFirstFrame[] = "PLEXTON_QUIT_AFTER_FIRST_FRAME=1";
    environment.push_back(quitAfterFirstFrame);
    // An inherited setting of the same name is left out, so the child sees one value only; 31 is
    // the length of the name with its equals sign.
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "PLEXTON_QUIT_AFTER_FIRST_FRAME=", 31) != 0) environment.push_back(*variable);
    environment.push_back(nullptr);

    int output[2];
    // Close-on-exec keeps the pipe's own two descriptors out of the child; the copies made by
    // adddup2 lose that flag and stay open as its stdout and stderr.
    if (pipe2(output, O_CLOEXEC) != 0) return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    pid_t child = 0;
    const double started = monotonicMilliseconds();
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its writing end, or read would never report the end of the output after
    // the child exits.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        std::fprintf(stderr, "plexton-bench: cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return -1.0;
    }
    std::string text;
    char buffer[4096];
    pollfd readable{output[0], POLLIN, 0};
    bool stuck = false;
    for (;;) {
        // The limit starts afresh with each piece of output, so it bounds silence, not the whole
        // run.
        const int ready = poll(&readable, 1, runTimeoutMilliseconds);
        if (ready <= 0) {
            stuck = true;
            break;
        }
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(output[0]);
    // Has to come before waitpid, which would otherwise wait for a child that may never exit.
    if (stuck) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const char* mark = "first frame shown at ";
    const size_t at = text.rfind(mark);
    if (stuck || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) {
        while (!text.empty() && text.back() == '\n') text.pop_back();
        // The last line that isn't blank: "a\nb\n" gives "b". timeFirstFrame searches it for the
        // display error.
        said = stuck ? "stuck" : text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
        return -1.0;
    }
    return std::strtod(text.c_str() + at + std::strlen(mark), nullptr) - started;
}

// As timeFirstFrameOnce; a busy virtual display now and then refuses a
// connection, which is no fault of the program: that run is made again.
double timeFirstFrame(const std::vector<std::string>& words) {
    std::string said;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const double ms = timeFirstFrameOnce(words, said);
        if (ms >= 0.0) return ms;
        // The missing first letter lets both "Can't" and "can't" match; another kind of failure
        // ends the attempts at once.
        if (said.find("an't open display") == std::string::npos) break;
    }
    std::fprintf(stderr, "plexton-bench: %s showed no first frame: %s\n", words[0].c_str(), said.c_str());
    return -1.0;
}

// Sorts its own copy, so the caller's order stays. Needs at least one value; an even count
// averages the middle two: 5, 1, 3, 2 gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

} // namespace

int compareFirstFrames(const std::string& town, int runs) {
    const std::string folder = programDirectory();
    std::vector<std::string> plexton{folder + "/plexton"}, bare{folder + "/plexton-bare-window"};
    if (!town.empty()) {
        plexton.push_back("--town");
        plexton.push_back(town);
    }
    std::printf("first frame: from just before the process starts to the end of its first swap, %s against a bare "
                "FLTK GL window (one triangle, the same visual); %d runs each in turn, after one of each not counted\n",
                town.empty() ? "Plexton with the shipped town" : ("Plexton with " + town).c_str(), runs);
    // These uncounted runs bring both programs' files into the system's cache, so the first
    // counted run isn't slower for reading them from disk.
    if (timeFirstFrame(plexton) < 0.0 || timeFirstFrame(bare) < 0.0) return 1;
    std::vector<double> plextonMs, bareMs;
    for (int run = 0; run < runs; ++run) {
        const double bareRun = timeFirstFrame(bare);
        const double plextonRun = timeFirstFrame(plexton);
        if (bareRun < 0.0 || plextonRun < 0.0) return 1;
        bareMs.push_back(bareRun);
        plextonMs.push_back(plextonRun);
        std::printf("  run %d: plexton %.1f ms, bare window %.1f ms, ratio %.2f\n", run + 1, plextonRun, bareRun,
                    plextonRun / bareRun);
    }
    const double plextonMedian = median(plextonMs), bareMedian = median(bareMs);
    std::printf("medians: plexton %.1f ms, bare window %.1f ms\n", plextonMedian, bareMedian);
    std::printf("first_frame_ms=%.1f bare_window_ms=%.1f first_frame_ratio=%.2f\n", plextonMedian, bareMedian,
                plextonMedian / bareMedian);
    return 0;
}
