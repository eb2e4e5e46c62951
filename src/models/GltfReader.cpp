/*
 * Reads a glTF model, text or binary, into batches of placed triangles and decoded pictures, one
 * batch for each material drawn. The library parses the file and fetches its other files through
 * callbacks that keep to the model's folder, a byte budget and a running hash, all held in one
 * FileAccess. The result is then checked afresh: the scene is flattened into mesh instances, and
 * Builder turns each into vertices with its placement worked in. A step that fails returns false
 * with one line in problem, and geometry is handed out only when all of it succeeded.
 */
#include "models/GltfReader.h"

#include "render/ImageData.h"

// The library's declarations only: Debian builds its code as a shared library.
#include <tiny_gltf.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>

namespace {

// ---------------------------------------------------------------- files

// What the library's file callbacks may read, and what they have read.
struct FileAccess {
    // Where the library may read; belowFolder compares every path with it.
    std::string folder; // the model's folder; "" reads nothing
    // One budget for the model and the files it names: readGltfBytes takes the model's own size
    // off, and readWholeFile the size of each file read.
    std::size_t bytesLeft = modelAllFilesMostBytes;
    std::string refusal; // the first file refused, and why
    // Points, like hash, into the ModelRead being filled, so the callbacks add to the result
    // directly. Both must be set before the library runs.
    std::vector<ModelFileStamp>* files = nullptr;
    std::uint64_t* hash = nullptr;
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Each byte is mixed in and the result multiplied, so the order of bytes counts. The hash passed
// in is the one reached so far, which chains the files of a model into one value.
std::uint64_t mixBytes(std::uint64_t hash, const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ULL;
    }
    // The length too, so that where one file ends counts.
    for (int i = 0; i < 8; ++i) {
        // Eight bytes of the size, lowest first. Without them the files "ab" and "c" would give
        // the same hash as "a" and "bc".
        hash ^= (size >> (8 * i)) & 0xFF;
        hash *= 1099511628211ULL;
    }
    return hash;
}

void refuse(FileAccess& access, const std::string& why) {
    // The library may go on to other paths after a refusal, so the first reason is kept and later
    // ones are dropped.
    if (access.refusal.empty()) access.refusal = why;
}

// The part of path below the model's folder; false for a path elsewhere
// (the library also tries the working directory, which is never read).
bool belowFolder(const FileAccess& access, const std::string& path, std::string& relative) {
    if (access.folder.empty()) return false;
    // The slash at the end matters: for the folder "/towns" the path "/towns2/a.bin" must not
    // count as inside. The folder "/" already has it.
    const std::string prefix = access.folder.back() == '/' ? access.folder : access.folder + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    relative = path.substr(prefix.size());
    return true;
}

// The library names each file as the model's folder joined with the URI,
// decoded; the URI's own rules are checked on what follows the folder.
bool allowed(FileAccess& access, const std::string& path, std::string& relative) {
    // A path outside the folder fails without a refusal, since the library's other guesses are not
    // the model's fault.
    if (!belowFolder(access, path, relative)) return false;
    const std::string why = relativePathProblem(relative);
    if (why.empty()) return true;
    refuse(access, "the file " + quoted(relative) + " it names " + why);
    return false;
}

bool fileExists(const std::string& path, void* user) {
    // The pointer is the FileAccess that readGltfBytes hands over together with the callbacks.
    FileAccess& access = *static_cast<FileAccess*>(user);
    std::string relative;
    if (!allowed(access, path, relative)) return false;
    struct stat status;
    // A missing file is no refusal. The library reports it in its own words, which readGltfBytes
    // rewrites.
    if (stat(path.c_str(), &status) != 0) return false;
    if (S_ISREG(status.st_mode)) return true;
    refuse(access, "the file " + quoted(relative) + " it names is not a regular file");
    return false;
}

// Names are taken as written: no "~" or variables are expanded.
std::string expandFilePath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    FileAccess& access = *static_cast<FileAccess*>(user);
    std::string relative;
    if (!allowed(access, path, relative)) return false;
    ModelFileStamp stamp;
    // The limit is the smaller of what one file may hold and what the whole model has left.
    const std::string why = readModelFile(path, std::min(modelFileMostBytes, access.bytesLeft), *out, stamp);
    if (!why.empty()) {
        // The added words hang on "larger" standing in the reason from readModelFile; with another
        // wording there they would no longer appear.
        refuse(access, "the file " + quoted(relative) + " it names " + why +
                           (why.find("larger") != std::string::npos ? " (with the model's other files)" : ""));
        if (err) *err = why;
        return false;
    }
    // This counts on readModelFile keeping to the limit given above, since an unsigned count would
    // wrap below zero.
    access.bytesLeft -= out->size();
    // Stamps are added in the order in which the library reads the files, the same order in which
    // the hash takes them in.
    access.files->push_back(stamp);
    *access.hash = mixBytes(*access.hash, out->data(), out->size());
    return true;
}

// The library's set of callbacks includes a writer; this one refuses every call.
bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are only read";
    return false;
}

// The library hands a picture's bytes over as it meets them. Those of a
// picture in a buffer view have not been checked against their buffer yet,
// so they are left alone and read once the view is checked; those of a file
// or a data URI are kept, still encoded, to be decoded if a material shows them.
bool keepPictureBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
    // The answer is true even when no bytes are kept, so a picture that is missing or empty fails
    // the model only if texturePicture is asked for it.
    if (image->bufferView < 0 && bytes && size > 0) image->image.assign(bytes, bytes + size);
    return true;
}

std::string firstLine(std::string text) {
    // The JSON reader's own code ("[json.exception.parse_error.101] ") says nothing to a person.
    if (text.compare(0, 15, "[json.exception") == 0 && text.find("] ") != std::string::npos)
        text.erase(0, text.find("] ") + 2);
    // The reader's code is cut off before this, so that the sentence after it is what remains.
    // Trailing dots and spaces go too, as the text may be set into a longer message.
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text.empty() ? "the glTF reader gave no reason" : text;
}

// ---------------------------------------------------------------- accessors

// Elements no accessor may hold more of, and numbers in all: far past any
// model within the triangle cap, and a bound on what is allocated.
const std::size_t accessorMostElements = 4u << 20;
// 16u << 20 is 16777216 numbers, or 128 MiB as doubles. It is the tighter limit for wide elements:
// 4 x 4 matrices reach it at 1048576 elements.
const std::size_t accessorMostValues = 16u << 20;

