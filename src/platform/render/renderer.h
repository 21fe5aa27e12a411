#pragma once

#include <optional>

#include "platform/model/model.h"
#include "platform/scene/component.h"

namespace df {

class DrawList;
struct MeshDraw;

/// The base of every component that is drawn. It shows while it is running. Without graphics it only holds its state
/// and loads nothing, and while it rests it costs nothing but its share of the culling.
class Renderer : public Component {
 public:
  enum class Shadows { on, off, only };

  static void Describe(Type<Renderer>& type);

  /// A box around all that it draws. This loads its model.
  Bounds WorldBounds();

  /// Raised with true when it comes into any camera's view, and with false when it has left them all. Only a peer with
  /// a window raises it.
  Event<bool>& VisibilityChanged();
  bool Visible() const { return visible; }

  Color tint;                        ///< multiplies its colours
  std::optional<Material> material;  ///< takes the place of all its own materials and colours
  float dissolve = 0;                ///< 0 whole, 1 gone
  Shadows shadows = Shadows::on;
  bool collectsSnow = false;  ///< whitens what faces the sky, so it is not for anything with an inside
  float cullDistance = 0;     ///< 0 leaves it to the camera

 protected:
  /// Runs before the first `Submit` and after each change. An error in it is logged once and leaves the renderer
  /// unseen.
  virtual Bounds ComputeBounds() = 0;
  virtual void Submit(DrawList& list) = 0;

  /// To be called when `ComputeBounds` would give another answer, other than because the object moved.
  void BoundsChanged();

  /// A figure bent by its bones. Each quality level limits how many of them throw shadows.
  bool figure = false;

  /// A draw of `mesh` with this renderer's settings.
  MeshDraw DrawOf(const std::shared_ptr<const Mesh>& mesh, const Mat4& matrix) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnPoseChanged() override;

 private:
  friend class RenderWorld;

  void SetVisible(bool now);

  std::unique_ptr<Event<bool>> visibilityChanged;
  bool visible = false;
  bool broken = false;

  // Its places in the `RenderWorld`.
  std::int64_t cell = 0;
  int cellSlot = -1;
  int changedSlot = -1;
};

}  // namespace df
