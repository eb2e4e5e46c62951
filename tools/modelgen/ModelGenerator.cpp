// Writes the models Plexton ships, as glTF binaries through tinygltf's own
// writer, into the folder given as the only argument:
//   <dir>/windmill.glb   the village's windmill (tools/modelgen/Windmill.h)
// Deterministic: the same program writes the same bytes.
#include "Shapes.h"
#include "Windmill.h"

#include <png.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The bytes of a PNG file of the picture.
std::vector<unsigned char> pngBytes(const Picture& picture) {
    std::vector<unsigned char> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with longjmp, which makes setjmp return non-zero.
    // The result is then empty, and the write structures are freed here as at the normal end.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp writer, png_bytep data, png_size_t length) {
            // The I/O pointer is the address of bytes handed over above. libpng delivers the file
            // in pieces, so each one is appended.
            auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(writer));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed at width x 4 bytes and already run from the top, as PNG wants them: row 2 of
    // a 64-wide picture starts at byte 512.
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&picture.rgba[static_cast<std::size_t>(y) * picture.width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Builds the model's one buffer as pieces are added to it.
class ModelBuilder {
public:
    tinygltf::Model model;

    ModelBuilder() {
        model.asset.version = "2.0";
        model.asset.generator = "Plexton's model generator";
        model.buffers.resize(1);
    }

    // Appends the bytes to the shared buffer and returns the index of a view over them. Zeros
    // first bring the size to a multiple of four, since glTF wants floats and 32-bit indices
    // aligned: after 10 bytes come two zeros and the view starts at 12. The offset must be read
    // after that padding and before the insert.
    int view(const void* data, std::size_t length, int target) {
        std::vector<unsigned char>& buffer = model.buffers[0].data;
        while (buffer.size() % 4) buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = length;
        view.target = target;
        const auto* bytes = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), bytes, bytes + length);
        model.bufferViews.push_back(view);
        return static_cast<int>(model.bufferViews.size()) - 1;
    }

    // The count is in whole elements, not floats: a box's 72 position floats make 24 vertices.
    // components and type must agree.
    int accessor(const std::vector<float>& values, int components, int type) {
        tinygltf::Accessor accessor;
        accessor.bufferView = view(values.data(), values.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.count = values.size() / static_cast<std::size_t>(components);
        accessor.type = type;
        // Bounds start inside out so that the first value on each axis replaces both; i % 3 picks
        // the axis. Normals have three components too, so they also get bounds.
        if (components == 3) {
            // Positions must say their bounds.
            accessor.minValues.assign(3, 1e30);
            accessor.maxValues.assign(3, -1e30);
            for (std::size_t i = 0; i < values.size(); ++i) {
                accessor.minValues[i % 3] = std::min(accessor.minValues[i % 3], static_cast<double>(values[i]));
                accessor.maxValues[i % 3] = std::max(accessor.maxValues[i % 3], static_cast<double>(values[i]));
            }
        }
        model.accessors.push_back(accessor);
        return static_cast<int>(model.accessors.size()) - 1;
    }

    // Each primitive gets its own accessors, so a shape's indices can keep counting from zero even
    // though all shapes share one buffer.
    tinygltf::Primitive primitive(const Shape& shape, int material) {
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.material = material;
        primitive.attributes["POSITION"] = accessor(shape.positions, 3, TINYGLTF_TYPE_VEC3);
        primitive.attributes["NORMAL"] = accessor(shape.normals, 3, TINYGLTF_TYPE_VEC3);
        primitive.attributes["TEXCOORD_0"] = accessor(shape.texCoords, 2, TINYGLTF_TYPE_VEC2);
        tinygltf::Accessor indices;
        indices.bufferView = view(shape.indices.data(), shape.indices.size() * sizeof(std::uint32_t),
                                  TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        indices.count = shape.indices.size();
        indices.type = TINYGLTF_TYPE_SCALAR;
        model.accessors.push_back(indices);
        primitive.indices = static_cast<int>(model.accessors.size()) - 1;
        return primitive;
    }

    int mesh(const char* name, std::vector<tinygltf::Primitive> primitives) {
        tinygltf::Mesh mesh;
        mesh.name = name;
        mesh.primitives = std::move(primitives);
        model.meshes.push_back(mesh);
        return static_cast<int>(model.meshes.size()) - 1;
    }

    // A texture of the picture, stored in the buffer as a PNG, sampled
    // with mipmaps and repeated.
    int texture(const Picture& picture, const char* name) {
        const std::vector<unsigned char> png = pngBytes(picture);
        tinygltf::Image image;
        image.name = name;
        image.mimeType = "image/png";
        // Target 0 because a picture is neither vertex nor index data.
        image.bufferView = view(png.data(), png.size(), 0);
        model.images.push_back(image);
        // One sampler, index 0, serves every texture. Its wrap modes stay at tinygltf's default of
        // repeat, which the tower relies on: its coordinates run to 2 across and 3 down.
        if (model.samplers.empty()) {
            tinygltf::Sampler sampler;
            sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
            sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
            model.samplers.push_back(sampler);
        }
        tinygltf::Texture texture;
        texture.source = static_cast<int>(model.images.size()) - 1;
        texture.sampler = 0;
        model.textures.push_back(texture);
        return static_cast<int>(model.textures.size()) - 1;
    }

    // No index is returned: a material's index is its place in the order of calls. A texture of -1
    // means none, leaving the colour alone; otherwise glTF multiplies the two.
    void material(const char* name, std::vector<double> colour, int texture, const char* alphaMode,
                  bool doubleSided) {
        tinygltf::Material material;
        material.name = name;
        material.pbrMetallicRoughness.baseColorFactor = std::move(colour);
        material.pbrMetallicRoughness.baseColorTexture.index = texture;
        // glTF takes a missing metallic factor as 1, fully metal.
        material.pbrMetallicRoughness.metallicFactor = 0.0;
        material.pbrMetallicRoughness.roughnessFactor = 0.9;
        material.alphaMode = alphaMode;
        material.doubleSided = doubleSided;
        model.materials.push_back(material);
    }

    // A mesh of -1 makes a node that only groups its children, and an empty translation leaves it
    // at its parent's origin.
    int node(const char* name, int mesh, std::vector<double> translation, double turnAboutZ) {
        tinygltf::Node node;
        node.name = name;
        node.mesh = mesh;
        node.translation = std::move(translation);
        // glTF wants a quaternion in x, y, z, w order, hence the half angles: a quarter turn gives
        // about (0, 0, 0.707, 0.707) and carries +y to -x. An empty rotation means no turn.
        if (turnAboutZ != 0.0)
            node.rotation = {0.0, 0.0, std::sin(turnAboutZ / 2.0), std::cos(turnAboutZ / 2.0)};
        model.nodes.push_back(node);
        return static_cast<int>(model.nodes.size()) - 1;
    }
};

bool write(tinygltf::Model& model, const std::string& path) {
    // The writer keeps the buffer's byte length as the data says.
    model.buffers[0].data.resize((model.buffers[0].data.size() + 3) / 4 * 4, 0);
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The two flags turn off indented JSON and ask for the binary form.
    if (!writer.WriteGltfSceneToStream(&model, out, false, true)) return false;
    std::ofstream file(path, std::ios::binary);
    const std::string bytes = out.str();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

bool writeWindmill(const std::string& path) {
    ModelBuilder b;
    const int plasterTexture = b.texture(paintPlaster(), "plaster");
    const int latticeTexture = b.texture(paintLattice(), "lattice");
    // These four calls must keep the order of WindmillMaterial, whose values serve below as
    // material indices: plaster 0, roofing 1, wood 2, sailCloth 3.
    b.material("plaster", {1.0, 1.0, 1.0, 1.0}, plasterTexture, "OPAQUE", false);
    b.material("roofing", {0.42, 0.17, 0.12, 1.0}, -1, "OPAQUE", false);
    b.material("wood", {0.36, 0.24, 0.14, 1.0}, -1, "OPAQUE", false);
    // MASK cuts the gaps out of the lattice by its alpha. The sail is one flat polygon, so it must
    // be double-sided to show from behind.
    b.material("sail", {0.95, 0.9, 0.82, 1.0}, latticeTexture, "MASK", true);

    const int tower = b.mesh("tower", {b.primitive(windmillTower(), plaster)});
    const int cap = b.mesh("cap", {b.primitive(windmillCap(), roofing)});
    const int door = b.mesh("door and hub", {b.primitive(windmillDoorAndHub(), wood)});
    // Spar and lattice need different materials, so they are two primitives of one mesh, which all
    // four sail nodes share.
    const int blade = b.mesh("sail", {b.primitive(windmillSpar(), wood), b.primitive(windmillSail(), sailCloth)});

    const int root = b.node("windmill", -1, {}, 0.0);
    const int towerNode = b.node("tower", tower, {}, 0.0);
    const int capNode = b.node("cap", cap, {}, 0.0);
    const int doorNode = b.node("door and hub", door, {}, 0.0);
    // The sails stand a little turned from upright, in front of the hub.
    const int sails = b.node("sails", -1, {0.0, 20.0, 6.1}, 0.35);
    const double quarter = 3.14159265358979 / 2.0;
    for (int i = 0; i < 4; ++i) {
        const int sail = b.node("sail", blade, {}, quarter * i);
        // The parent is looked up by index each time because adding a node can reallocate the list
        // and leave a reference dangling.
        b.model.nodes[static_cast<std::size_t>(sails)].children.push_back(sail);
    }
    // The single sails are not listed here: they hang under sails, and glTF allows a node only one
    // parent.
    b.model.nodes[static_cast<std::size_t>(root)].children = {towerNode, capNode, doorNode, sails};
    tinygltf::Scene scene;
    scene.name = "windmill";
    scene.nodes = {root};
    b.model.scenes.push_back(scene);
    b.model.defaultScene = 0;
    return write(b.model, path);
}

} // namespace

// Exit status 2 means wrong arguments, 1 that the model could not be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plexton_modelgen FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/windmill.glb";
    if (!writeWindmill(path)) {
        std::fprintf(stderr, "plexton_modelgen: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
