// The tools' command lines: every option's value read and checked, and
// every problem one line naming the option and what it takes.
#include "app/ToolArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives ToolArguments through the option loop of a small made-up tool and checks both what is
// stored and what is said. parse gives the words to the loop, which hands each option to the
// reader for its kind of value and lets accepted values land in a Read. The initial values of Read
// are the defaults, so a test can tell a refused value from a stored one. An empty message means
// the whole command line was accepted.
struct Read {
    double hour = 9;
    long frames = 1;
    unsigned long time = 0;
    float eye[3] = {0, 10, 0};
    std::string out, camera = "fly";
    bool sweep = false;
    long long count = 200;
};

// A small tool with one option of each kind.
std::string parse(std::vector<std::string> words, Read& read) {
    // argv[0] is the program's own name, so the words to be read start at index 1. The insertion
    // comes before any pointer is taken, as it may move the strings.
    words.insert(words.begin(), "tool");
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must stay unchanged while args reads
    // them.
    for (std::string& word : words) argv.push_back(&word[0]);
    ToolArguments args("tool", static_cast<int>(argv.size()), argv.data());
    // The named options are tried first and unknown() comes last. "-x" matches no name and is not
    // plain, so it ends in unknown(); "many" is plain and is refused by plainWholeNumber.
    while (args.next()) {
        if (args.is("--hour")) args.number(0, 24, read.hour);
        else if (args.is("--frames")) args.whole(1, 100000, read.frames);
        else if (args.is("--time")) args.whole(0, 4294967295.0, read.time);
        else if (args.is("--eye")) args.numbers(3, "X,Y,Z", read.eye);
        else if (args.is("--out")) args.text("a file name", read.out);
        else if (args.is("--camera")) args.choice({"fly", "map", "follow"}, read.camera);
        else if (args.is("--sweep")) args.flag(read.sweep);
        else if (args.plain()) args.plainWholeNumber("the frame count", 1, 1000000, read.count);
        else args.unknown();
    }
    return args.message();
}

TEST(ToolArguments, GoodValuesAreReadInBothSpellings) {
    Read read;
    // The value after --eye begins with a dash and is still a value, the space in "a b.png" stays,
    // and the bare 50 is the frame count.
    EXPECT_EQ(parse({"--hour", "21", "--frames=30", "--eye", "-40,110.5,430", "--out=a b.png", "--camera", "map",
                     "--sweep", "--time", "4294967295", "50"},
                    read),
              "");
    EXPECT_DOUBLE_EQ(read.hour, 21);
    EXPECT_EQ(read.frames, 30);
    EXPECT_EQ(read.time, 4294967295ul);
    EXPECT_FLOAT_EQ(read.eye[0], -40);
    EXPECT_FLOAT_EQ(read.eye[1], 110.5f);
    EXPECT_FLOAT_EQ(read.eye[2], 430);
    EXPECT_EQ(read.out, "a b.png");
    EXPECT_EQ(read.camera, "map");
    EXPECT_TRUE(read.sweep);
    EXPECT_EQ(read.count, 50);
}

TEST(ToolArguments, EachProblemIsOneLineNamingTheOption) {
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"--hour", "25"}, "tool: --hour takes a number from 0 to 24, not \"25\"\n"},
        {{"--hour=-1"}, "tool: --hour takes a number from 0 to 24, not \"-1\"\n"},
        {{"--hour", "nine"}, "tool: --hour takes a number from 0 to 24, not \"nine\"\n"},
        {{"--hour", "nan"}, "tool: --hour takes a number from 0 to 24, not \"nan\"\n"},
        {{"--hour", ""}, "tool: --hour takes a number from 0 to 24, not \"\"\n"},
        {{"--hour"}, "tool: --hour takes a number from 0 to 24\n"},
        {{"--frames", "2.5"}, "tool: --frames takes a whole number from 1 to 100000, not \"2.5\"\n"},
        {{"--frames", "0"}, "tool: --frames takes a whole number from 1 to 100000, not \"0\"\n"},
        {{"--time", "4294967296"}, "tool: --time takes a whole number from 0 to 4294967295, not \"4294967296\"\n"},
        {{"--eye", "1,2"}, "tool: --eye takes 3 numbers X,Y,Z, not \"1,2\"\n"},
        {{"--eye", "1,2,3,4"}, "tool: --eye takes 3 numbers X,Y,Z, not \"1,2,3,4\"\n"},
        {{"--eye", "1,,3"}, "tool: --eye takes 3 numbers X,Y,Z, not \"1,,3\"\n"},
        {{"--out"}, "tool: --out takes a file name\n"},
        {{"--out="}, "tool: --out takes a file name\n"},
        {{"--camera", "side"}, "tool: --camera takes one of fly, map, follow, not \"side\"\n"},
        {{"--sweep=1"}, "tool: --sweep takes no value\n"},
        {{"--hourly", "3"}, "tool: cannot use \"--hourly\" (tool --help lists the options)\n"},
        {{"-x"}, "tool: cannot use \"-x\" (tool --help lists the options)\n"},
        {{"many"}, "tool: the frame count is a whole number from 1 to 1000000, not \"many\"\n"},
        // A long word is quoted short.
        {{"--hour", std::string(5000, '7')}, "tool: --hour takes a number from 0 to 24, not \"" + std::string(80, '7') + "\u2026\"\n"},
        {{std::string(5000, 'w')}, "tool: the frame count is a whole number from 1 to 1000000, not \"" + std::string(80, 'w') + "\u2026\"\n"},
        // The first problem is the one told.
        {{"--frames", "0", "--hour", "99"}, "tool: --frames takes a whole number from 1 to 100000, not \"0\"\n"},
    };
    for (const auto& c : cases) {
        // A fresh Read for each case, so no value carries over; joined only names the case when it
        // fails.
        Read read;
        std::string joined;
        for (const std::string& word : c.words) joined += word + " ";
        EXPECT_EQ(parse(c.words, read), c.message) << joined;
    }
}

TEST(ToolArguments, AValueIsNeverTakenForTheNextOption) {
    // "--hour --frames 3": "--frames" is --hour's value, and it is no number.
    Read read;
    // The message stays one line although "3" follows, which alone would be a good frame count.
    EXPECT_EQ(parse({"--hour", "--frames", "3"}, read), "tool: --hour takes a number from 0 to 24, not \"--frames\"\n");
    EXPECT_DOUBLE_EQ(read.hour, 9) << "a refused value leaves the default";
}

} // namespace
