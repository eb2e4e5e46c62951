// The camera options the snapshot tool and the bench share: each read in
// both spellings, and the options that do not go together refused in one
// line that says why.
#include "app/CameraOptions.h"
#include "app/ToolArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A tool that knows the camera options and one of its own.
std::string parse(std::vector<std::string> words, CameraOptions& options) {
    // The argument reader gets its words as a main would, so the tool's name goes in at index 0.
    // It goes in before any pointer is taken, because inserting moves the strings. The list is
    // parse's own copy, so the caller's words stay as they were.
    words.insert(words.begin(), "tool");
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must neither change nor go away while
    // args is in use.
    for (std::string& word : words) argv.push_back(&word[0]);
    ToolArguments args("tool", static_cast<int>(argv.size()), argv.data());
    // Only gives --sweep somewhere to write; parse does not hand the value back.
    bool sweep = false;
    while (args.next()) {
        // The shared options are tried first, and only a word they decline reaches the tool's own
        // --sweep or is reported as unknown.
        if (readCameraOption(args, options)) continue;
        if (args.is("--sweep")) args.flag(sweep);
        else args.unknown();
    }
    // Combinations are judged once every word is read, since the clashing options may come in
    // either order.
    checkCameraOptions(args, options);
    return args.message();
}

TEST(CameraOptions, EachIsReadInBothSpellings) {
    CameraOptions fly;
    // Values that begin with a minus sign, such as -40,110.5,430 and -0.25, must be taken as
    // values and not as options.
    EXPECT_EQ(parse({"--eye", "-40,110.5,430", "--yaw=1.5", "--pitch", "-0.25", "--sweep", "--sight", "bunker-27"}, fly),
              "");
    EXPECT_EQ(fly.camera, "fly");
    EXPECT_FLOAT_EQ(fly.eye[0], -40);
    EXPECT_FLOAT_EQ(fly.eye[1], 110.5f);
    EXPECT_FLOAT_EQ(fly.eye[2], 430);
    EXPECT_DOUBLE_EQ(fly.yaw, 1.5);
    EXPECT_DOUBLE_EQ(fly.pitch, -0.25);
    EXPECT_EQ(fly.sight, "bunker-27");

    CameraOptions map;
    EXPECT_EQ(parse({"--camera=map", "--pan", "12,-30"}, map), "");
    EXPECT_EQ(map.camera, "map");
    EXPECT_TRUE(map.panGiven);
    EXPECT_FLOAT_EQ(map.pan[0], 12);
    EXPECT_FLOAT_EQ(map.pan[1], -30);

    // --follow alone chooses the follow camera.
    CameraOptions follow;
    EXPECT_EQ(parse({"--follow=car-32"}, follow), "");
    EXPECT_EQ(follow.camera, "follow");
    EXPECT_EQ(follow.follow, "car-32");
    CameraOptions ride;
    EXPECT_EQ(parse({"--ride", "saucer-28"}, ride), "");
    // Unlike --follow, --ride leaves the camera's name at fly.
    EXPECT_EQ(ride.camera, "fly");
    EXPECT_EQ(ride.ride, "saucer-28");
}

TEST(CameraOptions, OptionsThatDoNotGoTogetherAreRefused) {
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--camera", "follow"}, "tool: --camera follow needs --follow LINE\n"},
        {{"--camera", "map", "--follow", "car-32"}, "tool: --follow goes with --camera follow, not --camera map\n"},
        {{"--follow", "car-32", "--ride", "saucer-28"},
         "tool: --follow, --ride and --sight each choose the camera: give one\n"},
        {{"--follow", "car-32", "--sight", "bunker-27"},
         "tool: --follow, --ride and --sight each choose the camera: give one\n"},
        {{"--ride", "saucer-28", "--sight", "bunker-27"}, "tool: --ride and --sight each choose the camera: give one\n"},
        // A value's problem comes first, and alone.
        {{"--camera", "side", "--ride", "saucer-28", "--sight", "bunker-27"},
         "tool: --camera takes one of fly, map, follow, not \"side\"\n"},
        {{"--pitch", "1e9"}, "tool: --pitch takes a number from -1000 to 1000, not \"1e9\"\n"},
        {{"--pan", "1"}, "tool: --pan takes 2 numbers X,Y, not \"1\"\n"},
        {{"--ride="}, "tool: --ride takes a line of the \"view\" list, e.g. saucer-28\n"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a camera or line chosen by one case cannot clash with the next.
        CameraOptions options;
        std::string joined;
        for (const std::string& word : c.words) joined += word + " ";
        EXPECT_EQ(parse(c.words, options), c.message) << joined;
    }
}

} // namespace