// 0 stands for a type that is not read, and readAccessor refuses it before any size is worked out.
int componentBytes(int componentType) {
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

// The count of numbers in one element, again with 0 for a type that is not known.
int componentsOf(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT2: return 4;
    case TINYGLTF_TYPE_MAT3: return 9;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
    }
}

// The unsigned types glTF allows for indices. Signed ones and floats are refused, so an index read
// as a double is never negative, fractional or infinite.
bool isIndexType(int componentType) {
    return componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
           componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
           componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// One component, integers turned into numbers as glTF says (normalised ones
// into 0 to 1, or -1 to 1).
double componentAt(const unsigned char* at, int componentType, bool normalized) {
    // Values are copied out with memcpy because nothing here makes sure that they are aligned in
    // the file. A double holds every one of these types exactly, 32-bit whole numbers included.
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        std::int8_t v;
        std::memcpy(&v, at, 1);
        // The signed range has one value more below zero: -128 / 127 is about -1.008, so it is
        // raised to -1.
        return normalized ? std::max(v / 127.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
        std::uint8_t v;
        std::memcpy(&v, at, 1);
        return normalized ? v / 255.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t v;
        std::memcpy(&v, at, 2);
        return normalized ? std::max(v / 32767.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return normalized ? v / 65535.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return normalized ? v / 4294967295.0 : v;
    }
    // Only floats are left here: readAccessor has refused types without a size, and sparse indices
    // pass isIndexType first.
    default: {
        float v;
        std::memcpy(&v, at, 4);
        return v;
    }
    }
}

// The bytes of a buffer view, once it is known to lie inside its buffer.
bool viewBytes(const tinygltf::Model& model, int index, const unsigned char*& data, std::size_t& length,
               std::size_t& stride, std::string& problem) {
    const std::string name = "buffer view " + std::to_string(index);
    if (index < 0 || static_cast<std::size_t>(index) >= model.bufferViews.size()) {
        problem = "there is no " + name;
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(index)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        problem = name + " names buffer " + std::to_string(view.buffer) + ", which is not there";
        return false;
    }
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // Compared by subtraction, since offset plus length could overflow. With a buffer of 100
    // bytes, an offset of 90 and a length of 20, 20 is more than the 10 left, and the view is
    // refused.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
        problem = name + " reaches past the end of buffer " + std::to_string(view.buffer);
        return false;
    }
    // The pointer leads into the model's own buffer, so it is good only while the model lives and
    // the buffer is unchanged.
    data = buffer.data() + view.byteOffset;
    length = view.byteLength;
    // 0 means that the view gives no stride; readAccessor then takes the elements as packed one
    // after another.
    stride = view.byteStride;
    return true;
}

