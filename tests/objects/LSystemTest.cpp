/*
 * Checks the string expansion behind the bush by comparing whole strings, prefixes, lengths and
 * symbol counts at known step counts. Two helpers supply a one-symbol start string and run the
 * expansion from step 0. The tests then pin down the rewriting, the buffer handed back and the
 * cut-off at the buffer's end.
 */
#include "objects/Trees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

char* axiomBuffer() {
    // The trailing () zeroes the whole array, so the single 'X' is already a terminated string.
    char* buffer = new char[lsystemBufferSize]();
    buffer[0] = 'X';
    return buffer;
}

std::string grown(int steps) {
    char* buffer = expandLSystem(0, steps, axiomBuffer());
    std::string text(buffer);
    // Only the pointer that comes back is deleted, after its text has been copied out.
    delete[] buffer;
    return text;
}

long countOf(const std::string& text, char c) { return std::count(text.begin(), text.end(), c); }

} // namespace

TEST(LSystem, FourStepsGrowTheBushProgram) {
    PrettyTrees tree;
    std::string text(tree.lsystemString);
    EXPECT_EQ(text.size(), 1551u);
    EXPECT_EQ(text.substr(0, 11), "FFFFFFFF-[[");
    // F doubles and each X adds three more: 0, 3, 18, 84, 360. X itself goes 1, 4, 16, 64, 256.
    EXPECT_EQ(countOf(text, 'F'), 360);
    EXPECT_EQ(countOf(text, 'X'), 256);
    // Every bracket that opens closes, so the turtle's matrix stack balances.
    EXPECT_EQ(countOf(text, '['), countOf(text, ']'));
    EXPECT_EQ(tree.lsystemString[lsystemBufferSize - 1], '\0');
}

TEST(LSystem, EachStepRewritesXAndDoublesF) {
    const struct {
        int steps;
        const char* text; // the whole string, or its start when long
        size_t length;
    } cases[] = {
        {0, "X", 1},
        {1, "F-[[X]+X]+F[+FX]-X", 18},
        {2, "FF-[[F-[[X]+X]+F[+FX]-X]+F-[[X]+X]+F[+FX]-X]+FF[+FFF-[[X]+X]+F[+FX]-X]-F-[[X]+X]+F[+FX]-X", 89},
        {3, "FFFF-[[FF-[[F-[[X]+X]+F[+FX]-X]+", 379},
    };
    for (const auto& c : cases) {
        std::string text = grown(c.steps);
        EXPECT_EQ(text.size(), c.length) << c.steps << " steps";
        // For the short cases the prefix is the whole string, so together with the length this is
        // full equality.
        EXPECT_EQ(text.substr(0, std::strlen(c.text)), c.text) << c.steps << " steps";
    }
}

TEST(LSystem, EqualStepsHandBackTheSameBuffer) {
    char* buffer = axiomBuffer();
    char* result = expandLSystem(3, 3, buffer);
    EXPECT_EQ(result, buffer);
    EXPECT_STREQ(result, "X");
    delete[] result;
}

TEST(LSystem, AFifthStepStopsAtTheBufferEnd) {
    // The buffer holds exactly four steps; a fifth must not write past it.
    std::string text = grown(5);
    EXPECT_EQ(text.size(), static_cast<size_t>(lsystemBufferSize - 1));
    // Four steps begin with eight F, so doubling them once more gives sixteen.
    EXPECT_EQ(text.substr(0, 16), "FFFFFFFFFFFFFFFF");
}
