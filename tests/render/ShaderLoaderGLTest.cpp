#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/ShaderLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* vertexSource = "void main()\n{\n    gl_Position = ftransform();\n}\n";
const char* fragmentSource = "void main()\n{\n    gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0);\n}\n";

// Each test works in a scratch directory of its own, with the working
// directory and two search directories in it.
class ShaderLoader : public ::testing::Test {
protected:
    fs::path root, previous;

    void SetUp() override {
        ensureGLContext();
        previous = fs::current_path();
        root = fs::temp_directory_path() / ("plexton-shaders-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::create_directories(root / "first");
        fs::create_directories(root / "second");
        fs::current_path(root / "work");
        shaderSearchPaths = {(root / "first").string(), (root / "second").string()};
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
        shaderSearchPaths.clear();
    }
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    unsigned int load(const char* vertexFile, const char* fragmentFile, const char** error, std::string* printed) {
        unsigned int program = 0;
        *printed = captureStdout([&] { program = loadShaderPair(vertexFile, fragmentFile, error); });
        return program;
    }
};

TEST_F(ShaderLoader, PairInTheSecondSearchDirectoryLoads) {
    write(root / "second" / "a.vert", vertexSource);
    write(root / "second" / "a.frag", fragmentSource);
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

TEST_F(ShaderLoader, EmptyFileStopsTheSearch) {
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
    EXPECT_EQ(lines, (std::vector<std::string>{"a = 1; ", "", "b ", "plain"}));
}

TEST_F(ShaderLoader, LastLineWithoutTerminatorIsKept) {
    write(root / "work" / "lines.txt", "one\r\ntwo\nthree");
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
    EXPECT_EQ(load("bad.vert", "a.frag", &error, &printed), 0u);
    EXPECT_STREQ(error, "Could not compile vertex program");
    EXPECT_EQ(printed.rfind("Shader Compilation Log:\n", 0), 0u) << printed;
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
    write(root / "first" / "b.frag", "vec4 shade();\nvoid main()\n{\n    gl_FragColor = shade();\n}\n");
    const char* error = nullptr;
    std::string printed;
    EXPECT_EQ(load("a.vert", "b.frag", &error, &printed), 0u);
    EXPECT_STREQ(error, "Shaders failed to link!");
    EXPECT_EQ(printed.rfind("Shader Compilation Log:\n", 0), 0u) << printed;
}

TEST_F(ShaderLoader, EveryShippedPairCompilesJoined) {
    shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
    for (const fs::directory_entry& entry : fs::directory_iterator(PLEXTON_SOURCE_DIR "/Shaders")) {
        if (entry.path().extension() != ".vert") continue;
        std::string vertexFile = entry.path().filename().string();
        std::string fragmentFile = entry.path().stem().string() + ".frag";
        const char* error = nullptr;
        std::string printed;
        EXPECT_NE(load(vertexFile.c_str(), fragmentFile.c_str(), &error, &printed), 0u) << vertexFile << "\n" << printed;
    }
}

} // namespace
