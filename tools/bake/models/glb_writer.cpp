/*
 * Turns a figure into a glTF scene in memory and serialises it to binary. Nodes come first, then
 * meshes, skin, detail levels and clips, as each stage uses indices that an earlier one settled.
 * Bulk data goes through AddAccessor into one shared buffer. Positions, normals and frames are
 * mirrored on the way, and triangles are wound the other way to match.
 */
#include "bake/models/glb_writer.h"

#include <tiny_gltf.h>

#include <span>
#include <sstream>

namespace df::Modelling {
namespace {

// Indexed by Finish, so the order must follow that enum.
constexpr const char* kMaterialNames[] = {"opaque", "emissive", "glass"};

template <class Vector>
std::vector<double> Doubles(Vector vector) {
  std::vector<double> numbers;
  for (int i = 0; i < Vector::length(); ++i) numbers.push_back(vector[i]);
  return numbers;
}

// glTF stores a quaternion with w last.
Vec4 Components(Quat turn) { return {turn.x, turn.y, turn.z, turn.w}; }

Frame Exported(const Frame& frame) {
  // Normalised because glTF requires unit quaternions, and products of many turns drift.
  return {Mirrored(frame.position), Mirrored(glm::normalize(frame.rotation)), frame.scale};
}

tinygltf::Value ValueOf(const Json& json) {
  if (json.IsBool()) return tinygltf::Value(json.AsBool());
  // Tested before IsNumber, so that whole numbers stay integers in the file.
  if (json.IsInt()) return tinygltf::Value(static_cast<int>(json.AsInt()));
  if (json.IsNumber()) return tinygltf::Value(json.AsDouble());
  if (json.IsArray()) {
    tinygltf::Value::Array elements;
    for (const Json& element : json.AsArray()) elements.push_back(ValueOf(element));
    return tinygltf::Value(elements);
  }
  if (!json.IsObject()) return tinygltf::Value(json.AsString());
  tinygltf::Value::Object members;
  for (const auto& [key, value] : json.AsMembers()) {
    if (value != Json(Json::Array())) members[key] = ValueOf(value);  // the library would write an empty list as null
  }
  return tinygltf::Value(members);
}

// One batch of faces with the same finish. The lists run in parallel, one entry per vertex, except
// `indices`; `joints` and `weights` stay empty for a mesh without a skin.
struct Vertices {
  std::vector<Vec3> positions, normals;
  std::vector<Vec4> colors, weights;
  std::vector<glm::u8vec4> joints;
  std::vector<std::uint32_t> indices;
};

/// The figure's node 0 becomes a node that holds its mesh, beside the other top nodes, so indices stay the same.
class GlbWriter {
 public:
  explicit GlbWriter(const Figure& figure) : figure(figure), rest(figure.RestPose()) {}

  std::string Encode() {
    model.asset.version = "2.0";
    model.asset.generator = "deadfall-bake";
    model.defaultScene = 0;
    model.scenes.emplace_back();
    model.buffers.emplace_back();
    for (int node = 0; node < std::ssize(figure.nodes); ++node) AddNode(node);
    // Needs a loop of its own: the weights of node 0 refer to `joints`, which is complete only
    // once all nodes are added.
    for (int node = 0; node < std::ssize(figure.nodes); ++node) AddMesh(node);
    // A skin belongs to a mesh, so a skeleton without faces on node 0 gets none. AddLevel copies
    // the skin's index and must come later.
    if (figure.HasSkeleton() && model.nodes[0].mesh >= 0) AddSkin();
    for (int level = 0; level < std::ssize(figure.levels); ++level) AddLevel(level);
    for (const Clip& clip : figure.clips) AddClip(clip);
    // With no accessors the buffer is empty, and glTF does not allow a buffer of no bytes.
    if (model.accessors.empty()) model.buffers.clear();

    std::ostringstream bytes;
    // The flags ask for compact JSON and for the binary container.
    tinygltf::TinyGLTF().WriteGltfSceneToStream(&model, bytes, false, true);
    return bytes.str();
  }