// Reads accessor index whole, sparse values applied: count x components
// numbers. components is what it holds; wanted lists what may be asked of
// it (empty for any). Every byte read is checked to lie inside its view.
bool readAccessor(const tinygltf::Model& model, int index, std::initializer_list<int> wanted,
                  std::vector<double>& values, int& components, std::string& problem) {
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        problem = "there is no " + name;
        return false;
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    const int size = componentBytes(accessor.componentType);
    components = componentsOf(accessor.type);
    if (size == 0 || components == 0) {
        problem = name + " has a component type or a type glTF does not know";
        return false;
    }
    // Only the count of numbers is compared, and the message names the first one wanted.
    if (wanted.size() && std::find(wanted.begin(), wanted.end(), components) == wanted.end()) {
        problem = name + " holds " + std::to_string(components) + " numbers an element, not " +
                  std::to_string(*wanted.begin());
        return false;
    }
    const std::size_t count = accessor.count;
    // The count is checked first, which keeps the product after it small: at most 4194304 x 16, so
    // it cannot overflow.
    if (count > accessorMostElements || count * static_cast<std::size_t>(components) > accessorMostValues) {
        problem = name + " holds " + std::to_string(count) + " elements, more than a model may have";
        return false;
    }
    const std::size_t elementBytes = static_cast<std::size_t>(size) * static_cast<std::size_t>(components);
    // Starts as zeros, which is what an accessor without a buffer view holds, and what sparse
    // values are then laid over.
    values.assign(count * static_cast<std::size_t>(components), 0.0);

    // No view: all zeros, unless sparse values say otherwise.
    if (accessor.bufferView >= 0 && count > 0) {
        const unsigned char* data = nullptr;
        std::size_t length = 0, stride = 0;
        if (!viewBytes(model, accessor.bufferView, data, length, stride, problem)) return false;
        if (stride == 0) stride = elementBytes;
        // Interleaved data may have a stride longer than the element, such as 32 for three floats
        // of 12 bytes in all. A shorter one, such as 8, would make elements overlap.
        if (stride < elementBytes) {
            problem = name + "'s elements are longer than the stride of its buffer view";
            return false;
        }
        // The last element needs its own bytes and not a full stride: 3 elements of 12 bytes at
        // stride 32 end at 64 + 12 = 76, not 96.
        const std::uint64_t last = static_cast<std::uint64_t>(accessor.byteOffset) +
                                   static_cast<std::uint64_t>(stride) * (count - 1) + elementBytes;
        // The offset is also checked alone, so that a huge one that makes the sum wrap round is
        // still caught.
        if (accessor.byteOffset > length || last > length) {
            problem = name + " reaches past the end of its buffer view";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* element = data + accessor.byteOffset + i * stride;
            for (int c = 0; c < components; ++c)
                values[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
                    componentAt(element + c * size, accessor.componentType, accessor.normalized);
        }
    }

    // Sparse values come after the plain ones because they replace some of them.
    if (accessor.sparse.isSparse) {
        const auto& sparse = accessor.sparse;
        // At least one element must be replaced and no more than there are. Past this test the
        // count is positive, so the cast below is sound.
        if (sparse.count < 1 || static_cast<std::size_t>(sparse.count) > count) {
            problem = name + " replaces " + std::to_string(sparse.count) + " of its " + std::to_string(count) +
                      " elements";
            return false;
        }
        const std::size_t replaced = static_cast<std::size_t>(sparse.count);
        const int indexSize = componentBytes(sparse.indices.componentType);
        if (!isIndexType(sparse.indices.componentType)) {
            problem = name + "'s sparse indices are not unsigned whole numbers";
            return false;
        }
        const unsigned char *indexData = nullptr, *valueData = nullptr;
        std::size_t indexLength = 0, valueLength = 0, unusedStride = 0;
        // Strides of these two views are ignored: sparse indices and values are read packed.
        if (!viewBytes(model, sparse.indices.bufferView, indexData, indexLength, unusedStride, problem) ||
            !viewBytes(model, sparse.values.bufferView, valueData, valueLength, unusedStride, problem))
            return false;
        // Negative offsets are refused before the casts, which would turn them into huge numbers.
        // Three 16-bit indices at offset 4 need 4 + 2 x 3 = 10 bytes of the view.
        if (sparse.indices.byteOffset < 0 || sparse.values.byteOffset < 0 ||
            static_cast<std::uint64_t>(sparse.indices.byteOffset) + static_cast<std::uint64_t>(indexSize) * replaced >
                indexLength ||
            static_cast<std::uint64_t>(sparse.values.byteOffset) + elementBytes * replaced > valueLength) {
            problem = name + "'s sparse values reach past the end of their buffer view";
            return false;
        }
        for (std::size_t k = 0; k < replaced; ++k) {
            const double at = componentAt(indexData + sparse.indices.byteOffset + k * static_cast<std::size_t>(indexSize),
                                          sparse.indices.componentType, false);
            // Checked before the index is used, since it says where in values to write.
            if (at >= static_cast<double>(count)) {
                problem = name + "'s sparse index " + std::to_string(static_cast<std::uint64_t>(at)) +
                          " is past its " + std::to_string(count) + " elements";
                return false;
            }
            const std::size_t element = static_cast<std::size_t>(at);
            // The replacing values have the accessor's own component type and layout; only the
            // indices have a type of their own.
            const unsigned char* from = valueData + sparse.values.byteOffset + k * elementBytes;
            for (int c = 0; c < components; ++c)
                values[element * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
                    componentAt(from + c * size, accessor.componentType, accessor.normalized);
        }
    }

    // Done last, on the values as they will be used, so a plain value that a sparse one replaced
    // no longer counts.
    for (double value : values)
        if (!std::isfinite(value)) {
            problem = name + " holds a number that is not finite";
            return false;
        }
    return true;
}

// ---------------------------------------------------------------- placement

// A 4 x 4 matrix in glTF's (and OpenGL's) order: columns one after another.
struct Placement {
    // Starts as the identity. The numbers at 12, 13 and 14 are the translation, and those at 0, 5
    // and 10 the scale when nothing is turned.
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The product applies b first and then a. With a moving by 5 along x and b doubling, x = 1 goes to
// 2 and then to 7.
Placement times(const Placement& a, const Placement& b) {
    Placement out;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            out.m[column * 4 + row] = sum;
        }
    return out;
}

// An empty list passes, so the parts of a placement that a node leaves out are no error.
bool allFinite(const std::vector<double>& values) {
    for (double value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

// A node's own placement: its matrix, or translation x rotation x scale.
bool nodePlacement(const tinygltf::Node& node, int index, Placement& out, std::string& problem) {
    const std::string name = "node " + std::to_string(index);
    if (!allFinite(node.matrix) || !allFinite(node.translation) || !allFinite(node.rotation) ||
        !allFinite(node.scale)) {
        problem = name + "'s placement holds a number that is not finite";
        return false;
    }
    // When a matrix is given, translation, rotation and scale are not looked at.
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16) {
            problem = name + "'s matrix does not hold 16 numbers";
            return false;
        }
        std::copy(node.matrix.begin(), node.matrix.end(), out.m);
        return true;
    }
    if ((!node.translation.empty() && node.translation.size() != 3) ||
        (!node.rotation.empty() && node.rotation.size() != 4) || (!node.scale.empty() && node.scale.size() != 3)) {
        problem = name + "'s translation, rotation or scale has the wrong count of numbers";
        return false;
    }
    // All three start as the identity, so a part the node does not give changes nothing in the
    // product.
    Placement translation, rotation, scale;
    if (!node.translation.empty())
        for (int i = 0; i < 3; ++i) translation.m[12 + i] = node.translation[static_cast<std::size_t>(i)];
    // i * 5 steps along the diagonal: 0, 5 and 10.
    if (!node.scale.empty())
        for (int i = 0; i < 3; ++i) scale.m[i * 5] = node.scale[static_cast<std::size_t>(i)];
    if (!node.rotation.empty()) {
        double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        // The formulas below are a pure turn only for a quaternion of length 1, so any other
        // length is divided out first.
        const double length = std::sqrt(x * x + y * y + z * z + w * w);
        if (length > 0.0) {
            x /= length;
            y /= length;
            z /= length;
            w /= length;
        } else {
            // A quaternion of all zeros names no turn. With w at 1 the formulas give the identity.
            w = 1.0;
        }
        double* r = rotation.m;
        // A quarter turn about y has y = w = 0.7071: r[0] is 0, r[2] is -1 and r[8] is 1, so the x
        // axis goes to -z and the z axis to x.
        r[0] = 1 - 2 * (y * y + z * z);
        r[1] = 2 * (x * y + z * w);
        r[2] = 2 * (x * z - y * w);
        r[4] = 2 * (x * y - z * w);
        r[5] = 1 - 2 * (x * x + z * z);
        r[6] = 2 * (y * z + x * w);
        r[8] = 2 * (x * z + y * w);
        r[9] = 2 * (y * z - x * w);
        r[10] = 1 - 2 * (x * x + y * y);
    }
    // Points are scaled first, then turned, then moved, the order glTF lays down.
    out = times(translation, times(rotation, scale));
    return true;
}

// A mesh drawn at a placement of the default scene.
struct MeshInstance {
    int mesh;
    Placement placement;
};

// Walks the default scene's trees (without recursion: a chain of nodes may
// be as long as the file), each node once.
bool sceneInstances(const tinygltf::Model& model, std::vector<MeshInstance>& instances, std::string& problem) {
    if (model.scenes.empty()) {
        problem = "it has no scene to draw";
        return false;
    }
    // A negative default scene means that the file names none, and the first scene is taken.
    const int sceneIndex = model.defaultScene < 0 ? 0 : model.defaultScene;
    if (static_cast<std::size_t>(sceneIndex) >= model.scenes.size()) {
        problem = "its default scene " + std::to_string(sceneIndex) + " is not there";
        return false;
    }
    // One mark for each node. It refuses loops as well as shared children, so the walk ends after
    // at most as many steps as there are nodes.
    std::vector<bool> reached(model.nodes.size(), false);
    std::vector<std::pair<int, Placement>> pending;
    const Placement identity;
    for (int root : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) pending.push_back({root, identity});
    // The list is used as a stack, so the roots are turned round to come off in the file's order.
    // Children are pushed backwards below for the same reason.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const int index = pending.back().first;
        // Copied out before the pop, which destroys the entry.
        const Placement parent = pending.back().second;
        pending.pop_back();
        if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) {
            problem = "there is no node " + std::to_string(index);
            return false;
        }
        // A child that is also its own ancestor ends here; otherwise the loop would not stop.
        if (reached[static_cast<std::size_t>(index)]) {
            problem = "node " + std::to_string(index) + " is reached twice: a node has one parent";
            return false;
        }
        reached[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(index)];
        Placement own;
        if (!nodePlacement(node, index, own, problem)) return false;
        // The parent's placement stands on the left: a point goes through the node's own placement
        // first and then through those above it.
        const Placement placement = times(parent, own);
        if (node.mesh >= 0) {
            // Checked here so that addInstance can use the mesh number as it is.
            if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) {
                problem = "node " + std::to_string(index) + " names mesh " + std::to_string(node.mesh) +
                          ", which is not there";
                return false;
            }
            instances.push_back({node.mesh, placement});
        }
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
            pending.push_back({*child, placement});
    }
    return true;
}

