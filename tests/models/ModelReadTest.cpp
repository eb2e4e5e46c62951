// Reading glTF models through the town file, without drawing: the public
// sample models load without a message (where their folder is present),
// sparse accessors and scales read right, every broken model gets its own
// first line in the town file's place, and copies of a model share one
// geometry, across reads of an unchanged file too.
#include "app/TownFile.h"
#include "models/GltfReader.h"
#include "models/ModelFiles.h"
#include "objects/Model.h"
#include "support/ModelFixtures.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

const std::string fixtures = PLEXTON_SOURCE_DIR "/tests/models/fixtures";

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A town of one model, read as a file in the folder given.
std::string modelTown(const std::string& file, const std::string& more = "") {
    return "[[object]]\nkind = \"model\"\nat = [0, 0, 0]\nfile = \"" + file + "\"\n" + more;
}

std::string problemsOf(const std::string& folder, const std::string& text, Town& town) {
    std::string problems;
    const bool read = readTownText(text, folder + "/town.toml", town, problems);
    EXPECT_EQ(read, problems.empty());
    return problems;
}

const Model& onlyModel(const Town& town) {
    static const Model none(std::make_shared<ModelGeometry>(), Vec3(1, 1, 1));
    if (town.objects.size() != 1) return none;
    const Model* model = dynamic_cast<const Model*>(town.objects[0].get());
    return model ? *model : none;
}

TEST(ModelRead, EverySharedSampleModelLoadsWithoutAMessage) {
    const std::vector<std::string> files = sharedModelFiles();
    if (files.empty()) GTEST_SKIP() << "no public sample models on this machine";
    const std::string folder = sharedModelsFolder();
    for (const std::string& path : files) {
        const std::string relative = path.substr(folder.size() + 1);
        Town town;
        EXPECT_EQ(problemsOf(folder, modelTown(relative), town), "") << relative;
        const Model& model = onlyModel(town);
        EXPECT_GT(model.geometry().triangles, 0) << relative;
        Vec3 centre;
        float radius = 0.0f;
        ASSERT_TRUE(model.reach(centre, radius)) << relative;
        EXPECT_TRUE(std::isfinite(radius) && radius > 0.01f && radius < 1000.0f) << relative << ": " << radius;
    }
}

TEST(ModelRead, SparseValuesReplaceTheirElements) {
    if (sharedModelsFolder().empty()) GTEST_SKIP() << "no public sample models on this machine";
    const ModelRead read = readGltfFile(sharedModelsFolder() + "/SimpleSparseAccessor/SimpleSparseAccessor.gltf");
    ASSERT_TRUE(read.geometry) << read.problem;
    // The grid lies from 0 to 6 along x and 0 to 2 up; three of its points
    // are lifted to 4 by the sparse values (the accessor's own max says so).
    EXPECT_FLOAT_EQ(read.geometry->highest.y, 4.0f);
    EXPECT_FLOAT_EQ(read.geometry->highest.x, 6.0f);
    EXPECT_FLOAT_EQ(read.geometry->lowest.y, 0.0f);
    EXPECT_EQ(read.geometry->triangles, 12);
}

