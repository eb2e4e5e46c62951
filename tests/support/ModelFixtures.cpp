/*
 * Finds the sample models on disk and writes small .glb models of its own. Both model writers
 * start from oneMeshModel, append their data to the single buffer 0 through addView and
 * addAccessor, link the parts by the indices these return, and finish in writeGlb, which
 * serialises to memory and stores the result with writeText. Because glTF parts refer to each
 * other by position in their lists, the order of the appends decides which index is right.
 */
#include "support/ModelFixtures.h"

#include <png.h>
#include <sys/stat.h>
#include <tiny_gltf.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef PLEXTON_SHARED_MODELS
#define PLEXTON_SHARED_MODELS ""
#endif

std::string sharedModelsFolder() {
    const char* given = std::getenv("PLEXTON_SHARED_MODELS");
    // A variable that is set but empty counts as not given. One that names a wrong folder does not
    // fall back to the build's value; the result is then empty.
    const std::string folder = given && *given ? given : PLEXTON_SHARED_MODELS;
    struct stat status;
    // The Box subfolder stands for the whole collection. The empty check comes first, since an
    // empty folder would otherwise look for /Box at the root.
    return !folder.empty() && stat((folder + "/Box").c_str(), &status) == 0 ? folder : "";
}

std::vector<std::string> sharedModelFiles() {
    std::vector<std::string> files;
    const std::string folder = sharedModelsFolder();
    if (folder.empty()) return files;
    // Gives at most 20 paths in a fixed order, .gltf before .glb for each name, such as
    // folder/Box/Box.gltf; files not found are skipped.
    for (const char* name : {"Box", "BoxAnimated", "BoxInterleaved", "BoxVertexColors", "Cube", "NegativeScaleTest",
                             "SimpleSparseAccessor", "Suzanne", "TextureCoordinateTest", "TriangleWithoutIndices"})
        for (const char* ending : {".gltf", ".glb"}) {
            const std::string path = folder + "/" + name + "/" + name + ending;
            struct stat status;
            if (stat(path.c_str(), &status) == 0) files.push_back(path);
        }
    return files;
}

namespace {

// Copies length bytes to the end of buffer 0, which must already exist, and returns the new view's
// index. The zero padding comes before byteOffset is taken, so every view starts on a multiple of
// 4, as float data needs.
int addView(tinygltf::Model& model, const void* data, size_t length) {
    std::vector<unsigned char>& buffer = model.buffers[0].data;
    while (buffer.size() % 4) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = length;
    buffer.insert(buffer.end(), static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + length);
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size()) - 1;
}

int addAccessor(tinygltf::Model& model, const std::vector<float>& values, int type, int components) {
    tinygltf::Accessor accessor;
    accessor.bufferView = addView(model, values.data(), values.size() * sizeof(float));
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    // Counts elements, not floats: the box's 72 position floats make 24 vertices.
    accessor.count = values.size() / static_cast<size_t>(components);
    accessor.type = type;
    if (type == TINYGLTF_TYPE_VEC3) {
        accessor.minValues = {-0.5, -0.5, -0.5};
        accessor.maxValues = {0.5, 0.5, 0.5};
    }
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size()) - 1;
}

// Scene 0 shows node 0, which shows mesh 0. The mesh is still empty, so the caller adds a
// primitive to meshes[0]; buffer 0 is made here because addView writes straight into it.
tinygltf::Model oneMeshModel() {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.buffers.resize(1);
    tinygltf::Node node;
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    model.meshes.resize(1);
    return model;
}

void writeGlb(tinygltf::Model& model, const std::string& path) {
    // Rounds the length up to a multiple of 4, as a .glb chunk requires: 649 bytes become 652,
    // while 648 stay 648.
    model.buffers[0].data.resize((model.buffers[0].data.size() + 3) / 4 * 4, 0);
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    writeText(path, out.str());
}