// ---------------------------------------------------------------- materials

struct Look {
    // The starting values are the look of a primitive without a material, for which materialLook
    // returns at once.
    float colour[4] = {1, 1, 1, 1};
    int texture = -1; // the glTF texture shown
    int texCoord = 0; // which TEXCOORD_n it reads
    ModelAlpha alpha = ModelAlpha::opaque;
    float cutoff = 0.5f;
    bool doubleSided = false;
};

bool materialLook(const tinygltf::Model& model, int index, Look& look, std::string& problem) {
    if (index < 0) return true; // glTF's default material: white, opaque, one-sided
    const std::string name = "material " + std::to_string(index);
    if (static_cast<std::size_t>(index) >= model.materials.size()) {
        problem = "there is no " + name;
        return false;
    }
    const tinygltf::Material& material = model.materials[static_cast<std::size_t>(index)];
    const std::vector<double>& factor = material.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() != 4 || !allFinite(factor)) {
        problem = name + "'s base colour is not four finite numbers";
        return false;
    }
    // Factors outside 0 to 1 are brought to the nearest end, 1.5 to 1, and not refused.
    for (int i = 0; i < 4; ++i)
        look.colour[i] = static_cast<float>(std::min(1.0, std::max(0.0, factor[static_cast<std::size_t>(i)])));
    if (material.alphaMode == "MASK")
        look.alpha = ModelAlpha::mask;
    else if (material.alphaMode == "BLEND")
        look.alpha = ModelAlpha::blend;
    else if (material.alphaMode != "OPAQUE") {
        problem = name + " has the alpha mode " + quoted(material.alphaMode) +
                  " (glTF knows \"OPAQUE\", \"MASK\" and \"BLEND\")";
        return false;
    }
    if (!std::isfinite(material.alphaCutoff) || material.alphaCutoff < 0.0) {
        problem = name + "'s alpha cutoff is not a number from 0 up";
        return false;
    }
    // Kept in every alpha mode, though only the mask mode has a use for a cutoff in glTF.
    look.cutoff = static_cast<float>(material.alphaCutoff);
    look.doubleSided = material.doubleSided;
    const tinygltf::TextureInfo& texture = material.pbrMetallicRoughness.baseColorTexture;
    if (texture.index >= 0) {
        if (static_cast<std::size_t>(texture.index) >= model.textures.size()) {
            problem = name + " shows texture " + std::to_string(texture.index) + ", which is not there";
            return false;
        }
        // Eight sets, 0 to 7, are taken. The number goes into the attribute name that addPrimitive
        // looks up.
        if (texture.texCoord < 0 || texture.texCoord > 7) {
            problem = name + "'s texture reads TEXCOORD_" + std::to_string(texture.texCoord);
            return false;
        }
        // A texture without a source comes from an extension: none is read.
        if (model.textures[static_cast<std::size_t>(texture.index)].source >= 0) look.texture = texture.index;
        // Set even if no picture is shown. addPrimitive still reads these coordinates, but insists
        // on them only when look.texture is set.
        look.texCoord = texture.texCoord;
    }
    return true;
}

// Filters that use mipmaps make sense only for a picture drawn smaller than it is, so they are
// refused as a magnifying filter.
bool knownFilter(int filter, bool minifying) {
    switch (filter) {
    case TINYGLTF_TEXTURE_FILTER_NEAREST:
    case TINYGLTF_TEXTURE_FILTER_LINEAR: return true;
    case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
    case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
    case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
    case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR: return minifying;
    default: return false;
    }
}

bool knownWrap(int wrap) {
    return wrap == TINYGLTF_TEXTURE_WRAP_REPEAT || wrap == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ||
           wrap == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT;
}

