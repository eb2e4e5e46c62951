// The software renderer's threads: what the budget needs, and a person's
// own LP_NUM_THREADS never touched.
#include "app/RendererThreads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Checks the thread count worked out from two arguments by a table, then the function that puts
// that count into LP_NUM_THREADS. The environment belongs to the whole process, so the second test
// puts back what it found.
TEST(RendererThreads, OneUnlessSamplesAreFixedAndNeverMoreThanTheProcessors) {
    const struct {
        bool samplesFixed;
        int processors, threads;
    } table[] = {
        {false, 15, 1},
        {true, 15, 2},
        {false, 2, 1},
        {true, 2, 2},
        {true, 1, 1},
        {false, 0, 1},
    };
    for (const auto& row : table)
        EXPECT_EQ(rendererThreadsWanted(row.samplesFixed, row.processors), row.threads)
            << row.samplesFixed << " on " << row.processors;
}

TEST(RendererThreads, APersonsOwnSettingIsKept) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // A copy, since setenv and unsetenv below may invalidate the pointer; before is afterwards
    // only tested for null, to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    // An empty value counts as set, too.
    for (const char* own : {"7", "", "many"}) {
        setenv("LP_NUM_THREADS", own, 1);
        EXPECT_FALSE(chooseRendererThreads(false)) << own;
        EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), own);
    }
    unsetenv("LP_NUM_THREADS");
    EXPECT_TRUE(chooseRendererThreads(true));
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    const int processors = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), std::to_string(rendererThreadsWanted(true, processors)));
    if (before)
        setenv("LP_NUM_THREADS", saved.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}

} // namespace
