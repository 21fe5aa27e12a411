#pragma once

#include <array>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/model/mesh.h"
#include "platform/render/frustum.h"
#include "platform/scene/layer_mask.h"

namespace df {

/// What one pass over the world can see: a camera's picture, or a shadow map that serves that camera.
struct View {
  Mat4 viewProjection{1};
  Frustum frustum;
  Vec3 eye;  ///< the camera's, also for a shadow map
  Quat rotation;
  std::array<float, kLayerCount> reach{};  ///< by layer; negative for one that is not seen
  float detail = 1;                        ///< scales the distances of mesh levels
  float smallestSize = 0;                  ///< what is smaller than this is left out,
  float smallestAngle = 0;                 ///< and so is what is smaller than this times its distance
  bool forShadows = false;
  Frustum seen;            ///< of a shadow map: its camera's
  bool sortOpaque = true;  ///< what is not see-through is drawn near to far, or else in the order it came

  float DistanceTo(const Bounds& box) const { return Distance(box.ClosestPoint(eye), eye); }
  float ReachOf(int layer, float limit) const { return limit > 0 ? std::min(reach[layer], limit) : reach[layer]; }
};

/// One copy of a mesh, as the vertex shader reads it.
struct MeshInstance {
  using Rows = std::array<Vec4, 3>;

  static Rows RowsOf(const Mat4& matrix);
  Vec3 Position() const { return {rows[0].w, rows[1].w, rows[2].w}; }
  void Scale(float factor);

  Rows rows;
  ColorBytes tint;
  float dissolve = 0;
  float snow = 0;
};

struct MeshDraw {
  const std::shared_ptr<const Mesh>& mesh;
  const Material* material = nullptr;  ///< instead of the mesh's own
  MeshInstance instance;
  std::span<const MeshInstance::Rows> joints;  ///< of a skinned mesh, into the world
  bool water = false;
};

/// How a particle, a line or a sprite is filled.
struct QuadStyle {
  enum class Shape { soft, disc, square };

  Shape shape = Shape::soft;
  bool glows = false;  ///< has light of its own instead of being lit
  std::shared_ptr<const Image> image;
};

/// All that one view draws in a frame, grouped into draw calls. It knows nothing of OpenGL.
class DrawList {
 public:
  /// Copies of one mesh that can be drawn together.
  struct Batch {
    std::shared_ptr<const Mesh> mesh;
    const Material* material = nullptr;
    std::vector<MeshInstance> instances;
    std::vector<MeshInstance::Rows> joints;
    bool dissolving = false;
    bool mirrored = false;
    bool water = false;
    float distance = 0;  ///< of its first copy
  };

  struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    ColorBytes color;
    Vec3 style;  ///< the sharpness of its round edge (0 for none), how much it covers what is behind, whether it is lit
  };

  struct Quad {
    std::array<QuadVertex, 4> corners;
    std::shared_ptr<const Image> image;
    float distance = 0;
  };

  explicit DrawList(const View& view) : view(view) {}
  DrawList(const DrawList&) = default;
  DrawList(DrawList&&) = default;
  DrawList& operator=(const DrawList&) = default;
  DrawList& operator=(DrawList&&) = default;
  /// Keeps the room of its lists of copies for the lists of the next frames.
  ~DrawList();

  const View& GetView() const { return view; }

  void Add(const MeshDraw& draw);

  /// For adding many plain copies of a mesh. It is valid until the next addition of another kind.
  std::vector<MeshInstance>& InstancesOf(const std::shared_ptr<const Mesh>& mesh);

  /// A see-through rectangle that reaches from its centre by `right` and `up`.
  void AddQuad(Vec3 center, Vec3 right, Vec3 up, Color color, const QuadStyle& style);

  /// A band that faces the eye. Its style's shape shows only across it.
  void AddBand(Vec3 from, Vec3 to, float width, Color color, const QuadStyle& style);

  /// Puts the batches in order from near to far (those that are wholly opaque first, as they came, when the view does
  /// not sort them) and the quads from far to near. Nothing may be added afterwards.
  void Sort();

  const std::vector<Batch>& Batches() const { return batches; }
  const std::vector<Quad>& Quads() const { return quads; }

 private:
  View view;
  std::vector<Batch> batches;
  std::unordered_map<const Mesh*, std::size_t> plainBatches;
  std::vector<Quad> quads;
};

}  // namespace df