 private:
  template <class Element>
  int AddAccessor(const std::vector<Element>& elements, int type, int target = 0,
                  int componentType = TINYGLTF_COMPONENT_TYPE_FLOAT) {
    std::vector<unsigned char>& buffer = model.buffers[0].data;
    tinygltf::BufferView& view = model.bufferViews.emplace_back();
    view.buffer = 0;
    // No padding is needed while each element type is a multiple of 4 bytes, as all those used
    // here are. A smaller type would misalign whatever follows it.
    view.byteOffset = buffer.size();
    view.byteLength = elements.size() * sizeof(Element);
    view.target = target;
    const auto* bytes = reinterpret_cast<const unsigned char*>(elements.data());
    // Copies the elements' memory as it stands, so they must be tightly packed.
    buffer.insert(buffer.end(), bytes, bytes + view.byteLength);

    tinygltf::Accessor& accessor = model.accessors.emplace_back();
    accessor.bufferView = model.bufferViews.size() - 1;
    accessor.count = elements.size();
    accessor.type = type;
    accessor.componentType = componentType;
    return model.accessors.size() - 1;
  }

  void AddNode(int index) {
    // Adds exactly one node per call, in order, so indices in the file equal those in the figure.
    // A parent must already be there, as its list of children is extended here. Children of node 0
    // go into the scene's own list.
    const Node& source = figure.nodes[index];
    tinygltf::Node& node = model.nodes.emplace_back();
    node.name = index > 0 ? source.name : figure.HasSkeleton() ? "Body" : "Mesh";
    const Frame frame = Exported(rest[index]);
    // Node 0 is the model's own space and keeps the default transform.
    if (index > 0) {
      node.translation = Doubles(frame.position);
      node.rotation = Doubles(Components(frame.rotation));
    }
    (source.parent > 0 ? model.nodes[source.parent].children : model.scenes[0].nodes).push_back(index);
    // The position in this list becomes the joint's number in the skin: joints at nodes 2 and 3
    // are numbers 0 and 1.
    if (source.kind == NodeKind::joint) joints.push_back(index);
  }

  // Materials are made on first use, so the file lists only finishes that occur, and meshes share
  // them.
  int MaterialFor(Finish finish) {
    const std::string name = kMaterialNames[static_cast<int>(finish)];
    const auto found = std::ranges::find(model.materials, name, &tinygltf::Material::name);
    if (found != model.materials.end()) return found - model.materials.begin();
    tinygltf::Material& material = model.materials.emplace_back();
    material.name = name;
    // Must be set, as glTF's default is fully metallic.
    material.pbrMetallicRoughness.metallicFactor = 0;
    if (finish == Finish::emissive) material.emissiveFactor = {1, 1, 1};
    if (finish == Finish::glass) material.alphaMode = "BLEND";
    return model.materials.size() - 1;
  }

  void AddWeights(const Corner& corner, Vertices& vertices) const {
    glm::u8vec4 indices(0);
    // A corner without influences hangs entirely on the first joint, so its weights still add up
    // to 1.
    Vec4 weights(1, 0, 0, 0);
    // Influences must be packed to the front, as the first zero weight ends the list. Their nodes
    // must be joints, and the joint number must fit into a byte.
    for (int i = 0; i < 4 && corner.influences[i].weight > 0; ++i) {
      indices[i] = std::ranges::find(joints, corner.influences[i].node) - joints.begin();
      weights[i] = corner.influences[i].weight;
    }
    vertices.joints.push_back(indices);
    vertices.weights.push_back(weights);
  }

