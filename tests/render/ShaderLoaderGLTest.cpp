/*
 * Runs the shader loader against a GL context and files on disk. A test writes shader files into
 * the fixture's folders, calls the loader with standard output captured, and compares the program
 * id, the error text and what was printed. Later tests go through ShaderPair, whose failures are
 * queued as alerts until showPendingAlerts, and through TimeShiftUniforms, whose values are read
 * back from GL. The fixture changes the working directory and shaderSearchPaths, which belong to
 * the whole process, so these tests can't share a process with others running at the same time.
 */
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "core/Platform.h"
#include "render/ShaderLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* vertexSource = "void main()\n{\n    gl_Position = ftransform();\n}\n";
const char* fragmentSource = "void main()\n{\n    gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0);\n}\n";

// Each test works in a scratch directory of its own, with the working
// directory and two search directories in it.
class ShaderLoader : public ::testing::Test {
protected:
    // The working directory before the test, kept so that TearDown can return to it.
    fs::path root, previous;

    // The order matters: previous is read before the directory changes, and the folders exist
    // before one of them becomes current. The search list then holds first ahead of second, an
    // order the tests rely on when both have a file of the same name.
    void SetUp() override {
        ensureGLContext();
        previous = fs::current_path();
        // Process id and test name together keep runs side by side out of each other's files. The
        // remove_all after it clears what an interrupted run with the same id may have left.
        root = fs::temp_directory_path() / ("plexton-shaders-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::create_directories(root / "first");
        fs::create_directories(root / "second");
        fs::current_path(root / "work");
        shaderSearchPaths = {(root / "first").string(), (root / "second").string()};
    }
    // Leaves the scratch directory before deleting it, so that the process is not left in a folder
    // that is gone. The search list is a global and would otherwise carry these paths into the
    // next test.
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
        shaderSearchPaths.clear();
    }
    // Binary mode keeps line endings exactly as given. The stream is a temporary, so the file is
    // flushed and closed by the end of the statement and a load right after it sees the whole
    // text.
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Returns the program id by way of the lambda's capture, because captureStdout itself returns
    // the printed text. The loader writes straight to the caller's error pointer, so tests can see
    // whether it was set to a message or to null.
    unsigned int load(const char* vertexFile, const char* fragmentFile, const char** error, std::string* printed) {
        unsigned int program = 0;
        *printed = captureStdout([&] { program = loadShaderPair(vertexFile, fragmentFile, error); });
        return program;
    }
};

TEST_F(ShaderLoader, PairInTheSecondSearchDirectoryLoads) {
    write(root / "second" / "a.vert", vertexSource);
    write(root / "second" / "a.frag", fragmentSource);
    // Starts as something other than null, so the check below proves that success sets it to null.
    const char* error = "untouched";
    std::string printed;
    unsigned int program = load("a.vert", "a.frag", &error, &printed);
    EXPECT_NE(program, 0u);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(printed, "a.vert and a.frag loaded and linked successfully.\n");
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_NE(static_cast<unsigned int>(current), program) << "the new program is not made current";

    unsigned int again = load("a.vert", "a.frag", &error, &printed);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, program) << "every call builds a new program";
}