// Decodes the picture a texture shows, with its sampler's filters and wraps.
bool texturePicture(const tinygltf::Model& model, int textureIndex, std::size_t& bytesLeft, ModelPicture& picture,
                    std::string& problem) {
    const tinygltf::Texture& texture = model.textures[static_cast<std::size_t>(textureIndex)];
    // These stand where the texture has no sampler, or where its sampler leaves a filter unset,
    // which the library shows as -1. The wraps have no such mark and are taken from the sampler as
    // they are.
    picture.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    picture.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    picture.wrapS = picture.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
    if (texture.sampler >= 0) {
        const std::string name = "sampler " + std::to_string(texture.sampler);
        if (static_cast<std::size_t>(texture.sampler) >= model.samplers.size()) {
            problem = "texture " + std::to_string(textureIndex) + " names " + name + ", which is not there";
            return false;
        }
        const tinygltf::Sampler& sampler = model.samplers[static_cast<std::size_t>(texture.sampler)];
        if ((sampler.minFilter != -1 && !knownFilter(sampler.minFilter, true)) ||
            (sampler.magFilter != -1 && !knownFilter(sampler.magFilter, false)) || !knownWrap(sampler.wrapS) ||
            !knownWrap(sampler.wrapT)) {
            problem = name + " has a filter or a wrap glTF does not know";
            return false;
        }
        if (sampler.minFilter != -1) picture.minFilter = sampler.minFilter;
        if (sampler.magFilter != -1) picture.magFilter = sampler.magFilter;
        picture.wrapS = sampler.wrapS;
        picture.wrapT = sampler.wrapT;
    }

    // Not negative here, and the texture number is in range too: materialLook sets look.texture
    // only after checking both. Just the upper end is left to check.
    const int imageIndex = texture.source;
    const std::string name = "image " + std::to_string(imageIndex);
    if (static_cast<std::size_t>(imageIndex) >= model.images.size()) {
        problem = "texture " + std::to_string(textureIndex) + " shows " + name + ", which is not there";
        return false;
    }
    const tinygltf::Image& image = model.images[static_cast<std::size_t>(imageIndex)];
    // A data URI would put the whole encoded picture into the message, so only the image's number
    // is given for it.
    const std::string called = name + (image.uri.empty() || image.uri.compare(0, 5, "data:") == 0
                                           ? std::string()
                                           : " (" + quoted(image.uri) + ")");
    const unsigned char* data = nullptr;
    std::size_t size = 0, unusedStride = 0;
    if (image.bufferView >= 0) {
        // keepPictureBytes left this picture alone. Its view is checked against the buffer here,
        // and the bytes are read where they lie.
        if (!viewBytes(model, image.bufferView, data, size, unusedStride, problem)) return false;
    } else {
        data = image.image.data();
        size = image.image.size();
    }
    // Nothing was kept for the picture. The words "not found" matter: readGltfBytes looks for them
    // to give the refusal instead.
    if (size == 0) {
        problem = called + " is not found beside the model";
        return false;
    }
    // The first bytes decide the format, not the type the file declares. Each size is checked
    // before the bytes it covers are read.
    const bool png = size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    if (!png && !jpeg) {
        problem = called + " is neither a PNG nor a JPEG picture";
        return false;
    }
    int width = 0, height = 0;
    unsigned char* pixels = decodeImageData(data, size, png ? IMAGE_PNG : IMAGE_JPEG, width, height, ImageAlpha::kept);
    if (!pixels) {
        problem = called + " does not decode as a " + (png ? "PNG" : "JPEG") + " picture";
        return false;
    }
    // Four bytes a pixel, so a picture of 1024 x 1024 takes 4194304. The width is widened first,
    // so the product is not worked out in int.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (bytes > bytesLeft) {
        // The pixels belong to this function from the moment they are decoded, so both ways out
        // after that release them.
        delete[] pixels;
        problem = "its pictures take more than " + std::to_string(modelPicturesMostBytes) + " bytes decoded";
        return false;
    }
    // The budget belongs to the Builder and runs down over all the pictures of the model.
    bytesLeft -= bytes;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels, pixels + bytes);
    delete[] pixels;
    return true;
}

// ---------------------------------------------------------------- geometry

struct Triangle {
    std::uint32_t a, b, c;
};

// The triangles a primitive's mode makes of its index list; false for a
// mode that is not made of triangles (points and lines are not drawn).
bool trianglesOf(int mode, const std::vector<std::uint32_t>& order, std::vector<Triangle>& triangles) {
    // The indices 0, 1, 2, 3 make (0, 1, 2) and (2, 1, 3) as a strip, and (0, 1, 2) and (0, 2, 3)
    // as a fan, all turning the same way. As plain triangles they make only (0, 1, 2).
    triangles.clear();
    const std::size_t n = order.size();
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        // Indices left over at the end are dropped: 7 make two triangles. The bound adds to i, as
        // n - 2 would wrap for a list shorter than two.
        for (std::size_t i = 0; i + 2 < n; i += 3) triangles.push_back({order[i], order[i + 1], order[i + 2]});
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        // Every other triangle of a strip turns the other way round.
        for (std::size_t i = 0; i + 2 < n; ++i)
            triangles.push_back(i % 2 ? Triangle{order[i + 1], order[i], order[i + 2]}
                                      : Triangle{order[i], order[i + 1], order[i + 2]});
    } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        for (std::size_t i = 1; i + 1 < n; ++i) triangles.push_back({order[0], order[i], order[i + 1]});
    } else {
        return false;
    }
    return true;
}

unsigned char colourByte(double value) {
    // Clamped, then rounded to the nearest: 0.5 x 255 = 127.5 gives 128.
    return static_cast<unsigned char>(std::lround(std::min(1.0, std::max(0.0, value)) * 255.0));
}

// Everything a primitive's vertices carry, read and checked.
struct PrimitiveData {
    // Flat lists, three numbers a vertex for positions and normals, two for texCoords and
    // colourComponents for colours. An empty list means that the primitive lacks the attribute.
    std::vector<double> positions, normals, texCoords, colours;
    // 3 or 4 once colours are read. 0 means none, and addVertex then takes white.
    int colourComponents = 0;
    std::size_t vertices = 0;
};

bool readAttribute(const tinygltf::Model& model, const tinygltf::Primitive& primitive, const char* attribute,
                   std::initializer_list<int> wanted, std::vector<double>& values, int& components,
                   std::size_t vertices, const std::string& where, std::string& problem) {
    const auto found = primitive.attributes.find(attribute);
    // An attribute that is absent is no error: values stays empty and components keeps what it
    // held.
    if (found == primitive.attributes.end()) return true;
    if (!readAccessor(model, found->second, wanted, values, components, problem)) {
        problem = where + "'s " + attribute + ": " + problem;
        return false;
    }
    // components is not 0 after a successful read, so the division is sound. 12 numbers of 3 a
    // vertex are 4 elements, and the primitive must then have 4 vertices.
    if (values.size() / static_cast<std::size_t>(components) != vertices) {
        problem = where + "'s " + attribute + " has " + std::to_string(values.size() / components) +
                  " elements for its " + std::to_string(vertices) + " vertices";
        return false;
    }
    return true;
}

// Gathers the triangles of all instances into the batches of one ModelGeometry. Instances are
// added one by one, and finish comes once after the last. After a false from either, the geometry
// may be half filled and must not be used. It holds references to the model and the geometry, so
// both must outlive it.
class Builder {
public:
    Builder(const tinygltf::Model& model, ModelGeometry& geometry) : model(model), geometry(geometry) {}

    bool addInstance(const MeshInstance& instance, std::string& problem);
    bool finish(std::string& problem);

private:
    const tinygltf::Model& model;
    ModelGeometry& geometry;
    // From the material's number to the batch's place in geometry.batches. Primitives without a
    // material share one entry under their own negative number.
    std::map<int, std::size_t> batchOfMaterial;
    std::vector<Look> looks; // one a batch
    // Keyed by texture and not by image, since filters and wraps are stored with the picture. Two
    // materials with the same texture share one picture; two textures of one image are decoded
    // twice.
    std::map<int, int> pictureOfTexture;
    std::size_t pictureBytesLeft = modelPicturesMostBytes;
    // Tells finish whether any primitive gave a triangle.
    bool anyVertex = false;