  void AddFace(const Face& face, Vertices& vertices) const {
    // The file holds vertices in their node's own space, while faces are in the model's.
    const Frame toNode = figure.nodes[face.node].rest.Inverted();
    const std::uint32_t first = vertices.positions.size();
    // Negating X turns a triangle inside out, so b and c swap: corners 0, 1, 2 of a face that
    // starts at vertex 8 go out as 8, 10, 9.
    for (const auto& [a, b, c] : face.Triangles())
      vertices.indices.insert(vertices.indices.end(), {first + a, first + c, first + b});
    // Corners are not shared between faces, as each face has its own flat normal.
    for (int i = 0; i < std::ssize(face.corners); ++i) {
      vertices.positions.push_back(Mirrored(toNode * face.corners[i].position));
      vertices.normals.push_back(Mirrored(toNode.rotation * face.Normal()));
      vertices.colors.push_back(face.ColorAt(i));
      if (face.node == 0 && !joints.empty()) AddWeights(face.corners[i], vertices);
    }
  }

  tinygltf::Primitive PrimitiveOf(const Vertices& vertices, Finish finish) {
    constexpr int kVertexData = TINYGLTF_TARGET_ARRAY_BUFFER;
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = MaterialFor(finish);
    primitive.attributes["POSITION"] = AddAccessor(vertices.positions, TINYGLTF_TYPE_VEC3, kVertexData);
    Bounds bounds;
    for (const Vec3& position : vertices.positions) bounds.Add(position);
    // glTF requires bounds for positions. This must precede the next AddAccessor, as it writes to
    // the newest accessor.
    model.accessors.back().minValues = Doubles(bounds.min);
    model.accessors.back().maxValues = Doubles(bounds.max);
    primitive.attributes["NORMAL"] = AddAccessor(vertices.normals, TINYGLTF_TYPE_VEC3, kVertexData);
    primitive.attributes["COLOR_0"] = AddAccessor(vertices.colors, TINYGLTF_TYPE_VEC4, kVertexData);
    if (!vertices.joints.empty()) {
      primitive.attributes["JOINTS_0"] =
          AddAccessor(vertices.joints, TINYGLTF_TYPE_VEC4, kVertexData, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
      primitive.attributes["WEIGHTS_0"] = AddAccessor(vertices.weights, TINYGLTF_TYPE_VEC4, kVertexData);
    }
    primitive.indices = AddAccessor(vertices.indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER,
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    return primitive;
  }

  void AddMesh(int node) { AddMesh(node, figure.faces, node); }

  /// Gives the node `into` a mesh of the faces of `node`.
  void AddMesh(int node, const std::vector<Face>& faces, int into) {
    // Sorted by finish, so primitives come in the same order on every run.
    std::map<Finish, Vertices> batches;
    for (const Face& face : faces) {
      if (face.node == node) AddFace(face, batches[face.finish]);
    }
    // Leaves the node's mesh at -1, which Encode tests before it adds a skin.
    if (batches.empty()) return;
    tinygltf::Mesh mesh;
    mesh.name = model.nodes[into].name;
    for (const auto& [finish, vertices] : batches) mesh.primitives.push_back(PrimitiveOf(vertices, finish));
    model.nodes[into].mesh = model.meshes.size();
    model.meshes.push_back(std::move(mesh));
  }

  /// A coarser form of node 0 is a top node beside it, named after it with "_LOD" and its number, and bent by the
  /// same skin.
  void AddLevel(int level) {
    const int index = static_cast<int>(model.nodes.size());
    tinygltf::Node& node = model.nodes.emplace_back();
    // Counts from 1, as node 0 itself is the nearest form: "Body_LOD1" is the first coarser one.
    node.name = fmt::format("{}_LOD{}", model.nodes[0].name, level + 1);
    node.skin = model.nodes[0].skin;
    node.extras = tinygltf::Value(
        tinygltf::Value::Object{{"distance", tinygltf::Value(static_cast<double>(figure.levels[level].distance))}});
    model.scenes[0].nodes.push_back(index);
    AddMesh(0, figure.levels[level].faces, index);
  }

  void AddSkin() {
    std::vector<Mat4> inverseBinds;
    // Takes a point from the model's space into the joint's, in the order of `joints`.
    for (const int joint : joints) inverseBinds.push_back(Exported(figure.nodes[joint].rest.Inverted()).Matrix());
    tinygltf::Skin& skin = model.skins.emplace_back();
    skin.joints = joints;
    skin.inverseBindMatrices = AddAccessor(inverseBinds, TINYGLTF_TYPE_MAT4);
    model.nodes[0].skin = 0;
  }

  // Channels with the same length and number of keys share one accessor. `count` must be at least
  // 2; length 2 with 5 keys gives 0, 0.5, 1, 1.5 and 2.
  int TimesFor(float length, int count) {
    const auto [known, added] = timelines.try_emplace({length, count});
    if (!added) return known->second;
    std::vector<float> times;
    for (int i = 0; i < count; ++i) times.push_back(length * (i / (count - 1.f)));
    known->second = AddAccessor(times, TINYGLTF_TYPE_SCALAR);
    model.accessors.back().minValues = {0};
    model.accessors.back().maxValues = {length};
    return known->second;
  }

  /// Every clip of a file drives the same channels, so that none leaves behind what another did.
  template <class Read>
  void AddChannel(const Clip& clip, int node, const char* path, bool always, Read read) {
    using Value = decltype(read(Frame()));
    const auto moves = [&](const Clip& clip, Value from) {
      return std::ranges::any_of(
          clip.samples, [&](const Pose& pose) { return glm::distance(read(Exported(pose[node])), from) > 1e-5f; });
    };
    const Value atRest = read(Exported(rest[node]));
    // Looks at all clips, not just this one: if another clip moves the node, this one must write
    // the channel too, even to hold it still.
    if (!always && std::ranges::none_of(figure.clips, [&](const Clip& any) { return moves(any, atRest); })) return;

    std::vector<Value> values;
    for (const Pose& pose : clip.samples) {
      const Value value = read(Exported(pose[node]));
      // A quaternion and its negative are the same turn, but blending between opposite signs goes
      // the long way round. Flipping the sign when the dot product is negative keeps neighbouring
      // keys close.
      const bool longWayRound = Value::length() == 4 && !values.empty() && glm::dot(value, values.back()) < 0;
      values.push_back(longWayRound ? -value : value);
    }
    // A channel that holds still needs just two keys, at the start and the end.
    if (!moves(clip, values[0])) values.resize(2);

    tinygltf::Animation& animation = model.animations.back();
    tinygltf::AnimationChannel& channel = animation.channels.emplace_back();
    channel.sampler = animation.samplers.size();
    channel.target_node = node;
    channel.target_path = path;
    tinygltf::AnimationSampler& sampler = animation.samplers.emplace_back();
    sampler.input = TimesFor(clip.length, values.size());
    sampler.output = AddAccessor(values, Value::length() == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3);
  }

  void AddClip(const Clip& clip) {
    // Must come before AddChannel, which writes to the newest animation.
    tinygltf::Animation& animation = model.animations.emplace_back();
    animation.name = clip.name;
    animation.extras = ValueOf(clip.extras);
    // Skips node 0, whose entry in a pose has no effect.
    for (int node = 1; node < std::ssize(figure.nodes); ++node) {
      const bool joint = figure.nodes[node].kind == NodeKind::joint;
      // Joints get a rotation channel in each clip, whether or not they turn.
      AddChannel(clip, node, "rotation", joint, [](const Frame& frame) { return Components(frame.rotation); });
      AddChannel(clip, node, "translation", false, [](const Frame& frame) { return frame.position; });
      AddChannel(clip, node, "scale", false, [](const Frame& frame) { return Vec3(frame.scale); });
    }
    if (animation.channels.empty()) throw DataError(fmt::format("the clip \"{}\" moves nothing", clip.name));
  }

  // Not owned; the figure must outlive the writer.
  const Figure& figure;
  const Pose rest;
  tinygltf::Model model;
  std::vector<int> joints;
  std::map<std::pair<float, int>, int> timelines;
};

}  // namespace

std::string EncodeGlb(const Figure& figure) { return GlbWriter(figure).Encode(); }

}  // namespace df::Modelling