// Every kind of broken model, each with the first line of its message: the
// town file's place of the "file" value, the model as written, what is wrong.
TEST(ModelRead, EveryBrokenModelSaysWhatIsWrong) {
    ScratchDirectory scratch;
    // A file over the cap, without writing 64 MiB: its length is all that is read.
    {
        const std::string huge = scratch.path + "/huge.glb";
        writeText(huge, "glTF");
        ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(modelFileMostBytes) + 1), 0);
    }
    // A buffer that is a FIFO, which would block a plain read for ever.
    writeText(scratch.path + "/fifo-buffer.gltf",
              "{\"asset\": {\"version\": \"2.0\"}, \"buffers\": [{\"byteLength\": 4, \"uri\": \"pipe.bin\"}]}");
    ASSERT_EQ(mkfifo((scratch.path + "/pipe.bin").c_str(), 0600), 0);
    std::filesystem::create_directory(scratch.path + "/folder.glb");
    std::filesystem::copy(fixtures, scratch.path + "/fixtures");

    const std::string at = scratch.path + "/town.toml:4:8: model ";
    const struct {
        const char* file;
        std::string first;
    } rows[] = {
        {"nowhere.glb",
         "\"nowhere.glb\": not found beside the town, in its \"models\" folder or in the program's data folders"},
        {"folder.glb",
         "\"folder.glb\": not found beside the town, in its \"models\" folder or in the program's data folders"},
        {"../mill.glb", "\"../mill.glb\": the name leads out of its folder with \"..\""},
        {"/etc/mill.glb", "\"/etc/mill.glb\": the name is an absolute path: only files in the model's folders are read"},
        {"https://example.com/mill.glb",
         "\"https://example.com/mill.glb\": the name is a URI: only files in the model's folders are read"},
        {"mill.obj", "\"mill.obj\": is neither a .gltf nor a .glb file"},
        {"huge.glb", "\"huge.glb\": the file is larger than 67108864 bytes"},
        {"fixtures/bad-json.gltf",
         "\"fixtures/bad-json.gltf\": not glTF: parse error at line 2, column 1: syntax error while parsing value "
         "- unexpected end of input; expected '[', '{', or a literal"},
        {"fixtures/accessor-past-buffer.gltf",
         "\"fixtures/accessor-past-buffer.gltf\": mesh 0, primitive 0's POSITION: accessor 0 reaches past the end "
         "of its buffer view"},
        {"fixtures/index-past-vertices.gltf",
         "\"fixtures/index-past-vertices.gltf\": mesh 0, primitive 0: index 5 is past its 3 vertices"},
        {"fixtures/picture-does-not-decode.gltf",
         "\"fixtures/picture-does-not-decode.gltf\": image 0 does not decode as a PNG picture"},
        {"fixtures/requires-extension.gltf",
         "\"fixtures/requires-extension.gltf\": it requires the extension \"KHR_draco_mesh_compression\", which "
         "Plexton does not read"},
        {"fixtures/outside-folder.gltf",
         "\"fixtures/outside-folder.gltf\": the file \"../secret.bin\" it names leads out of its folder with \"..\""},
        {"fixtures/network-uri.gltf",
         "\"fixtures/network-uri.gltf\": the file \"https://example.com/triangle.bin\" it names is a URI: only "
         "files in the model's folders are read"},
        {"fixtures/missing-buffer.gltf",
         "\"fixtures/missing-buffer.gltf\": the file \"missing.bin\" it names is not found beside it"},
        {"fifo-buffer.gltf", "\"fifo-buffer.gltf\": the file \"pipe.bin\" it names is not a regular file"},
        {"fixtures/node-cycle.gltf", "\"fixtures/node-cycle.gltf\": node 0 is reached twice: a node has one parent"},
        {"fixtures/too-many-triangles.gltf",
         "\"fixtures/too-many-triangles.gltf\": it has more than the 1000000 triangles a model may have"},
    };
    for (const auto& row : rows) {
        Town town;
        const std::string problems = problemsOf(scratch.path, modelTown(row.file), town);
        EXPECT_EQ(firstLine(problems), at + row.first) << row.file;
        EXPECT_TRUE(town.objects.empty()) << row.file;
    }
}

// Four copies of a model fit; the fifth takes the town past its triangles.
TEST(ModelRead, TheTownsTrianglesAreCappedCopiesCounted) {
    Town town;
    const std::string one = "fixtures/nine-hundred-thousand-triangles.gltf";
    EXPECT_EQ(problemsOf(PLEXTON_SOURCE_DIR "/tests/models", modelTown(one, "repeat = { count = 4 }\n"), town), "");
    EXPECT_EQ(town.objects.size(), 4u);
    const std::string problems =
        problemsOf(PLEXTON_SOURCE_DIR "/tests/models", modelTown(one, "repeat = { count = 5 }\n"), town);
    EXPECT_EQ(firstLine(problems), PLEXTON_SOURCE_DIR "/tests/models/town.toml:4:8: model \"" + one +
                                       "\": with it the town's models hold 4500000 triangles, more than the 4000000 "
                                       "a town may hold");
}

