/*
 * Prints the recorded start-up spans as an indented table, then totals by kind of work. The spans
 * form a flat list in which depth alone marks nesting, so the sums rely on each parent standing
 * directly before its children and on top-level spans being in time order. Stretches that no
 * top-level span covers get rows of their own.
 */
#include "startup.h"

#include "core/StartupTimes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A span's own time: its length less the spans directly inside it.
double selfMs(const std::vector<StartupSpan>& spans, size_t at, double StartupSpan::*length) {
    double inside = 0.0;
    // The scan ends at the first span no deeper than this one. Deeper descendants are skipped
    // because their parents' lengths already include them: depths 0, 1, 2, 1 lasting 10, 4, 3, 2
    // ms leave the first 10 - 4 - 2 = 4 ms.
    for (size_t i = at + 1; i < spans.size() && spans[i].depth > spans[at].depth; ++i)
        if (spans[i].depth == spans[at].depth + 1) inside += spans[i].*length;
    return spans[at].*length - inside;
}

double spanEnd(const StartupSpan& span) { return span.startMs + span.ms; }

} // namespace

void printStartup(double beforeMainMs, double firstFrameMs) {
    const std::vector<StartupSpan>& spans = startupSpans();
    std::printf("start-up: %.1f ms from process start to the first frame finished; real time, and the CPU time of "
                "all the process's threads\n",
                firstFrameMs);
    std::printf("  %-58s %9s %9s %9s %9s\n", "", "ms", "own_ms", "cpu_ms", "own_cpu");
    std::printf("  %-58s %9.1f\n", "process start to main (loading the libraries)", beforeMainMs);
    // The top-level spans in order, and the gaps between them.
    double decode = 0.0, upload = 0.0, shaders = 0.0, firstDraws = 0.0;
    int textures = 0, pairs = 0;
    // Zero is the moment main starts, so a wait before the first span shows as a gap too.
    double lastEnd = 0.0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const StartupSpan& span = spans[i];
        // A gap of up to 0.05 ms would show as about 0.0 at one decimal, so it gets no row.
        if (span.depth == 0 && span.startMs - lastEnd > 0.05) {
            const char* gap = span.what == "first frame" ? "window and GL context (until the first draw)" : "(other work)";
            std::printf("  %-58s %9.1f\n", gap, span.startMs - lastEnd);
        }
        const double own = selfMs(spans, i, &StartupSpan::ms);
        const double ownCpu = selfMs(spans, i, &StartupSpan::cpuMs);
        const std::string label = std::string(static_cast<size_t>(span.depth) * 2, ' ') + span.what + " " + span.name;
        std::printf("  %-58s %9.1f %9.1f %9.1f %9.1f\n", label.c_str(), span.ms, own, span.cpuMs, ownCpu);
        if (span.depth == 0) lastEnd = spanEnd(span);
        if (span.what == "decode") {
            decode += span.ms;
            ++textures;
        } else if (span.what == "upload") {
            upload += span.ms;
        } else if (span.what == "shader pair") {
            shaders += span.ms;
            ++pairs;
        } else if (span.what == "first draw" || span.what == "first see-through draw") {
            // Own time, so that work recorded in spans inside a draw is not added here as well.
            firstDraws += own;
        }
    }
    // Brings the frame's end onto the spans' scale: 900 ms from process start with 40 ms before
    // main is 860.
    const double mainToFrame = firstFrameMs - beforeMainMs;
    if (mainToFrame - lastEnd > 0.05)
        std::printf("  %-58s %9.1f\n", "showing the first frame (swap and finish)", mainToFrame - lastEnd);
    std::printf("start-up totals: %d textures decoded %.1f ms, uploaded with mipmaps %.1f ms; %d shader pairs "
                "%.1f ms; objects' first draws (lists, immediate drawing, the driver's own shader work) %.1f ms\n",
                textures, decode, upload, pairs, shaders, firstDraws);
}