    bool addPrimitive(const tinygltf::Primitive& primitive, const Placement& placement, const std::string& where,
                      std::string& problem);
    void addVertex(ModelBatch& batch, const Look& look, const PrimitiveData& data, std::uint32_t index,
                   const Placement& placement, const double normalMatrix[9], const double* flatNormal);
};

bool Builder::addInstance(const MeshInstance& instance, std::string& problem) {
    // sceneInstances has checked the mesh number. A mesh placed twice is added twice, each time
    // with its own placement worked into the vertices.
    const tinygltf::Mesh& mesh = model.meshes[static_cast<std::size_t>(instance.mesh)];
    for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
        const std::string where = "mesh " + std::to_string(instance.mesh) + ", primitive " + std::to_string(p);
        if (!addPrimitive(mesh.primitives[p], instance.placement, where, problem)) return false;
    }
    return true;
}

void Builder::addVertex(ModelBatch& batch, const Look& look, const PrimitiveData& data, std::uint32_t index,
                        const Placement& placement, const double normalMatrix[9], const double* flatNormal) {
    ModelVertex vertex;
    // The index is known to be in range: addPrimitive checks indices against the vertex count
    // before it makes triangles of them.
    const double* p = &data.positions[3 * static_cast<std::size_t>(index)];
    const double* m = placement.m;
    for (int axis = 0; axis < 3; ++axis)
        vertex.position[axis] = static_cast<float>(m[axis] * p[0] + m[4 + axis] * p[1] + m[8 + axis] * p[2] + m[12 + axis]);
    double normal[3] = {0, 1, 0};
    // A flat normal was worked out from corners already placed, so it skips the normal matrix.
    // Normals from the file still have to go through it.
    if (flatNormal) {
        std::copy(flatNormal, flatNormal + 3, normal);
    } else if (!data.normals.empty()) {
        const double* n = &data.normals[3 * static_cast<std::size_t>(index)];
        for (int axis = 0; axis < 3; ++axis)
            normal[axis] = normalMatrix[axis] * n[0] + normalMatrix[3 + axis] * n[1] + normalMatrix[6 + axis] * n[2];
    }
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // A normal without length, as from a triangle squeezed to a line, cannot be divided by its
    // length and becomes straight up.
    for (int axis = 0; axis < 3; ++axis)
        vertex.normal[axis] = length > 0.0 ? static_cast<float>(normal[axis] / length) : (axis == 1 ? 1.0f : 0.0f);
    if (!data.texCoords.empty()) {
        // glTF counts v down from the picture's top; GL counts t up from its bottom row.
        vertex.texCoord[0] = static_cast<float>(data.texCoords[2 * static_cast<std::size_t>(index)]);
        // v = 0.25, a quarter down from the top, becomes t = 0.75.
        vertex.texCoord[1] = static_cast<float>(1.0 - data.texCoords[2 * static_cast<std::size_t>(index) + 1]);
    } else {
        vertex.texCoord[0] = vertex.texCoord[1] = 0.0f;
    }
    double colour[4] = {1, 1, 1, 1};
    // Colours of three numbers leave the fourth, alpha, at 1.
    if (data.colourComponents)
        for (int c = 0; c < data.colourComponents; ++c)
            colour[c] = data.colours[static_cast<std::size_t>(data.colourComponents) * index + static_cast<std::size_t>(c)];
    // The vertex colour and the material's are multiplied: 0.5 and 0.5 give 0.25, stored as 64.
    for (int c = 0; c < 4; ++c) vertex.colour[c] = colourByte(colour[c] * look.colour[c]);
    // glTF ignores alpha in an opaque material, so whatever the product gave is written over.
    if (look.alpha == ModelAlpha::opaque) vertex.colour[3] = 255;
    batch.vertices.push_back(vertex);
}