TEST(ModelRead, TheScaleIsOneFactorOrThree) {
    ScratchDirectory scratch;
    writeBoxModel(scratch.path + "/box.glb", {1, 1, 1, 1});
    const struct {
        const char* scale;
        Vec3 factors;
        std::string first; // "" when it reads
    } rows[] = {
        {"", Vec3(1, 1, 1), ""},
        {"scale = 2", Vec3(2, 2, 2), ""},
        {"scale = [1, 2, 3]", Vec3(1, 2, 3), ""},
        {"scale = 0", Vec3(), "town.toml:5:9: \"scale\" must be from 0.001 to 1000, not 0"},
        {"scale = [1, 2]", Vec3(), "town.toml:5:9: \"scale\" must be three numbers [x, y, z], not a list of 2"},
        {"scale = \"big\"", Vec3(), "town.toml:5:9: \"scale\" must be a number, not a string"},
    };
    for (const auto& row : rows) {
        Town town;
        const std::string problems = problemsOf(scratch.path, modelTown("box.glb", std::string(row.scale) + "\n"), town);
        if (!row.first.empty()) {
            EXPECT_EQ(firstLine(problems), scratch.path + "/" + row.first) << row.scale;
            continue;
        }
        ASSERT_EQ(problems, "") << row.scale;
        const Model& model = onlyModel(town);
        EXPECT_FLOAT_EQ(model.scale().x, row.factors.x);
        EXPECT_FLOAT_EQ(model.scale().z, row.factors.z);
        // The unit box's reach grows with its factors: half its diagonal.
        Vec3 centre;
        float radius = 0.0f;
        ASSERT_TRUE(model.reach(centre, radius));
        const Vec3& f = row.factors;
        EXPECT_NEAR(radius, 0.5f * std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z), 0.01f) << row.scale;
    }
    Town town;
    EXPECT_EQ(firstLine(problemsOf(scratch.path, "[[object]]\nkind = \"model\"\nat = [0, 0, 0]\nfile = 3\n", town)),
              scratch.path + "/town.toml:4:8: \"file\" must be a string, not a whole number");
}

// The town's folder first, then the "models" folder beside it.
TEST(ModelRead, AModelIsFoundBesideTheTownThenInItsModelsFolder) {
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch.path + "/models");
    writeBoxModel(scratch.path + "/models/thing.glb", {1, 0, 0, 1});
    Town town;
    ASSERT_EQ(problemsOf(scratch.path, modelTown("thing.glb"), town), "");
    EXPECT_EQ(onlyModel(town).geometry().batches.at(0).vertices.at(0).colour[1], 0);
    writeBoxModel(scratch.path + "/thing.glb", {0, 1, 0, 1});
    ASSERT_EQ(problemsOf(scratch.path, modelTown("thing.glb"), town), "");
    EXPECT_EQ(onlyModel(town).geometry().batches.at(0).vertices.at(0).colour[1], 255);
}

// Twenty copies of a model of 100,000 triangles: one geometry, built once,
// and the town counts the triangles of all twenty.
TEST(ModelRead, CopiesShareOneGeometryWhileTheFileIsUnchanged) {
    ScratchDirectory scratch;
    writeText(scratch.path + "/many.gltf",
              "{\"asset\": {\"version\": \"2.0\"}, \"scenes\": [{\"nodes\": [0]}], \"nodes\": [{\"mesh\": 0}],"
              " \"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": 0}}]}],"
              " \"accessors\": [{\"componentType\": 5126, \"count\": 300000, \"type\": \"VEC3\"}]}");
    const std::string text = modelTown("many.gltf", "repeat = { count = 20, step = [10, 0, 0] }\n");
    Town town;
    ASSERT_EQ(problemsOf(scratch.path, text, town), "");
    ASSERT_EQ(town.objects.size(), 20u);
    const ModelGeometry* shared = &dynamic_cast<Model&>(*town.objects[0]).geometry();
    EXPECT_EQ(shared->triangles, 100000);
    for (const auto& object : town.objects) EXPECT_EQ(&dynamic_cast<Model&>(*object).geometry(), shared);

    // Read again while the first town stands, as a save of the town file is.
    Town again;
    ASSERT_EQ(problemsOf(scratch.path, text, again), "");
    EXPECT_EQ(&dynamic_cast<Model&>(*again.objects[0]).geometry(), shared);

    // A changed model is read anew.
    writeBoxModel(scratch.path + "/box.glb", {1, 1, 1, 1});
    std::filesystem::rename(scratch.path + "/box.glb", scratch.path + "/many.gltf");
    Town changed;
    ASSERT_EQ(problemsOf(scratch.path, text, changed), "");
    EXPECT_NE(&dynamic_cast<Model&>(*changed.objects[0]).geometry(), shared);
    EXPECT_EQ(dynamic_cast<Model&>(*changed.objects[0]).geometry().triangles, 12);
}

} // namespace