TEST_F(ShaderLoader, MissingFileCreatesNoGLObject) {
    write(root / "first" / "a.vert", vertexSource);
    write(root / "first" / "a.frag", fragmentSource);
    // Ids are handed out from one counter for shaders and programs, so two
    // probes around a failed load show whether it took any in between.
    struct Case {
        const char* vertex;
        const char* fragment;
    } cases[] = {{"nothing.vert", "a.frag"}, {"a.vert", "nothing.frag"}, {"nothing.vert", "nothing.frag"}};
    for (const Case& c : cases) {
        GLuint before = glCreateShader(GL_VERTEX_SHADER);
        const char* error = nullptr;
        std::string printed;
        EXPECT_EQ(load(c.vertex, c.fragment, &error, &printed), 0u);
        ASSERT_NE(error, nullptr);
        GLuint after = glCreateShader(GL_VERTEX_SHADER);
        // With nothing taken, after is before + 1. For before = 5 and after = 6, the loop skips 6
        // and checks 7 and 8. Had ids been taken and kept in between, after would be higher, and
        // the second half of the condition stretches the loop over the whole gap.
        for (GLuint id = before + 1; id <= before + 3 || id < after; ++id) {
            if (id == after) continue;
            EXPECT_FALSE(glIsShader(id)) << c.vertex << " " << c.fragment << " " << id;
            EXPECT_FALSE(glIsProgram(id)) << c.vertex << " " << c.fragment << " " << id;
        }
        glDeleteShader(before);
        glDeleteShader(after);
    }
    // The probe sees a successful load's three objects.
    GLuint before = glCreateShader(GL_VERTEX_SHADER);
    const char* error = nullptr;
    std::string printed;
    GLuint program = load("a.vert", "a.frag", &error, &printed);
    ASSERT_NE(program, 0u);
    EXPECT_TRUE(glIsProgram(program));
    EXPECT_GT(program, before);
    glDeleteShader(before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderLoader, EmptyFileStopsTheSearch) {
    // The empty file lies in the working directory, which is searched ahead of first, where a good
    // a.vert waits. The load still fails, so an empty file counts as found and is not passed over.
    write(root / "work" / "a.vert", "");
    write(root / "first" / "a.vert", vertexSource);
    write(root / "first" / "a.frag", fragmentSource);
    const char* error = nullptr;
    std::string printed;
    EXPECT_EQ(load("a.vert", "a.frag", &error, &printed), 0u);
    EXPECT_STREQ(error, "Couldn't open vertex program file!");
    EXPECT_EQ(printed, "");
}

TEST_F(ShaderLoader, MissingFilesNameWhichOne) {
    write(root / "first" / "a.vert", vertexSource);
    const char* error = nullptr;
    std::string printed;
    // No a.frag exists in this test, so both files are missing here and the vertex file is the one
    // reported. The second load needs a real a.vert to get as far as the fragment file.
    EXPECT_EQ(load("nothing.vert", "a.frag", &error, &printed), 0u);
    EXPECT_STREQ(error, "Couldn't open vertex program file!");
    EXPECT_EQ(load("a.vert", "nothing.frag", &error, &printed), 0u);
    EXPECT_STREQ(error, "Couldn't open fragment program file!");
    EXPECT_EQ(printed, "");
}

TEST_F(ShaderLoader, LineCommentsAreCutBeforeTheLinesAreJoined) {
    // Without the cut, the comment would swallow the closing lines.
    write(root / "first" / "a.vert", "void main() // the entry\n{\n    gl_Position = ftransform(); // clip space\n}");
    write(root / "first" / "a.frag", fragmentSource);
    const char* error = nullptr;
    std::string printed;
    EXPECT_NE(load("a.vert", "a.frag", &error, &printed), 0u) << printed;

    std::vector<std::string> lines = {"a = 1; // one", "// all", "b // c // d", "plain"};
    stripLineComments(lines);
    // The cut is at the first pair of slashes and keeps the space before it. A line that is all
    // comment stays as an empty string, so the number of lines, and with it their numbering, does
    // not change.
    EXPECT_EQ(lines, (std::vector<std::string>{"a = 1; ", "", "b ", "plain"}));
}

TEST_F(ShaderLoader, LastLineWithoutTerminatorIsKept) {
    write(root / "work" / "lines.txt", "one\r\ntwo\nthree");
    // Old contents must not survive: three lines are expected below, not four. A failed read
    // empties the vector too, as the last check shows.
    std::vector<std::string> lines = {"stale"};
    ASSERT_TRUE(readShaderLines("lines.txt", lines));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "three");
    EXPECT_FALSE(readShaderLines("absent.txt", lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(ShaderLoader, CompileFailureListsTheLinesAfterTheLog) {
    write(root / "first" / "bad.vert", "void main() // entry\n{\n    gl_Position = undefinedThing;\n}\n");
    write(root / "first" / "a.frag", fragmentSource);
    write(root / "first" / "a.vert", vertexSource);
    write(root / "first" / "bad.frag", "void main()\n{\n    gl_FragColor = 3;\n}\n");
    const char* error = nullptr;
    std::string printed;
    // Each load pairs one broken stage with one that compiles, so the error text has to name the
    // right stage.
    EXPECT_EQ(load("bad.vert", "a.frag", &error, &printed), 0u);
    EXPECT_STREQ(error, "Could not compile vertex program");
    // A match of rfind from position 0 can only be at the start, so this tests that the output
    // begins with the heading.
    EXPECT_EQ(printed.rfind("Shader Compilation Log:\n", 0), 0u) << printed;
    // The leading newline demands that the listing starts on a line of its own. Lines count from
    // 00, and the first shows the text after the comment was cut, with the space before it still
    // there.
    EXPECT_NE(printed.find("\n00: void main() \n01: {\n02:     gl_Position = undefinedThing;\n03: }\n"),
              std::string::npos)
        << printed;

    EXPECT_EQ(load("a.vert", "bad.frag", &error, &printed), 0u);
    EXPECT_STREQ(error, "Could not compile fragment program");
    EXPECT_NE(printed.find("02:     gl_FragColor = 3;\n"), std::string::npos) << printed;
}

TEST_F(ShaderLoader, LinkFailureReportsTheLog) {
    // Both stages compile, but the fragment stage reads a varying no vertex
    // stage writes and calls a function nobody defines.
    write(root / "first" / "a.vert", vertexSource);
    // shade() is declared without a body. That is enough to compile the stage, and the missing
    // definition comes to light when the program is linked.
    write(root / "first" / "b.frag", "vec4 shade();\nvoid main()\n{\n    gl_FragColor = shade();\n}\n");
    const char* error = nullptr;
    std::string printed;
    EXPECT_EQ(load("a.vert", "b.frag", &error, &printed), 0u);
    EXPECT_STREQ(error, "Shaders failed to link!");
    EXPECT_EQ(printed.rfind("Shader Compilation Log:\n", 0), 0u) << printed;
}

TEST_F(ShaderLoader, EveryShippedPairCompilesJoined) {
    // Replaces the fixture's two folders. The working directory is empty here, so the files found
    // are the shipped ones.
    shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
    for (const fs::directory_entry& entry : fs::directory_iterator(PLEXTON_SOURCE_DIR "/Shaders")) {
        // Pairs are found from their vertex file: x.vert is loaded with x.frag, and a missing
        // x.frag fails the test. A fragment file without a vertex file of the same stem is not
        // visited.
        if (entry.path().extension() != ".vert") continue;
        std::string vertexFile = entry.path().filename().string();
        std::string fragmentFile = entry.path().stem().string() + ".frag";
        const char* error = nullptr;
        std::string printed;
        EXPECT_NE(load(vertexFile.c_str(), fragmentFile.c_str(), &error, &printed), 0u) << vertexFile << "\n" << printed;
    }
}

TEST_F(ShaderLoader, PairLoadsOnceAndAlertsOnceWithItsOwnHeading) {
    write(root / "first" / "a.vert", vertexSource);
    write(root / "first" / "a.frag", fragmentSource);
    captureAlerts();
    struct Case {
        const char* name;
        const char* vertex;
        // Passed on as the last constructor argument. When false, the alert's heading stands
        // without the loader's error text.
        bool givesReason;
        const char* alert; // null: loads
    } cases[] = {
        {"loads", "a.vert", true, nullptr},
        {"missing, with reason", "nothing.vert", true, "Heading: Couldn't open vertex program file!"},
        {"missing, heading only", "nothing.vert", false, "Heading: "},
    };
    for (const Case& c : cases) {
        capturedAlerts().clear();
        ShaderPair pair(c.vertex, "a.frag", "Heading: ", c.givesReason);
        EXPECT_FALSE(pair.tried()) << c.name;
        EXPECT_EQ(pair.loadedProgram(), 0u) << c.name;
        unsigned int first = 0, second = 0;
        // Both calls run under one capture, so the single success line expected below shows that
        // the second call did not load again.
        std::string printed = captureStdout([&] {
            first = pair.program();
            second = pair.program();
        });
        EXPECT_TRUE(pair.tried()) << c.name;
        EXPECT_EQ(first, second) << c.name;
        EXPECT_EQ(pair.loadedProgram(), first) << c.name;
        // Alerts wait for the end of the frame.
        EXPECT_TRUE(capturedAlerts().empty()) << c.name;
        showPendingAlerts();
        if (c.alert) {
            EXPECT_EQ(first, 0u) << c.name;
            EXPECT_EQ(printed, "") << c.name;
            ASSERT_EQ(capturedAlerts().size(), 1u) << c.name;
            EXPECT_EQ(alertHeading(capturedAlerts()[0]), c.alert) << c.name;
        } else {
            EXPECT_NE(first, 0u) << c.name;
            EXPECT_EQ(printed, "a.vert and a.frag loaded and linked successfully.\n") << c.name;
            EXPECT_TRUE(capturedAlerts().empty()) << c.name;
        }
        // Never tried again, even once the file is there.
        write(root / "work" / "nothing.vert", vertexSource);
        EXPECT_EQ(pair.program(), first) << c.name;
        showPendingAlerts();
        // For a failing pair the count stays at the one alert already shown: asking again reports
        // nothing new.
        EXPECT_EQ(capturedAlerts().size(), c.alert ? 1u : 0u) << c.name;
        // Taken away again so that the reload below, and the next case with this name, still find
        // it missing.
        fs::remove(root / "work" / "nothing.vert");

        // Forgotten, it loads afresh on its next use.
        pair.forget();
        EXPECT_FALSE(pair.tried()) << c.name;
        captureStdout([&] { pair.program(); });
        EXPECT_TRUE(pair.tried()) << c.name;
        // A failing pair queues a new alert when it is loaded again. Showing it now keeps it out
        // of the next case, which clears the captured list before it starts.
        showPendingAlerts();
    }
    setAlertHandler(nullptr);
}

TEST_F(ShaderLoader, TimeShiftUniformsSetTheHourAndShading) {
    // A pair that reads all seven, so that none is left out when linked.
    write(root / "work" / "every.vert",
          "uniform float timeOfDay;\nuniform vec3 LightPosition;\nuniform vec3 SurfaceColor;\n"
          "uniform vec3 WarmColor;\nuniform vec3 CoolColor;\nuniform float DiffuseWarm;\nuniform float DiffuseCool;\n"
          "void main()\n{\n    gl_FrontColor = vec4(LightPosition + SurfaceColor + WarmColor + CoolColor, "
          "timeOfDay + DiffuseWarm + DiffuseCool);\n    gl_Position = ftransform();\n}\n");
    write(root / "work" / "every.frag", "void main()\n{\n    gl_FragColor = gl_Color;\n}\n");
    const char* error = nullptr;
    std::string printed;
    unsigned int program = load("every.vert", "every.frag", &error, &printed);
    ASSERT_NE(program, 0u) << printed;
    // glUniform calls act on the program in use, so it has to be current before the hour and
    // shading are set.
    glUseProgram(program);
    const float surface[3] = {0.75f, 0.25f, 0.5f}, cool[3] = {0.0f, 0.1f, 0.6f};
    const TimeShiftUniforms uniforms(program);
    uniforms.setHour(17);
    uniforms.setShading(surface, cool);
    // SurfaceColor, CoolColor and timeOfDay repeat what the test passed in. The other four values
    // are not passed by the test, so they pin down what TimeShiftUniforms supplies itself. Of
    // value, the first count entries are compared.
    struct Expected {
        const char* name;
        int count;
        float value[3];
    } expected[] = {
        {"timeOfDay", 1, {17.0f}},           {"LightPosition", 3, {0.0f, 10.0f, 4.0f}},
        {"SurfaceColor", 3, {0.75f, 0.25f, 0.5f}}, {"WarmColor", 3, {0.6f, 0.6f, 0.6f}},
        {"CoolColor", 3, {0.0f, 0.1f, 0.6f}},  {"DiffuseWarm", 1, {0.45f}},
        {"DiffuseCool", 1, {0.45f}},
    };
    for (const Expected& e : expected) {
        GLint location = glGetUniformLocation(program, e.name);
        ASSERT_GE(location, 0) << e.name;
        // No expected value is negative, so a component GL did not write would show up as -1.
        float value[4] = {-1, -1, -1, -1};
        glGetUniformfv(program, location, value);
        for (int i = 0; i < e.count; ++i) EXPECT_FLOAT_EQ(value[i], e.value[i]) << e.name << "[" << i << "]";
    }
    glUseProgram(0);

    // The shipped pair takes the six that shade: the hour reaches it
    // through the scene's lights instead.
    shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
    unsigned int shipped = load("TimeShifted.vert", "TimeShifted.frag", &error, &printed);
    ASSERT_NE(shipped, 0u) << printed;
    // GL gives -1 for a uniform that the linked program does not use, so a location of 0 or more
    // shows that the name is declared and takes part in the result.
    for (const char* name : {"LightPosition", "SurfaceColor", "WarmColor", "CoolColor", "DiffuseWarm", "DiffuseCool"})
        EXPECT_GE(glGetUniformLocation(shipped, name), 0) << name;

    // Without a program nothing is looked up or set, and GL stays error-free.
    while (glGetError() != GL_NO_ERROR) {}
    const TimeShiftUniforms none(0);
    none.setHour(3);
    none.setShading(surface, cool);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

namespace {

// Pairs that fail in one frame come as one dialog: each place's heading
// line, a line naming the file and what is wrong with it (a place saying
// what another said is not repeated), and the folders searched once at the
// end.
TEST_F(ShaderLoader, FailuresOfOneFrameShowAsOneDialogNamingFilesAndFolders) {
    write(root / "first" / "a.vert", vertexSource);
    write(root / "first" / "a.frag", fragmentSource);
    write(root / "second" / "bad.frag", "void main() { this is not GLSL }\n");
    write(root / "work" / "empty.vert", "");
    // Short names, as the program's own first places are.
    shaderSearchPaths = {"../first", "../second"};
    captureAlerts();
    ShaderPair missing("gone.vert", "a.frag", "Can't travel in time: ");
    ShaderPair broken("a.vert", "bad.frag", "Shop sign: ");
    ShaderPair empty("empty.vert", "a.frag", "Can't Load Particle Shader:", false);
    ShaderPair fine("a.vert", "a.frag", "Never shown: ");
    ShaderPair sameAgain("gone.vert", "a.frag", "Can't travel in time: ");
    captureStdout([&] {
        // Three different failures, one success and one repeat, all before the alerts are shown.
        // The dialog below lists the failures in this order, with nothing for fine and no second
        // entry for sameAgain.
        for (ShaderPair* pair : {&missing, &broken, &empty, &fine, &sameAgain}) pair->program();
    });
    showPendingAlerts();
    ASSERT_EQ(capturedAlerts().size(), 1u);
    const std::string folders = "Shader files are looked for in the working directory, then in:\n"
                                "    ../first, ../second.";
    // The path of bad.frag is the search folder as listed plus the file name. The third place
    // gives no reason after its heading, yet the line about its file is still there.
    EXPECT_EQ(capturedAlerts()[0], "Can't travel in time: Couldn't open vertex program file!\n"
                                   "    gone.vert was not found.\n"
                                   "Shop sign: Could not compile fragment program\n"
                                   "    ../second/bad.frag does not compile; the compiler's log is on standard output.\n"
                                   "Can't Load Particle Shader:\n"
                                   "    empty.vert is empty (in the working directory).\n\n" +
                                       folders);
}

// Only regular files are shader files: a FIFO, a link to /dev/zero or a
// directory of the name is passed over at once, and one longer than the
// limit is not read.
TEST_F(ShaderLoader, OnlyRegularFilesOfAtMostTheLimitAreRead) {
    write(root / "second" / "a.vert", vertexSource);
    write(root / "second" / "a.frag", fragmentSource);
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a
    // loader that read either would hang. The search for a.vert has to pass the FIFO in work and
    // the directory in first before it reaches the file in second.
    ASSERT_EQ(mkfifo((root / "work" / "a.vert").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root / "work" / "a.frag");
    fs::create_directory(root / "first" / "a.vert");
    const char* error = "untouched";
    std::string printed;
    EXPECT_NE(load("a.vert", "a.frag", &error, &printed), 0u) << printed;
    EXPECT_EQ(error, nullptr);

    write(root / "first" / "long.vert", vertexSource);
    // Growing the file pads it with zero bytes to one byte over the limit. Unlike an empty file,
    // one that is too long does not stop the search: the copy in second is found, and a line about
    // the skipped file is printed.
    fs::resize_file(root / "first" / "long.vert", maxShaderFileBytes + 1);
    write(root / "second" / "long.vert", vertexSource);
    std::vector<std::string> lines;
    std::string foundAt;
    printed = captureStdout([&] { EXPECT_TRUE(findShaderLines("long.vert", lines, &foundAt)); });
    EXPECT_EQ(foundAt, (root / "second" / "long.vert").string());
    EXPECT_EQ(printed, "!! Shader file `" + (root / "first" / "long.vert").string() +
                           "' is larger than 1024 kB: not read\n");
    // One byte shorter, the same file is accepted and, as first comes before second, it is now the
    // one found.
    fs::resize_file(root / "first" / "long.vert", maxShaderFileBytes);
    captureStdout([&] { EXPECT_TRUE(findShaderLines("long.vert", lines, &foundAt)); });
    EXPECT_EQ(foundAt, (root / "first" / "long.vert").string()) << "a file of exactly the limit is read";
}

} // namespace