bool Builder::addPrimitive(const tinygltf::Primitive& primitive, const Placement& placement,
                           const std::string& where, std::string& problem) {
    // Still empty at the first call of trianglesOf, which then only tells whether the mode is made
    // of triangles. The call is repeated once the list is filled.
    std::vector<std::uint32_t> order;
    std::vector<Triangle> triangles;
    // Points and lines are not drawn; a mode glTF does not know is wrong.
    if (!trianglesOf(primitive.mode, order, triangles)) {
        if (primitive.mode >= TINYGLTF_MODE_POINTS && primitive.mode <= TINYGLTF_MODE_LINE_STRIP) return true;
        problem = where + " has the mode " + std::to_string(primitive.mode) + ", which glTF does not know";
        return false;
    }
    PrimitiveData data;
    int components = 0;
    const auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) {
        problem = where + " has no POSITION";
        return false;
    }
    if (!readAccessor(model, position->second, {3}, data.positions, components, problem)) {
        problem = where + "'s POSITION: " + problem;
        return false;
    }
    // Every other attribute must match this count, so the positions are read first.
    data.vertices = data.positions.size() / 3;

    Look look;
    // The material comes before the other attributes because it names the set of texture
    // coordinates to read.
    if (!materialLook(model, primitive.material, look, problem)) return false;
    const std::string texCoordName = "TEXCOORD_" + std::to_string(look.texCoord);
    if (!readAttribute(model, primitive, "NORMAL", {3}, data.normals, components, data.vertices, where, problem) ||
        !readAttribute(model, primitive, texCoordName.c_str(), {2}, data.texCoords, components, data.vertices, where,
                       problem) ||
        !readAttribute(model, primitive, "COLOR_0", {3, 4}, data.colours, data.colourComponents, data.vertices,
                       where, problem))
        return false;
    // Without coordinates every vertex would show the same point of the picture.
    if (look.texture >= 0 && data.texCoords.empty()) {
        problem = where + " has no " + texCoordName + " for its material's picture";
        return false;
    }

    if (primitive.indices >= 0) {
        std::vector<double> indices;
        if (!readAccessor(model, primitive.indices, {1}, indices, components, problem)) {
            problem = where + "'s indices: " + problem;
            return false;
        }
        // readAccessor has accepted the accessor's number by now, so it can be looked up without
        // another check.
        if (!isIndexType(model.accessors[static_cast<std::size_t>(primitive.indices)].componentType)) {
            problem = where + "'s indices are not unsigned whole numbers";
            return false;
        }
        order.reserve(indices.size());
        for (double index : indices) {
            // This is what keeps every later read of positions, normals, texCoords and colours
            // inside its list.
            if (index >= static_cast<double>(data.vertices)) {
                problem = where + ": index " + std::to_string(static_cast<std::uint64_t>(index)) + " is past its " +
                          std::to_string(data.vertices) + " vertices";
                return false;
            }
            order.push_back(static_cast<std::uint32_t>(index));
        }
    } else {
        order.reserve(data.vertices);
        // Without indices the vertices are taken in their order, as if the list were 0, 1, 2 and
        // so on.
        for (std::size_t i = 0; i < data.vertices; ++i) order.push_back(static_cast<std::uint32_t>(i));
    }
    trianglesOf(primitive.mode, order, triangles);
    // Counted for each instance: a mesh of 100 triangles placed three times takes 300 of the
    // limit. The check comes before any vertex is added.
    if (geometry.triangles + static_cast<long>(triangles.size()) > modelMostTriangles) {
        problem = "it has more than the " + std::to_string(modelMostTriangles) + " triangles a model may have";
        return false;
    }
    geometry.triangles += static_cast<long>(triangles.size());
    // A primitive without triangles is no error, but it makes no batch and leaves anyVertex alone.
    if (triangles.empty()) return true;

    // The batch of the primitive's material, made on first use.
    auto found = batchOfMaterial.find(primitive.material);
    if (found == batchOfMaterial.end()) {
        ModelBatch batch;
        batch.alpha = look.alpha;
        batch.alphaCutoff = look.cutoff;
        batch.doubleSided = look.doubleSided;
        if (look.texture >= 0) {
            // The picture is decoded on the first use of its texture. Later batches only take over
            // its place in geometry.pictures.
            auto picture = pictureOfTexture.find(look.texture);
            if (picture == pictureOfTexture.end()) {
                ModelPicture decoded;
                if (!texturePicture(model, look.texture, pictureBytesLeft, decoded, problem)) return false;
                geometry.pictures.push_back(std::move(decoded));
                picture = pictureOfTexture.emplace(look.texture, static_cast<int>(geometry.pictures.size()) - 1).first;
            }
            batch.picture = picture->second;
        }
        geometry.batches.push_back(std::move(batch));
        looks.push_back(look);
        found = batchOfMaterial.emplace(primitive.material, geometry.batches.size() - 1).first;
    }
    // Taken after the push_back above, which may move the batches. No batch is added while this
    // reference is in use.
    ModelBatch& batch = geometry.batches[found->second];

    // Normals go through the cofactors of the placement, signed by its
    // determinant: the inverse transpose, even where the placement flattens.
    const double* m = placement.m;
    // A stretch by 2 along x gives the diagonal 1, 2, 2, so the normal (1, 1, 0) becomes (1, 2, 0)
    // and still stands upright on its face. A scale of 0 along y gives 0, 1, 0, so normals then
    // point along y, where an inverse would not exist.
    const double cofactor[9] = {m[5] * m[10] - m[6] * m[9], m[6] * m[8] - m[4] * m[10], m[4] * m[9] - m[5] * m[8],
                                m[2] * m[9] - m[1] * m[10], m[0] * m[10] - m[2] * m[8], m[1] * m[8] - m[0] * m[9],
                                m[1] * m[6] - m[2] * m[5], m[2] * m[4] - m[0] * m[6], m[0] * m[5] - m[1] * m[4]};
    // Stored by columns, as the placement: cofactor[column * 3 + row].
    const double determinant = m[0] * cofactor[0] + m[1] * cofactor[1] + m[2] * cofactor[2];
    // A mirror along x gives the cofactors 1, -1, -1 and the determinant -1. The sign makes them
    // -1, 1, 1, which turns only x round, as it should.
    const double sign = determinant < 0.0 ? -1.0 : 1.0;
    double normalMatrix[9];
    for (int i = 0; i < 9; ++i) normalMatrix[i] = sign * cofactor[i];
    // A mirroring placement turns every face over; the fronts stay counter-clockwise.
    const bool mirrored = determinant < 0.0;

    const bool flat = data.normals.empty();
    if (!flat) {
        // Taken before the vertices are added. With 8 vertices already in the batch, the triangle
        // (0, 1, 2) is stored as 8, 9, 10.
        const std::uint32_t base = static_cast<std::uint32_t>(batch.vertices.size());
        // All vertices of the primitive are added, also those no triangle names, so the latter
        // count in the checks and the reach worked out by finish.
        for (std::size_t i = 0; i < data.vertices; ++i)
            addVertex(batch, look, data, static_cast<std::uint32_t>(i), placement, normalMatrix, nullptr);
        for (const Triangle& t : triangles) {
            batch.indices.push_back(base + t.a);
            // In a mirrored placement the second and third corners change places, so (a, b, c) is
            // stored as (a, c, b).
            batch.indices.push_back(base + (mirrored ? t.c : t.b));
            batch.indices.push_back(base + (mirrored ? t.b : t.c));
        }
    } else {
        // No normals: each triangle gets its own, worked out from its corners as placed.
        for (const Triangle& t : triangles) {
            // The corners are put in their final order first, so the normal worked out from them
            // points out of the front face in a mirrored placement too.
            const std::uint32_t corners[3] = {t.a, mirrored ? t.c : t.b, mirrored ? t.b : t.c};
            double placed[3][3];
            for (int k = 0; k < 3; ++k) {
                const double* p = &data.positions[3 * static_cast<std::size_t>(corners[k])];
                for (int axis = 0; axis < 3; ++axis)
                    placed[k][axis] = m[axis] * p[0] + m[4 + axis] * p[1] + m[8 + axis] * p[2] + m[12 + axis];
            }
            const double u[3] = {placed[1][0] - placed[0][0], placed[1][1] - placed[0][1], placed[1][2] - placed[0][2]};
            const double v[3] = {placed[2][0] - placed[0][0], placed[2][1] - placed[0][1], placed[2][2] - placed[0][2]};
            // The cross product of two sides: the corners (0, 0, 0), (1, 0, 0) and (0, 1, 0) give
            // (0, 0, 1), towards the viewer who sees them counter-clockwise. addVertex brings it
            // to length 1.
            const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            for (int k = 0; k < 3; ++k) {
                // The index is the batch's size before the vertex is added. Corners are not
                // shared, as each triangle has its own normal: two triangles make six vertices.
                batch.indices.push_back(static_cast<std::uint32_t>(batch.vertices.size()));
                addVertex(batch, look, data, corners[k], placement, normalMatrix, normal);
            }
        }
    }
    // Reached only with at least one triangle.
    anyVertex = true;
    return true;
}