std::vector<unsigned char> twoColourPng() {
    const int size = 8;
    std::vector<unsigned char> rows(size * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &rows[(y * size + x) * 3];
            // Rows run top first: the top half red.
            p[0] = y < size / 2 ? 255 : 0;
            p[1] = 0;
            p[2] = y < size / 2 ? 0 : 255;
        }
    std::vector<unsigned char> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Sends the encoder's output to memory: libpng calls the lambda with each piece, and
    // png_get_io_ptr returns the &bytes passed here.
    png_set_write_fn(
        png, &bytes,
        [](png_structp writer, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(writer));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, &rows[y * size * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

} // namespace

void writeBoxModel(const std::string& path, const std::vector<double>& colour, const char* alphaMode) {
    tinygltf::Model model = oneMeshModel();
    std::vector<float> positions, normals;
    std::vector<unsigned short> indices;
    // Each face: its normal axis and sign, and two axes across it.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // Taking the axes in cyclic order makes u cross v point along +axis, so the corners
            // run counter-clockwise seen from the positive side.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Faces share no vertices, as their normals differ, so this is 4 for the second face
            // and its indices are 4 5 6 and 4 6 7.
            const unsigned short first = static_cast<unsigned short>(positions.size() / 3);
            const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
            for (const auto& corner : corners) {
                float p[3], n[3] = {0, 0, 0};
                p[axis] = 0.5f * sign;
                p[u] = corner[0];
                p[v] = corner[1] * sign; // mirrored on the far side, so the front stays counter-clockwise
                n[axis] = sign;
                positions.insert(positions.end(), p, p + 3);
                normals.insert(normals.end(), n, n + 3);
            }
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<unsigned short>(first + k));
        }
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.attributes["POSITION"] = addAccessor(model, positions, TINYGLTF_TYPE_VEC3, 3);
    primitive.attributes["NORMAL"] = addAccessor(model, normals, TINYGLTF_TYPE_VEC3, 3);
    // Built by hand because addAccessor takes only floats.
    tinygltf::Accessor indexAccessor;
    indexAccessor.bufferView = addView(model, indices.data(), indices.size() * sizeof(unsigned short));
    indexAccessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    indexAccessor.count = indices.size();
    indexAccessor.type = TINYGLTF_TYPE_SCALAR;
    model.accessors.push_back(indexAccessor);
    primitive.indices = static_cast<int>(model.accessors.size()) - 1;
    // Refers to the material appended further down, which must stay the first in the list.
    primitive.material = 0;
    model.meshes[0].primitives.push_back(primitive);
    tinygltf::Material material;
    material.pbrMetallicRoughness.baseColorFactor = colour;
    material.alphaMode = alphaMode;
    model.materials.push_back(material);
    writeGlb(model, path);
}

void writePictureSquare(const std::string& path, const std::vector<double>& vertexColour) {
    tinygltf::Model model = oneMeshModel();
    const std::vector<float> positions{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    const std::vector<float> normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // glTF's v runs down from the picture's top.
    const std::vector<float> texCoords{0, 1, 1, 1, 1, 0, 0, 0};
    tinygltf::Primitive primitive;
    // A fan needs no index list: the four corners give the triangles 0 1 2 and 0 2 3.
    primitive.mode = TINYGLTF_MODE_TRIANGLE_FAN;
    primitive.attributes["POSITION"] = addAccessor(model, positions, TINYGLTF_TYPE_VEC3, 3);
    primitive.attributes["NORMAL"] = addAccessor(model, normals, TINYGLTF_TYPE_VEC3, 3);
    primitive.attributes["TEXCOORD_0"] = addAccessor(model, texCoords, TINYGLTF_TYPE_VEC2, 2);
    // vertexColour must hold 3 or 4 components; it is repeated for each corner, so the accessor
    // counts 4 elements like the positions.
    if (!vertexColour.empty()) {
        std::vector<float> colours;
        for (int corner = 0; corner < 4; ++corner)
            for (double c : vertexColour) colours.push_back(static_cast<float>(c));
        primitive.attributes["COLOR_0"] = addAccessor(
            model, colours, vertexColour.size() == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
            static_cast<int>(vertexColour.size()));
    }
    primitive.material = 0;
    model.meshes[0].primitives.push_back(primitive);
    const std::vector<unsigned char> png = twoColourPng();
    tinygltf::Image image;
    image.mimeType = "image/png";
    // The PNG lives inside the buffer instead of a separate file. Its length need not be a
    // multiple of 4, which writeGlb evens out.
    image.bufferView = addView(model, png.data(), png.size());
    model.images.push_back(image);
    tinygltf::Sampler sampler;
    // Nearest filtering keeps the edge between red and blue sharp, with no blended colours.
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
    sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
    model.samplers.push_back(sampler);
    tinygltf::Texture texture;
    texture.source = 0;
    texture.sampler = 0;
    model.textures.push_back(texture);
    tinygltf::Material material;
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    material.doubleSided = true;
    model.materials.push_back(material);
    writeGlb(model, path);
}

void writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps newline bytes untouched on every platform, which matters because writeGlb
    // sends binary data through here too.
    std::ofstream file(path, std::ios::binary);
    file << text;
}
