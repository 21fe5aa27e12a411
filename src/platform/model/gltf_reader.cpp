/*
 * Turns the bytes of a binary glTF file into a `Model` in game space. `Model::Decode` lets
 * tinygltf parse them with the pictures left encoded, then `GltfReader` converts the result in
 * stages over shared state. Each stage looks up what an earlier one stored: materials need the
 * images, nodes the meshes, skins the node numbers, and the joined mesh the levels already set
 * apart. Vertex, index, matrix and key data pass through `ReadAccessor`, which checks their range
 * in the buffer, and a standard exception on the way is raised again with the source's name.
 */
#include <tiny_gltf.h>

#include <cstring>
#include <glm/gtc/color_space.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/model/model.h"

namespace df {
namespace {

// glTF is right-handed; mirroring in X gives game space.
Vec3 Mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }
// A rotation about X survives the mirror, and one about Y or Z turns the other way: (w 0.71, y
// 0.71) becomes (w 0.71, y -0.71). Normalizing removes rounding in the file's numbers.
Quat Mirrored(Quat q) { return glm::normalize(Quat(q.w, q.x, -q.y, -q.z)); }
// The mirror is its own inverse, so putting it on both sides changes the space before and after
// the matrix: a move by (1, 2, 3) becomes one by (-1, 2, 3), and the determinant keeps its sign.
Mat4 Mirrored(const Mat4& matrix) {
  Mat4 mirror(1);
  mirror[0][0] = -1;
  return mirror * matrix * mirror;
}

Quat ToQuat(Vec4 xyzw) { return {xyzw.w, xyzw.x, xyzw.y, xyzw.z}; }

Color FromLinear(Vec4 linear) {
  const Vec3 rgb = glm::convertLinearToSRGB(Vec3(linear));
  return {rgb.r, rgb.g, rgb.b, linear.a};
}

Vec4 ToVec4(const std::vector<double>& numbers, Vec4 fallback) {
  for (int i = 0; i < std::min<int>(4, numbers.size()); ++i) fallback[i] = static_cast<float>(numbers[i]);
  return fallback;
}

template <class Number>
float ReadNumber(const unsigned char* bytes, bool normalized) {
  Number number;
  std::memcpy(&number, bytes, sizeof number);
  // A normalized integer is a fraction of its type's maximum: an unsigned byte of 51 gives 51 /
  // 255 = 0.2. Floats are never scaled.
  const bool scaled = normalized && std::is_integral_v<Number>;
  return static_cast<float>(number) / (scaled ? static_cast<float>(std::numeric_limits<Number>::max()) : 1);
}

float ReadComponent(const unsigned char* bytes, const tinygltf::Accessor& accessor) {
  switch (accessor.componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: return ReadNumber<std::int8_t>(bytes, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return ReadNumber<std::uint8_t>(bytes, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_SHORT: return ReadNumber<std::int16_t>(bytes, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return ReadNumber<std::uint16_t>(bytes, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return ReadNumber<std::uint32_t>(bytes, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return ReadNumber<float>(bytes, false);
    default: throw DataError("an accessor has an unknown kind of number");
  }
}

Argument ToArgument(const tinygltf::Value& value) {
  if (value.IsBool()) return value.Get<bool>();
  // Whole numbers must be asked for first, since `IsNumber` is true of them too and would make
  // them floats.
  if (value.IsInt()) return value.Get<int>();
  if (value.IsNumber()) return static_cast<float>(value.GetNumberAsDouble());
  if (value.IsString()) return value.Get<std::string>();
  return {};
}

// A missing member gives a shared null value, whose getters yield false, zero or an empty string,
// so callers can read optional extras without asking first.
const tinygltf::Value& Member(const tinygltf::Value& object, const std::string& name) {
  static const tinygltf::Value none;
  return object.Has(name) ? object.Get(name) : none;
}

/// Turns a parsed file into a `Model`. Every index in the file is checked, so a damaged one raises an error.
class GltfReader {
 public:
  // Keeps a reference, so the parsed file must outlive the reader. A node number of -1 means that
  // `ReadNode` has not reached that node.
  explicit GltfReader(const tinygltf::Model& file) : file(file), nodeIndex(file.nodes.size(), -1) {}

  Model Read() {
    for (const tinygltf::Image& image : file.images) images.push_back(ReadImage(image));
    for (const tinygltf::Mesh& mesh : file.meshes) meshes.push_back(ReadMesh(mesh));
    if (!file.scenes.empty()) {
      // The default scene is -1 when the file names none, which picks the first.
      for (const int node : file.scenes.at(std::max(0, file.defaultScene)).nodes) ReadNode(node, -1);
    }
    for (const tinygltf::Skin& skin : file.skins) model.skins.push_back(ReadSkin(skin));
    for (const tinygltf::Animation& animation : file.animations) model.clips.push_back(ReadClip(animation));
    // All nodes are checked before any is measured, because `MeasureReach` indexes influences and
    // joints without checks.
    for (const Model::Node& node : model.nodes) CheckSkin(node);
    for (const Model::Node& node : model.nodes) MeasureReach(node);
    GatherLevels();
    JoinWhole();
    return std::move(model);
  }

 private:
  /// Every element of an accessor as `Element`, whose components that the file lacks keep those of `blank`.
  template <class Element>
  std::vector<Element> ReadAccessor(int index, Element blank = {}) const {
    // `at` also refuses -1, which turns into a huge index, so an accessor without a buffer view
    // raises an error.
    const tinygltf::Accessor& accessor = file.accessors.at(index);
    const tinygltf::BufferView& view = file.bufferViews.at(accessor.bufferView);
    const std::vector<unsigned char>& bytes = file.buffers.at(view.buffer).data;
    const int stride = accessor.ByteStride(view);
    const int size = tinygltf::GetComponentSizeInBytes(accessor.componentType);
    // The smaller of the two counts: a three-part colour read as `Vec4` sets three floats and
    // keeps the blank's alpha.
    const int components =
        std::min<int>(tinygltf::GetNumComponentsInType(accessor.type),
                      sizeof blank / sizeof(float));  // NOLINT(bugprone-sizeof-expression): the floats of an element
    const std::size_t start = view.byteOffset + accessor.byteOffset;
    // The first comparisons bound the factors before they are multiplied. The last element needs
    // only its own components, not a full stride: 3 elements of 3 floats, 12 bytes apart from byte
    // 4, end at 4 + 24 + 12 = 40. Refusing an empty accessor lets `ReadChannel` take the last key
    // and `ReadPrimitive` read "no indices" as an unindexed mesh.
    if (stride <= 0 || accessor.count == 0 || std::max(start, accessor.count) > bytes.size() ||
        start + (accessor.count - 1) * stride + components * size > bytes.size()) {
      throw DataError("an accessor reaches beyond its buffer");
    }

    std::vector<Element> elements(accessor.count, blank);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      auto* numbers = reinterpret_cast<float*>(&elements[i]);
      for (int c = 0; c < components; ++c) numbers[c] = ReadComponent(&bytes[start + i * stride + c * size], accessor);
    }
    return elements;
  }

  // An absent attribute is filled with blanks, but one of another length is an error, as
  // `ReadVertices` walks all attributes with one counter.
  std::vector<Vec4> ReadAttribute(const tinygltf::Primitive& primitive, const std::string& name, std::size_t count,
                                  Vec4 blank) const {
    const auto found = primitive.attributes.find(name);
    if (found == primitive.attributes.end()) return std::vector<Vec4>(count, blank);
    std::vector<Vec4> values = ReadAccessor(found->second, blank);
    if (values.size() != count) throw DataError(name + " has the wrong length");
    return values;
  }

  static std::shared_ptr<const Image> ReadImage(const tinygltf::Image& image) {
    const std::string_view bytes(reinterpret_cast<const char*>(image.image.data()), image.image.size());
    return std::make_shared<const Image>(Image::Decode(bytes, "a texture"));
  }

  Material ReadMaterial(int index) const {
    if (index < 0) return {};
    const tinygltf::Material& from = file.materials.at(index);
    const Vec4 color = ToVec4(from.pbrMetallicRoughness.baseColorFactor, Vec4(1));
    const int texture = from.pbrMetallicRoughness.baseColorTexture.index;
    // Plain white skips the conversion and its rounding, so such colours compare equal and
    // `Mesh::Append` can join their sections. Textures compare by pointer, so materials with one
    // image must share its entry in `images`.
    return {.color = color == Vec4(1) ? kWhite : FromLinear(color),
            .emission = FromLinear(ToVec4(from.emissiveFactor, {0, 0, 0, 1})),
            .blend = from.alphaMode == "BLEND",
            .doubleSided = from.doubleSided,
            .texture = texture < 0 ? nullptr : images.at(file.textures.at(texture).source)};
  }

  void ReadVertices(const tinygltf::Primitive& primitive, Mesh& mesh) const {
    const auto positions = ReadAccessor<Vec3>(primitive.attributes.at("POSITION"));
    const std::size_t count = positions.size();
    const auto normals = ReadAttribute(primitive, "NORMAL", count, {0, 1, 0, 0});
    const auto colors = ReadAttribute(primitive, "COLOR_0", count, Vec4(1));
    const auto uvs = ReadAttribute(primitive, "TEXCOORD_0", count, {});
    for (std::size_t i = 0; i < count; ++i) {
      mesh.vertices.push_back(
          {Mirrored(positions[i]), Mirrored(Vec3(normals[i])), ColorBytes::From(FromLinear(colors[i])), Vec2(uvs[i])});
    }
    if (!primitive.attributes.contains("JOINTS_0")) return;

    const auto joints = ReadAttribute(primitive, "JOINTS_0", count, {});
    const auto weights = ReadAttribute(primitive, "WEIGHTS_0", count, {});
    for (std::size_t i = 0; i < count; ++i) {
      // Clamping keeps a large joint number from wrapping into a valid one: 256 becomes 255, which
      // is beyond any joint that `kMaxJoints` allows and so fails in `CheckSkin`, where a wrapped
      // 0 would pass.
      const glm::u8vec4 joint(glm::clamp(joints[i], 0.f, 255.f));
      mesh.influences.push_back({{joint.x, joint.y, joint.z, joint.w}, weights[i]});
    }
  }

  void ReadPrimitive(const tinygltf::Primitive& primitive, Mesh& mesh) const {
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES) throw DataError("a mesh is not made of triangles");
    // Primitives share one vertex list while their indices count from 0, so with 24 vertices
    // already there, index 3 becomes 27.
    const std::size_t firstVertex = mesh.vertices.size();
    ReadVertices(primitive, mesh);
    const std::size_t vertexCount = mesh.vertices.size() - firstVertex;

    const auto indices = primitive.indices < 0 ? std::vector<float>() : ReadAccessor<float>(primitive.indices);
    // Rounds down to whole triangles: 8 corners give 6, and the last two are dropped.
    const std::size_t count = (indices.empty() ? vertexCount : indices.size()) / 3 * 3;
    mesh.sections.push_back({static_cast<std::uint32_t>(mesh.indices.size()), static_cast<std::uint32_t>(count),
                             ReadMaterial(primitive.material)});
    for (std::size_t triangle = 0; triangle < count; triangle += 3) {
      // Mirroring turns triangles inside out, so the second and third corners trade places: 0, 1,
      // 2 is stored as 0, 2, 1.
      for (const std::size_t corner : {triangle, triangle + 2, triangle + 1}) {
        const float index = indices.empty() ? static_cast<float>(corner) : indices[corner];
        // The negated form also catches NaN, for which both comparisons are false.
        if (!(index >= 0 && index < static_cast<float>(vertexCount))) throw DataError("an index names no vertex");
        mesh.indices.push_back(static_cast<std::uint32_t>(firstVertex) + static_cast<std::uint32_t>(index));
      }
    }
  }

  std::shared_ptr<const Mesh> ReadMesh(const tinygltf::Mesh& from) const {
    auto mesh = std::make_shared<Mesh>();
    for (const tinygltf::Primitive& primitive : from.primitives) ReadPrimitive(primitive, *mesh);
    mesh->RecomputeBounds();
    return mesh;
  }

  static void ReadPose(const tinygltf::Node& from, Model::Node& node) {
    node.position = ToVec4(from.translation, {});
    node.rotation = ToQuat(ToVec4(from.rotation, {0, 0, 0, 1}));
    node.scale = ToVec4(from.scale, Vec4(1));
    if (from.matrix.size() == 16) {
      Vec3 skew;
      Vec4 perspective;
      glm::decompose(Mat4(glm::make_mat4(from.matrix.data())), node.scale, node.rotation, node.position, skew,
                     perspective);
    }
    node.position = Mirrored(node.position);
    node.rotation = Mirrored(node.rotation);
  }

  void ReadNode(int index, int parent) {
    const tinygltf::Node& from = file.nodes.at(index);
    // This also ends the recursion if a node is its own descendant, so the number must be stored
    // before the children are read.
    if (nodeIndex[index] >= 0) throw DataError("a node has two parents");
    nodeIndex[index] = static_cast<int>(model.nodes.size());
    nodeFile.push_back(index);
    Model::Node node{.name = from.name, .parent = parent, .skin = from.skin};
    ReadPose(from, node);
    if (from.mesh >= 0) node.mesh = meshes.at(from.mesh);
    model.nodes.push_back(std::move(node));
    for (const int child : from.children) ReadNode(child, nodeIndex[index]);
  }

  Model::Skin ReadSkin(const tinygltf::Skin& from) const {
    if (from.joints.empty() || from.joints.size() > Model::kMaxJoints) {
      throw DataError(fmt::format("a skin must have 1 to {} joints", Model::kMaxJoints));
    }
    Model::Skin skin;
    for (const int joint : from.joints) {
      if (nodeIndex.at(joint) < 0) throw DataError("a joint is not in the scene");
      skin.joints.push_back(nodeIndex[joint]);
    }
    if (from.inverseBindMatrices >= 0) skin.inverseBinds = ReadAccessor<Mat4>(from.inverseBindMatrices);
    // Missing matrices become the identity and surplus ones are dropped, so there is one for each
    // joint.
    skin.inverseBinds.resize(skin.joints.size(), Mat4(1));
    for (Mat4& matrix : skin.inverseBinds) matrix = Mirrored(matrix);
    return skin;
  }

  void CheckSkin(const Model::Node& node) const {
    if (!node.mesh || node.skin < 0) return;
    const std::size_t jointCount = model.skins.at(node.skin).joints.size();
    const auto known = [&](const Mesh::Influence& influence) {
      return std::ranges::max(influence.joints) < jointCount;
    };
    if (node.mesh->influences.size() != node.mesh->vertices.size() ||
        !std::ranges::all_of(node.mesh->influences, known)) {
      throw DataError(node.name + " does not fit its skin");
    }
  }

  void MeasureReach(const Model::Node& node) {
    if (!node.mesh || node.skin < 0) return;
    Model::Skin& skin = model.skins[node.skin];
    std::vector<Vec3> joints;
    // The inverse of an inverse bind matrix places the joint in the mesh's space, and its last
    // column is the joint's origin.
    for (const Mat4& inverseBind : skin.inverseBinds) joints.push_back(Vec3(glm::inverse(inverseBind)[3]));
    // A vertex goes where its joints' weighted moves take it, so it stays within the weighted sum of its distances
    // from them of the same sum of their places.
    for (std::size_t i = 0; i < node.mesh->vertices.size(); ++i) {
      const Mesh::Influence& influence = node.mesh->influences[i];
      float away = 0, weights = 0;
      for (int j = 0; j < 4; ++j) {
        away += influence.weights[j] * Distance(node.mesh->vertices[i].position, joints[influence.joints[j]]);
        weights += influence.weights[j];
      }
      // Weights 0.75 and 0.25 at distances 0.2 and 1 give 0.15 + 0.25 = 0.4. The largest over all
      // meshes of the skin is kept, and a vertex without weights counts as 0.
      skin.reach = std::max(skin.reach, weights > 0 ? away / weights : 0.f);
    }
  }

  template <class T, class Convert>
  void ReadKeys(const tinygltf::AnimationSampler& sampler, Keyframes<T>& keys, Convert convert) const {
    keys.times = ReadAccessor<float>(sampler.input);
    keys.stepped = sampler.interpolation == "STEP";
    const std::vector<Vec4> values = ReadAccessor<Vec4>(sampler.output);
    const std::size_t perKey = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;  // the value stands between tangents
    // A cubic key holds in-tangent, value and out-tangent, so key 2 reads entry 2 * 3 + 1 = 7;
    // otherwise it reads entry 2. The tangents are dropped, and `Keyframes::Sample` blends
    // straight between the values.
    for (std::size_t i = 0; i < keys.times.size(); ++i)
      keys.values.push_back(convert(values.at(i * perKey + perKey / 2)));
  }

  void ReadChannel(const tinygltf::AnimationChannel& channel, const tinygltf::AnimationSampler& sampler,
                   Clip& clip) const {
    const std::string& node = file.nodes.at(channel.target_node).name;
    auto track = std::ranges::find(clip.tracks, node, &Clip::Track::node);
    if (track == clip.tracks.end()) track = clip.tracks.insert(track, {node});
    if (channel.target_path == "translation") {
      ReadKeys(sampler, track->position, [](Vec4 v) { return Mirrored(Vec3(v)); });
    } else if (channel.target_path == "rotation") {
      ReadKeys(sampler, track->rotation, [](Vec4 v) { return Mirrored(ToQuat(v)); });
    } else if (channel.target_path == "scale") {
      ReadKeys(sampler, track->scale, [](Vec4 v) { return Vec3(v); });
    }
    // Key times rise, so the last is the channel's end; the clip lasts as long as its longest
    // channel.
    clip.length = std::max(clip.length, ReadAccessor<float>(sampler.input).back());
  }

  Clip ReadClip(const tinygltf::Animation& from) const {
    Clip clip{.name = from.name, .loop = Member(from.extras, "loop").Get<bool>()};
    for (const tinygltf::AnimationChannel& channel : from.channels) {
      ReadChannel(channel, from.samplers.at(channel.sampler), clip);
    }
    const tinygltf::Value& events = Member(from.extras, "events");
    for (int i = 0; i < static_cast<int>(events.ArrayLen()); ++i) {
      const tinygltf::Value& event = events.Get(i);
      clip.events.push_back({static_cast<float>(Member(event, "time").GetNumberAsDouble()),
                             Member(event, "name").Get<std::string>(), ToArgument(Member(event, "argument"))});
    }
    std::ranges::stable_sort(clip.events, {}, &Clip::Event::time);
    return clip;
  }

  /// Hands each node named "<name>_LOD<n>" to the node <name> as a level, in the order of their distances.
  void GatherLevels() {
    constexpr std::string_view kLevel = "_LOD";
    for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i) {
      Model::Node& node = model.nodes[i];
      // The last mark counts, and it needs a name before it and only digits after: "Tree_LOD2"
      // belongs to "Tree", while "Tree_LODs" stays an ordinary node.
      const std::size_t mark = node.name.rfind(kLevel);
      if (!node.mesh || mark == std::string::npos || mark == 0) continue;
      const std::string_view number = std::string_view(node.name).substr(mark + kLevel.size());
      if (number.empty() || !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) continue;
      const int base = model.FindNode(std::string_view(node.name).substr(0, mark));
      if (base < 0 || !model.nodes[base].mesh) continue;
      // `MeshAt` hands out only a mesh, so the level's joint numbers must mean the same under its
      // base node's skin.
      if (node.skin != model.nodes[base].skin) throw DataError(node.name + " has another skin than its node");
      const tinygltf::Value& distance = Member(file.nodes.at(nodeFile[i]).extras, "distance");
      if (!distance.IsNumber()) throw DataError(node.name + " has no distance");
      node.isLevel = true;
      std::vector<Model::Level>& levels = model.nodes[base].levels;
      levels.push_back({node.mesh, static_cast<float>(distance.GetNumberAsDouble())});
      std::ranges::stable_sort(levels, {}, &Model::Level::distance);
    }
  }

  void JoinWhole() {
    auto whole = std::make_shared<Mesh>();
    for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i) {
      const Model::Node& node = model.nodes[i];
      // A skinned mesh is taken to be in the model's space already, as glTF ignores the transform
      // of its node; others are placed by their chain of parents.
      if (node.IsDrawn()) whole->Append(*node.mesh, node.skin < 0 ? model.RestMatrix(i) : Mat4(1));
    }
    model.whole = std::move(whole);
  }

  const tinygltf::Model& file;
  std::vector<int> nodeIndex;  // ours for each of the file's
  std::vector<int> nodeFile;   // the file's for each of ours
  std::vector<std::shared_ptr<const Image>> images;
  std::vector<std::shared_ptr<const Mesh>> meshes;
  Model model;
};

// Replaces tinygltf's own decoding and stores the encoded bytes, so `Image::Decode` applies its
// size limit and pixel format to textures as well.
bool KeepEncoded(tinygltf::Image* image, int, std::string*, std::string*, int, int, const unsigned char* bytes,
                 int size, void*) {
  image->image.assign(bytes, bytes + size);
  return true;
}

}  // namespace

Model Model::Decode(std::string_view bytes, std::string_view source) {
  try {
    tinygltf::TinyGLTF parser;
    parser.SetImageLoader(KeepEncoded, nullptr);
    tinygltf::Model file;
    std::string error, warning;
    if (!parser.LoadBinaryFromMemory(&file, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned>(bytes.size()))) {
      throw DataError(error.substr(0, error.find('\n')));
    }
    return GltfReader(file).Read();
  } catch (const std::exception& error) {
    // Index errors from `at` arrive here too, so a bad reference in the file is reported with its
    // source.
    throw DataError(fmt::format("{}: is not a readable model ({})", source, error.what()));
  }
}

}  // namespace df