bool Builder::finish(std::string& problem) {
    // Also refuses a scene without meshes, or with nothing but points and lines, so the loops
    // below have a vertex to start from.
    if (!anyVertex) {
        problem = "it has no triangles to draw";
        return false;
    }
    // Far past any town, a vertex would put the model's reach out of reach.
    const float farthest = 1.0e7f;
    // The first vertex starts both corners of the box. Starting from zero would draw the origin
    // into it: a model from x = 5 to 7 would seem to reach from 0.
    bool first = true;
    for (const ModelBatch& batch : geometry.batches)
        for (const ModelVertex& vertex : batch.vertices) {
            const float* p = vertex.position;
            for (int axis = 0; axis < 3; ++axis)
                if (!std::isfinite(p[axis]) || std::fabs(p[axis]) > farthest) {
                    problem = "a vertex lies " + std::string(std::isfinite(p[axis]) ? "farther than 10000000 units out"
                                                                                    : "at no finite place");
                    return false;
                }
            if (first) {
                geometry.lowest = geometry.highest = Vec3(p[0], p[1], p[2]);
                first = false;
            }
            geometry.lowest = Vec3(std::min(geometry.lowest.x, p[0]), std::min(geometry.lowest.y, p[1]),
                                   std::min(geometry.lowest.z, p[2]));
            geometry.highest = Vec3(std::max(geometry.highest.x, p[0]), std::max(geometry.highest.y, p[1]),
                                    std::max(geometry.highest.z, p[2]));
        }
    return true;
}

// Everything after the library's reading: the checks and the geometry.
bool buildGeometry(const tinygltf::Model& model, ModelGeometry& geometry, std::string& problem) {
    // A file may use other extensions freely, but one it requires cannot be passed over without
    // drawing it wrongly. All their names go into the one message.
    if (!model.extensionsRequired.empty()) {
        std::string names;
        for (const std::string& extension : model.extensionsRequired)
            names += (names.empty() ? "" : ", ") + quoted(extension);
        problem = "it requires the extension" + std::string(model.extensionsRequired.size() > 1 ? "s " : " ") + names +
                  ", which Plexton does not read";
        return false;
    }
    std::vector<MeshInstance> instances;
    // The whole scene is walked before any geometry is made, so a fault in its nodes is found
    // before pictures are decoded.
    if (!sceneInstances(model, instances, problem)) return false;
    Builder builder(model, geometry);
    for (const MeshInstance& instance : instances)
        if (!builder.addInstance(instance, problem)) return false;
    return builder.finish(problem);
}

} // namespace

ModelRead readGltfBytes(const unsigned char* bytes, std::size_t size, const std::string& folder) {
    ModelRead read;
    // The model's own bytes go in first, even if the file is then refused. The files it names are
    // mixed into the same value while the library loads.
    read.contentHash = mixBytes(14695981039346656037ULL, bytes, size);
    // Has to come before the size is taken off the budget and before it is cast down to unsigned
    // for the library.
    if (size > modelFileMostBytes) {
        read.problem = "the file is larger than " + std::to_string(modelFileMostBytes) + " bytes";
        return read;
    }
    FileAccess access;
    // An empty folder leaves the model to its own bytes: belowFolder then refuses every path.
    access.folder = folder;
    access.bytesLeft = modelAllFilesMostBytes - size;
    access.files = &read.files;
    access.hash = &read.contentHash;

    tinygltf::TinyGLTF loader;
    // The library gets the bare address of access, so access must live until loading is over.
    loader.SetFsCallbacks({fileExists, expandFilePath, readWholeFile, writeWholeFile, &access});
    loader.SetImageLoader(keepPictureBytes, nullptr);
    tinygltf::Model model;
    std::string error, warning;
    bool loaded = false;
    // A binary glTF file begins with these four letters. Anything else is handed over as JSON
    // text.
    const bool binary = size >= 4 && std::memcmp(bytes, "glTF", 4) == 0;
    // An exception from the library ends here and becomes an ordinary problem line, so it does not
    // reach the caller.
    try {
        loaded = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes, static_cast<unsigned>(size), folder)
                        : loader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(bytes),
                                                     static_cast<unsigned>(size), folder);
    } catch (const std::exception& thrown) {
        loaded = false;
        error = thrown.what();
    }
    if (!loaded) {
        // The library's own wording, matched letter by letter. If it read otherwise, the message
        // would fall through to the general form below.
        const std::string missing = "File not found : ";
        // A refusal comes first, as it names the file and the rule it broke, while the library
        // only knows that a read failed.
        if (!access.refusal.empty())
            read.problem = access.refusal;
        else if (error.compare(0, missing.size(), missing) == 0)
            read.problem = "the file " + quoted(firstLine(error.substr(missing.size()))) + " it names is not found beside it";
        else
            read.problem = std::string(binary ? "not a glTF binary: " : "not glTF: ") + firstLine(error);
        return read;
    }
    // Filled apart from the result and moved in at the end, so a model that fails halfway never
    // reaches read.geometry.
    auto geometry = std::make_shared<ModelGeometry>();
    if (!buildGeometry(model, *geometry, read.problem)) {
        // A picture the library could not read says why in the refusal.
        if (!access.refusal.empty() && read.problem.find("not found") != std::string::npos)
            read.problem = access.refusal;
        return read;
    }
    read.geometry = std::move(geometry);
    return read;
}

// Reads the model's file and hands its bytes to readGltfBytes with the folder that the other files
// are looked for in.
ModelRead readGltfFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    ModelFileStamp stamp;
    const std::string why = readModelFile(path, modelFileMostBytes, bytes, stamp);
    // The file itself could not be read, so the result holds the problem alone, without a stamp.
    if (!why.empty()) {
        ModelRead read;
        read.problem = "the file " + why;
        return read;
    }
    const std::string::size_type slash = path.find_last_of('/');
    // A bare name gives "." and not "", since an empty folder would keep the files beside it from
    // being read.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    ModelRead read = readGltfBytes(bytes.data(), bytes.size(), folder);
    // The model's own stamp goes in front of those of the files it names, and it is there even
    // when the model did not read.
    read.files.insert(read.files.begin(), stamp);
    return read;
}
