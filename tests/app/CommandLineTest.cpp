/*
 * Feeds word lists to readCommandLine and checks what comes back: the verdict, the options filled
 * in and the text to print. One helper builds the argument array, and the tests go through it, so
 * each reading starts with fresh options and an empty text. Accepted values come first, then the
 * words that print and stop, then the exact message for refused words, very long ones included.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one reading gave back. The text stays empty when no words are given, and holds the
// print-out for help or the one-line complaint for a bad word.
struct Outcome {
    CommandLineResult result;
    StartOptions options;
    std::string text;
};

Outcome read(std::vector<std::string> words) {
    // The program's name goes in before any pointer is taken: inserting moves the strings, and
    // earlier pointers could dangle.
    words.insert(words.begin(), "plexton");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    // The array ends in a null pointer as main's does, but the count passed below leaves it out:
    // for --hour 21 the count is 3 and the array holds 4 pointers.
    argv.push_back(nullptr);
    Outcome outcome;
    outcome.result = readCommandLine(static_cast<int>(words.size()), argv.data(), outcome.options, outcome.text);
    return outcome;
}

TEST(CommandLine, NoWordsRunsWithNothingChanged) {
    Outcome outcome = read({});
    EXPECT_EQ(outcome.result, CommandLineResult::run);
    EXPECT_TRUE(outcome.text.empty());
    EXPECT_FALSE(outcome.options.hour || outcome.options.speedup || outcome.options.fieldOfView ||
                 outcome.options.samples || outcome.options.shadows || outcome.options.fullscreen);
}

TEST(CommandLine, GoodValuesInBothSpellingsBesideTheToolkitsOptions) {
    // --hour has its value in the next word, --fov=30 in the same one. Of the toolkit's words,
    // -title and -name use up the word after them and -iconic stands alone; none may upset the
    // reading of what follows.
    Outcome outcome = read({"-title", "Town", "--hour", "21", "--fov=30", "-iconic", "--speedup", "2.6",
                            "--fullscreen", "-name", "town", "--samples", "0", "--shadows=0"});
    ASSERT_EQ(outcome.result, CommandLineResult::run) << outcome.text;
    EXPECT_EQ(outcome.options.hour, 21);
    EXPECT_EQ(outcome.options.fieldOfView, 30.0);
    // Exact comparison works because the text 2.6 and the literal 2.6 round to the same double.
    EXPECT_EQ(outcome.options.speedup, 2.6);
    EXPECT_TRUE(outcome.options.fullscreen);
    EXPECT_EQ(outcome.options.samples, 0);
    EXPECT_EQ(outcome.options.shadows, false);
    EXPECT_EQ(read({"--shadows", "1"}).options.shadows, true);

    // The ends of each range are allowed.
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"--hour", "0", "--fov", "1", "--speedup", "0"}, {"--hour", "24", "--fov", "180", "--speedup", "3", "--samples", "32"}}) {
        Outcome ends = read(words);
        EXPECT_EQ(ends.result, CommandLineResult::run) << ends.text;
    }
}

TEST(CommandLine, HelpAndVersionPrintAndStop) {
    for (const char* word : {"--help", "-h"}) {
        Outcome outcome = read({word});
        EXPECT_EQ(outcome.result, CommandLineResult::done) << word;
        for (const char* option : {"--hour", "--speedup", "--fov", "--fullscreen", "--shadows", "--version", "-geometry", "-display"})
            EXPECT_NE(outcome.text.find(option), std::string::npos) << option;
    }
    Outcome version = read({"--version"});
    EXPECT_EQ(version.result, CommandLineResult::done);
    // Searching backwards from position 0 can match at the very start or nowhere, so this tests
    // for a prefix.
    EXPECT_EQ(version.text.rfind("plexton ", 0), 0u);
    EXPECT_EQ(version.text.back(), '\n');
    // A bad word wins over help: the user learns what was wrong.
    EXPECT_EQ(read({"--help", "--hour", "30"}).result, CommandLineResult::bad);
}

// Comparing the whole text pins the wording, the quoting and the closing newline. An absent value
// and an empty one differ: --hour alone gets no "not" part, while --hour= ends in not "". A good
// --fov 30 in front does not rescue a later --hour x.
TEST(CommandLine, BadWordsGiveOneLineNamingTheOptionAndItsRange) {
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--hour", "25"}, "plexton: --hour takes a whole number from 0 to 24, not \"25\"\n"},
        {{"--hour", "-1"}, "plexton: --hour takes a whole number from 0 to 24, not \"-1\"\n"},
        {{"--hour", "9.5"}, "plexton: --hour takes a whole number from 0 to 24, not \"9.5\"\n"},
        {{"--hour", "9x"}, "plexton: --hour takes a whole number from 0 to 24, not \"9x\"\n"},
        {{"--hour"}, "plexton: --hour takes a whole number from 0 to 24\n"},
        {{"--hour="}, "plexton: --hour takes a whole number from 0 to 24, not \"\"\n"},
        {{"--speedup", "3.01"}, "plexton: --speedup takes a number from 0 to 3, not \"3.01\"\n"},
        {{"--speedup", "inf"}, "plexton: --speedup takes a number from 0 to 3, not \"inf\"\n"},
        {{"--fov", "0"}, "plexton: --fov takes a number from 1 to 180, not \"0\"\n"},
        {{"--samples", "33"}, "plexton: --samples takes a whole number from 0 to 32, not \"33\"\n"},
        {{"--samples", "2.5"}, "plexton: --samples takes a whole number from 0 to 32, not \"2.5\"\n"},
        {{"--shadows", "2"}, "plexton: --shadows takes a whole number from 0 to 1, not \"2\"\n"},
        {{"--shadows", "on"}, "plexton: --shadows takes a whole number from 0 to 1, not \"on\"\n"},
        {{"--fov", "nan"}, "plexton: --fov takes a number from 1 to 180, not \"nan\"\n"},
        {{"--fov", "1e999"}, "plexton: --fov takes a number from 1 to 180, not \"1e999\"\n"},
        {{"--fov", "30", "--hour", "x"}, "plexton: --hour takes a whole number from 0 to 24, not \"x\"\n"},
        {{"--colour", "red"}, "plexton: cannot use \"--colour\" (plexton --help lists the options)\n"},
        {{"--fullscreen=yes"}, "plexton: cannot use \"--fullscreen=yes\" (plexton --help lists the options)\n"},
        {{"town.png"}, "plexton: cannot use \"town.png\" (plexton --help lists the options)\n"},
        {{"--hour", "3", "-"}, "plexton: cannot use \"-\" (plexton --help lists the options)\n"},
        {{"-title"}, "plexton: cannot use \"-title\" (plexton --help lists the options)\n"},
    };
    for (const auto& c : cases) {
        Outcome outcome = read(c.words);
        EXPECT_EQ(outcome.result, CommandLineResult::bad) << c.words[0];
        EXPECT_EQ(outcome.text, c.message);
    }
}

// A word however long is quoted in a line of sane length.
TEST(CommandLine, LongWordsAreQuotedShort) {
    // The quote is cut at 80 characters and an ellipsis follows. The dashes count: -- and 78 nines
    // make up the 80, hence the substr(2).
    const std::string nines(100000, '9'), eighty(80, '9');
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"--hour", nines}, "plexton: --hour takes a whole number from 0 to 24, not \"" + eighty + "\u2026\"\n"},
        {{"--" + nines}, "plexton: cannot use \"--" + eighty.substr(2) + "\u2026\" (plexton --help lists the options)\n"},
    };
    for (const auto& c : cases) {
        Outcome outcome = read(c.words);
        EXPECT_EQ(outcome.result, CommandLineResult::bad) << c.words[0];
        EXPECT_EQ(outcome.text, c.message);
    }
}

} // namespace
